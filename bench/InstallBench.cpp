// One whole install, in both accent modes, and one restore, against the
// same file work done directly. Install: the five files looked at
// (existence and size in one stat), each stored file written in one piece
// under a temporary name and flushed, the backup folder made, five renames
// into it that never replace, the backup looked at again, five renames into
// place. Restore: both folders looked at, each English file renamed in
// place of the stored one. The in-use check (every process's open files in
// /proc) is left out of both and measured on its own: its cost is the
// machine's processes, not the handler's.

#include "components/TApplication.h"
#include "installer/AccentMaps.h"
#include "installer/TForm1.h"
#include "tests/support/FaultHost.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/SyscallCount.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TFiles = std::vector<std::vector<std::uint8_t>>;

// Puts the English set back in place and empties the backup folder.
void Reset(const GamePrefix& Prefix, const TFiles& English) {
  fs::remove_all(Prefix.Backup());
  for (std::size_t K = 0; K < English.size(); ++K)
    WriteBytes(Prefix.Data() / GamePrefix::Names[K], English[K]);
}

TFiles Read(const fs::path& Folder) {
  TFiles Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(ReadBytes(Folder / Name));
  return Files;
}

// Count empty files beside the five, as a game data folder holds others.
void PutOthers(const fs::path& Folder, int Count) {
  for (int K = 0; K < Count; ++K) {
    char Name[32];
    std::snprintf(Name, sizeof Name, "other-%06d.dat", K);
    const int Fd = open((Folder / Name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (Fd < 0)
      throw std::runtime_error("cannot make the other files");
    close(Fd);
  }
}

// The five stored files' bytes as they are installed.
TFiles StoredFiles() {
  TFiles Stored;
  TForm1 Form(nullptr);
  for (int K = 0; K < 5; ++K) {
    TMemoryStream* Data = Form.BinList1->Items()->ItemAt(K)->ItemData();
    const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
    Stored.emplace_back(Bytes + Data->Size() - GamePrefix::CzechSizes[K], Bytes + Data->Size());
  }
  return Stored;
}

// An install's file work by hand, in Data.
bool InstallByHand(const fs::path& Data, const TFiles& Stored, bool Keep) {
  const fs::path Backup = Data / "Orig_en";
  struct stat Info;
  for (const char* Name : GamePrefix::Names)
    if (stat((Data / Name).c_str(), &Info) != 0)
      return false;
  // Names twice over in other letters, in one pass.
  DIR* Folder = opendir(Data.c_str());
  if (!Folder)
    return false;
  int Twins = 0;
  while (const dirent* Entry = readdir(Folder))
    for (const char* Name : GamePrefix::Names)
      Twins += strcasecmp(Entry->d_name, Name) == 0 && std::strcmp(Entry->d_name, Name) != 0;
  closedir(Folder);
  if (Twins > 0)
    return false;
  const TByteMap& Map = StripMap();
  for (std::size_t K = 0; K < 5; ++K) {
    std::vector<std::uint8_t> Text = Stored[K];
    if (!Keep)
      for (std::uint8_t& Byte : Text)
        Byte = Map[Byte];
    const fs::path New = Data / (std::string(GamePrefix::Names[K]) + ".new");
    const int Fd = open(New.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool Written =
        Fd >= 0 && write(Fd, Text.data(), Text.size()) == ssize_t(Text.size()) && fsync(Fd) == 0;
    if (Fd < 0 || close(Fd) != 0 || !Written)
      return false;
  }
  if (mkdir(Backup.c_str(), 0777) != 0)
    return false;
  for (const char* Name : GamePrefix::Names)
    if (renameat2(AT_FDCWD, (Data / Name).c_str(), AT_FDCWD, (Backup / Name).c_str(),
                  RENAME_NOREPLACE) != 0)
      return false;
  for (const char* Name : GamePrefix::Names)
    if (stat((Backup / Name).c_str(), &Info) != 0)
      return false;
  for (const char* Name : GamePrefix::Names)
    if (rename((Data / (std::string(Name) + ".new")).c_str(), (Data / Name).c_str()) != 0)
      return false;
  return true;
}

// A game with the English files and a window started on it, its in-use
// check left out.
struct TInstallRig {
  GamePrefix Prefix;
  TempFolder Exe;
  TFaultHost Host{Exe.Path().string() + "/"};
  TFiles English;
  TForm1 Form{nullptr};

  explicit TInstallRig(bool Keep, int Others = 0) {
    Host.FailKind(THostCall::FirstInUse);
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    PutOthers(Prefix.Data(), Others);
    English = Read(Prefix.Data());
    Application().Dispatch([&] { Form.OnCreate(&Form); });
    SetKeep(Keep);
  }
  void SetKeep(bool Keep) {
    Form.CheckBox1->SetChecked(Keep);
    Application().Dispatch([&] { Form.CheckBox1Click(Form.CheckBox1); });
  }
  void Reset() {
    ::Reset(Prefix, English);
    Form.Button2->SetEnabled(true);
  }
  bool Install() {
    Application().Dispatch([&] { Form.Button2->Click(); });
    return Form.Label5->Caption() == "CS instalována";
  }
  bool Restore() {
    Application().Dispatch([&] { Form.Button6->Click(); });
    return Form.Label6->Caption() == "Inst:EN";
  }
};

// The same work by hand: the stored files' bytes as they are installed.
struct TBaselineRig {
  GamePrefix Prefix;
  TFiles English;
  TFiles Stored = StoredFiles();
  bool Keep;

  explicit TBaselineRig(bool KeepDiacritics, int Others = 0) : Keep(KeepDiacritics) {
    Prefix.PutEnglish();
    PutOthers(Prefix.Data(), Others);
    English = Read(Prefix.Data());
  }
  void SetKeep(bool KeepDiacritics) { Keep = KeepDiacritics; }
  void Reset() { ::Reset(Prefix, English); }
  bool Install() { return InstallByHand(Prefix.Data(), Stored, Keep); }
  // Both folders looked at, each English file put in place of the stored one.
  bool Restore() {
    const fs::path Data = Prefix.Data();
    const fs::path Backup = Prefix.Backup();
    struct stat Info;
    for (const char* Name : GamePrefix::Names)
      if (stat((Data / Name).c_str(), &Info) != 0 || stat((Backup / Name).c_str(), &Info) != 0)
        return false;
    for (const char* Name : GamePrefix::Names)
      if (rename((Backup / Name).c_str(), (Data / Name).c_str()) != 0)
        return false;
    return true;
  }
};

// What is timed, and what goes before it untimed.
enum class TJob { Install, Restore };
template <class TRig> void Prepare(TRig& Rig, TJob Job) {
  Rig.Reset();
  if (Job == TJob::Restore && !Rig.Install())
    throw std::runtime_error("the install before the restore did not complete");
  // On disk before the clock starts: the timed flushes would otherwise also
  // write out what the preparation left in the cache.
  sync();
}
template <class TRig> bool Do(TRig& Rig, TJob Job) {
  return Job == TJob::Install ? Rig.Install() : Rig.Restore();
}

template <class TRig> void Run(benchmark::State& State, TJob Job, bool Keep) {
  TRig Rig(Keep);
  bool Done = true;
  for (auto _ : State) {
    State.PauseTiming();
    Prepare(Rig, Job);
    State.ResumeTiming();
    Done = Do(Rig, Job) && Done;
  }
  if (!Done)
    State.SkipWithError("the handler did not complete");
}

void Install(benchmark::State& State, bool Keep) {
  Run<TInstallRig>(State, TJob::Install, Keep);
}
void Baseline(benchmark::State& State, bool Keep) {
  Run<TBaselineRig>(State, TJob::Install, Keep);
}
void Restore(benchmark::State& State) {
  Run<TInstallRig>(State, TJob::Restore, true);
}
void RestoreBaseline(benchmark::State& State) {
  Run<TBaselineRig>(State, TJob::Restore, true);
}

// The in-use check alone, over the ten names an install asks about.
std::vector<std::string> InUsePaths(const GamePrefix& Prefix) {
  std::vector<std::string> Paths;
  for (const fs::path& Folder : {Prefix.Data(), Prefix.Backup()})
    for (const char* Name : GamePrefix::Names)
      Paths.push_back((Folder / Name).string());
  return Paths;
}
void InUseCheck(benchmark::State& State) {
  GamePrefix Prefix;
  Prefix.PutEnglish();
  const auto Paths = InUsePaths(Prefix);
  // As a handler makes it: its folders already found.
  const THostView View;
  HostPlatform().FirstInUse(Paths);
  for (auto _ : State)
    benchmark::DoNotOptimize(HostPlatform().FirstInUse(Paths));
}

BENCHMARK_CAPTURE(Install, Keep, true)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Baseline, Keep, true)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Install, Strip, false)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(Baseline, Strip, false)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(Restore)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(RestoreBaseline)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(InUseCheck)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The medians of both sides, and the ratio: of those medians, or where
// each round pairs two runs, the median of the rounds' own ratios.
struct TRatio {
  double Ours = 0;
  double Base = 0;
  bool Done = false;
  double Value = Ours / Base;
};

double Median(std::vector<double> Values) {
  std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
  return Values[Values.size() / 2];
}

// Each install flushes five files, and a flush takes what the disk has to
// give at that moment: the ratio is of medians over rounds that run both
// side by side, in turns, so that both meet the same disk.
TRatio PairedRatio(TInstallRig& Install, TBaselineRig& Baseline, TJob Job, int Rounds) {
  std::vector<double> Times[2];
  bool Done = true;
  for (int Round = 0; Round < Rounds; ++Round) {
    Prepare(Install, Job);
    Prepare(Baseline, Job);
    for (int Turn = 0; Turn < 2; ++Turn) {
      const bool Ours = (Round + Turn) % 2 == 0;
      const auto Start = std::chrono::steady_clock::now();
      Done = (Ours ? Do(Install, Job) : Do(Baseline, Job)) && Done;
      Times[Ours].push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start)
              .count());
    }
  }
  return {Median(Times[1]), Median(Times[0]), Done};
}

void PrintRatio(const std::string& Name, const TRatio& Ratio, int Rounds) {
  if (Ratio.Done)
    std::printf("%s against the same by hand, medians of %d rounds in turns: %.0f us / %.0f us = "
                "%.2f\n",
                Name.c_str(), Rounds, Ratio.Ours, Ratio.Base, Ratio.Value);
  else
    std::printf("%s: the handler did not complete\n", Name.c_str());
}

// Install in both accent modes and Restore, each with Others other files
// in the game data folder; gives the three ratios.
std::array<TRatio, 3> PrintRatios(int Others, int Rounds) {
  // Made first: the install's prefix is the one in use.
  TBaselineRig Baseline(true, Others);
  TInstallRig Install(true, Others);
  std::array<TRatio, 3> Ratios;
  const std::string Beside = " with " + std::to_string(Others) + " other files";
  for (const bool Keep : {true, false}) {
    Install.SetKeep(Keep);
    Baseline.SetKeep(Keep);
    Ratios[Keep ? 0 : 1] = PairedRatio(Install, Baseline, TJob::Install, Rounds);
    PrintRatio((Keep ? "Install/Keep" : "Install/Strip") + Beside, Ratios[Keep ? 0 : 1], Rounds);
  }
  Install.SetKeep(true);
  Baseline.SetKeep(true);
  Ratios[2] = PairedRatio(Install, Baseline, TJob::Restore, Rounds);
  PrintRatio("Restore" + Beside, Ratios[2], Rounds);
  return Ratios;
}

std::string Cell(const TRatio& Ratio) {
  char Text[64];
  if (!Ratio.Done)
    return "not done";
  std::snprintf(Text, sizeof Text, "%.2f (%.0f/%.0f us)", Ratio.Value, Ratio.Ours, Ratio.Base);
  return Text;
}

// The system calls of one install or restore, counted in a traced child.
template <class TRig> void PrintCalls(const char* Name, TJob Job, bool Keep) {
  TRig Rig(Keep);
  Prepare(Rig, Job);
  const auto Count = CountSyscalls([&] {
    if (!Do(Rig, Job))
      throw std::runtime_error("the handler did not complete");
  });
  if (Count)
    std::printf("%s: %d system calls (%s)\n", Name, Count->Total, Count->Summary().c_str());
  else
    std::printf("%s: system calls not counted (no tracing here)\n", Name);
}

void PrintInUseCalls() {
  GamePrefix Prefix;
  Prefix.PutEnglish();
  const auto Paths = InUsePaths(Prefix);
  const THostView View;
  HostPlatform().FirstInUse(Paths);
  const auto Count = CountSyscalls([&] { HostPlatform().FirstInUse(Paths); });
  int Processes = 0;
  for (const auto& Entry : fs::directory_iterator("/proc"))
    Processes +=
        Entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
  if (Count)
    std::printf("In-use check, apart from the above: %d system calls over %d processes (%s)\n",
                Count->Total, Processes, Count->Summary().c_str());
}

int CountProcesses() {
  int Processes = 0;
  for (const auto& Entry : fs::directory_iterator("/proc"))
    Processes +=
        Entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
  return Processes;
}

// Sleeping processes that bring the machine's count up to Total, for the
// object's life.
class TSleepers {
public:
  explicit TSleepers(int Total) {
    if (pipe(FWake) != 0)
      throw std::runtime_error("no pipe");
    std::fflush(nullptr);
    for (int Now = CountProcesses(); Now < Total; ++Now) {
      const pid_t Child = fork();
      if (Child == 0) {
        close(FWake[1]);
        char Byte;
        (void)!read(FWake[0], &Byte, 1); // until the bench closes its end
        _exit(0);
      }
      if (Child < 0)
        break;
      FChildren.push_back(Child);
    }
    close(FWake[0]);
  }
  ~TSleepers() {
    close(FWake[1]);
    for (const pid_t Child : FChildren)
      waitpid(Child, nullptr, 0);
  }
  TSleepers(const TSleepers&) = delete;
  TSleepers& operator=(const TSleepers&) = delete;

private:
  int FWake[2] = {-1, -1};
  std::vector<pid_t> FChildren;
};

// One process run to its end: its wall time and its CPU time (user and
// system, less swayed by a busy machine), in microseconds; negative when it
// ended otherwise than with Expected.
struct TProcessRun {
  double Wall = -1;
  double Cpu = -1;
};

TProcessRun RunProcess(const std::vector<std::string>& Arguments, int Expected = 0) {
  std::vector<char*> Argv;
  for (const std::string& Argument : Arguments)
    Argv.push_back(const_cast<char*>(Argument.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Child;
  int Status = -1;
  rusage Usage{};
  const bool Spawned = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ) == 0 &&
                       wait4(Child, &Status, 0, &Usage) == Child;
  const double Took =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
  posix_spawn_file_actions_destroy(&Actions);
  if (!Spawned || !WIFEXITED(Status) || WEXITSTATUS(Status) != Expected)
    return {};
  const auto Micro = [](const timeval& T) { return T.tv_sec * 1e6 + T.tv_usec; };
  return {Took, Micro(Usage.ru_utime) + Micro(Usage.ru_stime)};
}

// The wall and CPU ratios of runs taken in turns, ours at [1]: each round
// runs both, one right after the other, so its own ratio is what a busy
// machine sways least.
struct TProcessRatio {
  TRatio Wall;
  TRatio Cpu;
};

TRatio RoundRatio(const std::vector<double> (&Times)[2], bool Done) {
  std::vector<double> Each;
  for (std::size_t K = 0; K < Times[1].size(); ++K)
    Each.push_back(Times[1][K] / Times[0][K]);
  return {Median(Times[1]), Median(Times[0]), Done, Median(Each)};
}

TProcessRatio Ratios(const std::vector<TProcessRun> (&Runs)[2]) {
  std::vector<double> Wall[2], Cpu[2];
  bool Done = true;
  for (int Side = 0; Side < 2; ++Side)
    for (const TProcessRun& Run : Runs[Side]) {
      Done = Done && Run.Wall >= 0;
      Wall[Side].push_back(Run.Wall);
      Cpu[Side].push_back(Run.Cpu);
    }
  return {RoundRatio(Wall, Done), RoundRatio(Cpu, Done)};
}

#ifdef Q2_PROGRAM_FILE
// The program's --install or --restore process against the C process doing
// the same file work, in turns on one game; with Total processes running.
TProcessRatio ProcessRatio(TJob Job, int Total, int Rounds) {
  GamePrefix Prefix;
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  PutOthers(Prefix.Data(), 10);
  const TFiles English = Read(Prefix.Data());
  const TFiles Stored = StoredFiles();
  TempFolder State;
  setenv("XDG_STATE_HOME", State.Path().c_str(), 1);
  const std::string Data = Prefix.Data().string();
  std::vector<std::string> Ours = {Q2_PROGRAM_FILE,
                                   Job == TJob::Install ? "--install" : "--restore"};
  std::vector<std::string> ByHand = {Q2_BY_HAND_JOB, Job == TJob::Install ? "install" : "restore",
                                     Data};
  if (Job == TJob::Install)
    for (const std::size_t Size : GamePrefix::CzechSizes)
      ByHand.push_back(std::to_string(Size));
  const TSleepers Sleepers(Total);
  std::vector<TProcessRun> Runs[2];
  for (int Round = 0; Round < Rounds; ++Round)
    for (int Turn = 0; Turn < 2; ++Turn) {
      Reset(Prefix, English);
      if (Job == TJob::Restore && !InstallByHand(Prefix.Data(), Stored, true))
        throw std::runtime_error("the install before the restore did not complete");
      sync();
      const bool IsOurs = (Round + Turn) % 2 == 0;
      Runs[IsOurs].push_back(RunProcess(IsOurs ? Ours : ByHand));
    }
  unsetenv("XDG_STATE_HOME");
  return Ratios(Runs);
}

// The two programs started and ended with no file work: --version, and
// the C program's usage, which it gives with status 2.
TProcessRatio StartRatio(int Rounds) {
  std::vector<TProcessRun> Runs[2];
  for (int Round = 0; Round < Rounds; ++Round)
    for (int Turn = 0; Turn < 2; ++Turn) {
      const bool IsOurs = (Round + Turn) % 2 == 0;
      Runs[IsOurs].push_back(IsOurs ? RunProcess({Q2_PROGRAM_FILE, "--version"})
                                    : RunProcess({Q2_BY_HAND_JOB}, 2));
    }
  return Ratios(Runs);
}

void PrintProcessTable() {
  const int Rounds = 31;
  std::printf("\nThe program's process against a C process doing the same file work, the "
              "median of %d rounds' ratios, each round both in turns (10 other files); the "
              "medians of each in brackets; wall time, then CPU time:\n",
              Rounds);
  std::printf("%-24s %-28s %-28s\n", "processes on the machine", "--install", "--restore");
  for (const int Total : {350, 3000}) {
    const TProcessRatio Install = ProcessRatio(TJob::Install, Total, Rounds);
    const TProcessRatio Restore = ProcessRatio(TJob::Restore, Total, Rounds);
    const std::string Processes = std::to_string(std::max(Total, CountProcesses()));
    std::printf("%-24s %-28s %-28s\n", (Processes + ", wall").c_str(), Cell(Install.Wall).c_str(),
                Cell(Restore.Wall).c_str());
    std::printf("%-24s %-28s %-28s\n", (Processes + ", CPU").c_str(), Cell(Install.Cpu).c_str(),
                Cell(Restore.Cpu).c_str());
  }
  const TProcessRatio Start = StartRatio(Rounds);
  std::printf("Start-up and end alone, --version against the C program's usage: %s wall, %s CPU\n",
              Cell(Start.Wall).c_str(), Cell(Start.Cpu).c_str());
}
#endif

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const int Counts[] = {10, 1000, 100000};
  std::vector<std::array<TRatio, 3>> Growth;
  for (const int Others : Counts)
    Growth.push_back(PrintRatios(Others, 61));
  std::printf("\nHow the handlers grow with the game data folder, ours / by hand:\n");
  std::printf("%-12s %-26s %-26s %-26s\n", "other files", "Install/Keep", "Install/Strip",
              "Restore");
  for (std::size_t Row = 0; Row < Growth.size(); ++Row)
    std::printf("%-12d %-26s %-26s %-26s\n", Counts[Row], Cell(Growth[Row][0]).c_str(),
                Cell(Growth[Row][1]).c_str(), Cell(Growth[Row][2]).c_str());
  std::printf("\n");
  PrintCalls<TInstallRig>("Install/Keep", TJob::Install, true);
  PrintCalls<TInstallRig>("Install/Strip", TJob::Install, false);
  PrintCalls<TBaselineRig>("Install by hand", TJob::Install, true);
  PrintCalls<TInstallRig>("Restore", TJob::Restore, true);
  PrintCalls<TBaselineRig>("Restore by hand", TJob::Restore, true);
  PrintInUseCalls();
#ifdef Q2_PROGRAM_FILE
  PrintProcessTable();
#endif
  benchmark::Shutdown();
  return 0;
}
