// Every host call of an install or a restore made to fail, and the process
// stopped at every one of them: the English files must survive each, the
// window must not call a half-done job done, and a fresh start must show the
// folders as they are.

#include "components/SysUtils.h"
#include "components/TApplication.h"
#include "installer/TForm1.h"
#include "tests/support/AccentTable.h"
#include "tests/support/FaultHost.h"
#include "tests/support/GamePrefix.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;
using TFileSet = std::vector<TBytes>; // the five files in GamePrefix::Names order

// Read whole in one go: the matrix reads the folders after every run.
TBytes Slurp(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  TBytes Bytes(static_cast<std::size_t>(fs::file_size(File)));
  In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Bytes;
}

TFileSet FilesIn(const fs::path& Folder) {
  TFileSet Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(fs::is_regular_file(Folder / Name) ? Slurp(Folder / Name) : TBytes{});
  return Files;
}

// The sets a run is judged by: the English originals, each file different,
// and the stored files as written with and without accents.
struct TSets {
  TFileSet English;
  TFileSet Accented;
  TFileSet Plain;
};

const TSets& Sets() {
  static const TSets Made = [] {
    TSets S;
    {
      GamePrefix Scratch;
      Scratch.PutEnglish();
      S.English = FilesIn(Scratch.Data());
    }
    TForm1 Form(nullptr);
    for (int K = 0; K < 5; ++K) {
      TMemoryStream* Data = Form.BinList1->Items()->ItemAt(K)->ItemData();
      const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
      S.Accented.emplace_back(Bytes + 4, Bytes + Data->Size());
      S.Plain.push_back(Through(StripTable, S.Accented.back()));
    }
    return S;
  }();
  return Made;
}

// One letter per file for the tables: English, Czech with accents, czech
// without, 0 bytes, missing, or anything else.
std::string Marks(const fs::path& Folder, const TFileSet& Files) {
  std::string Line;
  for (std::size_t K = 0; K < Files.size(); ++K) {
    const fs::path File = Folder / GamePrefix::Names[K];
    if (!fs::exists(File))
      Line += '-';
    else if (Files[K] == Sets().English[K])
      Line += 'E';
    else if (Files[K] == Sets().Accented[K])
      Line += 'C';
    else if (Files[K] == Sets().Plain[K])
      Line += 'c';
    else if (fs::is_regular_file(File) && Files[K].empty())
      Line += '0';
    else
      Line += '?';
  }
  return Line;
}

// One life of the program on the folders of the prefix in use: the window
// built and started as the program entry does it.
class TSession {
public:
  explicit TSession(const fs::path& ExeFolder) : Host(ExeFolder.string() + "/") {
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

std::ostream& operator<<(std::ostream& Out, const TOperation& Op) {
  return Out << Op.Name;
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
      THostCall::CreateFolder,     THostCall::DeleteFile,      THostCall::MoveFile,
      THostCall::SetCurrentFolder, THostCall::WriteStreamFile, THostCall::OpenExisting,
      THostCall::CreateFile,       THostCall::ReadBytes,       THostCall::WriteBytes,
  };
  return Kinds.count(Kind) != 0;
}

class FaultMatrix : public ::testing::TestWithParam<TOperation> {
protected:
  ~FaultMatrix() override {
    std::error_code Ignored;
    fs::current_path(FSavedFolder, Ignored);
  }

  void Prepare(GamePrefix& Prefix) const {
    Prefix.RegisterGame();
    const bool Installed = GetParam().StartsInstalled;
    fs::create_directories(Installed ? Prefix.Backup() : Prefix.Data());
    for (std::size_t K = 0; K < 5; ++K) {
      WriteBytes((Installed ? Prefix.Backup() : Prefix.Data()) / GamePrefix::Names[K],
                 Sets().English[K]);
      if (Installed)
        WriteBytes(Prefix.Data() / GamePrefix::Names[K], Sets().Accented[K]);
    }
  }

  // The operation's clicks on a started window; After sees it after each.
  void RunSteps(TSession& S, const std::function<void(TStep)>& After) const {
    for (const TStep Step : GetParam().Steps) {
      S.Click(Step == TStep::Install ? S.Form->Button2 : S.Form->Button6);
      if (After)
        After(Step);
    }
  }

  void StartSteps(TSession& S) const {
    if (!GetParam().KeepDiacritics)
      S.Click(S.Form->CheckBox1);
  }

  const TFileSet& Localised() const {
    return GetParam().KeepDiacritics ? Sets().Accented : Sets().Plain;
  }

  // A success the window claims must be what the folders hold.
  void CheckClaims(TSession& S, TStep Step, const GamePrefix& Prefix, const std::string& Where) {
    if (Step == TStep::Install && S.Form->Label5->Caption() == "CS instalována") {
      EXPECT_EQ(FilesIn(Prefix.Data()), Localised()) << Where << ": installed, it says";
      EXPECT_EQ(FilesIn(Prefix.Backup()), Sets().English) << Where << ": backed up, it says";
    }
    if (Step == TStep::Restore && S.Form->Label6->Caption() == "Inst:EN") {
      EXPECT_EQ(FilesIn(Prefix.Data()), Sets().English) << Where << ": restored, it says";
    }
  }

  // After a run: no English file lost, and a fresh start that tells the
  // truth about both folders.
  void CheckAfter(const GamePrefix& Prefix, const fs::path& ExeFolder, TMode Mode, int N,
                  THostCall Kind, const std::string& Where) {
    const TFileSet Data = FilesIn(Prefix.Data());
    const TFileSet Backup = FilesIn(Prefix.Backup());
    int Lost = 0;
    for (std::size_t K = 0; K < 5; ++K)
      Lost += Data[K] != Sets().English[K] && Backup[K] != Sets().English[K];
    EXPECT_EQ(Lost, 0) << Where << ": data " << Marks(Prefix.Data(), Data) << ", backup "
                       << Marks(Prefix.Backup(), Backup);
    FLost += Lost;

    const bool English = Data == Sets().English;
    const bool Czech = Data == Sets().Accented || Data == Sets().Plain;
    const bool BackedUp = Backup == Sets().English;
    TSession Fresh(ExeFolder);
    TForm1& F = *Fresh.Form;
    EXPECT_TRUE(Fresh.Errors.empty()) << Where;
    EXPECT_EQ(F.Label6->Caption(), English ? "Inst:EN" : Czech ? "Inst:CS" : "") << Where;
    EXPECT_EQ(F.Button2->Enabled(), English) << Where;
    EXPECT_EQ(F.Label7->Caption(), BackedUp ? "Back:OK" : "Back:No") << Where;
    EXPECT_EQ(F.Button6->Enabled(), BackedUp) << Where;
    if (!F.Button2->Enabled() && !F.Button6->Enabled() && Lost == 0)
      FStuck[{Marks(Prefix.Data(), Data), Marks(Prefix.Backup(), Backup)}]
            [std::string(HostCallName(Kind)) + " " + ModeName(Mode)]
                .push_back(N);
    fs::current_path(FSavedFolder);
  }

  void PrintStuck() const {
    if (FStuck.empty())
      return;
    std::cout << GetParam().Name
              << ": after these a fresh start offers neither Install nor Restore\n"
                 "  (files Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg: E English, C Czech,"
                 " c Czech without accents, 0 empty, - missing)\n"
                 "  data   backup  call that failed or crashed, at call numbers\n";
    for (const auto& [State, Points] : FStuck) {
      bool First = true;
      for (const auto& [What, Numbers] : Points) {
        std::cout << "  " << (First ? State.first : "     ") << "  "
                  << (First ? State.second : "     ") << "   " << What << " at";
        for (const int N : Numbers)
          std::cout << ' ' << N;
        std::cout << '\n';
        First = false;
      }
    }
  }

  fs::path FSavedFolder = fs::current_path();
  int FLost = 0;
  // (data, backup) -> call kind and mode -> call numbers
  std::map<std::pair<std::string, std::string>, std::map<std::string, std::vector<int>>> FStuck;
};

TEST_P(FaultMatrix, KeepsTheEnglishFilesAndTellsTheTruth) {
  // The dry run: how many calls, of which kinds, and that it succeeds.
  std::vector<THostCall> Kinds;
  {
    GamePrefix Prefix;
    Prepare(Prefix);
    TempFolder Exe;
    TSession S(Exe.Path());
    StartSteps(S);
    const int Base = S.Host.Calls();
    RunSteps(S, [&](TStep Step) {
      EXPECT_TRUE(S.Errors.empty());
      EXPECT_EQ(Step == TStep::Install ? S.Form->Label5->Caption() : S.Form->Label6->Caption(),
                Step == TStep::Install ? "CS instalována" : "Inst:EN");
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
      const std::string Where = std::string(GetParam().Name) + ", call " + std::to_string(N) +
                                " of " + std::to_string(Count) + " (" + HostCallName(Kind) + ") " +
                                ModeName(Mode);
      GamePrefix Prefix;
      Prepare(Prefix);
      TempFolder Exe;
      ++Runs;
      if (Mode == TMode::Crash) {
        const TChildEnd End = RunInChild([&] {
          TSession S(Exe.Path());
          StartSteps(S);
          S.Host.CrashAt(S.Host.Calls() + N);
          RunSteps(S, nullptr);
        });
        EXPECT_EQ(End, TChildEnd::Crashed) << Where;
        Faults += End == TChildEnd::Crashed;
      } else {
        TSession S(Exe.Path());
        StartSteps(S);
        S.Host.FailStyle(Mode == TMode::Fail ? TFaultStyle::Nothing : TFaultStyle::Partway);
        S.Host.FailCall(S.Host.Calls() + N);
        RunSteps(S, [&](TStep Step) { CheckClaims(S, Step, Prefix, Where); });
        Faults += S.Host.Faults();
      }
      CheckAfter(Prefix, Exe.Path(), Mode, N, Kind, Where);
    }
  }
  std::cout << GetParam().Name << ": " << Count << " calls, " << Runs << " runs, " << Faults
            << " faults injected, English files lost: " << FLost << '\n';
  PrintStuck();
}

const TOperation Operations[] = {
    {"install with accents", false, true, {TStep::Install}},
    {"install without accents", false, false, {TStep::Install}},
    {"restore", true, true, {TStep::Restore}},
    {"install then restore", false, true, {TStep::Install, TStep::Restore}},
};

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrix, ::testing::ValuesIn(Operations),
                         [](const ::testing::TestParamInfo<TOperation>& Info) {
                           std::string Name;
                           bool Upper = true;
                           for (const char C : std::string(Info.param.Name)) {
                             if (C == ' ')
                               Upper = true;
                             else {
                               Name += Upper ? static_cast<char>(std::toupper(C)) : C;
                               Upper = false;
                             }
                           }
                           return Name;
                         });

} // namespace
