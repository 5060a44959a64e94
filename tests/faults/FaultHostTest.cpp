// The fault host's own promises, which the fault matrix relies on: a call
// failing partway has done its work, and a crash ends the child right there.

#include "tests/support/FaultHost.h"

#include "components/SysUtils.h"
#include "components/TMemoryStream.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FaultHostTest : public ::testing::Test {
protected:
  FaultHostTest() : Host(Folder.Path().string() + "/") {}
  std::string At(const char* Name) const { return (Folder / Name).string(); }

  // Declared before Host because members are built in this order and Host's constructor takes the
  // folder's path.
  TempFolder Folder;
  TFaultHost Host;
};

} // namespace

TEST_F(FaultHostTest, ACallFailingPartwayHasDoneItsWorkOrHalfOfIt) {
  Host.FailStyle(TFaultStyle::Partway);
  WriteText(Folder / "from", "moved");
  // Calls() counts the calls made so far, so adding 1 picks the very next one, here the move.
  Host.FailCall(Host.Calls() + 1);
  EXPECT_FALSE(HostMoveFile(At("from"), At("to")));
  EXPECT_TRUE(fs::exists(Folder / "to"));
  EXPECT_FALSE(fs::exists(Folder / "from"));

  TMemoryStream Data;
  Data.WriteBuffer("0123456789", 10);
  // Writing leaves the position at the end, so the stream is rewound before it is handed over.
  Data.SetPosition(0);
  Host.FailCall(Host.Calls() + 1);
  try {
    HostWriteStreamFile(At("stream"), Data, 10);
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& E) {
    EXPECT_STREQ(E.what(), "Stream write error");
  }
  // Half of the ten bytes reached the disk before the error was thrown.
  EXPECT_EQ(fs::file_size(Folder / "stream"), 5u);

  HostByteFile File;
  Host.FailCall(Host.Calls() + 1);
  HostCreateFile(File, At("bytes"));
  // The caller gets no open file although the empty one is already on disk.
  EXPECT_FALSE(File.IsOpen());
  EXPECT_TRUE(fs::exists(Folder / "bytes"));
  // The planned failure hit one call only, so this one opens the file that the write below needs.
  HostCreateFile(File, At("bytes"));
  Host.FailCall(Host.Calls() + 1);
  EXPECT_EQ(HostWriteBytes(File, "abcdef", 6), 3);
  HostCloseFile(File);
  EXPECT_EQ(fs::file_size(Folder / "bytes"), 3u);
  // One each for the move, the stream write, the create and the byte write.
  EXPECT_EQ(Host.Faults(), 4);
}

TEST_F(FaultHostTest, ACallFailingOutrightDoesNothing) {
  WriteText(Folder / "from", "stays");
  // No FailStyle is set here, so this also pins the default: a failing call leaves the disk
  // untouched.
  Host.FailKind(THostCall::MoveFile);
  Host.FailKind(THostCall::WriteStreamFile);
  EXPECT_FALSE(HostMoveFile(At("from"), At("to")));
  EXPECT_TRUE(fs::exists(Folder / "from"));
  TMemoryStream Data;
  EXPECT_THROW(HostWriteStreamFile(At("stream"), Data, 0), EFCreateError);
  EXPECT_FALSE(fs::exists(Folder / "stream"));
  // Failed calls are logged too, in the order made.
  EXPECT_EQ(Host.Log(), (std::vector<THostCall>{THostCall::MoveFile, THostCall::WriteStreamFile}));
}

TEST_F(FaultHostTest, AChildEndsAtItsCrashAndItsEndIsTold) {
  struct TCase {
    const char* What;
    std::function<void(TFaultHost&)> Body;
    TChildEnd End;
  };
  const TCase Cases[] = {
      {"runs to its end", [](TFaultHost&) {}, TChildEnd::Finished},
      {"crashes at a call",
       [&](TFaultHost& H) {
         // With no calls made yet this is call 2, the look at "b". Were the crash missed, the
         // abort would end the child as Failed, not Crashed.
         H.CrashAt(H.Calls() + 2);
         HostFileExists(At("a"));
         HostFileExists(At("b")); // ends here
         std::abort();
       },
       TChildEnd::Crashed},
      {"throws", [](TFaultHost&) { throw std::runtime_error("escaped"); }, TChildEnd::Failed},
      {"aborts", [](TFaultHost&) { std::abort(); }, TChildEnd::Failed},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(RunInChild([&] { Case.Body(Host); }), Case.End) << Case.What;
  // The crash was the child's: the parent's host goes on counting from where it was.
  EXPECT_EQ(Host.Calls(), 0);
}
