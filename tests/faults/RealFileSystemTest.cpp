// Install and restore on the file systems players keep games on, mounted for
// real where this machine lets the test mount: the game on NTFS through
// ntfs-3g (which refuses RENAME_NOREPLACE), and the backup folder on a file
// system of its own. A fault host's crash stops a move at its worst step.

#include "installer/TForm1.h"
#include "tests/support/GameTest.h"
#include "tests/support/RequiredTool.h"

#include <cstdlib>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& Text) {
  std::string Out = "'";
  for (const char C : Text)
    Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Out + "'";
}

// mkntfs lives in sbin, which a user's PATH may leave out.
std::optional<std::string> FindSystemProgram(const std::string& Name) {
  if (const auto Found = FindProgram(Name))
    return Found;
  for (const char* Folder : {"/usr/sbin/", "/sbin/"})
    if (access((Folder + Name).c_str(), X_OK) == 0)
      return Folder + Name;
  return std::nullopt;
}

// A file system mounted on a folder for the object's life.
class TMount {
public:
  TMount(const TMount&) = delete;
  TMount& operator=(const TMount&) = delete;
  TMount() = default;
  ~TMount() {
    if (Mounted)
      umount2(FPoint.c_str(), MNT_DETACH);
  }
  void Tmpfs(const fs::path& Point) {
    fs::create_directories(Point);
    Mounted = mount("tmpfs", Point.c_str(), "tmpfs", 0, "size=16m") == 0;
    FPoint = Point;
  }
  void Ntfs(const std::string& Make, const std::string& Driver, const fs::path& Image,
            const fs::path& Point) {
    fs::create_directories(Point);
    { std::ofstream(Image).flush(); }
    fs::resize_file(Image, 16 << 20);
    Mounted =
        std::system((Quoted(Make) + " -F -f -q " + Quoted(Image) + " >/dev/null 2>&1").c_str()) ==
            0 &&
        std::system(
            (Quoted(Driver) + " " + Quoted(Image) + " " + Quoted(Point) + " >/dev/null 2>&1")
                .c_str()) == 0;
    FPoint = Point;
  }
  bool Mounted = false;

private:
  fs::path FPoint;
};

class RealFileSystemTest : public GameTest {
protected:
  void Start() {
    Form = std::make_unique<TForm1>(nullptr);
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  }
  void Click(TControl* Control) {
    Application().Dispatch([&] { Control->Click(); });
  }
  std::vector<std::vector<std::uint8_t>> FilesIn(const fs::path& Folder) const {
    std::vector<std::vector<std::uint8_t>> Files;
    for (const char* Name : GamePrefix::Names)
      Files.push_back(fs::exists(Folder / Name) ? ReadBytes(Folder / Name)
                                                : std::vector<std::uint8_t>{});
    return Files;
  }
  bool Installed(const std::vector<std::vector<std::uint8_t>>& English) const {
    for (std::size_t K = 0; K < 5; ++K)
      if (fs::file_size(Prefix.Data() / GamePrefix::Names[K]) != GamePrefix::CzechSizes[K])
        return false;
    return FilesIn(Prefix.Backup()) == English;
  }
  // Starts the program in a child and stops it the moment Stop says so.
  TChildEnd InstallStoppedAt(const std::function<bool(const std::vector<THostCall>&)>& Stop) {
    return RunInChild([&] {
      TFaultHost Child(ExeFolder.Path().string() + "/");
      Child.MoveVariant(TMoveVariant::Counted);
      Child.BeforeCall = [&](THostCall, int Number) {
        if (Stop(Child.Log()))
          Child.CrashAt(Number);
      };
      Start();
      Click(Form->Button2);
    });
  }
  std::unique_ptr<TForm1> Form;
};

} // namespace

TEST_F(RealFileSystemTest, OnNtfsAMoveStoppedBetweenItsLinkAndUnlinkIsFinishedByTheNextInstall) {
  const auto Make = FindSystemProgram("mkntfs");
  const auto Driver = FindSystemProgram("ntfs-3g");
  if (!Make)
    Q2_WITHOUT_TOOL("mkntfs");
  if (!Driver)
    Q2_WITHOUT_TOOL("ntfs-3g");
  TMount Ntfs;
  Ntfs.Ntfs(*Make, *Driver, Prefix.Root() / "ntfs.img", Prefix.Game());
  if (!Ntfs.Mounted)
    // A trait of the machine, not a missing program: a skip under CI too.
    GTEST_SKIP() << "cannot mount an NTFS image here: the capability to mount is missing "
                    "(the fault matrix forces the same fallback in the host instead)";
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto English = FilesIn(Prefix.Data());

  // Stopped right after the first link: the file has both names.
  const TChildEnd End = InstallStoppedAt([](const std::vector<THostCall>& Log) {
    return Log.size() >= 2 && Log.back() == THostCall::SysUnlink &&
           Log[Log.size() - 2] == THostCall::SysLink;
  });
  ASSERT_EQ(End, TChildEnd::Crashed) << "this ntfs-3g refused no RENAME_NOREPLACE";
  struct stat Game, Backup;
  ASSERT_EQ(stat((Prefix.Data() / "Qm2.dei").c_str(), &Game), 0);
  ASSERT_EQ(stat((Prefix.Backup() / "Qm2.dei").c_str(), &Backup), 0);
  EXPECT_EQ(Game.st_ino, Backup.st_ino);

  Start();
  EXPECT_EQ(Form->Label6->Caption(), "Inst:EN");
  ASSERT_TRUE(Form->Button2->Enabled());
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  EXPECT_TRUE(Installed(English));
  Click(Form->Button6);
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
}

TEST_F(RealFileSystemTest, ABackupFolderOnAnotherFileSystemTakesOnlyWholeCopies) {
  TMount Other;
  Other.Tmpfs(Prefix.Backup());
  if (!Other.Mounted)
    GTEST_SKIP() << "cannot mount a tmpfs here: the capability to mount is missing "
                    "(the fault matrix forces the same fallback in the host instead)";
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto English = FilesIn(Prefix.Data());

  // Stopped halfway through copying the third file across.
  int Writes = 0;
  const TChildEnd End = InstallStoppedAt([&](const std::vector<THostCall>& Log) {
    return Log.back() == THostCall::SysWrite && ++Writes == 3;
  });
  ASSERT_EQ(End, TChildEnd::Crashed);
  for (const char* Name : GamePrefix::Names)
    EXPECT_TRUE(fs::exists(Prefix.Data() / Name) || fs::exists(Prefix.Backup() / Name)) << Name;

  // Whatever it left, the button on offer leads to a whole game.
  Start();
  if (Form->Button6->Enabled()) {
    Click(Form->Button6);
    EXPECT_EQ(FilesIn(Prefix.Data()), English);
  }
  ASSERT_TRUE(Form->Button2->Enabled());
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Installed(English));
  for (const auto& Entry : fs::directory_iterator(Prefix.Backup()))
    EXPECT_NE(Entry.path().extension(), ".partial") << Entry.path();
  Click(Form->Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
}
