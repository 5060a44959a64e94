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
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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

// A game with the English files and a window started on it, its in-use
// check left out.
struct TInstallRig {
  GamePrefix Prefix;
  TempFolder Exe;
  TFaultHost Host{Exe.Path().string() + "/"};
  TFiles English;
  TForm1 Form{nullptr};

  explicit TInstallRig(bool Keep) {
    Host.FailKind(THostCall::FirstInUse);
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    English = Read(Prefix.Data());
    Application().Dispatch([&] { Form.OnCreate(&Form); });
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
  TFiles Stored;
  bool Keep;

  explicit TBaselineRig(bool KeepDiacritics) : Keep(KeepDiacritics) {
    Prefix.PutEnglish();
    English = Read(Prefix.Data());
    TForm1 Form(nullptr); // only for the stored files
    for (int K = 0; K < 5; ++K) {
      TMemoryStream* Data = Form.BinList1->Items()->ItemAt(K)->ItemData();
      const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
      Stored.emplace_back(Bytes + Data->Size() - GamePrefix::CzechSizes[K], Bytes + Data->Size());
    }
  }
  void Reset() { ::Reset(Prefix, English); }
  bool Install() {
    const fs::path Data = Prefix.Data();
    const fs::path Backup = Prefix.Backup();
    struct stat Info;
    for (const char* Name : GamePrefix::Names)
      if (stat((Data / Name).c_str(), &Info) != 0)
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

// Each install flushes five files, and a flush takes what the disk has to
// give at that moment: the ratio is of medians over rounds that run both
// side by side, in turns, so that both meet the same disk.
void PrintPairedRatio(const char* Name, TJob Job, bool Keep, int Rounds) {
  // Made first: the install's prefix is the one in use.
  TBaselineRig Baseline(Keep);
  TInstallRig Install(Keep);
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
  const auto Median = [](std::vector<double>& Values) {
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
  };
  const double Ours = Median(Times[1]);
  const double Base = Median(Times[0]);
  if (Done)
    std::printf("%s against the same by hand, medians of %d rounds in turns: %.0f us / %.0f us = "
                "%.2f\n",
                Name, Rounds, Ours, Base, Ours / Base);
  else
    std::printf("%s: the handler did not complete\n", Name);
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
  const auto Count = CountSyscalls([&] { HostPlatform().FirstInUse(Paths); });
  int Processes = 0;
  for (const auto& Entry : fs::directory_iterator("/proc"))
    Processes +=
        Entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
  if (Count)
    std::printf("In-use check, apart from the above: %d system calls over %d processes (%s)\n",
                Count->Total, Processes, Count->Summary().c_str());
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintPairedRatio("Install/Keep", TJob::Install, true, 61);
  PrintPairedRatio("Install/Strip", TJob::Install, false, 61);
  PrintPairedRatio("Restore", TJob::Restore, true, 61);
  PrintCalls<TInstallRig>("Install/Keep", TJob::Install, true);
  PrintCalls<TInstallRig>("Install/Strip", TJob::Install, false);
  PrintCalls<TBaselineRig>("Install by hand", TJob::Install, true);
  PrintCalls<TInstallRig>("Restore", TJob::Restore, true);
  PrintCalls<TBaselineRig>("Restore by hand", TJob::Restore, true);
  PrintInUseCalls();
  benchmark::Shutdown();
  return 0;
}
