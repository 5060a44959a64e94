// What a handler's file work costs in system calls: the game data folder
// spelled in another case than on disk is resolved once per handler, letter
// case and all, not once for every file it touches; an install, and a
// restore after it, make at most twice the calls their jobs need when done
// by hand; and the game data folder's names are read where a rule needs
// them and no more: once by an install, for names twice over, and never by
// a restore.

#include "app/ProgramRun.h"
#include "host/wine/WinePath.h"
#include "tests/installer/InstallerFixture.h"
#include "tests/support/SyscallCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The system calls of a handler, and of resolving the game data folder
// once, on a game registered under Spelling.
struct TCost {
  int Handler = 0;
  int Resolving = 0;
  // The handler's getdents64 calls, and those of one listing of the game data folder.
  int Listing = 0;
  int OneListing = 0;
};
std::optional<TCost> Measure(const std::string& Spelling, bool Restore, int Others = 0) {
  GamePrefix Prefix;
  TempFolder Exe;
  TFaultHost Host(Exe.Path().string() + "/");
  // Every process's open files in /proc: as many as the machine runs.
  Host.FailKind(THostCall::FirstInUse);
  Prefix.RegisterGame(Spelling);
  Prefix.PutEnglish();
  for (int K = 0; K < Others; ++K)
    close(open((Prefix.Data() / ("other-" + std::to_string(K) + ".dat")).c_str(),
               O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  TForm1 Form(nullptr);
  Application().Dispatch([&] { Form.OnCreate(&Form); });
  if (Restore)
    Application().Dispatch([&] { Form.Button2->Click(); });
  TButton* Button = Restore ? Form.Button6 : Form.Button2;
  if (!Button->Enabled())
    return std::nullopt;
  const auto Handler = CountSyscalls([&] {
    Application().Dispatch([&] { Button->Click(); });
    if (Form.Label5->Caption() != (Restore ? "" : "CS instalována"))
      throw std::runtime_error("the handler did not finish");
  });
  const auto Resolving = CountSyscalls([&] { WineNativePath(Form.State.GameDataPath); });
  const auto Listing = CountSyscalls([&] {
    DIR* Folder = opendir(Prefix.Data().c_str());
    while (Folder && readdir(Folder)) {
    }
    if (Folder)
      closedir(Folder);
  });
  if (!Handler || !Resolving || !Listing)
    return std::nullopt;
  const auto Calls = [](const TSyscallCount& Count) {
    const auto Found = Count.ByName.find("getdents64");
    return Found == Count.ByName.end() ? 0 : Found->second;
  };
  return TCost{Handler->OutsideMemory(), Resolving->OutsideMemory(), Calls(*Handler),
               Calls(*Listing)};
}

struct TCostCase {
  const char* Name;
  bool Restore; // else Install
};
void PrintTo(const TCostCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class HandlerCost : public ::testing::TestWithParam<TCostCase> {};

} // namespace

TEST(InstallCost, MakesAtMostTwiceTheCallsItsJobNeeds) {
  const auto Cost = Measure("C:\\Hry\\Quelmar 2", false);
  if (!Cost)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  // By hand: a look at each of the five files, each written under a
  // temporary name (open, write, flush, close), the backup folder made, the
  // five moved into it and looked at there, the five written renamed into place.
  const int Needed = 5 + 5 * 4 + 1 + 5 + 5 + 5;
  EXPECT_LE(Cost->Handler, 2 * Needed);
}

TEST(RestoreCost, MakesAtMostTwiceTheCallsItsJobNeedsAfterACompleteInstall) {
  const auto Cost = Measure("C:\\Hry\\Quelmar 2", true);
  if (!Cost)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  // By hand: a look at each of the five files in both folders, and the
  // five renamed back into place. A complete install leaves no scraps to
  // look for.
  const int Needed = 5 + 5 + 5;
  EXPECT_LE(Cost->Handler, 2 * Needed);
}

TEST_P(HandlerCost, AFolderSpelledInAnotherCaseIsResolvedOnce) {
  const auto Exact = Measure("C:\\Hry\\Quelmar 2", GetParam().Restore);
  const auto Other = Measure("C:\\HRY\\qUELMAR 2", GetParam().Restore);
  if (!Exact || !Other)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  // The search through each folder on the way is paid more than once where
  // some call maps its path afresh.
  ASSERT_GT(Other->Resolving, Exact->Resolving);
  EXPECT_EQ(Other->Handler - Exact->Handler, Other->Resolving - Exact->Resolving);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerCost,
                         ::testing::Values(TCostCase{"Install", false}, TCostCase{"Restore", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Names present as spelled need no listing; an install lists the folder
// once, for names twice over and for the names it writes, and a restore,
// whose every name is there, not at all.
TEST_P(HandlerCost, TheGameFolderIsListedOnlyWhereARuleNeedsIt) {
  const auto Cost = Measure("C:\\Hry\\Quelmar 2", GetParam().Restore, 3000);
  if (!Cost)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  ASSERT_GT(Cost->OneListing, 2) << "a listing of one call would not tell one from two";
  EXPECT_EQ(Cost->Listing, GetParam().Restore ? 0 : Cost->OneListing);
}

// A command-line install reads the game data folder once for its start-up
// and its job together.
TEST(CommandLineCost, AnInstallListsTheGameFolderOnce) {
  GamePrefix Prefix;
  TempFolder State;
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  for (int K = 0; K < 3000; ++K)
    close(open((Prefix.Data() / ("other-" + std::to_string(K) + ".dat")).c_str(),
               O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  const auto Getdents = [](const std::optional<TSyscallCount>& Count) {
    const auto Found = Count->ByName.find("getdents64");
    return Found == Count->ByName.end() ? 0 : Found->second;
  };
  const auto Listing = CountSyscalls([&] {
    DIR* Folder = opendir(Prefix.Data().c_str());
    while (Folder && readdir(Folder)) {
    }
    if (Folder)
      closedir(Folder);
  });
  setenv("XDG_STATE_HOME", State.Path().c_str(), 1);
  const auto Run = CountSyscalls([&] {
    TConsole Console{[](const std::string&) {}, [](const std::string&) {}, {}};
    if (RunAction(ParseCommandLine({"--install"}), Console) != 0)
      throw std::runtime_error("the install did not succeed");
  });
  unsetenv("XDG_STATE_HOME");
  if (!Listing || !Run)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  ASSERT_GT(Getdents(Listing), 2) << "a listing of one call would not tell one from two";
  EXPECT_EQ(Getdents(Run), Getdents(Listing));
}
