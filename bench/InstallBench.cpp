// One whole install against the same file work done directly: the five
// files written in one piece each under a temporary name and flushed, five
// renames into the backup folder, five renames into place.

#include "bench/RatioReporter.h"
#include "components/TApplication.h"
#include "installer/TForm1.h"
#include "tests/support/FaultHost.h"
#include "tests/support/GamePrefix.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Puts the English set back in place and empties the backup folder.
void Reset(const GamePrefix& Prefix, const std::vector<std::vector<std::uint8_t>>& English) {
  fs::remove_all(Prefix.Backup());
  for (std::size_t K = 0; K < English.size(); ++K)
    WriteBytes(Prefix.Data() / GamePrefix::Names[K], English[K]);
}

std::vector<std::vector<std::uint8_t>> Read(const fs::path& Folder) {
  std::vector<std::vector<std::uint8_t>> Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(ReadBytes(Folder / Name));
  return Files;
}

void Install(benchmark::State& State) {
  GamePrefix Prefix;
  TempFolder Exe;
  TFaultHost Host(Exe.Path().string() + "/");
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto English = Read(Prefix.Data());
  TForm1 Form(nullptr);
  Application().Dispatch([&] { Form.OnCreate(&Form); });
  for (auto _ : State) {
    State.PauseTiming();
    Reset(Prefix, English);
    Form.Button2->SetEnabled(true);
    State.ResumeTiming();
    Application().Dispatch([&] { Form.Button2->Click(); });
  }
  if (Form.Label5->Caption() != "CS instalována")
    State.SkipWithError("the install did not complete");
}

void Baseline(benchmark::State& State) {
  GamePrefix Prefix;
  Prefix.PutEnglish();
  const auto English = Read(Prefix.Data());
  TForm1 Form(nullptr); // only for the stored files
  std::vector<std::vector<std::uint8_t>> Stored;
  for (int K = 0; K < 5; ++K) {
    TMemoryStream* Data = Form.BinList1->Items()->ItemAt(K)->ItemData();
    const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
    Stored.emplace_back(Bytes + 4, Bytes + Data->Size());
  }
  for (auto _ : State) {
    State.PauseTiming();
    Reset(Prefix, English);
    State.ResumeTiming();
    for (std::size_t K = 0; K < 5; ++K) {
      const fs::path New = Prefix.Data() / (std::string(GamePrefix::Names[K]) + ".new");
      const int Fd = open(New.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (Fd < 0 || write(Fd, Stored[K].data(), Stored[K].size()) < 0 || fsync(Fd) != 0)
        State.SkipWithError("cannot write");
      close(Fd);
    }
    fs::create_directory(Prefix.Backup());
    for (std::size_t K = 0; K < 5; ++K)
      fs::rename(Prefix.Data() / GamePrefix::Names[K], Prefix.Backup() / GamePrefix::Names[K]);
    for (std::size_t K = 0; K < 5; ++K)
      fs::rename(Prefix.Data() / (std::string(GamePrefix::Names[K]) + ".new"),
                 Prefix.Data() / GamePrefix::Names[K]);
  }
}

BENCHMARK(Install)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Baseline)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatio("Install", "Baseline");
  benchmark::Shutdown();
  return 0;
}
