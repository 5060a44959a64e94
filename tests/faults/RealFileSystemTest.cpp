// Install and restore on the file systems players keep games on, mounted for
// real where this machine lets the test mount: the game on NTFS through
// ntfs-3g (which refuses RENAME_NOREPLACE), the game on exFAT through its FUSE
// driver (which has no hard links either), and the backup folder on a file
// system of its own. A fault host's crash stops a move at its worst step.

#include "installer/TForm1.h"
#include "tests/support/GameTest.h"
#include "tests/support/RequiredTool.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/loop.h>
#include <optional>
#include <sys/ioctl.h>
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
  void Tmpfs(const fs::path& Point) {
    fs::create_directories(Point);
    Mounted = mount("tmpfs", Point.c_str(), "tmpfs", 0, "size=16m") == 0;
    FPoint = Point;
  }
  void Ntfs(const std::string& Make, const std::string& Driver, const fs::path& Image,
            const fs::path& Point) {
    FPoint = Point;
    Mounted = MakeImage(Quoted(Make) + " -F -f -q", Image, Point) &&
              std::system(
                  (Quoted(Driver) + " " + Quoted(Image) + " " + Quoted(Point) + " >/dev/null 2>&1")
                      .c_str()) == 0;
  }
  // FUSE's exFAT driver takes a block device: the image's loop device.
  void Exfat(const std::string& Make, const std::string& Driver, const fs::path& Image,
             const fs::path& Point) {
    FPoint = Point;
    if (!MakeImage(Quoted(Make), Image, Point))
      return;
    const int File = open(Image.c_str(), O_RDWR | O_CLOEXEC);
    const auto Loop = File < 0 ? std::nullopt : AttachLoop(File);
    if (File >= 0)
      close(File);
    if (!Loop)
      return;
    Mounted = std::system((Quoted(Driver) + " " + Quoted(Loop->first) + " " +
                           Quoted(Point.string()) + " >/dev/null 2>&1")
                              .c_str()) == 0;
    // The driver holds the device now, if it mounted: it goes with the mount.
    close(Loop->second);
  }
  ~TMount() {
    if (Mounted)
      umount2(FPoint.c_str(), MNT_DETACH);
  }
  bool Mounted = false;

private:
  // An image of 16 MiB at Image, made into a file system by the program
  // Make with its options, and the folder Point to mount it on.
  static bool MakeImage(const std::string& Make, const fs::path& Image, const fs::path& Point) {
    fs::create_directories(Point);
    { std::ofstream(Image).flush(); }
    fs::resize_file(Image, 16 << 20);
    return std::system((Make + " " + Quoted(Image) + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Attaches File to a free loop device that frees itself once its last user
  // lets go: the device's path and a descriptor of it, or nothing.
  static std::optional<std::pair<std::string, int>> AttachLoop(int File) {
    const int Control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    std::optional<std::pair<std::string, int>> Attached;
    // Another program may take the free device first.
    for (int Attempt = 0; Attempt < 10 && Control >= 0 && !Attached; ++Attempt) {
      const int Number = ioctl(Control, LOOP_CTL_GET_FREE);
      if (Number < 0)
        break;
      const std::string Device = "/dev/loop" + std::to_string(Number);
      const int Loop = open(Device.c_str(), O_RDWR | O_CLOEXEC);
      if (Loop < 0 || ioctl(Loop, LOOP_SET_FD, File) != 0) {
        if (Loop >= 0)
          close(Loop);
        continue;
      }
      loop_info64 Info{};
      Info.lo_flags = LO_FLAGS_AUTOCLEAR;
      if (ioctl(Loop, LOOP_SET_STATUS64, &Info) == 0) {
        Attached.emplace(Device, Loop);
      } else {
        ioctl(Loop, LOOP_CLR_FD, 0);
        close(Loop);
        break;
      }
    }
    if (Control >= 0)
      close(Control);
    return Attached;
  }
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

TEST_F(RealFileSystemTest, OnExfatWithNeitherLinksNorNoReplaceRenamesNothingIsLost) {
  const auto Make = FindSystemProgram("mkfs.exfat");
  const auto Driver = FindSystemProgram("mount.exfat-fuse");
  if (!Make)
    Q2_WITHOUT_TOOL("mkfs.exfat");
  if (!Driver)
    Q2_WITHOUT_TOOL("mount.exfat-fuse");
  TMount Exfat;
  Exfat.Exfat(*Make, *Driver, Prefix.Root() / "exfat.img", Prefix.Game());
  if (!Exfat.Mounted)
    GTEST_SKIP() << "cannot mount an exFAT image here: a loop device or the capability to mount "
                    "is missing (the fault matrix forces the same fallback in the host instead)";
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto English = FilesIn(Prefix.Data());
  // What makes the host take its last way of moving: look, then rename.
  const fs::path Probe = Prefix.Data() / "probe";
  WriteText(Probe, "x");
  EXPECT_NE(link(Probe.c_str(), (Prefix.Data() / "linked").c_str()), 0);
  EXPECT_NE(renameat2(AT_FDCWD, Probe.c_str(), AT_FDCWD, (Prefix.Data() / "moved").c_str(),
                      RENAME_NOREPLACE),
            0);
  fs::remove(Probe);

  Start();
  ASSERT_TRUE(Form->Button2->Enabled());
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  EXPECT_TRUE(Installed(English));
  EXPECT_TRUE(Form->Button6->Enabled());
  Click(Form->Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  for (const char* Name : GamePrefix::Names)
    EXPECT_FALSE(fs::exists(Prefix.Backup() / Name)) << Name;
}
