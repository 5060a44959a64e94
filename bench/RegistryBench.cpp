// Finding the game's key in a prefix's system.reg against reading the same
// file and searching its bytes for the key's section line: on the Wine-written
// prefix of the fixtures and on a 50 MB registry with the key at its end.

#include "bench/LargeRegistry.h"
#include "bench/RatioReporter.h"
#include "host/wine/WineRegistry.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";

void Scan(benchmark::State& State, const fs::path& File) {
  for (auto _ : State) {
    std::ifstream In(File, std::ios::binary);
    const auto Key = WineRegistryFind(In, GameKey);
    if (!Key)
      State.SkipWithError("the key was not found");
    benchmark::DoNotOptimize(Key);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(File)));
}

// The same stream, read in the reader's block size, searched for the exact
// bytes of the key's section line, up to where it stands.
void RawSearch(benchmark::State& State, const fs::path& File) {
  std::vector<char> Block(64 * 1024 + GameSection.size());
  for (auto _ : State) {
    std::ifstream In(File, std::ios::binary);
    std::size_t Kept = 0;
    bool Found = false;
    while (!Found) {
      const std::streamsize Got =
          In.rdbuf()->sgetn(Block.data() + Kept, static_cast<std::streamsize>(Block.size() - Kept));
      if (Got <= 0)
        break;
      const std::size_t Size = Kept + static_cast<std::size_t>(Got);
      Found = memmem(Block.data(), Size, GameSection.data(), GameSection.size()) != nullptr;
      Kept = std::min(Size, GameSection.size() - 1);
      std::memmove(Block.data(), Block.data() + Size - Kept, Kept);
    }
    if (!Found)
      State.SkipWithError("the key was not found");
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(File)));
}

long PeakRssKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<char*> Args(argv, argv + argc);
  char Interleave[] = "--benchmark_enable_random_interleaving=true";
  Args.insert(Args.begin() + 1, Interleave);
  int Count = static_cast<int>(Args.size());
  benchmark::Initialize(&Count, Args.data());
  const fs::path Source = Fixture("wine-registry/full-prefix-wow6432.reg");
  TempFolder Folder;
  const fs::path Large = Folder / "system.reg";
  if (!WriteLargeRegistry(Source, Large, 50u << 20))
    return 1;

  // Repeated and interleaved, so that a busy machine weighs on both alike.
  for (const auto& [Name, File] : {std::pair{"fixture", Source}, std::pair{"50MB", Large}}) {
    benchmark::RegisterBenchmark(("Scan/" + std::string(Name)).c_str(), Scan, File)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(("RawSearch/" + std::string(Name)).c_str(), RawSearch, File)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
  }

  const long RssBefore = PeakRssKiB();
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatio("Scan/fixture", "RawSearch/fixture");
  Reporter.PrintRatio("Scan/50MB", "RawSearch/50MB");
  std::printf("peak RSS growth over the scans: %ld KiB (%.1f MB of registry read)\n",
              PeakRssKiB() - RssBefore, static_cast<double>(fs::file_size(Large)) / (1 << 20));
  benchmark::Shutdown();
  return 0;
}
