// The running game caught before anything moves: another process holding a
// game file open, as the game under Wine does.

#include "tests/installer/InstallerFixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A child process that holds File open until the object lets it go.
class THolder {
public:
  explicit THolder(const fs::path& File) {
    int Ready[2], Release[2];
    if (pipe(Ready) != 0 || pipe(Release) != 0)
      return;
    FChild = fork();
    if (FChild == 0) {
      close(Ready[0]);
      close(Release[1]);
      const int Fd = open(File.c_str(), O_RDONLY);
      char Byte = Fd >= 0 ? 'y' : 'n';
      (void)!write(Ready[1], &Byte, 1);
      (void)!read(Release[0], &Byte, 1); // until the parent closes its end
      _exit(0);
    }
    close(Ready[1]);
    close(Release[0]);
    FRelease = Release[1];
    char Byte = 'n';
    FHolding = read(Ready[0], &Byte, 1) == 1 && Byte == 'y';
    close(Ready[0]);
  }
  ~THolder() { LetGo(); }
  bool Holding() const { return FHolding; }
  void LetGo() {
    if (FRelease >= 0)
      close(FRelease);
    FRelease = -1;
    if (FChild > 0)
      waitpid(FChild, nullptr, 0);
    FChild = -1;
  }

private:
  pid_t FChild = -1;
  int FRelease = -1;
  bool FHolding = false;
};

} // namespace

TEST_F(InstallerTest, AFileHeldByAnotherProcessStopsInstallAndRestoreBeforeAnythingMoves) {
  for (const bool Installed : {false, true}) {
    GamePrefix Own;
    Own.RegisterGame();
    if (Installed) {
      Own.PutInstalled();
    } else {
      Own.PutEnglish();
    }
    const auto Data = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    TForm1& F = Start();
    TButton* Button = Installed ? F.Button6 : F.Button2;
    ASSERT_TRUE(Button->Enabled());
    Errors.clear();
    THolder Game(Own.Data() / "Qm2.msg");
    ASSERT_TRUE(Game.Holding());
    Click(Button);
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "Soubor " + Own.GameWindowsPath() +
                          "\\data\\game\\Qm2.msg má otevřený jiný program, nejspíš hra. Hru "
                          "nejprve ukončete."}));
    EXPECT_EQ(FilesIn(Own.Data()), Data) << Installed;
    EXPECT_EQ(FilesIn(Own.Backup()), Backup) << Installed;
    ASSERT_TRUE(Button->Enabled()) << Installed;
    Game.LetGo();
    Errors.clear();
    Click(Button);
    EXPECT_TRUE(Errors.empty());
    if (Installed)
      EXPECT_EQ(FilesIn(Own.Data()), Backup);
    else
      EXPECT_EQ(FilesIn(Own.Backup()), Data);
  }
}

// The backup folder's files are moved or replaced too: one held there stops
// the job as one held in the game's folder does.
TEST_F(InstallerTest, ABackupFileHeldByAnotherProcessStopsInstallAndRestoreBeforeAnythingMoves) {
  for (const bool Installed : {false, true}) {
    SCOPED_TRACE(Installed ? "restore" : "install over an English set in both folders");
    GamePrefix Own;
    Own.RegisterGame();
    if (Installed) {
      Own.PutInstalled();
    } else {
      Own.PutEnglish();
      GamePrefix::PutFiles(Own.Backup(), GamePrefix::EnglishSizes, 7);
    }
    const auto Data = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    TForm1& F = Start();
    TButton* Button = Installed ? F.Button6 : F.Button2;
    ASSERT_TRUE(Button->Enabled());
    Errors.clear();
    THolder Held(Own.Backup() / "Qm2.dei");
    ASSERT_TRUE(Held.Holding());
    Click(Button);
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "Soubor " + Own.GameWindowsPath() +
                          "\\data\\game\\Orig_en\\Qm2.dei má otevřený jiný program, nejspíš hra. "
                          "Hru nejprve ukončete."}));
    EXPECT_EQ(FilesIn(Own.Data()), Data);
    EXPECT_EQ(FilesIn(Own.Backup()), Backup);
    EXPECT_TRUE(Button->Enabled());
  }
}
