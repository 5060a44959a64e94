#include "tests/installer/InstallerFixture.h"

#include <algorithm>

#ifndef _WIN32
#include "tests/support/Unprivileged.h"

#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class RestoreTest : public InstallerTest {
protected:
  // Started on what a complete install leaves.
  TForm1& StartInstalled() {
    Prefix.RegisterGame();
    Prefix.PutInstalled();
    English = FilesIn(Prefix.Backup());
    return Start();
  }
  void ExpectWindowUnchanged(TForm1& F) {
    EXPECT_EQ(F.Label5->Caption(), "");
    EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
    EXPECT_EQ(F.Label7->Caption(), "Back:OK");
    EXPECT_FALSE(F.Button2->Enabled());
    EXPECT_TRUE(F.Button6->Enabled());
  }
  std::vector<std::vector<std::uint8_t>> English;
};

} // namespace

TEST_F(RestoreTest, RestorePutsTheEnglishFilesBackAndKeepsTheBackupFolder) {
  TForm1& F = StartInstalled();
  ASSERT_TRUE(F.Button6->Enabled());
  Click(F.Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_TRUE(fs::is_directory(Prefix.Backup()));
  EXPECT_TRUE(fs::is_empty(Prefix.Backup()));
  EXPECT_EQ(F.Label5->Caption(), "");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.Label7->Caption(), "Back:NO");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

// An install stopped before it put four of its writes in place.
TEST_F(RestoreTest, WhatAStoppedInstallWroteAndNeverPutInPlaceGoesAndNothingElse) {
  TForm1& F = StartInstalled();
  for (const char* Name : {"Qm2.dei", "Qm2.dem", "Qm2.min", "game.dlg"})
    fs::remove(Prefix.Data() / Name);
  for (const char* Name : {"Qm2.dei.new", "Qm2.dem.new", "Qm2.min.new", "GAME.DLG.NEW"})
    WriteText(Prefix.Data() / Name, "written by an install that was stopped");
  WriteText(Prefix.Data() / "notes.new", "the player's own");
  fs::create_directory(Prefix.Data() / "Qm2.msg.new");
  Click(F.Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  std::vector<std::string> Left;
  for (const auto& Entry : fs::directory_iterator(Prefix.Data()))
    Left.push_back(Entry.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"Orig_en", "Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg",
                                            "Qm2.msg.new", "game.dlg", "notes.new"}));
}

TEST_F(RestoreTest, ALocalisedFileAlreadyMissingIsNoObstacle) {
  TForm1& F = StartInstalled();
  fs::remove(Prefix.Data() / "Qm2.msg");
  Click(F.Button6);
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
}

// A backup file gone after the start (by hand, by a cleaner): Restore
// finds it missing before it moves anything, and names it.
TEST_F(RestoreTest, ABackupFileMissingMovesNothingAndIsNamed) {
  for (const char* Gone : {"game.dlg", "Qm2.min"}) {
    SCOPED_TRACE(Gone);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutInstalled();
    Errors.clear();
    TForm1& F = Start();
    ASSERT_TRUE(F.Button6->Enabled());
    fs::rename(Own.Backup() / Gone, Own.Root() / Gone);
    const auto Czech = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    Click(F.Button6);
    const std::string Named = Own.Shown("\\data\\game\\Orig_en\\") + Gone;
    EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
    EXPECT_EQ(F.Outcome.What, "a backup file is missing");
    EXPECT_EQ(F.Outcome.Files, (std::vector<std::string>{Named}));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(Named), std::string::npos) << Errors[0];
    EXPECT_EQ(FilesIn(Own.Data()), Czech);
    EXPECT_EQ(FilesIn(Own.Backup()), Backup);
    // No English file there anywhere: neither state, and no button leads on.
    EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
    EXPECT_EQ(F.Label7->Caption(), "Back:No");
    EXPECT_FALSE(F.Button6->Enabled());
    EXPECT_FALSE(F.Button2->Enabled());
  }
}

TEST_F(RestoreTest, WithoutABackupFolderNothingMoves) {
  Prefix.RegisterGame();
  GamePrefix::PutFiles(Prefix.Data(), GamePrefix::CzechSizes);
  const auto Before = FilesIn(Prefix.Data());
  TForm1& F = Start();
  F.Button6->SetEnabled(true);
  Click(F.Button6);
  EXPECT_EQ(F.Outcome.What, "a backup file is missing");
  EXPECT_EQ(F.Outcome.Files.size(), 5u);
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(FilesIn(Prefix.Data()), Before);
  EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
}

TEST_F(RestoreTest, AFileThatCannotBeReplacedIsReportedAndNotCounted) {
  TForm1& F = StartInstalled();
  Host.FailKind(THostCall::MoveReplacing);
  Click(F.Button6);
  const std::string Backup = Prefix.Shown("\\data\\game\\Orig_en\\");
  std::vector<std::string> Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(Backup + Name);
  ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed, Files);
  EXPECT_EQ(F.Outcome.What, "move back");
  EXPECT_EQ(FilesIn(Prefix.Data()).size(), 5u);
  for (const char* Name : GamePrefix::Names)
    EXPECT_TRUE(fs::exists(Prefix.Data() / Name)) << Name;
  EXPECT_EQ(FilesIn(Prefix.Backup()), English);
  ExpectWindowUnchanged(F);
}

// A move stopped between its link and its unlink leaves one file under both
// names: it is already back, and only its backup name goes. A host whose
// first look does not tell files apart is asked again where that matters.
TEST_F(RestoreTest, OneFileUnderBothNamesKeepsOnlyItsGameName) {
  for (const bool LeaveOut : {false, true}) {
    SCOPED_TRACE(LeaveOut ? "first look without identity" : "identity in the first look");
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    fs::create_directory(Own.Backup());
    for (const char* Name : GamePrefix::Names)
      fs::create_hard_link(Own.Data() / Name, Own.Backup() / Name);
    const auto Files = FilesIn(Own.Data());
    Host.LeaveOutIdentity(LeaveOut);
    Errors.clear();
    TForm1& F = Start();
    ASSERT_TRUE(F.Button6->Enabled());
    Click(F.Button6);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(FilesIn(Own.Data()), Files);
    for (const char* Name : GamePrefix::Names)
      EXPECT_FALSE(fs::exists(Own.Backup() / Name)) << Name;
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  }
}

// What the backup folder holds under a name and is not the English file is
// no copy to put back: with the English file still in place, Restore
// leaves both where they are and finishes with the rest.
TEST_F(RestoreTest, AScrapOrALinkInTheBackupBesideTheEnglishFileInPlaceIsLeftAlone) {
  for (const bool Link : {false, true}) {
    SCOPED_TRACE(Link ? "a link to the game's own file" : "a scrap of 3 bytes");
#ifdef _WIN32
    if (Link)
      continue; // links are made with POSIX calls here
#endif
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutInstalled();
    const auto Backup = FilesIn(Own.Backup());
    fs::rename(Own.Backup() / "Qm2.dei", Own.Data() / "Qm2.dei");
    if (Link)
      fs::create_symlink("../Qm2.dei", Own.Backup() / "Qm2.dei");
    else
      WriteText(Own.Backup() / "Qm2.dei", "cut");
    Errors.clear();
    TForm1& F = Start();
    ASSERT_EQ(F.Label6->Caption(), InterruptedGameWord);
    ASSERT_EQ(F.Label7->Caption(), InterruptedBackupWord);
    ASSERT_TRUE(F.Button6->Enabled());
    Click(F.Button6);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(FilesIn(Own.Data()), Backup);
    EXPECT_FALSE(fs::is_symlink(Own.Data() / "Qm2.dei"));
    EXPECT_EQ(fs::is_symlink(Own.Backup() / "Qm2.dei"), Link);
    if (!Link) {
      EXPECT_EQ(ReadBytes(Own.Backup() / "Qm2.dei").size(), 3u);
    }
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  }
}

// The game's file replaced by a link to its own backup: the two names show
// one file, but only the backup's is the file. It is put in the link's place.
TEST_F(RestoreTest, AGameFileThatLinksToItsBackupGetsTheFileItself) {
#ifdef _WIN32
  GTEST_SKIP() << "links are made with POSIX calls here";
#endif
  for (const bool LeaveOut : {false, true}) {
    SCOPED_TRACE(LeaveOut ? "first look without identity" : "identity in the first look");
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutInstalled();
    const auto Backup = FilesIn(Own.Backup());
    fs::remove(Own.Data() / "Qm2.dei");
    fs::create_symlink("Orig_en/Qm2.dei", Own.Data() / "Qm2.dei");
    Host.LeaveOutIdentity(LeaveOut);
    Errors.clear();
    TForm1& F = Start();
    ASSERT_TRUE(F.Button6->Enabled());
    Click(F.Button6);
    EXPECT_TRUE(Errors.empty());
    EXPECT_FALSE(fs::is_symlink(Own.Data() / "Qm2.dei"));
    EXPECT_EQ(FilesIn(Own.Data()), Backup);
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  }
}

// One file in the backup folder as large as the whole English set passes
// the check by the total, so Restore is offered; it is no English file, and
// Restore names it and puts nothing back.
TEST_F(RestoreTest, ABackupOfOneFileOfTheEnglishTotalRestoresNothingAndSaysSo) {
  Prefix.RegisterGame();
  GamePrefix::PutFiles(Prefix.Data(), GamePrefix::CzechSizes);
  const auto Czech = FilesIn(Prefix.Data());
  std::size_t Total = 0;
  for (const std::size_t Size : GamePrefix::EnglishSizes)
    Total += Size;
  fs::create_directories(Prefix.Backup());
  WritePlaceholder(Prefix.Backup() / "Qm2.dei", Total, 4);
  TForm1& F = Start();
  ASSERT_EQ(F.Label7->Caption(), "Back:OK");
  ASSERT_TRUE(F.Button6->Enabled());
  // The four missing are named first; with them back, the one of the wrong size.
  Click(F.Button6);
  EXPECT_EQ(F.Outcome.What, "a backup file is missing");
  EXPECT_EQ(F.Outcome.Files.size(), 4u);
  GamePrefix::PutFiles(Prefix.Backup(), GamePrefix::EnglishSizes);
  WritePlaceholder(Prefix.Backup() / "Qm2.dei", Total, 4);
  F.Button6->SetEnabled(true);
  Click(F.Button6);
  EXPECT_EQ(F.Outcome.What, "a backup file is not the English file");
  EXPECT_EQ(F.Outcome.Files,
            (std::vector<std::string>{Prefix.Shown("\\data\\game\\Orig_en\\Qm2.dei")}));
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(FilesIn(Prefix.Data()), Czech);
  EXPECT_EQ(fs::file_size(Prefix.Backup() / "Qm2.dei"), Total);
  EXPECT_EQ(F.Label6->Caption(), "Inst:CS");
}

// A replace that fails partway through the set leaves the English files
// split between the folders: the window says so and keeps Restore offered.
TEST_F(RestoreTest, AFileThatCannotBeReplacedMidwayLeavesTheWindowShowingTheSplit) {
  TForm1& F = StartInstalled();
  int Replaces = 0;
  Host.BeforeCall = [&](THostCall Kind, int Number) {
    if (Kind == THostCall::MoveReplacing && ++Replaces == 3)
      Host.FailCall(Number);
  };
  Click(F.Button6);
  Host.BeforeCall = nullptr;
  ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed,
              {Prefix.Shown("\\data\\game\\Orig_en\\Qm2.min")});
  EXPECT_EQ(ReadBytes(Prefix.Backup() / "Qm2.min"), English[2]);
  EXPECT_EQ(F.Label6->Caption(), InterruptedGameWord);
  EXPECT_EQ(F.Label7->Caption(), InterruptedBackupWord);
  EXPECT_FALSE(F.Button2->Enabled());
  ASSERT_TRUE(F.Button6->Enabled());
  Click(F.Button6);
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
}

// Where the backup name of a file under both names cannot be removed, the
// file is back in place but not out of the backup: Restore says so.
TEST_F(RestoreTest, ABackupNameThatCannotBeRemovedIsReported) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  English = FilesIn(Prefix.Data());
  fs::create_directory(Prefix.Backup());
  for (const char* Name : GamePrefix::Names)
    fs::create_hard_link(Prefix.Data() / Name, Prefix.Backup() / Name);
  TForm1& F = Start();
  bool Failed = false;
  Host.BeforeCall = [&](THostCall Kind, int Number) {
    if (Kind == THostCall::DeleteFile && !Failed) {
      Failed = true;
      Host.FailCall(Number);
    }
  };
  Click(F.Button6);
  Host.BeforeCall = nullptr;
  ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed,
              {Prefix.Shown("\\data\\game\\Orig_en\\Qm2.dei")});
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_TRUE(fs::exists(Prefix.Backup() / "Qm2.dei"));
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
}

// Whatever way leads to the five English files in place, the program's own
// scraps go with a Restore: the stored files a stopped install wrote in the
// game folder, the copies a stopped move across file systems left in either
// folder. A file set aside by an install, and the player's own, stay.
TEST_F(RestoreTest, EveryWayBackRemovesTheProgramsScrapsAndOnlyThose) {
  for (const bool Split : {true, false}) {
    SCOPED_TRACE(Split ? "an install stopped during its moves" : "the English files back already");
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto English = FilesIn(Own.Data());
    fs::create_directories(Own.Backup());
    if (Split)
      for (const char* Name : {"Qm2.dei", "Qm2.dem", "Qm2.min"})
        fs::rename(Own.Data() / Name, Own.Backup() / Name);
    for (const char* Name : GamePrefix::Names) {
      WriteText(Own.Data() / (std::string(Name) + ".new"), "a stored file never put in place");
      WriteText(Own.Data() / (std::string(Name) + ".partial"), "a copy cut short");
      WriteText(Own.Backup() / (std::string(Name) + ".partial"), "a copy cut short");
    }
    WriteText(Own.Backup() / "Qm2.dei.odlozeny", "set aside by an install");
    WriteText(Own.Backup() / "notes.partial", "the player's own");
    // No install writes in the backup folder: a name like its scraps there is not one.
    WriteText(Own.Backup() / "Qm2.min.new", "the player's own");
    WriteText(Own.Data() / "notes.new", "the player's own");
    Errors.clear();
    TForm1& F = Start();
    if (Split) {
      ASSERT_EQ(F.Label6->Caption(), InterruptedGameWord);
    }
    F.Button6->SetEnabled(true);
    Click(F.Button6);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(F.Outcome.IsDone()) << F.Outcome.Line();
    EXPECT_EQ(FilesIn(Own.Data()), English);
    const auto Left = [](const fs::path& Folder) {
      std::vector<std::string> Names;
      for (const auto& Entry : fs::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
      std::sort(Names.begin(), Names.end());
      return Names;
    };
    EXPECT_EQ(Left(Own.Backup()),
              (std::vector<std::string>{"Qm2.dei.odlozeny", "Qm2.min.new", "notes.partial"}));
    EXPECT_EQ(Left(Own.Data()),
              (std::vector<std::string>{"Orig_en", "Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg",
                                        "game.dlg", "notes.new"}));
  }
}

#ifndef _WIN32
// A backup folder that cannot be looked into: Restore names the first file
// it could not read and the system's words, and moves nothing.
TEST_F(RestoreTest, ABackupThatCannotBeReadIsNamedAndNothingMoves) {
  Prefix.RegisterGame();
  Prefix.PutInstalled();
  English = FilesIn(Prefix.Backup());
  const auto Czech = FilesIn(Prefix.Data());
  if (geteuid() == 0) {
    for (const auto& Entry : fs::recursive_directory_iterator(Prefix.Game()))
      ASSERT_EQ(chown(Entry.path().c_str(), TUnprivileged::Nobody, TUnprivileged::Nobody), 0);
  }
  TForm1& F = Start();
  ASSERT_TRUE(F.Button6->Enabled());
  fs::permissions(Prefix.Backup(), fs::perms::owner_read);
  {
    TUnprivileged AsUser;
    ASSERT_TRUE(AsUser.Ready());
    Click(F.Button6);
  }
  fs::permissions(Prefix.Backup(), fs::perms::all);
  ASSERT_NO_FATAL_FAILURE(ExpectShown(Errors, F.Outcome, TOutcomeKind::Failed,
                                      {Prefix.Shown("\\data\\game\\Orig_en\\Qm2.dei")}));
  EXPECT_EQ(F.Outcome.What, "look");
  EXPECT_NE(Errors[0].find("(File access denied)"), std::string::npos) << Errors[0];
  EXPECT_EQ(FilesIn(Prefix.Data()), Czech);
  EXPECT_EQ(FilesIn(Prefix.Backup()), English);
}
#endif
