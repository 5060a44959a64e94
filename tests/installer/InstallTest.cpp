#include "tests/installer/InstallerFixture.h"
#include "tests/support/AccentTable.h"

#include <utility>

#ifndef _WIN32
#include "tests/support/Unprivileged.h"

#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class InstallTest : public InstallerTest {
protected:
  // The English set in place, the window started on it.
  TForm1& StartOnEnglish() {
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    English = FilesIn(Prefix.Data());
    return Start();
  }
  void ExpectEnglishBackedUp() { EXPECT_EQ(FilesIn(Prefix.Backup()), English); }
  void ExpectEnglishInPlace() { EXPECT_EQ(FilesIn(Prefix.Data()), English); }
  std::vector<std::vector<std::uint8_t>> English;
};

std::vector<std::uint8_t> Stripped(const std::vector<std::uint8_t>& Bytes) {
  return Through(StripTable, Bytes);
}

} // namespace

TEST_F(InstallTest, InstallBacksUpTheEnglishFilesAndWritesTheStoredOnes) {
  for (const bool Keep : {true, false}) {
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    TForm1& F = Start();
    if (!Keep)
      Click(F.CheckBox1);
    ASSERT_EQ(F.State.KeepDiacritics, Keep);
    Click(F.Button2);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(FilesIn(Own.Backup()), Originals);
    for (int K = 0; K < 5; ++K) {
      const auto Written = ReadBytes(Own.Data() / GamePrefix::Names[K]);
      EXPECT_EQ(Written, Keep ? StoredFile(K) : Stripped(StoredFile(K))) << K;
      EXPECT_EQ(Written.size(), GamePrefix::CzechSizes[K]);
    }
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(F.State.HeaderLen, 4);
    EXPECT_EQ(F.Label5->Caption(), "CS instalována");
    EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
    EXPECT_EQ(F.Label7->Caption(), "Back:OK");
    EXPECT_FALSE(F.Button2->Enabled());
    EXPECT_TRUE(F.Button6->Enabled());
  }
}

TEST_F(InstallTest, StrippedTextIsPlainAsciiBesidesTheCopyrightSign) {
  StartOnEnglish();
  Click(Form->CheckBox1);
  Click(Form->Button2);
  for (const char* Name : GamePrefix::Names)
    for (std::uint8_t B : ReadBytes(Prefix.Data() / Name))
      ASSERT_TRUE(B < 0x80 || B == 0xA9) << Name << ' ' << int(B);
}

TEST_F(InstallTest, TheEnglishSetInBothFoldersIsReplacedOnlyInTheGameFolder) {
  StartOnEnglish();
  GamePrefix::PutFiles(Prefix.Backup(), GamePrefix::EnglishSizes, 7);
  const auto Backup = FilesIn(Prefix.Backup());
  Click(Form->Button2);
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  EXPECT_EQ(FilesIn(Prefix.Backup()), Backup);
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.min"), StoredFile(2));
}

TEST_F(InstallTest, AScrapOfAStoppedInstallIsWrittenOverAndNoneIsLeft) {
  StartOnEnglish();
  WriteText(Prefix.Data() / "Qm2.dei.new", "left by an install that was stopped");
  WriteText(Temp(), "left by an earlier version");
  Click(Form->Button2);
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.dei"), StoredFile(0));
  for (const auto& Entry : fs::directory_iterator(Prefix.Data()))
    EXPECT_EQ(Entry.path().extension() == ".new", false) << Entry.path();
  // The install has no use for the temporary file beside the program.
  EXPECT_EQ(ReadBytes(Temp()).size(), 26u);
}

// A writing name that is a second name of the English file is removed as a
// name, never written through: the English bytes must reach the backup whole.
TEST_F(InstallTest, AWritingNameThatIsASecondNameOfAnEnglishFileIsNeverWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "hard links are made with POSIX calls here";
#endif
  StartOnEnglish();
  fs::create_hard_link(Prefix.Data() / "Qm2.dei", Prefix.Data() / "Qm2.dei.new");
  Click(Form->Button2);
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  ExpectEnglishBackedUp();
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.dei"), StoredFile(0));
  EXPECT_FALSE(fs::exists(Prefix.Data() / "Qm2.dei.new"));
}

TEST_F(InstallTest, WithNothingToBackUpNothingMovesOrIsWritten) {
  const std::pair<const char*, std::function<void(GamePrefix&)>> Cases[] = {
      {"no files at all", [](GamePrefix& P) { fs::create_directories(P.Data()); }},
      {"one file missing",
       [](GamePrefix& P) {
         P.PutEnglish();
         fs::remove(P.Data() / "Qm2.dem");
       }},
  };
  const char* Expected[] = {"chyba zálohy č:5", "chyba zálohy č:1"};
  int I = 0;
  for (const auto& [What, Make] : Cases) {
    GamePrefix Own;
    Own.RegisterGame();
    Make(Own);
    const auto Before = FilesIn(Own.Data());
    TForm1& F = Start();
    F.Button2->SetEnabled(true);
    Click(F.Button2);
    EXPECT_EQ(F.Label5->Caption(), "záloha en s.0") << What;
    EXPECT_EQ(F.Label6->Caption(), Expected[I++]) << What;
    EXPECT_EQ(F.Label7->Caption(), "") << What;
    EXPECT_FALSE(F.Button2->Enabled()) << What;
    EXPECT_EQ(FilesIn(Own.Data()), Before) << What;
    EXPECT_FALSE(fs::exists(Own.Backup() / "Qm2.dei")) << What;
  }
}

TEST_F(InstallTest, ABackupFolderThatCannotBeMadeStopsBeforeWriting) {
  StartOnEnglish();
  Host.FailKind(THostCall::CreateFolder);
  Click(Form->Button2);
  ExpectShown(Errors, Form->Outcome, TOutcomeKind::Failed, {Prefix.Shown("\\data\\game\\Orig_en")});
  EXPECT_EQ(Form->Outcome.What, "create folder");
  EXPECT_EQ(Form->Label5->Caption(), "záloha en s.0");
  // Nothing changed, so Install is offered again.
  EXPECT_EQ(Form->Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(Form->Button2->Enabled());
  ExpectEnglishInPlace();
  EXPECT_FALSE(fs::exists(Prefix.Data() / "Qm2.dei.new"));
}

// A stale file in the backup folder beside the whole English file in place
// is no copy: it is set aside under a name of its own, never deleted, and
// the install goes on.
TEST_F(InstallTest, AStaleFileInTheBackupFolderIsSetAsideAndTheInstallGoesOn) {
  StartOnEnglish();
  fs::create_directories(Prefix.Backup());
  WriteText(Prefix.Backup() / "Qm2.dei", "not the English file");
  Start();
  ASSERT_TRUE(Form->Button2->Enabled());
  EXPECT_TRUE(Form->InstallForecast.IsDone());
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  ASSERT_TRUE(Form->Outcome.IsDone()) << Form->Outcome.Line();
  EXPECT_EQ(Form->Outcome.Notes,
            (std::vector<std::string>{"set aside as " +
                                      Prefix.Shown("\\data\\game\\Orig_en\\Qm2.dei.odlozeny")}));
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  ExpectEnglishBackedUp();
  EXPECT_EQ(ReadBytes(Prefix.Backup() / "Qm2.dei.odlozeny").size(), 20u);
  EXPECT_EQ(Form->Label7->Caption(), "Back:OK");
}

TEST_F(InstallTest, AMoveThatFailsPutsTheMovedFilesBack) {
  StartOnEnglish();
  int Moves = 0;
  Host.BeforeCall = [&](THostCall Kind, int Number) {
    if (Kind == THostCall::MoveFile && ++Moves == 3)
      Host.FailCall(Number);
  };
  Click(Form->Button2);
  ExpectShown(Errors, Form->Outcome, TOutcomeKind::Failed, {Prefix.Shown("\\data\\game\\Qm2.min")});
  EXPECT_EQ(Form->Outcome.What, "move");
  EXPECT_EQ(Form->Label6->Caption(), "Inst:EN");
  ExpectEnglishInPlace();
  for (const char* Name : GamePrefix::Names) {
    EXPECT_FALSE(fs::exists(Prefix.Backup() / Name)) << Name;
    EXPECT_FALSE(fs::exists(Prefix.Data() / (std::string(Name) + ".new"))) << Name;
  }
}

TEST_F(InstallTest, HeaderLengthFollowsTheExpectedSizes) {
  StartOnEnglish();
  TMemoryStream* Data = Form->BinList1->Items()->ItemAt(0)->ItemData();
  const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
  const std::vector<std::uint8_t> Whole(Bytes, Bytes + Data->Size());
  Form->State.CsSizes[0] = static_cast<std::int32_t>(Whole.size()); // header 0
  Form->State.CsSizes[1] = 0;                                       // header = everything
  Click(Form->Button2);
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.dei"), Whole);
  EXPECT_EQ(fs::file_size(Prefix.Data() / "Qm2.dem"), 0u);
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  // Neither total matches now, so the backup's word stays.
  EXPECT_EQ(Form->Label6->Caption(), "záloha souborů OK");
}

TEST_F(InstallTest, ANegativeHeaderLengthEndsTheInstallBeforeAnythingMoves) {
  StartOnEnglish();
  Form->State.CsSizes[2] = 1 << 20;
  Click(Form->Button2);
  EXPECT_EQ(Form->Outcome.Kind, TOutcomeKind::Refused);
  EXPECT_EQ(Form->Outcome.Files, (std::vector<std::string>{Prefix.Shown("\\data\\game\\Qm2.min")}));
  EXPECT_EQ(Errors.size(), 1u);
  ExpectEnglishInPlace();
  EXPECT_FALSE(fs::exists(Prefix.Backup()));
  EXPECT_FALSE(fs::exists(Prefix.Data() / "Qm2.dei.new"));
  EXPECT_EQ(Form->Label5->Caption(), "záloha en s.0");
  EXPECT_FALSE(Form->Button2->Enabled());
}

TEST_F(InstallTest, InstallNeedsNoTemporaryFileBesideTheProgram) {
  StartOnEnglish();
  // As run from a CD: nothing can be written there.
  Host.FailKind(THostCall::WriteStreamFile);
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  ExpectEnglishBackedUp();
  EXPECT_FALSE(fs::exists(Temp()));
}

#ifndef _WIN32
// Windows lets anyone write in a read-only folder (Win32InstallerTest has its own).
TEST_F(InstallTest, RealReadOnlyFoldersStopTheInstallOnlyWhereItWrites) {
  for (const bool GameReadOnly : {false, true}) {
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    TForm1& F = Start();
    Errors.clear();
    // The user may write in the game's folder or not; never in the executable's.
    if (geteuid() == 0) {
      for (const auto& Entry : fs::recursive_directory_iterator(Own.Game()))
        ASSERT_EQ(chown(Entry.path().c_str(), TUnprivileged::Nobody, TUnprivileged::Nobody), 0);
    }
    const auto ReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                          fs::perms::others_exec;
    fs::permissions(ExeFolder.Path(), ReadOnly);
    if (GameReadOnly)
      fs::permissions(Own.Data(), ReadOnly);
    {
      TUnprivileged AsUser;
      ASSERT_TRUE(AsUser.Ready());
      Click(F.Button2);
    }
    fs::permissions(Own.Data(), fs::perms::all);
    if (GameReadOnly) {
      ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, {Own.Shown("\\data\\game\\Qm2.dei")});
      EXPECT_EQ(F.Outcome.Error, 5);
      EXPECT_EQ(FilesIn(Own.Data()), Originals);
      EXPECT_TRUE(F.Button2->Enabled());
    } else {
      EXPECT_TRUE(Errors.empty());
      EXPECT_EQ(F.Label5->Caption(), "CS instalována");
      EXPECT_EQ(FilesIn(Own.Backup()), Originals);
    }
    fs::permissions(ExeFolder.Path(), fs::perms::all);
  }
}

// A backup folder the user may not write in (as a standard user meets one
// made by an administrator): every move fails and nothing is moved, so no
// word may say files were backed up, and the box names every file.
TEST_F(InstallTest, AReadOnlyBackupFolderBacksUpNothingAndNamesEveryFile) {
  StartOnEnglish();
  fs::create_directories(Prefix.Backup());
  if (geteuid() == 0) {
    for (const auto& Entry : fs::recursive_directory_iterator(Prefix.Game()))
      ASSERT_EQ(chown(Entry.path().c_str(), TUnprivileged::Nobody, TUnprivileged::Nobody), 0);
  }
  fs::permissions(Prefix.Backup(), fs::perms::owner_read | fs::perms::owner_exec);
  Start();
  {
    TUnprivileged AsUser;
    ASSERT_TRUE(AsUser.Ready());
    Click(Form->Button2);
  }
  fs::permissions(Prefix.Backup(), fs::perms::all);
  std::vector<std::string> Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(Prefix.Shown("\\data\\game\\") + Name);
  ASSERT_NO_FATAL_FAILURE(ExpectShown(Errors, Form->Outcome, TOutcomeKind::Failed, Files));
  EXPECT_EQ(Form->Outcome.Error, 5); // access denied, as the system said
  EXPECT_NE(Errors[0].find("File access denied"), std::string::npos) << Errors[0];
  EXPECT_EQ(Form->Label5->Caption(), "záloha en s.0");
  // The folders as they are: the English files where they were.
  EXPECT_EQ(Form->Label6->Caption(), "Inst:EN");
  EXPECT_EQ(Form->Label7->Caption(), "Back:No");
  ExpectEnglishInPlace();
  for (const char* Name : GamePrefix::Names)
    EXPECT_FALSE(fs::exists(Prefix.Data() / (std::string(Name) + ".new"))) << Name;
}
#endif

TEST_F(InstallTest, ATargetThatCannotBeWrittenIsNamedAndNotCalledInstalled) {
  for (const THostCall Fault :
       {THostCall::CreateNew, THostCall::WriteBytes, THostCall::FlushFile}) {
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    TForm1& F = Start();
    Errors.clear();
    Host.FailKind(Fault);
    Click(F.Button2);
    Host.PassKind(Fault);
    ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, {Own.Shown("\\data\\game\\Qm2.dei")});
    EXPECT_EQ(F.Outcome.What, "write");
    EXPECT_NE(F.Label5->Caption(), "CS instalována");
    // Found out before anything moved: the English files stay, Install is offered again.
    EXPECT_EQ(FilesIn(Own.Data()), Originals);
    EXPECT_FALSE(fs::exists(Own.Data() / "Qm2.dei.new"));
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
    EXPECT_TRUE(F.Button2->Enabled());
  }
}

TEST_F(InstallTest, NoOtherHandlerRunsWhileTheInstallRefreshesTheWindow) {
  StartOnEnglish();
  int Pumps = 0;
  HostSetUiPump([&] {
    ++Pumps;
    // What a click that waited in the queue would do.
    Click(Form->Button6);
    Click(Form->Button3);
  });
  Form->Button6->SetEnabled(true);
  Click(Form->Button2);
  EXPECT_EQ(Pumps, 2);
  EXPECT_FALSE(Form->GroupBox1->Visible());
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  EXPECT_EQ(ReadBytes(Prefix.Data() / "game.dlg"), StoredFile(4));
  ExpectEnglishBackedUp();
}

// A folder holding two names that differ only in case, reached through a
// game path spelled otherwise than the disk: the file spelled exactly as the
// program names it is the one checked, as Wine takes it. Install refuses
// there: once that file is backed up, the other spelling would be the one
// written over, and it has no copy.
TEST_F(InstallTest, OfTwoNamesDifferingInCaseTheExactlySpelledOneCountsAndInstallRefuses) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' names ignore case: a folder cannot hold both";
#endif
  Prefix.RegisterGame("C:\\HRY\\quelmar 2");
  Prefix.PutEnglish();
  WritePlaceholder(Prefix.Data() / "QM2.DEI", 999, 7);
  const auto Originals = FilesIn(Prefix.Data());
  const auto Twin = ReadBytes(Prefix.Data() / "QM2.DEI");
  TForm1& F = Start();
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  ASSERT_TRUE(F.Button2->Enabled());
  // Known before the press, as a listing of the folder tells it.
  EXPECT_EQ(F.ForecastInstall().What, "two names differing only in case");
  Click(F.Button2);
  // Shown where it is on the disk, in the letter case found there.
  const std::string Named = Prefix.Shown("\\data\\game\\Qm2.dei");
  EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
  EXPECT_EQ(F.Outcome.Files, (std::vector<std::string>{Named}));
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(Named), std::string::npos) << Errors[0];
  EXPECT_EQ(F.Label5->Caption(), "záloha en s.0");
  EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:1");
  EXPECT_EQ(FilesIn(Prefix.Data()), Originals);
  EXPECT_EQ(ReadBytes(Prefix.Data() / "QM2.DEI"), Twin);
  EXPECT_FALSE(fs::exists(Prefix.Backup() / "Qm2.dei"));
}

// A game file that is a link would be backed up as the link: no copy, and a
// relative one leads nowhere from the backup folder.
TEST_F(InstallTest, GameFilesThatAreLinksAreRefusedBeforeAnythingMoves) {
#ifdef _WIN32
  GTEST_SKIP() << "links are made with POSIX calls here";
#endif
  for (const bool Relative : {true, false}) {
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const fs::path Elsewhere = Own.Game() / "common";
    fs::create_directories(Elsewhere);
    fs::rename(Own.Data() / "Qm2.dem", Elsewhere / "Qm2.dem");
    fs::create_symlink(Relative ? fs::path("../../common/Qm2.dem") : Elsewhere / "Qm2.dem",
                       Own.Data() / "Qm2.dem");
    const auto Originals = FilesIn(Own.Data());
    Errors.clear();
    TForm1& F = Start();
    ASSERT_EQ(F.Label6->Caption(), "Inst:EN") << Relative;
    Click(F.Button2);
    ASSERT_EQ(Errors.size(), 1u) << Relative;
    EXPECT_EQ(Errors[0], "Soubor " + Own.Shown("\\data\\game\\Qm2.dem") +
                             " je jen odkaz na soubor jinde, ne soubor hry. "
                             "Instalace nic nepřesunula; odkaz nahraďte souborem samotným.");
    EXPECT_TRUE(fs::is_symlink(Own.Data() / "Qm2.dem"));
    EXPECT_EQ(FilesIn(Own.Data()), Originals);
    EXPECT_FALSE(fs::exists(Own.Backup()));
    for (const char* Name : GamePrefix::Names)
      EXPECT_FALSE(fs::exists(Own.Data() / (std::string(Name) + ".new"))) << Name;
    EXPECT_NE(F.Label5->Caption(), "CS instalována");
  }
}

// A disk with no room for the stored files is found while the English
// files are still in place: refused, nothing changed, the file named.
TEST_F(InstallTest, NoRoomOnTheDiskRefusesTheInstallBeforeAnythingMoves) {
  for (const THostCall Fault : {THostCall::WriteBytes, THostCall::FlushFile}) {
    SCOPED_TRACE(HostCallName(Fault));
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    Errors.clear();
    TForm1& F = Start();
    Host.FailError(112); // the disk is full
    Host.FailKind(Fault);
    Click(F.Button2);
    Host.PassKind(Fault);
    Host.FailError(5);
    ExpectShown(Errors, F.Outcome, TOutcomeKind::Refused, {Own.Shown("\\data\\game\\Qm2.dei")});
    EXPECT_EQ(F.Outcome.What, "no room");
    EXPECT_EQ(FilesIn(Own.Data()), Originals);
    EXPECT_FALSE(fs::exists(Own.Backup()));
    EXPECT_FALSE(fs::exists(Own.Data() / "Qm2.dei.new"));
  }
}

// A backup file that is not the English one once the moves are done (a copy
// across file systems gone wrong, another program at work) is found before
// anything is written over: the moves are undone and the file named.
TEST_F(InstallTest, ABackupFileChangedUnderTheMovesStopsBeforeAnythingIsWrittenOver) {
  StartOnEnglish();
  bool Changed = false;
  Host.BeforeCall = [&](THostCall Kind, int) {
    // The first refresh comes after the moves, before the backup's check.
    if (Kind == THostCall::RefreshUi && !std::exchange(Changed, true)) {
      fs::rename(Prefix.Backup() / "Qm2.msg", Prefix.Root() / "Qm2.msg");
      WriteText(Prefix.Backup() / "Qm2.msg", "cut short");
    }
  };
  Click(Form->Button2);
  Host.BeforeCall = nullptr;
  ASSERT_TRUE(Changed);
  ExpectShown(Errors, Form->Outcome, TOutcomeKind::Failed,
              {Prefix.Shown("\\data\\game\\Orig_en\\Qm2.msg")});
  EXPECT_EQ(Form->Outcome.What, "check the backup");
  for (const std::size_t K : {0u, 1u, 2u, 4u})
    EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), English[K]) << K;
  for (const char* Name : GamePrefix::Names)
    EXPECT_FALSE(fs::exists(Prefix.Data() / (std::string(Name) + ".new"))) << Name;
  EXPECT_NE(Form->Label5->Caption(), "CS instalována");
}

// The install is done when its last look cannot read a folder: the window
// says so in the box, calls no backup missing, and keeps Restore at hand.
TEST_F(InstallTest, AReadErrorInTheLastCheckIsShownAndLeavesRestoreOffered) {
  TForm1& F = StartOnEnglish();
  int Replaced = 0;
  Host.BeforeCall = [&](THostCall Kind, int) {
    if (Kind == THostCall::MoveReplacing && ++Replaced == 5)
      Host.FailKind(THostCall::FileInfo);
  };
  Click(F.Button2);
  Host.BeforeCall = nullptr;
  Host.PassKind(THostCall::FileInfo);
  ASSERT_NO_FATAL_FAILURE(
      ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, {Prefix.Shown("\\data\\game")}));
  EXPECT_NE(Errors[0].find("(File access denied)"), std::string::npos) << Errors[0];
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(F.Label7->Caption(), "");
  EXPECT_FALSE(F.Button2->Enabled());
  ASSERT_TRUE(F.Button6->Enabled());
  ExpectEnglishBackedUp();
  Click(F.Button6);
  EXPECT_EQ(Errors.size(), 1u);
  ExpectEnglishInPlace();
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
}

// A link in the backup folder shows another name's file: counted as a copy,
// the game's own file would be written over with no copy left anywhere.
TEST_F(InstallTest, ALinkInTheBackupFolderIsNoCopyAndStopsTheInstall) {
#ifdef _WIN32
  GTEST_SKIP() << "links are made with POSIX calls here";
#endif
  for (const bool ToTheGamesOwn : {true, false}) {
    SCOPED_TRACE(ToTheGamesOwn ? "a link to the game's own file" : "a link to a copy elsewhere");
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    fs::create_directories(Own.Backup());
    if (ToTheGamesOwn) {
      fs::create_symlink("../Qm2.dei", Own.Backup() / "Qm2.dei");
    } else {
      fs::copy_file(Own.Data() / "Qm2.dei", Own.Game() / "Qm2.dei");
      fs::create_symlink(Own.Game() / "Qm2.dei", Own.Backup() / "Qm2.dei");
    }
    Errors.clear();
    TForm1& F = Start();
    // Known at the check: the press says so at once.
    EXPECT_EQ(F.InstallForecast.What, "a link in the backup folder");
    Click(F.Button2);
    EXPECT_EQ(F.Outcome.What, "a link in the backup folder");
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(F.Label5->Caption(), "záloha en s.0");
    EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:1");
    EXPECT_EQ(FilesIn(Own.Data()), Originals);
    EXPECT_TRUE(fs::is_symlink(Own.Backup() / "Qm2.dei"));
    for (const char* Name : GamePrefix::Names)
      EXPECT_FALSE(fs::exists(Own.Data() / (std::string(Name) + ".new"))) << Name;
  }
}

// Two stale backup files whose sizes miss the English ones by a byte each
// way still add up to the English total: each is told by its own size, set
// aside, and kept whole; the English files take their places.
TEST_F(InstallTest, BackupFilesOfWrongSizesWithTheEnglishTotalAreSetAside) {
  StartOnEnglish();
  fs::create_directories(Prefix.Backup());
  WritePlaceholder(Prefix.Backup() / "Qm2.dei", GamePrefix::EnglishSizes[0] + 1, 5);
  WritePlaceholder(Prefix.Backup() / "Qm2.dem", GamePrefix::EnglishSizes[1] - 1, 6);
  // An earlier one set aside already keeps its name too.
  WriteText(Prefix.Backup() / "Qm2.dei.odlozeny", "set aside before");
  const auto Stale = FilesIn(Prefix.Backup());
  Click(Form->Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Form->Outcome.Notes.size(), 2u);
  EXPECT_EQ(Form->Label5->Caption(), "CS instalována");
  ExpectEnglishBackedUp();
  EXPECT_EQ(ReadBytes(Prefix.Backup() / "Qm2.dei.odlozeny2"), Stale[0]);
  EXPECT_EQ(ReadBytes(Prefix.Backup() / "Qm2.dem.odlozeny"), Stale[1]);
  EXPECT_EQ(ReadBytes(Prefix.Backup() / "Qm2.dei.odlozeny").size(), 16u);
  for (const char* Name : GamePrefix::Names)
    EXPECT_FALSE(fs::exists(Prefix.Data() / (std::string(Name) + ".new"))) << Name;
}

// A move that fails, or a finished one that says it failed, stops the
// install with the first such file named, and the files moved go back; a
// move stopped between its link and its unlink left Qm2.dei under both
// names, and the install's finishing of that move is undone as well.
TEST_F(InstallTest, AMoveThatFailsIsNamedAndEveryMovedFileGoesBack) {
  struct TCase {
    const char* What;
    bool BothNames;                 // Qm2.dei also under its backup name
    THostCall Kind;                 // the call that fails
    int Failing;                    // which of that kind, 0 every one
    std::vector<const char*> Named; // every file it could not back up
    const char* Word;               // the backup word: what the backup holds
  };
  const TCase Cases[] = {
      {"every move fails",
       false,
       THostCall::MoveFile,
       0,
       {"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg", "game.dlg"},
       "záloha en s.0"},
      {"a file under both names, then a move fails",
       true,
       THostCall::MoveFile,
       2,
       {"Qm2.min"},
       "záloha en s.0"},
      // Its backup name is the same file still.
      {"the game's name of a file under both names stays",
       true,
       THostCall::DeleteFile,
       1,
       {"Qm2.dei"},
       "záloha en s.1"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    if (Case.BothNames) {
      fs::create_directories(Own.Backup());
      fs::create_hard_link(Own.Data() / "Qm2.dei", Own.Backup() / "Qm2.dei");
    }
    Errors.clear();
    TForm1& F = Start();
    int Calls = 0;
    Host.BeforeCall = [&](THostCall Kind, int Number) {
      if (Kind == Case.Kind && (Case.Failing == 0 || ++Calls == Case.Failing))
        Host.FailCall(Number);
    };
    Click(F.Button2);
    Host.BeforeCall = nullptr;
    std::vector<std::string> Files;
    for (const char* Name : Case.Named)
      Files.push_back(Own.Shown("\\data\\game\\") + Name);
    ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, Files);
    // What the system said of the first (the fault host's: access denied).
    EXPECT_EQ(F.Outcome.Error, 5);
    EXPECT_EQ(F.Label5->Caption(), Case.Word);
    EXPECT_EQ(FilesIn(Own.Data()), Originals);
    for (const auto& Entry : fs::directory_iterator(Own.Data()))
      EXPECT_NE(Entry.path().extension(), ".new") << Entry.path();
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
    EXPECT_TRUE(F.Button2->Enabled());
  }
}

// The last file's move went through but said it failed: with the rest
// backed up already, the English set is whole in the backup and the
// install's word for a failed backup stays, as no other word holds.
TEST_F(InstallTest, AMoveThatSaysItFailedAfterMovingIsCountedAsOneFailure) {
  StartOnEnglish();
  fs::create_directories(Prefix.Backup());
  for (const char* Name : {"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg"})
    fs::copy_file(Prefix.Data() / Name, Prefix.Backup() / Name);
  Start();
  Host.FailStyle(TFaultStyle::Partway);
  Host.BeforeCall = [&](THostCall Kind, int Number) {
    if (Kind == THostCall::MoveFile)
      Host.FailCall(Number);
  };
  Click(Form->Button2);
  Host.BeforeCall = nullptr;
  ExpectShown(Errors, Form->Outcome, TOutcomeKind::Failed,
              {Prefix.Shown("\\data\\game\\game.dlg")});
  ExpectEnglishBackedUp();
  EXPECT_NE(Form->Label5->Caption(), "CS instalována");
  EXPECT_EQ(Form->Label6->Caption(), "chyba zálohy č:1");
  EXPECT_EQ(Form->Label7->Caption(), "Back:OK");
  EXPECT_TRUE(Form->Button6->Enabled());
}

// Each stale file of the backup folder is one the backup would lack where
// the English file is not whole in the game folder either: the install is
// refused, naming every one, and nothing moves. Where it is, it is set aside.
TEST_F(InstallTest, EveryStaleFileInTheBackupFolderIsCountedOrSetAside) {
  for (const bool EnglishWhole : {false, true}) {
    SCOPED_TRACE(EnglishWhole ? "the English files whole in place" : "two of them cut short");
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    fs::create_directories(Own.Backup());
    WriteText(Own.Backup() / "Qm2.dei", "not the English file");
    WriteText(Own.Backup() / "game.dlg", "nor this");
    if (!EnglishWhole) {
      // The game's own two, a byte short each way, the total kept.
      WritePlaceholder(Own.Data() / "Qm2.dei", GamePrefix::EnglishSizes[0] - 1, 3);
      WritePlaceholder(Own.Data() / "game.dlg", GamePrefix::EnglishSizes[4] + 1, 3);
    }
    const auto Game = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    Errors.clear();
    TForm1& F = Start();
    ASSERT_TRUE(F.Button2->Enabled());
    Click(F.Button2);
    if (EnglishWhole) {
      EXPECT_TRUE(Errors.empty());
      EXPECT_EQ(F.Label5->Caption(), "CS instalována");
      EXPECT_EQ(FilesIn(Own.Backup()), Game);
      EXPECT_EQ(ReadBytes(Own.Backup() / "game.dlg.odlozeny").size(), 8u);
      continue;
    }
    const std::string Data = Own.Shown("\\data\\game\\");
    EXPECT_EQ(F.Outcome.What, "not the English size");
    EXPECT_EQ(F.Outcome.Files, (std::vector<std::string>{Data + "Qm2.dei", Data + "game.dlg"}));
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:2");
    EXPECT_EQ(FilesIn(Own.Data()), Game);
    EXPECT_EQ(FilesIn(Own.Backup()), Backup);
  }
}

// With the English set whole in the backup, a stored file that cannot be
// put in place stops the install; no written file is left under its
// writing name, and Restore is offered.
TEST_F(InstallTest, AStoredFileThatCannotTakeItsPlaceLeavesNoWrittenFileBehind) {
  for (const int Failing : {1, 3, 5}) {
    SCOPED_TRACE(Failing);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    Errors.clear();
    TForm1& F = Start();
    int Replaces = 0;
    Host.BeforeCall = [&](THostCall Kind, int Number) {
      if (Kind == THostCall::MoveReplacing && ++Replaces == Failing)
        Host.FailCall(Number);
    };
    Click(F.Button2);
    Host.BeforeCall = nullptr;
    const char* Name = GamePrefix::Names[static_cast<std::size_t>(Failing - 1)];
    ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, {Own.Shown("\\data\\game\\") + Name});
    EXPECT_EQ(F.Outcome.What, "put in place");
    EXPECT_NE(F.Label5->Caption(), "CS instalována");
    EXPECT_EQ(FilesIn(Own.Backup()), Originals);
    for (const auto& Entry : fs::directory_iterator(Own.Data()))
      EXPECT_NE(Entry.path().extension(), ".new") << Entry.path();
    EXPECT_EQ(F.Label7->Caption(), "Back:OK");
    EXPECT_TRUE(F.Button6->Enabled());
  }
}

// A folder under another spelling of a game file's name is what that name
// finds once the file is moved away: the stored file could not take its
// place, and neither could the English one on the way back.
TEST_F(InstallTest, AFolderSpelledLikeAGameFileInAnotherCaseStopsTheInstallBeforeAnythingMoves) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' names ignore case: a folder cannot hold both";
#endif
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  English = FilesIn(Prefix.Data());
  fs::create_directory(Prefix.Data() / "QM2.DEI");
  TForm1& F = Start();
  ASSERT_TRUE(F.Button2->Enabled());
  Click(F.Button2);
  EXPECT_EQ(F.Outcome.What, "two names differing only in case");
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(F.Label5->Caption(), "záloha en s.0");
  EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:1");
  ExpectEnglishInPlace();
  EXPECT_TRUE(fs::is_directory(Prefix.Data() / "QM2.DEI"));
  EXPECT_FALSE(fs::exists(Prefix.Backup() / "Qm2.dei"));
}

// The backup word counts the English files the backup holds when the
// install ends: none where the moves were undone, the whole set where only
// a stored file stayed out.
TEST_F(InstallTest, TheBackupWordCountsTheGameFilesTheInstallFound) {
  struct TCase {
    const char* What;
    bool MovedByHand; // Qm2.dei taken to the backup folder after the start
    THostCall Kind;   // the call that fails, the first of its kind
    const char* Word;
  };
  const TCase Cases[] = {
      {"the first move fails", false, THostCall::MoveFile, "záloha en s.0"},
      {"one file backed up by hand, then a stored file stays out", true, THostCall::MoveReplacing,
       "záloha en s.5"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto Originals = FilesIn(Own.Data());
    Errors.clear();
    TForm1& F = Start();
    if (Case.MovedByHand) {
      fs::create_directories(Own.Backup());
      fs::rename(Own.Data() / "Qm2.dei", Own.Backup() / "Qm2.dei");
    }
    bool Failed = false;
    Host.BeforeCall = [&](THostCall Kind, int Number) {
      if (Kind == Case.Kind && !std::exchange(Failed, true))
        Host.FailCall(Number);
    };
    Click(F.Button2);
    Host.BeforeCall = nullptr;
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(F.Label5->Caption(), Case.Word);
    EXPECT_EQ(FilesIn(Case.MovedByHand ? Own.Backup() : Own.Data()), Originals);
  }
}
