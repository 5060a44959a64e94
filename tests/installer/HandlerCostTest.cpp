// What a handler's file work costs in system calls: the game data folder
// spelled in another case than on disk is resolved once per handler, letter
// case and all, not once for every file it touches; and an install makes at
// most twice the calls its job needs when done by hand.

#include "host/wine/WinePath.h"
#include "tests/installer/InstallerFixture.h"
#include "tests/support/SyscallCount.h"

#include <memory>
#include <optional>

namespace {

// The system calls of a handler, and of resolving the game data folder
// once, on a game registered under Spelling.
struct TCost {
  int Handler = 0;
  int Resolving = 0;
};
std::optional<TCost> Measure(const std::string& Spelling, bool Restore) {
  GamePrefix Prefix;
  TempFolder Exe;
  TFaultHost Host(Exe.Path().string() + "/");
  // Every process's open files in /proc: as many as the machine runs.
  Host.FailKind(THostCall::FirstInUse);
  Prefix.RegisterGame(Spelling);
  Prefix.PutEnglish();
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
  if (!Handler || !Resolving)
    return std::nullopt;
  return TCost{Handler->OutsideMemory(), Resolving->OutsideMemory()};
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
    GTEST_SKIP() << "the system does not let this process trace its child";
  // By hand: a look at each of the five files, each written under a
  // temporary name (open, write, flush, close), the backup folder made, the
  // five moved into it and looked at there, the five written renamed into place.
  const int Needed = 5 + 5 * 4 + 1 + 5 + 5 + 5;
  EXPECT_LE(Cost->Handler, 2 * Needed);
}

TEST_P(HandlerCost, AFolderSpelledInAnotherCaseIsResolvedOnce) {
  const auto Exact = Measure("C:\\Hry\\Quelmar 2", GetParam().Restore);
  const auto Other = Measure("C:\\HRY\\qUELMAR 2", GetParam().Restore);
  if (!Exact || !Other)
    GTEST_SKIP() << "the system does not let this process trace its child";
  // The search through each folder on the way is paid more than once where
  // some call maps its path afresh.
  ASSERT_GT(Other->Resolving, Exact->Resolving);
  EXPECT_EQ(Other->Handler - Exact->Handler, Other->Resolving - Exact->Resolving);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerCost,
                         ::testing::Values(TCostCase{"Install", false}, TCostCase{"Restore", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });
