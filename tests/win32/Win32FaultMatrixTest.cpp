// Every kernel32 file call of an install, a restore and an install then
// restore made to fail, with each error that matters for its kind, and the
// process ended at every one of them (in a child: this program started
// again), with the backup folder on the same volume and on another: the
// English files must survive each, the window must not call a half-done job
// done, a failed job must say so in the error box, and a fresh start must
// offer a button that finishes the job.

#include "components/SysUtils.h"
#include "components/TApplication.h"
#include "host/win32/Win32Host.h"
#include "installer/TForm1.h"
#include "tests/support/FaultHost.h"
#include "tests/support/FreshStart.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/MatrixSets.h"
#include "tests/support/Win32FaultCalls.h"

#include <cwchar>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* ChildSwitch = L"--crash-child";

enum class TStep { Install, Restore };

struct TMatrixCase {
  const char* Name;
  bool StartsInstalled; // localised files in place and the English set backed up
  std::vector<TStep> Steps;
  bool OtherVolume; // every move between the two folders copies
};

const TMatrixCase Cases[] = {
    {"install", false, {TStep::Install}, false},
    {"restore", true, {TStep::Restore}, false},
    {"install then restore", false, {TStep::Install, TStep::Restore}, false},
    {"install, backup on another volume", false, {TStep::Install}, true},
    {"restore, backup on another volume", true, {TStep::Restore}, true},
    {"install then restore, backup on another volume",
     false,
     {TStep::Install, TStep::Restore},
     true},
};

TWin32Host& Win32Host() {
  return dynamic_cast<TWin32Host&>(HostPlatform());
}

// One life of the program on the game the registry names: the window built
// and started as the program entry does it, its kernel32 calls through
// Calls (the real ones when none), its executable folder ExeFolder.
class TSession {
public:
  TSession(const fs::path& ExeFolder, TWin32Calls* Calls) : Host(ExeFolder.string() + "\\") {
    Win32Host().UseCalls(Calls);
    Application().ShowError = [this](const std::string& Text, const std::string&) {
      Errors.push_back(Text);
    };
    Form = std::make_unique<TForm1>(nullptr);
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  }
  ~TSession() {
    Application().ShowError = nullptr;
    Win32Host().UseCalls(nullptr);
  }

  void Click(TControl* Control) {
    Application().Dispatch([&] { Control->Click(); });
  }

  // The case's clicks; After sees each with whether its button was offered.
  void RunSteps(const TMatrixCase& Case, const std::function<void(TStep, bool)>& After) {
    for (const TStep Step : Case.Steps) {
      TButton* Button = Step == TStep::Install ? Form->Button2 : Form->Button6;
      const bool Offered = Button->Enabled();
      Click(Button);
      if (After)
        After(Step, Offered);
    }
  }

  TFaultHost Host; // only for the executable folder: no faults of its own
  std::unique_ptr<TForm1> Form;
  std::vector<std::string> Errors;
};

void Prepare(const GamePrefix& Prefix, const TMatrixCase& Case) {
  fs::create_directories(Case.StartsInstalled ? Prefix.Backup() : Prefix.Data());
  for (std::size_t K = 0; K < 5; ++K) {
    WriteBytes((Case.StartsInstalled ? Prefix.Backup() : Prefix.Data()) / GamePrefix::Names[K],
               Sets().English[K]);
    if (Case.StartsInstalled)
      WriteBytes(Prefix.Data() / GamePrefix::Names[K], Sets().Accented[K]);
  }
}

// The child's part: the case's clicks, ended at its call N of them.
int RunCrashChild(int CaseIndex, int N, const fs::path& ExeFolder) {
  const TMatrixCase& Case = Cases[CaseIndex];
  TWin32FaultCalls Calls;
  Calls.CrossVolume(Case.OtherVolume);
  TSession S(ExeFolder, &Calls);
  Calls.CrashAt(Calls.Calls() + N);
  S.RunSteps(Case, nullptr);
  return 0;
}

enum class TChildEnd { Finished, Crashed, Failed, Hung };

// This program again, as the crash child of one run; Code is how it ended.
TChildEnd RunChild(int CaseIndex, int N, const fs::path& ExeFolder, DWORD& Code) {
  wchar_t Self[MAX_PATH];
  GetModuleFileNameW(nullptr, Self, MAX_PATH);
  std::wstring Line = L"\"" + std::wstring(Self) + L"\" " + ChildSwitch + L" " +
                      std::to_wstring(CaseIndex) + L" " + std::to_wstring(N) + L" \"" +
                      ExeFolder.wstring() + L"\"";
  STARTUPINFOW Start{};
  Start.cb = sizeof Start;
  PROCESS_INFORMATION Child{};
  if (!CreateProcessW(Self, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Start,
                      &Child)) {
    Code = GetLastError();
    return TChildEnd::Failed;
  }
  CloseHandle(Child.hThread);
  const bool Ended = WaitForSingleObject(Child.hProcess, 60000) == WAIT_OBJECT_0;
  if (!Ended)
    TerminateProcess(Child.hProcess, 1);
  GetExitCodeProcess(Child.hProcess, &Code);
  CloseHandle(Child.hProcess);
  if (!Ended)
    return TChildEnd::Hung;
  return Code == TWin32FaultCalls::CrashExit ? TChildEnd::Crashed
         : Code == 0                         ? TChildEnd::Finished
                                             : TChildEnd::Failed;
}

struct TMode {
  DWORD Error; // 0: the process ends at the call
  bool Partway;
};

std::string ModeName(const TMode& Mode) {
  if (Mode.Error == 0)
    return "crashes";
  return std::string(Mode.Partway ? "fails partway with " : "fails with ") +
         std::to_string(Mode.Error);
}

class Win32FaultMatrix : public ::testing::TestWithParam<int> {
protected:
  ~Win32FaultMatrix() override {
    std::error_code Ignored;
    fs::current_path(FSavedFolder, Ignored);
  }

  const TMatrixCase& Case() const { return Cases[GetParam()]; }

  bool Succeeded(TStep Step, const GamePrefix& Prefix) const {
    const TFileSet Data = FileSetIn(Prefix.Data());
    if (Step == TStep::Restore)
      return Data == Sets().English;
    return Data == Sets().Accented && FileSetIn(Prefix.Backup()) == Sets().English;
  }

  // A success the window claims must be what the folders hold.
  void CheckClaims(TSession& S, TStep Step, const GamePrefix& Prefix, const std::string& Where) {
    if (Step == TStep::Install && S.Form->Label5->Caption() == "CS instalována") {
      EXPECT_EQ(FileSetIn(Prefix.Data()), Sets().Accented) << Where << ": installed, it says";
      EXPECT_EQ(FileSetIn(Prefix.Backup()), Sets().English) << Where << ": backed up, it says";
    }
    if (Step == TStep::Restore && S.Form->Label6->Caption() == "Inst:EN") {
      EXPECT_EQ(FileSetIn(Prefix.Data()), Sets().English) << Where << ": restored, it says";
    }
  }

  // As the native matrix judges: no English file lost; a fresh start that
  // tells the truth; its button reaching a complete state within two
  // presses; and the next Install losing nothing either.
  void CheckAfter(const GamePrefix& Prefix, const fs::path& ExeFolder, const std::string& What,
                  int N, const std::string& Where) {
    const int Lost = CountLost(Prefix);
    EXPECT_EQ(Lost, 0) << Where << ": " << Picture(Prefix);
    FLost += Lost;

    const std::string Before = Picture(Prefix);
    TSession Fresh(ExeFolder, nullptr);
    if (!JudgeFreshStart(Prefix, Fresh, Where) && Lost == 0)
      FStuck[Before][What].push_back(N);
    fs::current_path(FSavedFolder);
  }

  void PrintStuck() const {
    for (const auto& [State, Points] : FStuck)
      for (const auto& [What, Numbers] : Points) {
        std::cout << "  " << State << "  " << What << " at";
        for (const int N : Numbers)
          std::cout << ' ' << N;
        std::cout << '\n';
      }
  }

  fs::path FSavedFolder = fs::current_path();
  int FLost = 0;
  int FSilent = 0;
  std::map<std::string, std::map<std::string, std::vector<int>>> FStuck;
};

TEST_P(Win32FaultMatrix, KeepsTheEnglishFilesAndTellsTheTruth) {
  const std::string Name = Case().Name;
  std::vector<TWin32Call> Kinds;
  {
    GamePrefix Prefix;
    Prefix.RegisterGame();
    Prepare(Prefix, Case());
    TempFolder Exe;
    TWin32FaultCalls Calls;
    Calls.CrossVolume(Case().OtherVolume);
    TSession S(Exe.Path(), &Calls);
    const int Base = Calls.Calls();
    S.RunSteps(Case(), [&](TStep Step, bool) {
      EXPECT_TRUE(S.Errors.empty()) << S.Errors.front();
      EXPECT_TRUE(Succeeded(Step, Prefix)) << Picture(Prefix);
      CheckClaims(S, Step, Prefix, "the dry run");
    });
    Kinds.assign(Calls.Log().begin() + Base, Calls.Log().end());
    fs::current_path(FSavedFolder);
  }
  const int Count = static_cast<int>(Kinds.size());
  ASSERT_GT(Count, 0);

  int Runs = 0;
  int Faults = 0;
  for (int N = 1; N <= Count; ++N) {
    const TWin32Call Kind = Kinds[static_cast<std::size_t>(N - 1)];
    std::vector<TMode> Modes;
    for (const DWORD Error : Win32CallErrors(Kind))
      Modes.push_back({Error, false});
    if (Win32CallCanFailPartway(Kind))
      Modes.push_back({Win32CallErrors(Kind).front(), true});
    // Ended after a call that only looked, the process leaves the folders
    // as it would have ended before it.
    if (N == 1 || Win32CallChangesFiles(Kinds[static_cast<std::size_t>(N - 2)]))
      Modes.push_back({0, false});
    for (const TMode& Mode : Modes) {
      const std::string What = std::string(Win32CallName(Kind)) + " " + ModeName(Mode);
      const std::string Where =
          Name + ", call " + std::to_string(N) + " of " + std::to_string(Count) + " (" + What + ")";
      GamePrefix Prefix;
      Prefix.RegisterGame();
      Prepare(Prefix, Case());
      TempFolder Exe;
      ++Runs;
      if (Mode.Error == 0) {
        DWORD Code = 0;
        TChildEnd End = RunChild(GetParam(), N, Exe.Path(), Code);
        if (End == TChildEnd::Failed) {
          // Seen about once in a thousand children under a heavily loaded
          // Wine: a system error ends the child before its call. A fault of
          // the program's own ends it so again on a fresh copy.
          fs::remove_all(Prefix.Game());
          fs::remove_all(Exe.Path());
          fs::create_directories(Exe.Path());
          Prepare(Prefix, Case());
          End = RunChild(GetParam(), N, Exe.Path(), Code);
        }
        EXPECT_EQ(End, TChildEnd::Crashed) << Where << ": the child ended with " << Code;
        Faults += End == TChildEnd::Crashed;
      } else {
        TWin32FaultCalls Calls;
        Calls.CrossVolume(Case().OtherVolume);
        TSession S(Exe.Path(), &Calls);
        Calls.FailAt(Calls.Calls() + N, Mode.Error, Mode.Partway);
        S.RunSteps(Case(), [&](TStep Step, bool Offered) {
          CheckClaims(S, Step, Prefix, Where);
          if (Offered && !Succeeded(Step, Prefix) && S.Errors.empty()) {
            ADD_FAILURE() << Where << ": no error box, " << Picture(Prefix);
            ++FSilent;
          }
          S.Errors.clear();
        });
        Faults += Calls.Faults();
      }
      CheckAfter(Prefix, Exe.Path(), What, N, Where);
    }
  }
  std::cout << Name << ": " << Count << " calls, " << Runs << " runs, " << Faults
            << " faults injected, English files lost: " << FLost
            << ", failures without an error box: " << FSilent
            << ", states with no way on: " << FStuck.size() << '\n';
  PrintStuck();
  EXPECT_TRUE(FStuck.empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, Win32FaultMatrix,
                         ::testing::Range(0, static_cast<int>(std::size(Cases))),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           std::string Name;
                           bool Upper = true;
                           for (const char C : std::string(Cases[Info.param].Name)) {
                             if (!std::isalnum(static_cast<unsigned char>(C)))
                               Upper = true;
                             else {
                               Name += Upper ? static_cast<char>(std::toupper(C)) : C;
                               Upper = false;
                             }
                           }
                           return Name;
                         });

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wcscmp(argv[1], ChildSwitch) == 0)
    return RunCrashChild(_wtoi(argv[2]), _wtoi(argv[3]), fs::path(argv[4]));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
