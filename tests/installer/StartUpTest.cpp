/*
 * Checks what the installer's form holds, shows and offers once it has started over a prepared
 * game folder and registry. A test builds the prefix first and then calls Start(), because the
 * form takes its paths, status words and button states from what it finds at that moment. Game and
 * backup folders are judged by adding up the sizes of the five named files and comparing the sum
 * with the English or Czech total. Later tests call the form's own checks directly, or make host
 * calls fail, to show how a changed or unreadable folder is judged.
 */
#include "tests/installer/InstallerFixture.h"

namespace fs = std::filesystem;

namespace {

// Gives the memo's text as a plain vector, so that one EXPECT_EQ compares a whole column, order
// and count included.
std::vector<std::string> Lines(const TMemo* Memo) {
  return Memo->Lines().Lines();
}

} // namespace

TEST_F(InstallerTest, StartUpListsTheStoredFilesAndTheEnglishSizes) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Lines(F.Memo1),
            (std::vector<std::string>{"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg", "game.dlg"}));
  EXPECT_EQ(Lines(F.Memo2),
            (std::vector<std::string>{"Byte:     2274", "Byte:    75790", "Byte:    12536",
                                      "Byte:     9691", "Byte:    54521", "Cnts:   154812"}));
  EXPECT_EQ(Lines(F.Memo3),
            (std::vector<std::string>{"  2563", " 82944", " 14572", " 10161", " 59603", "169843"}));
  // The sixth English entry is the sum of the five before it: 2563 + 82944 + 14572 + 10161 + 59603
  // = 169843.
  EXPECT_EQ(F.State.OrigSizes,
            (std::array<std::int32_t, 6>{2563, 82944, 14572, 10161, 59603, 169843}));
  // Unlike the English table, the sixth Czech entry stays 0. The sum 154812 is kept in CsTotal,
  // and the "Cnts:" line of Memo2 shows the same number.
  EXPECT_EQ(F.State.CsSizes, (std::array<std::int32_t, 6>{2274, 75790, 12536, 9691, 54521, 0}));
  EXPECT_EQ(F.State.CsTotal, 154812);
  EXPECT_EQ(F.Color(), RGB(188, 92, 2));
  const std::string Game = Prefix.GameWindowsPath();
  EXPECT_EQ(F.Label1->Caption(), Game);
  EXPECT_EQ(F.State.GameDataPath, Game + "\\data\\game\\");
  EXPECT_EQ(F.State.BackupPath, Game + "\\data\\game\\Orig_en\\");
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Game);
  // Start-up also moves the process's current folder to the game, so relative paths used after
  // Start() resolve there.
  EXPECT_EQ(fs::current_path(), Prefix.Game());
  EXPECT_EQ(F.Label5->Caption(), "");
  EXPECT_EQ(F.Label8->Caption(), "");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

TEST_F(InstallerTest, StartUpTellsWhatTheFoldersHold) {
  // One row per folder layout: Make builds it, Label6 and Label7 are the expected words for game
  // and backup, Install and Restore the expected states of Button2 and Button6. In these rows
  // Install goes with "Inst:EN" and Restore with "Back:OK".
  struct TCase {
    const char* What;
    std::function<void(GamePrefix&)> Make;
    const char* Label6;
    const char* Label7;
    bool Install, Restore;
  };
  // The lambdas below capture these two by reference, so they must be declared before the table
  // and outlive the loop that calls Make.
  const auto English = GamePrefix::EnglishSizes;
  const auto Czech = GamePrefix::CzechSizes;
  const TCase Cases[] = {
      {"localised", [&](GamePrefix& P) { P.PutFiles(P.Data(), Czech); }, "Inst:CS", "Back:No",
       false, false},
      {"localised with a backup",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         P.PutFiles(P.Backup(), English);
       },
       "Inst:CS", "Back:OK", false, true},
      {"backup in other letter case",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         // The backup must be found whatever its letter case, also on a host whose file system
         // tells "ORIG_EN" from "Orig_en".
         P.PutFiles(P.Data() / "ORIG_EN", English);
       },
       "Inst:CS", "Back:OK", false, true},
      {"four of five",
       [&](GamePrefix& P) {
         P.PutEnglish();
         // Without this file the sum is 169843 - 10161 = 159682, which is neither total, so the
         // game gets no word at all.
         fs::remove(P.Data() / "Qm2.msg");
       },
       "", "Back:No", false, false},
      {"other sizes with the English sum",
       [&](GamePrefix& P) {
         // What one file gains the other loses: 2663 + 82844 = 85507, the same as 2563 + 82944, so
         // the total still reads as English.
         P.PutFiles(P.Data(), {2563 + 100, 82944 - 100, 14572, 10161, 59603});
       },
       "Inst:EN", "Back:No", true, false},
      // By the total the game is English: the split is not offered for finishing.
      {"other sizes with the English sum, their English files backed up",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), {2563 + 1, 82944 - 1, 14572, 10161, 59603});
         P.PutFiles(P.Backup(), English, 4);
         // Only the first two files stay in the backup. They add up to 85507, far from 169843,
         // hence "Back:No".
         fs::remove(P.Backup() / "Qm2.min");
         fs::remove(P.Backup() / "Qm2.msg");
         fs::remove(P.Backup() / "game.dlg");
       },
       "Inst:EN", "Back:No", true, false},
      {"a backup one byte over the English sum",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         // The sum is 169844. The comparison is exact, so a single byte too many already
         // disqualifies the backup.
         P.PutFiles(P.Backup(), {2563, 82944, 14572 + 1, 10161, 59603});
       },
       "Inst:CS", "Back:No", false, false},
      {"a folder in place of a file",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::remove(P.Data() / "Qm2.dei");
         // The name exists but is a folder and adds nothing, leaving 169843 - 2563 = 167280.
         fs::create_directory(P.Data() / "Qm2.dei");
       },
       "", "Back:No", false, false},
      {"data folder in capitals",
       [&](GamePrefix& P) { P.PutFiles(P.Game() / "DATA" / "Game", English); }, "Inst:EN",
       "Back:No", true, false},
      {"no game folder", [](GamePrefix&) {}, "", "Back:No", false, false},
  };
  for (const TCase& Case : Cases) {
    // A fresh prefix for each row keeps files and registry values of the row before from counting.
    // It must be registered and filled before Start().
    GamePrefix Own;
    Own.RegisterGame();
    Case.Make(Own);
    TForm1& F = Start();
    EXPECT_EQ(F.Label6->Caption(), Case.Label6) << Case.What;
    EXPECT_EQ(F.Label7->Caption(), Case.Label7) << Case.What;
    EXPECT_EQ(F.Button2->Enabled(), Case.Install) << Case.What;
    EXPECT_EQ(F.Button6->Enabled(), Case.Restore) << Case.What;
  }
}

TEST_F(InstallerTest, WithoutTheKeyNothingIsFoundAndNothingOffered) {
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), NotFound);
  // The fixed tail is appended even when no path was read, so these are not usable folders; the
  // label and the disabled buttons carry the result.
  EXPECT_EQ(F.State.GameDataPath, "\\data\\game\\");
  EXPECT_EQ(F.State.BackupPath, "\\data\\game\\Orig_en\\");
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

TEST_F(InstallerTest, TheRegistryFilesOfARealWineGiveThePathAsStored) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's system.reg; Win32InstallerTest reads the real registry";
#endif
  const std::pair<const char*, const char*> Cases[] = {
      {"full-prefix-wow6432.reg", "C:\\Hry\\Čaba Quelmar 2"},
      {"native-view.reg", "D:\\Games\\Quelmar2"},
      {"expand-sz.reg", "%SystemDrive%\\Hry\\Q2"},
      {"upper-case-name.reg", ""},
      {"empty-value.reg", ""},
  };
  for (const auto& [File, Path] : Cases) {
    // The registry file has to be in place before Start(), which reads it anew for each row.
    Prefix.CopySystemReg(Fixture(std::string("wine-registry/") + File));
    TForm1& F = Start();
    EXPECT_TRUE(Errors.empty()) << File;
    EXPECT_EQ(F.State.GamePath, Path) << File;
    EXPECT_EQ(F.State.GameDataPath, std::string(Path) + "\\data\\game\\") << File;
    // None of these folders exists in the prefix.
    EXPECT_EQ(F.Label1->Caption(), NotFound) << File;
  }
}

TEST_F(InstallerTest, TheWholePrefixFindsTheCzechNamedGame) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's system.reg; Win32InstallerTest reads the real registry";
#endif
  Prefix.CopySystemReg(Fixture("wine-registry/full-prefix-wow6432.reg"));
  // The same registry file gives NotFound in the test above, where the folder is absent. Creating
  // the folder it names is what makes the game count as found.
  GamePrefix::PutFiles(Prefix.DriveC() / "Hry" / "Čaba Quelmar 2" / "data" / "game",
                       GamePrefix::EnglishSizes);
  TForm1& F = Start();
  EXPECT_EQ(F.Label1->Caption(), "C:\\Hry\\Čaba Quelmar 2");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(F.Button2->Enabled());
}

TEST_F(InstallerTest, AValueOfTheWrongTypeIsShownAndTheStartUpGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's system.reg; Win32InstallerTest reads the real registry";
#endif
  Prefix.CopySystemReg(Fixture("wine-registry/dword-type.reg"));
  TForm1& F = Start();
  EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid data type for 'Path'"}));
  // The file names are still listed after the error, so the failed read did not cut the start-up
  // short.
  EXPECT_EQ(F.Memo1->Lines().Count(), 5);
  ExpectStartUpWentOnWithoutAPath(F);
}

// The second argument picks the role: 0 judges the folder as the game and writes Label6, 1 judges
// it as the backup and writes Label7.
TEST_F(InstallerTest, CheckFolderJudgesByTheNamedFilesTotalOnly) {
  Prefix.RegisterGame();
  TForm1& F = Start();
  const fs::path Folder = Prefix.Root() / "check";
  GamePrefix::PutFiles(Folder, GamePrefix::EnglishSizes);
  const std::string Path = Folder.string() + "/";
  F.Label6->SetCaption("stale");
  EXPECT_TRUE(F.CheckFolder(Path, 0));
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(F.CheckFolder(Path, 1));
  EXPECT_EQ(F.Label7->Caption(), "Back:OK");

  // The two roles fail differently: a failed game check leaves Label6 as it was, while a failed
  // backup check writes "Back:No". A caller that wants no old game word must clear it itself.
  F.Label6->SetCaption("stale");
  EXPECT_FALSE(F.CheckFolder(Path + "missing/", 0));
  EXPECT_EQ(F.Label6->Caption(), "stale");
  EXPECT_FALSE(F.CheckFolder(Path + "missing/", 1));
  EXPECT_EQ(F.Label7->Caption(), "Back:No");

  // With the file-name column emptied no name is a game file.
  F.Memo1->Lines().Clear();
  // The files are still on disk, but the names to look for come from Memo1, so both checks now
  // fail.
  EXPECT_FALSE(F.CheckFolder(Path, 0));
  EXPECT_EQ(F.Label6->Caption(), "stale");
  EXPECT_FALSE(F.CheckFolder(Path, 1));
}

TEST_F(InstallerTest, FileSizeOfFindsAnyEntry) {
  WritePlaceholder(ExeFolder / "five", 5);
  fs::create_directory(ExeFolder / "sub");
  const std::string Base = ExeFolder.Path().string() + "/";
  EXPECT_EQ(FileSizeOf(Base + "five"), 5);
  EXPECT_EQ(FileSizeOf(Base + "FIVE"), 5);
  // A folder gives 0 and a missing name -1, so a caller can tell them apart but must not add the
  // -1 to a sum.
  EXPECT_EQ(FileSizeOf(Base + "sub"), 0);
  EXPECT_EQ(FileSizeOf(Base + "none"), -1);
  fs::current_path(ExeFolder.Path());
  EXPECT_EQ(FileSizeOf("five"), 5);
}

// A folder's total is that of the named files it holds: a name that is
// missing or a folder adds nothing.
TEST_F(InstallerTest, FolderTotalAddsOnlyTheNamedFilesThere) {
  Prefix.RegisterGame();
  TForm1& F = Start();
  const std::pair<const char*, const char*> Cases[] = {
      {"Qm2.dem missing", nullptr},
      {"Qm2.dem a folder", "Qm2.dem"},
  };
  for (const auto& [What, FolderName] : Cases) {
    SCOPED_TRACE(What);
    TempFolder Folder;
    GamePrefix::PutFiles(Folder.Path(), GamePrefix::EnglishSizes);
    fs::remove(Folder / "Qm2.dem");
    if (FolderName)
      fs::create_directory(Folder / FolderName);
    // Both rows expect 169843 - 82944 = 86899. Adding the -1 of a missing file would give 86898.
    EXPECT_EQ(F.FolderTotal(Folder.Path().string() + "/", 0),
              F.State.OrigTotal() - static_cast<std::int32_t>(GamePrefix::EnglishSizes[1]));
  }
}

// A word the last check left goes once what it said no longer holds: the
// split set that lost a file is neither split nor anything else.
TEST_F(InstallerTest, TheSplitWordsGoOnceAFileOfTheSplitSetIsGone) {
  Prefix.RegisterGame();
  Prefix.PutInstalled();
  // The rename replaces the Czech file with the English one from the backup. The five English
  // files are then all present but spread over two folders, which is the split state the two words
  // stand for.
  fs::rename(Prefix.Backup() / "Qm2.dei", Prefix.Data() / "Qm2.dei");
  TForm1& F = Start();
  ASSERT_EQ(F.Label6->Caption(), InterruptedGameWord);
  ASSERT_EQ(F.Label7->Caption(), InterruptedBackupWord);
  // This English file is now in neither folder, so the split set is no longer complete.
  fs::remove(Prefix.Backup() / "Qm2.msg");
  Run([&] { F.CheckFolders(F.State.GameDataPath, F.State.BackupPath); });
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

// A folder that cannot be read is no missing backup: the box says what
// failed, no status word is claimed, and Restore stays at hand.
TEST_F(InstallerTest, AFolderThatCannotBeReadIsShownAsAnErrorWithRestoreOffered) {
  Prefix.RegisterGame();
  Prefix.PutInstalled();
  // Only the folder check's looks fail: the game is found first.
  Host.BeforeCall = [&](THostCall Kind, int) {
    // Start-up changes the current folder once it has found the game, so looks before that call
    // succeed and those after it fail.
    if (Kind == THostCall::SetCurrentFolder)
      Host.FailKind(THostCall::FileInfo);
  };
  TForm1& F = Start();
  Host.BeforeCall = nullptr;
  ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, {Prefix.Shown("\\data\\game")});
  EXPECT_EQ(F.Outcome.Error, 5);
  EXPECT_EQ(F.Outcome.What, "look");
  EXPECT_EQ(F.Label1->Caption(), Prefix.GameWindowsPath());
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(F.Label7->Caption(), "");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_TRUE(F.Button6->Enabled());
  // The panel's test of the same folder says it is no good, and why.
  Click(F.Button3);
  Click(F.Button4);
  // One error came from the start-up and the second from the click on Button4.
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(F.Label8->Caption(), "...chybné soubory");
  EXPECT_FALSE(F.Button5->Enabled());
  // Readable again, the same folders are judged as they are.
  Host.PassKind(THostCall::FileInfo);
  // The count of errors stays at two below, so this repeated test raised none.
  Click(F.Button4);
  EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
  EXPECT_EQ(F.Label7->Caption(), "Back:OK");
  EXPECT_EQ(Errors.size(), 2u);
}
