// The POSIX host's moves on file systems that refuse what ext4 allows, and
// the one look at a path that tells two names of one file apart from two files.

#include "host/PosixMove.h"

#include "host/PosixHost.h"
#include "tests/host/HostTestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file system as a test wants it: what it refuses, the way it refuses.
class TRefusingCalls : public TPosixCalls {
public:
  bool NoReplace = true; // RENAME_NOREPLACE known
  bool HardLinks = true;
  bool OneDevice = true; // renames and links between folders work

  int RenameNoReplace(const char* From, const char* To) override {
    if (!NoReplace)
      return Refuse(EINVAL);
    return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::RenameNoReplace(From, To);
  }
  int Rename(const char* From, const char* To) override {
    return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::Rename(From, To);
  }
  int Link(const char* From, const char* To) override {
    if (!HardLinks)
      return Refuse(EPERM);
    return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::Link(From, To);
  }

private:
  static int Refuse(int Error) {
    errno = Error;
    return -1;
  }
  bool Across(const std::string& From, const std::string& To) const {
    return !OneDevice && From.substr(0, From.rfind('/')) != To.substr(0, To.rfind('/'));
  }
};

class PosixMoveTest : public ::testing::Test {
protected:
  std::string At(const std::string& Name) const { return (Temp / Name).string(); }
  TempFolder Temp;
};

struct TFileSystem {
  const char* What;
  bool NoReplace, HardLinks, OneDevice;
};
const TFileSystem FileSystems[] = {
    {"ext4", true, true, true},
    {"ntfs-3g: no RENAME_NOREPLACE", false, true, true},
    {"FAT through FUSE: no hard links either", false, false, true},
    {"the backup folder on another file system", true, true, false},
    {"another file system without RENAME_NOREPLACE", false, true, false},
};

} // namespace

TEST_F(PosixMoveTest, EveryWayAMoveGoesLeavesOneWholeFileAndNoScrap) {
  for (const TFileSystem& System : FileSystems) {
    SCOPED_TRACE(System.What);
    TRefusingCalls Calls;
    Calls.NoReplace = System.NoReplace;
    Calls.HardLinks = System.HardLinks;
    Calls.OneDevice = System.OneDevice;
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
    chmod(At("Qm2.dem").c_str(), 0640);
    const auto Content = ReadBytes(Temp / "Qm2.dem");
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
    EXPECT_EQ(Info.st_nlink, 1u);
    EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem.partial"));

    // Back in place of another file, in one step.
    WritePlaceholder(Temp / "Qm2.dem", 75790, 3);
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

// A copy to another file system that is not whole, or may not be on the
// disk, is no copy: the source stays and nothing is left at the target. A
// source that cannot be removed after a whole copy leaves two copies, and
// the move is no success.
TEST_F(PosixMoveTest, ACopyAcrossThatGoesWrongKeepsTheSourceAndSaysSo) {
  enum class TFault { EndsEarly, FsyncFails, CloseFails, SourceStays };
  class TFaultyCopy : public TRefusingCalls {
  public:
    TFault Fault = TFault::EndsEarly;
    std::string Source;
    ssize_t Read(int Fd, void* Buffer, std::size_t Count) override {
      // The source cut short by another program while it is read.
      return Fault == TFault::EndsEarly && FReads++ > 0 ? 0
                                                        : TRefusingCalls::Read(Fd, Buffer, Count);
    }
    int Fsync(int Fd) override {
      return Fault == TFault::FsyncFails ? Refuse(EIO) : TRefusingCalls::Fsync(Fd);
    }
    int Close(int Fd) override {
      // A file system that reports a failed write only on close.
      const int Closed = TRefusingCalls::Close(Fd);
      return Fault == TFault::CloseFails ? Refuse(EIO) : Closed;
    }
    int Unlink(const char* Path) override {
      return Fault == TFault::SourceStays && Path == Source ? Refuse(EACCES)
                                                            : TRefusingCalls::Unlink(Path);
    }

  private:
    static int Refuse(int Error) {
      errno = Error;
      return -1;
    }
    int FReads = 0;
  };
  const std::pair<const char*, TFault> Cases[] = {
      {"the source ends early", TFault::EndsEarly},
      {"the copy cannot be flushed", TFault::FsyncFails},
      {"the copy's close fails", TFault::CloseFails},
      {"the source cannot be removed", TFault::SourceStays},
  };
  for (const auto& [What, Fault] : Cases) {
    SCOPED_TRACE(What);
    TFaultyCopy Calls;
    Calls.OneDevice = false;
    Calls.Fault = Fault;
    Calls.Source = At("Qm2.dem");
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.dem", 82944, 1);
    const auto Content = ReadBytes(Temp / "Qm2.dem");
    EXPECT_FALSE(PosixMoveNoReplace(Calls, At("Qm2.dem"), At("Orig_en/Qm2.dem")));
    EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Content);
    if (Fault == TFault::SourceStays)
      EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "Qm2.dem"), Content);
    else
      EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem"));
    EXPECT_FALSE(fs::exists(Temp / "Orig_en" / "Qm2.dem.partial"));
  }
}

// Without RENAME_NOREPLACE a move is a link and an unlink; whatever the
// unlink says, the move ends with one name, and says which.
TEST_F(PosixMoveTest, ALinkedMoveEndsWithOneNameAndTellsWhich) {
  enum class TFault { LinksUnsupported, UnlinkDoneButRefused, UnlinkRefused };
  class TLinkFaults : public TRefusingCalls {
  public:
    TFault Fault = TFault::LinksUnsupported;
    std::string Source;
    int Link(const char* From, const char* To) override {
      // Some FUSE file systems say ENOTSUP where FAT says EPERM.
      return Fault == TFault::LinksUnsupported ? Refuse(ENOTSUP) : TRefusingCalls::Link(From, To);
    }
    int Unlink(const char* Path) override {
      if (Path != Source || Fault == TFault::LinksUnsupported)
        return TRefusingCalls::Unlink(Path);
      if (Fault == TFault::UnlinkDoneButRefused)
        TRefusingCalls::Unlink(Path);
      return Refuse(EIO);
    }

  private:
    static int Refuse(int Error) {
      errno = Error;
      return -1;
    }
  };
  const std::tuple<const char*, TFault, bool> Cases[] = {
      {"links unsupported: look, then rename", TFault::LinksUnsupported, true},
      {"an unlink that was done but said no", TFault::UnlinkDoneButRefused, true},
      {"an unlink that said no and was not done", TFault::UnlinkRefused, false},
  };
  for (const auto& [What, Fault, Moves] : Cases) {
    SCOPED_TRACE(What);
    TLinkFaults Calls;
    Calls.NoReplace = false;
    Calls.Fault = Fault;
    Calls.Source = At("Qm2.msg");
    fs::remove_all(Temp / "Orig_en");
    fs::create_directories(Temp / "Orig_en");
    WritePlaceholder(Temp / "Qm2.msg", 10161, 1);
    const auto Content = ReadBytes(Temp / "Qm2.msg");
    EXPECT_EQ(PosixMoveNoReplace(Calls, At("Qm2.msg"), At("Orig_en/Qm2.msg")), Moves);
    const fs::path Kept = Moves ? Temp / "Orig_en" / "Qm2.msg" : Temp / "Qm2.msg";
    const fs::path Gone = Moves ? Temp / "Qm2.msg" : Temp / "Orig_en" / "Qm2.msg";
    EXPECT_EQ(ReadBytes(Kept), Content);
    EXPECT_FALSE(fs::exists(Gone));
  }
}

TEST_F(PosixMoveTest, OneLookTellsWhatIsThereAndWhichFileItIs) {
  TPosixHost Host;
  WritePlaceholder(Temp / "Qm2.dei", 2563, 1);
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
  EXPECT_FALSE(Host.FileInfo(At("Missing.dei")).SameAs(Host.FileInfo(At("Missing2.dei"))));
}

TEST_F(PosixMoveTest, AFileHeldOpenIsFoundByWhatItIsUnderAnyName) {
  TPosixHost Host;
  WritePlaceholder(Temp / "Qm2.msg", 10161, 1);
  WritePlaceholder(Temp / "game.dlg", 59603, 2);
  fs::create_hard_link(Temp / "Qm2.msg", Temp / "Other.msg");
  const std::vector<std::string> Paths = {At("Missing"), At("game.dlg"), At("QM2.MSG")};
  EXPECT_EQ(Host.FirstInUse(Paths), "");
  // This process is as good a holder as any other.
  const int Held = open(At("Other.msg").c_str(), O_RDONLY);
  ASSERT_GE(Held, 0);
  EXPECT_EQ(Host.FirstInUse(Paths), At("QM2.MSG"));
  close(Held);
  EXPECT_EQ(Host.FirstInUse(Paths), "");
}

TEST_F(PosixMoveTest, PathsAreShownTheWayWindowsWritesThem) {
  TTestPrefix Prefix;
  TPosixHost Host;
  fs::create_directories(Prefix.DriveC() / "Hry" / "Quelmar 2");
  const std::string Native = (Prefix.DriveC() / "Hry" / "Quelmar 2").string();
  EXPECT_EQ(Host.DisplayPath(Native + "\\data\\game\\Qm2.dei"),
            "C:\\Hry\\Quelmar 2\\data\\game\\Qm2.dei");
  EXPECT_EQ(Host.DisplayPath("C:\\Hry/Quelmar 2"), "C:\\Hry\\Quelmar 2");
  // Outside every drive of the prefix: the folders, as Windows would write them.
  EXPECT_EQ(Host.DisplayPath(At("Ftemp.txt")), Backslashed(At("Ftemp.txt")));
}
