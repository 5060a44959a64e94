// The POSIX host's moves on file systems that refuse what ext4 allows, and
// the one look at a path that tells two names of one file apart from two files.

#include "host/posix/PosixMove.h"

#include "host/posix/PosixHost.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/RefusingCalls.h"
#include "tests/support/FaultHost.h"
#include "tests/support/HoldingChild.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PosixMoveTest : public ::testing::Test {
protected:
  std::string At(const std::string& Name) const { return (Temp / Name).string(); }
  TempFolder Temp;
};

// One kind of file system, as a set of answers for TRefusingCalls: a switch that is false is a
// request turned down. OneDevice false makes source and target count as lying on two devices,
// though the test works in a single folder.
struct TFileSystem {
  const char* What;
  bool NoReplace, HardLinks, OneDevice;
  // The errno given with each refusal. A row that stops after its switches keeps these two; the
  // rows with ENOSYS and ENOTSUP check that a move understands other ways of saying "cannot" just
  // as well.
  int NoReplaceRefusal = EINVAL, LinkRefusal = EPERM;
};
const TFileSystem FileSystems[] = {
    {"ext4", true, true, true},
    {"ntfs-3g: no RENAME_NOREPLACE", false, true, true},
    {"FAT through FUSE: no hard links either", false, false, true},
    {"the backup folder on another file system", true, true, false},
    {"another file system without RENAME_NOREPLACE", false, true, false},
    {"a kernel without renameat2", false, true, true, ENOSYS},
    {"a driver that says ENOTSUP to both", false, false, true, ENOTSUP, ENOTSUP},
};

} // namespace

// Each row moves one file three times: onto a taken name, which must be refused, then into the
// folder, then back over a different file. The checks look at the files left and not at the calls
// made, so they hold whichever route a row takes.
TEST_F(PosixMoveTest, EveryWayAMoveGoesLeavesOneWholeFileAndNoScrap) {
  for (const TFileSystem& System : FileSystems) {
    SCOPED_TRACE(System.What);
    TRefusingCalls Calls;
    Calls.NoReplace = System.NoReplace;
    Calls.HardLinks = System.HardLinks;
    Calls.OneDevice = System.OneDevice;
    Calls.NoReplaceRefusal = System.NoReplaceRefusal;
    Calls.LinkRefusal = System.LinkRefusal;
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
    // A new file made under the common umask of 022 gets 0644, so a copy that did not carry the
    // mode over would show here.
    chmod(At("Qm2.dem").c_str(), 0640);
    const auto Content = ReadBytes(Temp / "Qm2.dem");
    // An hour back, because a copy is written now: equal times after the move can then come only
    // from carrying the time over.
    const auto Written = fs::last_write_time(Temp / "Qm2.dem") - std::chrono::hours(1);
    fs::last_write_time(Temp / "Qm2.dem", Written);
    WritePlaceholder(Temp / "Orig_en" / "Taken", 10, 2);

    // Never over a file that is there, whichever way the move would go.
    EXPECT_FALSE(PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Taken")));
    EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "Taken").size(), 10u);
    EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Content);

    ASSERT_TRUE(PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem")));
    EXPECT_FALSE(fs::exists(Temp / "Qm2.dem"));
    EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "Qm2.dem"), Content);
    struct stat Info;
    ASSERT_EQ(stat(At("Orig_en/Qm2.dem").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    // After a move by link and unlink, an old name left behind somewhere would make this 2.
    EXPECT_EQ(Info.st_nlink, 1u);
    // A copy is the file still: when it was written goes with it.
    EXPECT_EQ(fs::last_write_time(Temp / "Orig_en" / "Qm2.dem"), Written);
    EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem.partial"));

    // Back in place of another file, in one step.
    WritePlaceholder(Temp / "Qm2.dem", 75790, 3);
    // The scratch name goes with the target, so a copy in this direction is built as
    // Qm2.dem.partial in Temp and no longer in Orig_en.
    ASSERT_TRUE(PosixMoveReplacing(Calls, At("Orig_en/Qm2.dem"), At("Qm2.dem")));
    EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Content);
    EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem"));
    EXPECT_FALSE(fs::exists(Temp / "Qm2.dem.partial"));
  }
}

TEST_F(PosixMoveTest, AScrapOfAStoppedCopyIsNoObstacle) {
  TRefusingCalls Calls;
  Calls.OneDevice = false;
  fs::create_directories(Temp / "Orig_en");
  WritePlaceholder(Temp / "Qm2.min", 14572, 1);
  WriteText(Temp / "Orig_en" / "Qm2.min.partial", "cut off");
  ASSERT_TRUE(PosixMoveNoReplace(Calls, At("Qm2.min"), At("Orig_en/Qm2.min")));
  EXPECT_EQ(fs::file_size(Temp / "Orig_en" / "Qm2.min"), 14572u);
  EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.min.partial"));
}

// Where Entry last stands in Log; Log's size when nowhere.
std::size_t LastPosition(const std::vector<std::string>& Log, const std::string& Entry) {
  for (std::size_t At = Log.size(); At-- > 0;)
    if (Log[At] == Entry)
      return At;
  // The size lies past each valid position, so a missing entry compares as later than one that was
  // found. A caller that needs the entry to be there has to compare with Log.size() as well.
  return Log.size();
}

// The order is what protects the file if the machine stops midway: until the copy and its name are
// both on disk, the source is still there. Both moves owe it, and differ in the call that gives
// the copy its name.
TEST_F(PosixMoveTest, ACopyAcrossIsDurableBeforeItTakesTheNameAndTheSourceGoesOnlyThen) {
  for (const bool Replacing : {false, true}) {
    SCOPED_TRACE(Replacing ? "in place of a file" : "never replacing");
    TRefusingCalls Calls;
    Calls.OneDevice = false;
    Calls.Root = Temp.Path().string();
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
    if (Replacing)
      WritePlaceholder(Temp / "Orig_en" / "Qm2.dem", 10, 2);
    ASSERT_TRUE(Replacing ? PosixMoveReplacing(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem"))
                          : PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem")));
    const std::vector<std::string>& Log = Calls.Log;
    // A copy may take many writes, so the last one counts: an fsync followed by another write
    // would not cover the whole file.
    const std::size_t Written = LastPosition(Log, "write Orig_en/Qm2.dem.partial");
    const std::size_t Durable = LastPosition(Log, "fsync Orig_en/Qm2.dem.partial");
    const std::size_t Named = LastPosition(Log, std::string(Replacing ? "rename" : "renameat2") +
                                                    " Orig_en/Qm2.dem.partial Orig_en/Qm2.dem");
    // An fsync of a file does not promise that its folder entry is on disk; that takes one of the
    // folder.
    const std::size_t NameDurable = LastPosition(Log, "fsync Orig_en");
    const std::size_t Removed = LastPosition(Log, "unlink Qm2.dem");
    EXPECT_LT(Written, Durable);
    EXPECT_LT(Durable, Named);
    EXPECT_LT(Named, NameDurable);
    EXPECT_LT(NameDurable, Removed);
    // Closes the chain. A missing entry stands at Log.size(), so with Removed below that and each
    // earlier position below the next, all five steps are proved to have been made.
    EXPECT_LT(Removed, Log.size());
    fs::remove_all(Temp / "Orig_en");
  }
}

// One step of a move failing, on the ways a move goes: nothing is lost, the
// move says what it did, and no scrap is left.
TEST_F(PosixMoveTest, EachStepThatFailsLeavesTheFileWholeAndNoScrap) {
  // The step to fail and the state it must leave. SourceStays and TargetWhole are both true where
  // the copy already had its name when the step failed: the file is then there twice, which is
  // reported as not moved but loses nothing. No row has both false, for that would be a lost file.
  struct TCase {
    const char* What;
    bool NoReplace, OneDevice, Replacing;
    const char* Fail;
    // Tells apart two ways for one call to go wrong. "unlink Qm2.dem" with false leaves the name
    // in place; with true the name is gone although the call reports failure. "read Qm2.dem" with
    // true ends early instead of failing.
    bool FailDone;
    bool Moved;
    bool SourceStays; // else gone
    bool TargetWhole; // else what it was: nothing, or the file it was to replace
  };
  // For a copy across, the turning point is the step that names it. A failure up to and including
  // that step leaves the target as it was; from "fsync Orig_en" on, the target is whole and is
  // kept beside the source. On the link route, a failed unlink of the source takes the new name
  // back instead.
  const TCase Cases[] = {
      {"across: the source cannot be opened", true, false, false, "open Qm2.dem", false, false,
       true, false},
      {"across: the copy cannot be made", true, false, false, "open Orig_en/Qm2.dem.partial", false,
       false, true, false},
      {"across: a read fails", true, false, false, "read Qm2.dem", false, false, true, false},
      {"across: a read ends before the file does", true, false, false, "read Qm2.dem", true, false,
       true, false},
      {"across: the disk fills up", true, false, false, "write Orig_en/Qm2.dem.partial", true,
       false, true, false},
      {"across: the copy cannot be made durable", true, false, false,
       "fsync Orig_en/Qm2.dem.partial", false, false, true, false},
      {"across: the copy's close fails", true, false, false, "close Orig_en/Qm2.dem.partial", false,
       false, true, false},
      {"across: the copy cannot take its name", true, false, false,
       "renameat2 Orig_en/Qm2.dem.partial Orig_en/Qm2.dem", false, false, true, false},
      {"across: the copy's name cannot be made durable", true, false, false, "fsync Orig_en", false,
       false, true, true},
      {"across: the copy's folder cannot be opened", true, false, false, "open Orig_en", false,
       false, true, true},
      {"across: the source cannot be removed", true, false, false, "unlink Qm2.dem", false, false,
       true, true},
      {"across, replacing: the disk fills up", true, false, true, "write Orig_en/Qm2.dem.partial",
       true, false, true, false},
      {"across, replacing: the copy cannot be made durable", true, false, true,
       "fsync Orig_en/Qm2.dem.partial", false, false, true, false},
      {"across, replacing: the copy cannot take its name", true, false, true,
       "rename Orig_en/Qm2.dem.partial Orig_en/Qm2.dem", false, false, true, false},
      {"across, replacing: the copy's name cannot be made durable", true, false, true,
       "fsync Orig_en", false, false, true, true},
      {"across, replacing: the source cannot be removed", true, false, true, "unlink Qm2.dem",
       false, false, true, true},
      {"ntfs-3g: the link fails", false, true, false, "link Qm2.dem Orig_en/Qm2.dem", false, false,
       true, false},
      {"ntfs-3g: the unlink after the link fails", false, true, false, "unlink Qm2.dem", false,
       false, true, false},
      {"ntfs-3g: the unlink after the link says no but is done", false, true, false,
       "unlink Qm2.dem", true, true, false, true},
      {"ntfs-3g across: the copy cannot take its name", false, false, false,
       "link Orig_en/Qm2.dem.partial Orig_en/Qm2.dem", false, false, true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TRefusingCalls Calls;
    Calls.NoReplace = Case.NoReplace;
    Calls.OneDevice = Case.OneDevice;
    Calls.Root = Temp.Path().string();
    Calls.Fail = Case.Fail;
    Calls.FailDone = Case.FailDone;
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
    const auto Content = ReadBytes(Temp / "Qm2.dem");
    if (Case.Replacing)
      WritePlaceholder(Temp / "Orig_en" / "Qm2.dem", 10, 2);
    const auto Before =
        Case.Replacing ? ReadBytes(Temp / "Orig_en" / "Qm2.dem") : std::vector<std::uint8_t>{};

    const bool Moved = Case.Replacing
                           ? PosixMoveReplacing(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem"))
                           : PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem"));
    // Fail is emptied once the named step has been met. If it is still set, the move never made
    // that call and the row has tested nothing.
    EXPECT_TRUE(Calls.Fail.empty()) << "no such step";
    EXPECT_EQ(Moved, Case.Moved);
    EXPECT_EQ(fs::exists(Temp / "Qm2.dem"), Case.SourceStays);
    if (Case.SourceStays) {
      EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Content);
      // A link not taken back from the target would make this 2, even with the content right.
      EXPECT_EQ(fs::hard_link_count(Temp / "Qm2.dem"), 1u);
    }
    if (Case.TargetWhole || Case.Replacing) {
      ASSERT_TRUE(fs::exists(Temp / "Orig_en" / "Qm2.dem"));
      EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "Qm2.dem"), Case.TargetWhole ? Content : Before);
      EXPECT_EQ(fs::hard_link_count(Temp / "Orig_en" / "Qm2.dem"), 1u);
    } else {
      EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem"));
    }
    // symlink_status does not follow a link, so even a dangling one at the scratch name would
    // count as a scrap.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Temp / "Orig_en" / "Qm2.dem.partial")));
  }
}

// The take-back removes the name the move made, never a file another
// program put there meanwhile.
TEST_F(PosixMoveTest, ATakeBackLeavesAnotherFileAtTheTargetAlone) {
  TRefusingCalls Calls;
  // Without RENAME_NOREPLACE the move links the target and then unlinks the source. The failing
  // unlink below brings it to the point where it has to take the link back.
  Calls.NoReplace = false;
  Calls.Root = Temp.Path().string();
  Calls.Fail = "unlink Qm2.dem";
  fs::create_directories(Temp / "Orig_en");
  WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
  const auto Content = ReadBytes(Temp / "Qm2.dem");
  // Runs between the making of the link and the take-back. The remove has to come first: the
  // target is still a second name of Qm2.dem here, and writing to it would change the source as
  // well.
  Calls.OnFail = [&] {
    fs::remove(Temp / "Orig_en" / "Qm2.dem");
    WriteText(Temp / "Orig_en" / "Qm2.dem", "another program's");
  };
  EXPECT_FALSE(PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem")));
  EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Content);
  ASSERT_TRUE(fs::exists(Temp / "Orig_en" / "Qm2.dem"));
  EXPECT_EQ(fs::file_size(Temp / "Orig_en" / "Qm2.dem"), 17u);
}

// What has the scratch name and cannot be removed is never opened, nor
// what a link there leads to: the copy is made new or not at all.
TEST_F(PosixMoveTest, AScratchNameThatCannotBeClearedStopsTheCopy) {
  WritePlaceholder(Temp / "Outside", 20, 3);
  const auto Outside = ReadBytes(Temp / "Outside");
  for (const bool Link : {true, false}) {
    SCOPED_TRACE(Link ? "a link" : "a file");
    TRefusingCalls Calls;
    Calls.OneDevice = false;
    Calls.Root = Temp.Path().string();
    Calls.Fail = "unlink Orig_en/Qm2.min.partial";
    // remove_all deletes a link itself and not what it leads to, so Outside lasts from the first
    // round into the second.
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.min", 14572, 1);
    const fs::path Scrap = Temp / "Orig_en" / "Qm2.min.partial";
    if (Link)
      fs::create_symlink("../Outside", Scrap);
    else
      WriteText(Scrap, "cut off");
    EXPECT_FALSE(PosixMoveNoReplace(Calls, At("Qm2.min"), At("Orig_en/Qm2.min")));
    EXPECT_EQ(fs::file_size(Temp / "Qm2.min"), 14572u);
    EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.min"));
    EXPECT_EQ(fs::is_symlink(Scrap), Link);
    EXPECT_EQ(ReadBytes(Temp / "Outside"), Outside);
    if (!Link) {
      const std::string Text = "cut off";
      EXPECT_EQ(ReadBytes(Scrap), std::vector<std::uint8_t>(Text.begin(), Text.end()));
    }
  }
}

// Opening a FIFO for reading normally waits for a writer, and there is none here. The move
// therefore runs in a child with a limit, so that a hang fails this test instead of stopping the
// whole run.
TEST_F(PosixMoveTest, AFifoIsNoFileToCopyAndHoldsNothingUp) {
  ASSERT_EQ(mkfifo(At("Qm2.msg").c_str(), 0600), 0);
  fs::create_directories(Temp / "Orig_en");
  const TChildEnd End = RunInChild(
      [&] {
        TRefusingCalls Calls;
        Calls.OneDevice = false;
        if (PosixMoveNoReplace(Calls, At("Qm2.msg"), At("Orig_en/Qm2.msg")))
          throw std::runtime_error("moved");
      },
      10);
  EXPECT_EQ(End, TChildEnd::Finished);
  EXPECT_TRUE(fs::is_fifo(Temp / "Qm2.msg"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Temp / "Orig_en" / "Qm2.msg")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Temp / "Orig_en" / "Qm2.msg.partial")));
}

TEST_F(PosixMoveTest, OneLookTellsWhatIsThereAndWhichFileItIs) {
  TPosixHost Host;
  WritePlaceholder(Temp / "Qm2.dei", 2563, 1);
  // Written with the same arguments as Qm2.dei but a file of its own: SameAs has to go by
  // identity, not by size or content.
  WritePlaceholder(Temp / "Copy.dei", 2563, 1);
  fs::create_hard_link(Temp / "Qm2.dei", Temp / "Second.dei");
  fs::create_symlink("Qm2.dei", Temp / "Link.dei");
  fs::create_directories(Temp / "game");
  fs::create_directory_symlink("../game", Temp / "game" / "Orig_en");

  const THostFileInfo File = Host.FileInfo(At("QM2.DEI"));
  EXPECT_EQ(File.Kind, THostFileInfo::File);
  EXPECT_EQ(File.Size, 2563);
  EXPECT_FALSE(File.Link);
  EXPECT_TRUE(File.SameAs(Host.FileInfo(At("Second.dei"))));
  EXPECT_FALSE(File.SameAs(Host.FileInfo(At("Copy.dei"))));
  const THostFileInfo Link = Host.FileInfo(At("Link.dei"));
  EXPECT_TRUE(Link.Link);
  EXPECT_TRUE(Link.SameAs(File));
  // A file asked for as a folder is still what has the name.
  EXPECT_EQ(Host.FileInfo(At("Qm2.dei") + "\\").Kind, THostFileInfo::File);
  // A folder that links back is the folder it leads to.
  const THostFileInfo Back = Host.FileInfo(At("game\\Orig_en\\"));
  EXPECT_EQ(Back.Kind, THostFileInfo::Folder);
  EXPECT_TRUE(Back.SameAs(Host.FileInfo(At("game\\"))));
  EXPECT_EQ(Host.FileInfo(At("Missing.dei")).Kind, THostFileInfo::Missing);
  EXPECT_EQ(Host.FileInfo(At("Missing\\Qm2.dei")).Kind, THostFileInfo::Missing);
  // Two missing names have no file to compare, so they must not count as the same merely because
  // neither has an identity.
  EXPECT_FALSE(Host.FileInfo(At("Missing.dei")).SameAs(Host.FileInfo(At("Missing2.dei"))));
}

TEST_F(PosixMoveTest, AFileHeldOpenIsFoundByWhatItIsUnderAnyName) {
  TPosixHost Host;
  WritePlaceholder(Temp / "Qm2.msg", 10161, 1);
  WritePlaceholder(Temp / "game.dlg", 59603, 2);
  // The file is opened below by a name that is not in the list, so a comparison of paths would
  // miss it.
  fs::create_hard_link(Temp / "Qm2.msg", Temp / "Other.msg");
  const std::vector<std::string> Paths = {At("Missing"), At("game.dlg"), At("QM2.MSG")};
  EXPECT_EQ(Host.FirstInUse(Paths), "");
  // This process is as good a holder as any other.
  const int Held = open(At("Other.msg").c_str(), O_RDONLY);
  ASSERT_GE(Held, 0);
  // The answer is the path as the caller wrote it, capitals included, not the holder's name for
  // the file or the one on disk.
  EXPECT_EQ(Host.FirstInUse(Paths), At("QM2.MSG"));
  close(Held);
  EXPECT_EQ(Host.FirstInUse(Paths), "");
}

TEST_F(PosixMoveTest, TheFirstHeldFileIsNamedAndAHeldFolderIsNoFileInUse) {
  TPosixHost Host;
  fs::create_directories(Temp / "Folder");
  WritePlaceholder(Temp / "game.dlg", 59603, 1);
  WritePlaceholder(Temp / "Qm2.msg", 10161, 2);
  fs::create_symlink("Qm2.msg", Temp / "Link.msg");
  const std::vector<std::string> Paths = {At("Folder"), At("game.dlg"), At("Link.msg"),
                                          At("QM2.MSG")};
  std::vector<int> Held;
  // An ASSERT here leaves only the lambda, not the test. The descriptor goes into Held before it
  // is checked, so Held[0] is the folder, Held[1] game.dlg and Held[2] Qm2.msg, as the closes
  // below rely on.
  const auto Hold = [&](const std::string& Name, int Flags) {
    Held.push_back(open(At(Name).c_str(), Flags | O_CLOEXEC));
    ASSERT_GE(Held.back(), 0) << Name;
  };
  Hold("Folder", O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(Host.FirstInUse(Paths), "");
  // Held in this order, the later descriptor names the later path.
  Hold("game.dlg", O_RDONLY);
  Hold("Qm2.msg", O_RDONLY);
  EXPECT_EQ(Host.FirstInUse(Paths), At("game.dlg"));
  // With game.dlg closed only Qm2.msg is held, which both Link.msg and QM2.MSG reach; the link
  // stands first in Paths and wins.
  close(Held[1]);
  // A link names what it leads to.
  EXPECT_EQ(Host.FirstInUse(Paths), At("Link.msg"));
  close(Held[2]);
  close(Held[0]);
}

// The processes of another user cannot be looked into: the search goes on
// past them to the game, run by the player.
TEST_F(PosixMoveTest, AFileHeldByAPlayersProcessIsFoundPastOnesThatCannotBeLookedInto) {
  TPosixHost Host;
  WritePlaceholder(Temp / "Qm2.msg", 10161, 1);
  const bool Root = geteuid() == 0;
  // The user has to change before the file is opened. That change also clears the process's
  // dumpable flag, after which even processes of the same user may not look into it, so prctl sets
  // the flag again. The descriptor is left open on purpose: holding it is all the child is for.
  const THoldingChild Player([&] {
    // As root, the player is nobody, whose process nobody may look into.
    const bool Player = !Root || (setresuid(TUnprivileged::Nobody, TUnprivileged::Nobody,
                                            TUnprivileged::Nobody) == 0 &&
                                  prctl(PR_SET_DUMPABLE, 1) == 0);
    return Player && open(At("Qm2.msg").c_str(), O_RDONLY) >= 0;
  });
  ASSERT_TRUE(Player.Holding());
  std::string Found;
  {
    // Lasts for this block only, so the check and the clearing up run as the original user again.
    // If the change of user fails, no search is made and the check below fails.
    const TUnprivileged AsNobody;
    if (AsNobody.Ready())
      Found = Host.FirstInUse({At("Qm2.msg")});
  }
  EXPECT_EQ(Found, At("Qm2.msg"));
}

// A message names a file where this machine has it, in the spelling found
// on disk, as the player's own programs write it.
TEST_F(PosixMoveTest, PathsAreShownWhereTheyAreOnThisMachine) {
  TTestPrefix Prefix;
  TPosixHost Host;
  // data is the deepest folder made. In the rows below DATA therefore becomes data, as found on
  // disk, while game, Qm2.dei and Orig_en are not there and keep the spelling they were given; a
  // closing backslash stays as a closing slash.
  fs::create_directories(Prefix.DriveC() / "Hry" / "Quelmar 2" / "data");
  const std::string Game = (Prefix.DriveC() / "Hry" / "Quelmar 2").string();
  const std::pair<std::string, std::string> Cases[] = {
      {Game + "\\data\\game\\Qm2.dei", Game + "/data/game/Qm2.dei"},
      {"C:\\Hry/Quelmar 2", Game},
      {"c:\\HRY\\quelmar 2\\DATA\\Orig_en\\", Game + "/data/Orig_en/"},
      {At("Ftemp.txt"), At("Ftemp.txt")},
      // A drive the prefix lacks names no place here: as it was given.
      {"Q:\\Hry\\Ftemp.txt", "Q:\\Hry\\Ftemp.txt"},
  };
  for (const auto& [Path, Shown] : Cases)
    EXPECT_EQ(Host.DisplayPath(Path), Shown) << Path;
}
