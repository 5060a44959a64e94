/*
 * Runs two handlers of the form directly: Button1 appends an accent-converted text to an existing
 * file, and Button8 lists how much longer each item is than its recorded size. Both rewrite Memo1,
 * the column from which the installer also takes its file names. The tests therefore also show
 * what the folder checks and the install do once those names are gone.
 */
#include "tests/installer/InstallerFixture.h"

namespace fs = std::filesystem;

using TBytes = std::vector<std::uint8_t>;

TEST_F(InstallerTest, AccentAdjustmentAppendsTheConvertedSourceEachTime) {
  TForm1& F = Start();
  WriteBytes(ExeFolder / "qm2_3_dem.txt", {0xF8, 0x61, 0xE8});
  WriteBytes(ExeFolder / "qm2.dem", {'o', 'l', 'd'});
  Click(F.Button1); // hidden: the handler is reached only directly
  EXPECT_EQ(ReadBytes(ExeFolder / "qm2.dem"), (TBytes{'o', 'l', 'd'}));
  F.Button1Click(F.Button1);
  F.Button1Click(F.Button1);
  // Each call adds the same three bytes: 0xF8 becomes 0x72, 0x61 stays and 0xE8 becomes 0xE7, so
  // six bytes follow the old three.
  EXPECT_EQ(ReadBytes(ExeFolder / "qm2.dem"),
            (TBytes{'o', 'l', 'd', 0x72, 0x61, 0xE7, 0x72, 0x61, 0xE7}));
  EXPECT_EQ(F.Memo1->Lines().Count(), 0);
}

TEST_F(InstallerTest, AccentAdjustmentNeverCreatesItsTarget) {
  TForm1& F = Start();
  F.Button1Click(F.Button1); // no source: nothing happens but the emptied column
  EXPECT_EQ(F.Memo1->Lines().Count(), 0);
  WriteBytes(ExeFolder / "qm2_3_dem.txt", {0xF8});
  F.Button1Click(F.Button1);
  EXPECT_FALSE(fs::exists(ExeFolder / "qm2.dem"));
  // A failing read ends the copy as the end of the file does.
  WriteBytes(ExeFolder / "qm2.dem", {});
  Host.FailKind(THostCall::ReadBytes);
  F.Button1Click(F.Button1);
  EXPECT_EQ(fs::file_size(ExeFolder / "qm2.dem"), 0u);
}

TEST_F(InstallerTest, HeaderReportListsEachItemsHeaderLength) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  TForm1& F = Start();
  F.Button8Click(F.Button8);
  EXPECT_EQ(
      F.Memo1->Lines().Lines(),
      (std::vector<std::string>{"Qm2.dei 4", "Qm2.dem 4", "Qm2.min 4", "Qm2.msg 4", "game.dlg 4"}));
  EXPECT_EQ(fs::file_size(Temp()), 54525u);
  EXPECT_EQ(F.State.HeaderLen, 4);
  // A header length is the file size less the recorded size: 54525 gave 4, so 54521 was recorded,
  // and 60000 gives -5475. A negative result is listed as it is.
  F.State.CsSizes[4] = 60000;
  F.Button8Click(F.Button8);
  EXPECT_EQ(F.Memo1->Lines()[4], "game.dlg -5475");
  // No line names a game file any more.
  EXPECT_FALSE(F.CheckFolder(F.State.GameDataPath, 0));
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_FALSE(F.CheckFolder(F.State.BackupPath, 1));
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
}

TEST_F(InstallerTest, HeaderReportShowsATemporaryFileThatCannotBeMade) {
  TForm1& F = Start();
  int WriteCalls = 0;
  Host.BeforeCall = [&](THostCall Kind, int Number) {
    // The second write belongs to the second item, so the report stops with only the first item's
    // line in Memo1.
    if (Kind == THostCall::WriteStreamFile && ++WriteCalls == 2)
      Host.FailCall(Number);
  };
  Run([&] { F.Button8Click(F.Button8); });
  // In the same form as every other path the error box shows.
  EXPECT_EQ(Errors, (std::vector<std::string>{"Cannot create file " +
                                              ShownPath(ExeFolder / "Ftemp.txt") + "."}));
  EXPECT_EQ(F.Memo1->Lines().Lines(), (std::vector<std::string>{"Qm2.dei 4"}));
}

TEST_F(InstallerTest, InstallRefusesAnEmptyFileNameColumn) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  // Kept for comparison: a refused install must leave the game files exactly as they were.
  const auto English = FilesIn(Prefix.Data());
  TForm1& F = Start();
  // With no source text the handler only empties Memo1. Button2 stays enabled, so it is the
  // install itself that has to notice the missing names.
  F.Button1Click(F.Button1);
  ASSERT_TRUE(F.Button2->Enabled());
  Click(F.Button2);
  EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
  EXPECT_EQ(F.Outcome.What, "no file names");
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(F.Label5->Caption(), "záloha en s.0");
  EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:5");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_FALSE(fs::exists(Prefix.Backup()));
  EXPECT_FALSE(fs::exists(Temp()));
}
