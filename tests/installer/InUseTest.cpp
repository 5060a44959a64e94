// The running game caught before anything moves: another process holding a
// game file open, as the game under Wine does.

#include "tests/installer/InstallerFixture.h"
#include "tests/support/HoldingChild.h"

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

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
    THoldingChild Game([&] { return open((Own.Data() / "Qm2.msg").c_str(), O_RDONLY) >= 0; });
    ASSERT_TRUE(Game.Holding());
    Click(Button);
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "Soubor " + Own.Shown("\\data\\game\\Qm2.msg") +
                          " má otevřený jiný program, nejspíš hra. Hru nejprve ukončete."}));
    EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused) << Installed;
    EXPECT_EQ(F.Outcome.What, "a file is in use") << Installed;
    EXPECT_EQ(F.Outcome.Files, (std::vector<std::string>{Own.Shown("\\data\\game\\Qm2.msg")}));
    EXPECT_EQ(FilesIn(Own.Data()), Data) << Installed;
    EXPECT_EQ(FilesIn(Own.Backup()), Backup) << Installed;
    ASSERT_TRUE(Button->Enabled()) << Installed;
    Game.LetGo();
    Errors.clear();
    Click(Button);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(F.Outcome.IsDone()) << F.Outcome.Line();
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
    THoldingChild Held([&] { return open((Own.Backup() / "Qm2.dei").c_str(), O_RDONLY) >= 0; });
    ASSERT_TRUE(Held.Holding());
    Click(Button);
    EXPECT_EQ(Errors,
              (std::vector<std::string>{"Soubor " + Own.Shown("\\data\\game\\Orig_en\\Qm2.dei") +
                                        " má otevřený jiný program, nejspíš hra. "
                                        "Hru nejprve ukončete."}));
    EXPECT_EQ(FilesIn(Own.Data()), Data);
    EXPECT_EQ(FilesIn(Own.Backup()), Backup);
    EXPECT_TRUE(Button->Enabled());
  }
}

// Every way another program holds a game file stops the job, however the
// host finds it, and once the holder is gone the job goes through.
TEST_F(InstallerTest, EachWayOfHoldingAGameFileStopsInstall) {
  for (const TFileHolder& Holder : FileHolders()) {
    SCOPED_TRACE(Holder.What);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Data = FilesIn(Own.Data());
    TForm1& F = Start();
    ASSERT_TRUE(F.Button2->Enabled());
    Errors.clear();
    {
      const std::string Held = (Own.Data() / "game.dlg").string();
      THoldingChild Game([&] { return Holder.Take(Held); });
      ASSERT_TRUE(Game.Holding());
      Click(F.Button2);
      EXPECT_EQ(Errors.size(), 1u);
      EXPECT_EQ(FilesIn(Own.Data()), Data);
      EXPECT_FALSE(fs::exists(Own.Backup()));
    }
    // What the holder started goes with it, at its own pace.
    for (int Tries = 0;
         Tries < 200 && !HostFirstInUse({(Own.Data() / "game.dlg").string()}).empty(); ++Tries)
      usleep(5000);
    Errors.clear();
    Click(F.Button2);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(FilesIn(Own.Backup()), Data);
  }
}
