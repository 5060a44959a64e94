// Every host call of an install or a restore made to fail, and the process
// stopped at every one of them, on each way a move can go (the file system
// refusing RENAME_NOREPLACE, the backup folder on another file system): the
// English files must survive each, the window must not call a half-done job
// done, a failed job must say so in the error box, and a fresh start must
// show the folders as they are and offer a button that finishes the job.

#include "components/SysUtils.h"
#include "components/TApplication.h"
#include "installer/TForm1.h"
#include "tests/support/FaultHost.h"
#include "tests/support/FreshStart.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/MatrixSets.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One life of the program on the folders of the prefix in use: the window
// built and started as the program entry does it.
class TSession {
public:
  TSession(const fs::path& ExeFolder, TMoveVariant Variant) : Host(ExeFolder.string() + "/") {
    Host.MoveVariant(Variant);
    Application().ShowError = [this](const std::string& Text, const std::string&) {
      Errors.push_back(Text);
    };
    Form = std::make_unique<TForm1>(nullptr);
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  }
  ~TSession() { Application().ShowError = nullptr; }

  void Click(TControl* Control) {
    Application().Dispatch([&] { Control->Click(); });
  }

  TFaultHost Host;
  std::unique_ptr<TForm1> Form;
  std::vector<std::string> Errors;
};

enum class TStep { Install, Restore };

struct TOperation {
  const char* Name;
  bool StartsInstalled; // localised files in place and the English set backed up
  bool KeepDiacritics;
  std::vector<TStep> Steps;
};

struct TMatrixCase {
  TOperation Operation;
  TMoveVariant Variant;
};

const char* VariantName(TMoveVariant Variant) {
  switch (Variant) {
  case TMoveVariant::Native:
  case TMoveVariant::Counted:
    return "";
  case TMoveVariant::NoReplaceUnsupported:
    return ", no RENAME_NOREPLACE";
  case TMoveVariant::CrossDevice:
    return ", backup on another file system";
  }
  return "";
}

std::ostream& operator<<(std::ostream& Out, const TMatrixCase& Case) {
  return Out << Case.Operation.Name << VariantName(Case.Variant);
}

enum class TMode { Fail, FailPartway, Crash };

const char* ModeName(TMode Mode) {
  switch (Mode) {
  case TMode::Fail:
    return "fails";
  case TMode::FailPartway:
    return "fails partway";
  case TMode::Crash:
    return "crashes";
  }
  return "";
}

// Calls that do some work before they can fail.
bool CanFailPartway(THostCall Kind) {
  static const std::set<THostCall> Kinds = {
      THostCall::CreateFolder,       THostCall::DeleteFile,      THostCall::MoveFile,
      THostCall::SetCurrentFolder,   THostCall::WriteStreamFile, THostCall::OpenExisting,
      THostCall::CreateFile,         THostCall::ReadBytes,       THostCall::WriteBytes,
      THostCall::MoveReplacing,      THostCall::FlushFile,       THostCall::CreateNew,
      THostCall::SysRenameNoReplace, THostCall::SysRename,       THostCall::SysLink,
      THostCall::SysUnlink,          THostCall::SysRead,         THostCall::SysWrite,
      THostCall::SysFsync,
  };
  return Kinds.count(Kind) != 0;
}

class FaultMatrix : public ::testing::TestWithParam<TMatrixCase> {
protected:
  ~FaultMatrix() override {
    std::error_code Ignored;
    fs::current_path(FSavedFolder, Ignored);
  }

  const TOperation& Op() const { return GetParam().Operation; }
  TMoveVariant Variant() const { return GetParam().Variant; }

  void Prepare(GamePrefix& Prefix) const {
    Prefix.RegisterGame();
    const bool Installed = Op().StartsInstalled;
    fs::create_directories(Installed ? Prefix.Backup() : Prefix.Data());
    for (std::size_t K = 0; K < 5; ++K) {
      WriteBytes((Installed ? Prefix.Backup() : Prefix.Data()) / GamePrefix::Names[K],
                 Sets().English[K]);
      if (Installed)
        WriteBytes(Prefix.Data() / GamePrefix::Names[K], Localised()[K]);
    }
  }

  // The operation's clicks on a started window; After sees each one with
  // whether its button was offered.
  void RunSteps(TSession& S, const std::function<void(TStep, bool)>& After) const {
    for (const TStep Step : Op().Steps) {
      TButton* Button = Step == TStep::Install ? S.Form->Button2 : S.Form->Button6;
      const bool Offered = Button->Enabled();
      S.Click(Button);
      if (After)
        After(Step, Offered);
    }
  }

  void StartSteps(TSession& S) const {
    if (!Op().KeepDiacritics)
      S.Click(S.Form->CheckBox1);
  }

  const TFileSet& Localised() const { return Op().KeepDiacritics ? Sets().Accented : Sets().Plain; }

  bool Succeeded(TStep Step, const GamePrefix& Prefix) const {
    const TFileSet Data = FileSetIn(Prefix.Data());
    if (Step == TStep::Restore)
      return Data == Sets().English;
    return Data == Localised() && FileSetIn(Prefix.Backup()) == Sets().English;
  }

  // A success the window claims must be what the folders hold.
  void CheckClaims(TSession& S, TStep Step, const GamePrefix& Prefix, const std::string& Where) {
    if (Step == TStep::Install && S.Form->Label5->Caption() == "CS instalována") {
      EXPECT_EQ(FileSetIn(Prefix.Data()), Localised()) << Where << ": installed, it says";
      EXPECT_EQ(FileSetIn(Prefix.Backup()), Sets().English) << Where << ": backed up, it says";
    }
    if (Step == TStep::Restore && S.Form->Label6->Caption() == "Inst:EN") {
      EXPECT_EQ(FileSetIn(Prefix.Data()), Sets().English) << Where << ": restored, it says";
    }
  }

  // After a run: no English file lost; a fresh start that tells the truth
  // about both folders; the button it offers reaching a complete state
  // within two presses; and the next Install losing nothing either.
  void CheckAfter(const GamePrefix& Prefix, const fs::path& ExeFolder, TMode Mode, int N,
                  THostCall Kind, const std::string& Where) {
    const int Lost = CountLost(Prefix);
    EXPECT_EQ(Lost, 0) << Where << ": " << Picture(Prefix);
    FLost += Lost;

    const std::string Before = Picture(Prefix);
    TSession Fresh(ExeFolder, Variant());
    if (!JudgeFreshStart(Prefix, Fresh, Where) && Lost == 0)
      FStuck[Before][std::string(HostCallName(Kind)) + " " + ModeName(Mode)].push_back(N);
    fs::current_path(FSavedFolder);
  }

  void PrintStuck() const {
    if (FStuck.empty())
      return;
    std::cout << GetParam()
              << ": after these neither a fresh start nor two presses of the button it offers\n"
                 "  reach a whole English game or a whole Czech one with its backup\n"
                 "  (files Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg: E English, C Czech,"
                 " c Czech without accents, 0 empty, - missing)\n"
                 "  folders                        call that failed or crashed, at call numbers\n";
    for (const auto& [State, Points] : FStuck) {
      bool First = true;
      for (const auto& [What, Numbers] : Points) {
        std::cout << "  " << (First ? State : std::string(State.size(), ' ')) << "  " << What
                  << " at";
        for (const int N : Numbers)
          std::cout << ' ' << N;
        std::cout << '\n';
        First = false;
      }
    }
  }

  fs::path FSavedFolder = fs::current_path();
  int FLost = 0;
  int FSilent = 0;
  // folders -> call kind and mode -> call numbers
  std::map<std::string, std::map<std::string, std::vector<int>>> FStuck;
};

TEST_P(FaultMatrix, KeepsTheEnglishFilesAndTellsTheTruth) {
  const std::string Name = (std::ostringstream() << GetParam()).str();
  // The dry run: how many calls, of which kinds, and that it succeeds.
  std::vector<THostCall> Kinds;
  {
    GamePrefix Prefix;
    Prepare(Prefix);
    TempFolder Exe;
    TSession S(Exe.Path(), Variant());
    StartSteps(S);
    const int Base = S.Host.Calls();
    RunSteps(S, [&](TStep Step, bool) {
      EXPECT_TRUE(S.Errors.empty()) << S.Errors.front();
      EXPECT_TRUE(Succeeded(Step, Prefix)) << Picture(Prefix);
      CheckClaims(S, Step, Prefix, "the dry run");
    });
    Kinds.assign(S.Host.Log().begin() + Base, S.Host.Log().end());
    fs::current_path(FSavedFolder);
  }
  const int Count = static_cast<int>(Kinds.size());
  ASSERT_GT(Count, 0);

  int Runs = 0;
  int Faults = 0;
  for (int N = 1; N <= Count; ++N) {
    const THostCall Kind = Kinds[static_cast<std::size_t>(N - 1)];
    std::vector<TMode> Modes = {TMode::Fail, TMode::Crash};
    if (CanFailPartway(Kind))
      Modes.push_back(TMode::FailPartway);
    for (const TMode Mode : Modes) {
      const std::string Where = Name + ", call " + std::to_string(N) + " of " +
                                std::to_string(Count) + " (" + HostCallName(Kind) + ") " +
                                ModeName(Mode);
      GamePrefix Prefix;
      Prepare(Prefix);
      TempFolder Exe;
      ++Runs;
      if (Mode == TMode::Crash) {
        const TChildEnd End = RunInChild([&] {
          TSession S(Exe.Path(), Variant());
          StartSteps(S);
          S.Host.CrashAt(S.Host.Calls() + N);
          RunSteps(S, nullptr);
        });
        EXPECT_EQ(End, TChildEnd::Crashed) << Where;
        Faults += End == TChildEnd::Crashed;
      } else {
        TSession S(Exe.Path(), Variant());
        StartSteps(S);
        S.Host.FailStyle(Mode == TMode::Fail ? TFaultStyle::Nothing : TFaultStyle::Partway);
        S.Host.FailCall(S.Host.Calls() + N);
        RunSteps(S, [&](TStep Step, bool Offered) {
          CheckClaims(S, Step, Prefix, Where);
          // A job that was offered and did not get done says so.
          if (Offered && !Succeeded(Step, Prefix) && S.Errors.empty()) {
            ADD_FAILURE() << Where << ": no error box, " << Picture(Prefix);
            ++FSilent;
          }
          S.Errors.clear();
        });
        Faults += S.Host.Faults();
      }
      CheckAfter(Prefix, Exe.Path(), Mode, N, Kind, Where);
    }
  }
  std::cout << Name << ": " << Count << " calls, " << Runs << " runs, " << Faults
            << " faults injected, English files lost: " << FLost
            << ", failures without an error box: " << FSilent
            << ", states with no way on: " << FStuck.size() << '\n';
  PrintStuck();
  EXPECT_TRUE(FStuck.empty());
}

const TOperation Operations[] = {
    {"install with accents", false, true, {TStep::Install}},
    {"install without accents", false, false, {TStep::Install}},
    {"restore", true, true, {TStep::Restore}},
    {"install then restore", false, true, {TStep::Install, TStep::Restore}},
};

std::vector<TMatrixCase> MatrixCases() {
  std::vector<TMatrixCase> Cases;
  for (const TMoveVariant Variant :
       {TMoveVariant::Native, TMoveVariant::NoReplaceUnsupported, TMoveVariant::CrossDevice})
    for (const TOperation& Op : Operations)
      Cases.push_back({Op, Variant});
  return Cases;
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrix, ::testing::ValuesIn(MatrixCases()),
                         [](const ::testing::TestParamInfo<TMatrixCase>& Info) {
                           const std::string Text = (std::ostringstream() << Info.param).str();
                           std::string Name;
                           bool Upper = true;
                           for (const char C : Text) {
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
