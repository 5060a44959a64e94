// The in-use check gives one answer whichever way it finds it: by a write
// lease, or by looking through every process where the system refuses
// leases; and a lease it takes is given back at once and breaks nobody's.

#include "host/posix/PosixHost.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/HoldingChild.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Leases as a file system gives them: granted, or refused with Refusal;
// and opens for reading refused with OpenRefusal, as a file this user may
// not read is.
class TLeaseCalls : public TPosixCalls {
public:
  int Refusal = 0;
  int OpenRefusal = 0;
  int Taken = 0;
  std::vector<std::string> Opened;
  int Open(const char* Path, int Flags, mode_t Mode) override {
    Opened.push_back(Path);
    if (OpenRefusal != 0 && (Flags & O_ACCMODE) == O_RDONLY) {
      errno = OpenRefusal;
      return -1;
    }
    return TPosixCalls::Open(Path, Flags, Mode);
  }
  int Lease(int Fd, int Type) override {
    if (Refusal != 0) {
      errno = Refusal;
      return -1;
    }
    const int Done = TPosixCalls::Lease(Fd, Type);
    if (Done == 0)
      ++Taken;
    return Done;
  }
};

// Every lease on the file with inode Inode, as /proc/locks lists it.
std::vector<std::string> LeasesOn(ino_t Inode) {
  std::vector<std::string> Found;
  std::ifstream Locks("/proc/locks");
  const std::string Id = ":" + std::to_string(Inode) + " ";
  for (std::string Line; std::getline(Locks, Line);)
    if (Line.find("LEASE") != std::string::npos && Line.find(Id) != std::string::npos)
      Found.push_back(Line);
  return Found;
}

ino_t InodeOf(const fs::path& Path) {
  struct stat Info {};
  stat(Path.c_str(), &Info);
  return Info.st_ino;
}

// Each way leases answer, with no view open and in one: there, a name the
// view has seen as a plain file is opened without a look of its own.
class PosixInUseTest : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
  void SetUp() override {
    WritePlaceholder(Temp / "Qm2.dei", 2563, 1);
    WritePlaceholder(Temp / "Qm2.msg", 10161, 2);
    Calls.Refusal = std::get<0>(GetParam());
    Host.UseCalls(&Calls);
    if (std::get<1>(GetParam()))
      Host.OpenView();
  }
  void TearDown() override {
    if (std::get<1>(GetParam()))
      Host.CloseView();
  }
  std::vector<std::string> Paths() const {
    return {(Temp / "Qm2.dei").string(), (Temp / "QM2.MSG").string()};
  }

  TempFolder Temp;
  TLeaseCalls Calls;
  TPosixHost Host;
};

std::string WayName(const ::testing::TestParamInfo<std::tuple<int, bool>>& Info) {
  const int Refusal = std::get<0>(Info.param);
  return std::string(Refusal == 0        ? "Leases"
                     : Refusal == EINVAL ? "LeasesRefused"
                                         : "NotTheOwner") +
         (std::get<1>(Info.param) ? "InAView" : "");
}

} // namespace

TEST_P(PosixInUseTest, EachHolderIsFoundAndNoneIsLeftAfterItEnds) {
  EXPECT_EQ(Host.FirstInUse(Paths()), "");
  for (const TFileHolder& Holder : FileHolders()) {
    SCOPED_TRACE(Holder.What);
    {
      const std::string Held = (Temp / "Qm2.msg").string();
      THoldingChild Child([&] { return Holder.Take(Held); });
      ASSERT_TRUE(Child.Holding());
      EXPECT_EQ(Host.FirstInUse(Paths()), Paths()[1]);
    }
    // A grandchild that held the file goes with its parent.
    for (int Tries = 0; Tries < 200 && Host.FirstInUse(Paths()) != ""; ++Tries)
      usleep(5000);
    EXPECT_EQ(Host.FirstInUse(Paths()), "");
  }
}

TEST_P(PosixInUseTest, ALeaseIsGivenBackAtOnce) {
  EXPECT_EQ(Host.FirstInUse(Paths()), "");
  EXPECT_TRUE(LeasesOn(InodeOf(Temp / "Qm2.dei")).empty());
  EXPECT_TRUE(LeasesOn(InodeOf(Temp / "Qm2.msg")).empty());
  if (std::get<0>(GetParam()) == 0) {
    EXPECT_EQ(Calls.Taken, 2);
  }
}

// Another program's read lease on a file it holds is not broken by the
// check: the check only reads, and its own lease is refused.
TEST_P(PosixInUseTest, AnotherProgramsLeaseIsNotBroken) {
  const std::string Held = (Temp / "Qm2.msg").string();
  THoldingChild Child([&] {
    const int Fd = open(Held.c_str(), O_RDONLY);
    signal(SIGIO, SIG_IGN);
    return Fd >= 0 && fcntl(Fd, F_SETLEASE, F_RDLCK) == 0;
  });
  if (!Child.Holding())
    GTEST_SKIP() << "the file system gives no leases";
  EXPECT_EQ(Host.FirstInUse(Paths()), Paths()[1]);
  const auto Leases = LeasesOn(InodeOf(Held));
  ASSERT_EQ(Leases.size(), 1u);
  EXPECT_NE(Leases[0].find("ACTIVE"), std::string::npos) << Leases[0];
}

// A file that cannot be opened is looked for among the processes' files all
// the same, whether a view has seen it or not.
TEST_P(PosixInUseTest, AFileThatCannotBeOpenedIsFoundByWhatItIs) {
  Calls.OpenRefusal = EACCES;
  EXPECT_EQ(Host.FirstInUse(Paths()), "");
  const std::string Held = (Temp / "Qm2.msg").string();
  THoldingChild Child([&] { return open(Held.c_str(), O_RDONLY) >= 0; });
  ASSERT_TRUE(Child.Holding());
  EXPECT_EQ(Host.FirstInUse(Paths()), Paths()[1]);
}

// Whatever else a name is, the check never opens it: a device's open may
// do something of its own.
TEST_P(PosixInUseTest, NothingButAPlainFileIsOpened) {
  fs::create_directories(Temp / "Folder");
  ASSERT_EQ(mkfifo((Temp / "Fifo").c_str(), 0600), 0);
  fs::create_symlink("Fifo", Temp / "Link");
  const auto In = [&](const char* Name) { return (Temp / Name).string(); };
  EXPECT_EQ(Host.FirstInUse({In("Folder"), In("Fifo"), In("Link"), In("Missing"), In("Qm2.dei")}),
            "");
  EXPECT_EQ(Calls.Opened, std::vector<std::string>{In("Qm2.dei")});
}

// What the view took for a plain file and is something else by the time it
// is opened is no file in use, as a name that was never a plain file is not.
TEST_P(PosixInUseTest, ANameThatIsNoPlainFileWhenOpenedIsNoFileInUse) {
  EXPECT_EQ(Host.FirstInUse(Paths()), "");
  fs::remove(Temp / "Qm2.msg");
  ASSERT_EQ(mkfifo((Temp / "Qm2.msg").c_str(), 0600), 0);
  // A writer waiting on the FIFO holds it open: not the game's file for all that.
  THoldingChild Writer([&] { return open((Temp / "Qm2.msg").c_str(), O_RDWR) >= 0; });
  ASSERT_TRUE(Writer.Holding());
  EXPECT_EQ(Host.FirstInUse(Paths()), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, PosixInUseTest,
                         ::testing::Combine(::testing::Values(0, EINVAL, EACCES),
                                            ::testing::Bool()),
                         WayName);

// Another program that opens the file just while the check holds its lease
// waits for it: the break it sends this process ends nothing, and once the
// lease is given back the other open goes through.
TEST(PosixInUse, AnOpenMeetingTheLeaseWaitsAndItsBreakEndsNothing) {
  TempFolder Temp;
  WritePlaceholder(Temp / "Qm2.msg", 10161, 1);
  const std::string Held = (Temp / "Qm2.msg").string();
  class TOpenerCalls : public TPosixCalls {
  public:
    explicit TOpenerCalls(const std::string& File) : FFile(File) {}
    int Lease(int Fd, int Type) override {
      const int Done = TPosixCalls::Lease(Fd, Type);
      if (Done == 0 && Type == F_WRLCK && Opener < 0) {
        std::fflush(nullptr);
        Opener = fork();
        if (Opener == 0)
          _exit(open(FFile.c_str(), O_RDONLY) >= 0 ? 0 : 1);
        // Until the other open waits on the lease.
        for (int Tries = 0; Tries < 2000 && !Broken; ++Tries) {
          for (const std::string& Line : LeasesOn(InodeOf(FFile)))
            Broken = Broken || Line.find("BREAKING") != std::string::npos;
          usleep(500);
        }
      }
      return Done;
    }
    pid_t Opener = -1;
    bool Broken = false;

  private:
    std::string FFile;
  };
  TOpenerCalls Calls(Held);
  TPosixHost Host;
  Host.UseCalls(&Calls);
  // Free when the check looked: the other program came only afterwards.
  EXPECT_EQ(Host.FirstInUse({Held}), "");
  ASSERT_GT(Calls.Opener, 0);
  EXPECT_TRUE(Calls.Broken);
  int Status = -1;
  EXPECT_EQ(waitpid(Calls.Opener, &Status, 0), Calls.Opener);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  EXPECT_TRUE(LeasesOn(InodeOf(Held)).empty());
}
