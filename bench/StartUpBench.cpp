// The start-up in a home with a dozen prefixes of 10 MB registries each,
// the game in one of them, against the same start-up with WINEPREFIX naming
// that prefix.

#include "bench/LargeRegistry.h"
#include "bench/RatioReporter.h"
#include "components/TApplication.h"
#include "host/Host.h"
#include "installer/TForm1.h"
#include "tests/support/FakeHome.h"
#include "tests/support/GamePrefix.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t RegistrySize = 10u << 20;

// Launchers' prefixes, the game's in Lutris after Wine's own and ten of
// Steam's, one bottle after it; gives the game's prefix, nothing when the
// fixture is missing.
std::optional<fs::path> LayHome(const TFakeHome& Home, const fs::path& Fixture) {
  bool Written = true;
  const auto Prefix = [&](const fs::path& Folder, bool WithGame) {
    TFakeHome::MakePrefix(Folder);
    Written = Written && WriteLargeRegistry(Fixture, Folder / "system.reg", RegistrySize, WithGame);
  };
  Prefix(Home.Home() / ".wine", false);
  for (int Id = 1; Id <= 10; ++Id)
    Prefix(Home.Home() / ".local/share/Steam/steamapps/compatdata" / std::to_string(Id) / "pfx",
           false);
  Home.PutLauncherFile("quelmar-2-1712345678.yml",
                       Home.Home() / ".config/lutris/games/quelmar-2-1712345678.yml");
  const fs::path Game = Home.Home() / "Games/quelmar-2";
  Prefix(Game, true);
  GamePrefix::PutFiles(Game / "drive_c/Hry/Čaba Quelmar 2/data/game", GamePrefix::EnglishSizes);
  const fs::path Bottle = Home.Home() / ".local/share/bottles/bottles/Other";
  Prefix(Bottle, false);
  Home.PutLauncherFile("bottle.yml", Bottle / "bottle.yml");
  if (!Written)
    return std::nullopt;
  return Game;
}

void StartUp(benchmark::State& State, const TFakeHome* Home, const fs::path* WinePrefix) {
  if (WinePrefix)
    setenv("WINEPREFIX", WinePrefix->c_str(), 1);
  for (auto _ : State) {
    HostUsePrefix("");
    TForm1 Form(nullptr);
    Application().Dispatch([&] { Form.OnCreate(&Form); });
    if (Form.Label6->Caption() != "Inst:EN")
      State.SkipWithError("the start-up did not find the game");
  }
  unsetenv("WINEPREFIX");
  benchmark::DoNotOptimize(Home);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TFakeHome Home;
  const auto Game = LayHome(Home, Fixture("wine-registry/full-prefix-wow6432.reg"));
  if (!Game)
    return 1;
  benchmark::RegisterBenchmark("StartUp/discovering", StartUp, &Home, nullptr)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartUp/WINEPREFIX", StartUp, &Home, &*Game)
      ->Unit(benchmark::kMillisecond);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatio("StartUp/discovering", "StartUp/WINEPREFIX");
  benchmark::Shutdown();
  return 0;
}
