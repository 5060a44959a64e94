// The program's start-up, exec to the first idle moment after the window was
// painted, against a bare window of the same size holding one label, in the
// same run: alternating runs, the median of their ratios round by round, on
// the platform the environment gives (offscreen, or an X server). Peak
// memory of both is printed as well.
//
//   WindowStartUpBench <program> <baseline> [runs]

#include "bench/ProcessRuns.h"
#include "bench/SteamHome.h"
#include "tests/support/GamePrefix.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the median of the start-up's ratios to the bare window's, round by round.
double Compare(const char* Case, const std::string& Program, const std::string& Baseline,
               int Runs) {
  const TCompared Compared = CompareRuns({{Program}, {Baseline}}, Runs);
  const TRun& Run = Compared.Medians[0];
  const TRun& Base = Compared.Medians[1];
  const double Ratio = Compared.Ratio(0, 1);
  std::printf("%-28s start-up %7.1f ms, bare window %7.1f ms: %.2f\n", Case, Run.Milliseconds,
              Base.Milliseconds, Ratio);
  std::printf("%-28s CPU time %7.1f ms, bare window %7.1f ms: %.2f\n", Case, Run.CpuMilliseconds,
              Base.CpuMilliseconds, Run.CpuMilliseconds / Base.CpuMilliseconds);
  std::printf("%-28s peak RSS %7.1f MiB, bare window %7.1f MiB: +%.1f MiB\n", Case,
              Run.PeakKiB / 1024.0, Base.PeakKiB / 1024.0, (Run.PeakKiB - Base.PeakKiB) / 1024.0);
  return Ratio;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: WindowStartUpBench <program> <baseline> [runs]\n");
    return 2;
  }
  const std::string Program = fs::absolute(argv[1]), Baseline = fs::absolute(argv[2]);
  const int Runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
  setenv("QUELMAR2CZ_QUIT_WHEN_IDLE", "1", 1);
  TempFolder Runtime; // Qt wants one, private to the user
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    fs::permissions(Runtime.Path(), fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", Runtime.Path().c_str(), 1);
  }
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  std::printf("== start-up on %s, %d runs each\n", Platform ? Platform : "the X server", Runs);
  {
    GamePrefix Prefix; // WINEPREFIX for the children too
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    Compare("game key only", Program, Baseline, Runs);
  }
  if (const fs::path Registry = Fixture("wine-registry/full-prefix-wow6432.reg");
      !fs::is_regular_file(Registry)) {
    std::fprintf(stderr, "the fixture %s is missing: no start-up on it\n", Registry.c_str());
  } else {
    GamePrefix Prefix;
    Prefix.CopySystemReg(Registry);
    GamePrefix::PutFiles(Prefix.DriveC() / "Hry" / "Čaba Quelmar 2" / "data" / "game",
                         GamePrefix::EnglishSizes);
    Compare("1.7 MB system.reg", Program, Baseline, Runs);
  }
  // Launchers' prefixes in the home, the game in the last one found: what
  // the search costs as the home grows.
  std::vector<std::pair<int, double>> Growth;
  for (const int Count : {1, 100, 500, 2000}) {
    TFakeHome Home;
    LaySteamPrefixes(Home, Count);
    const std::string Case = std::to_string(Count) + " Steam prefixes";
    Growth.emplace_back(Count, Compare(Case.c_str(), Program, Baseline, Runs));
  }
  {
    // Named, the prefix is the only one looked at, however many the home holds.
    TFakeHome Home;
    const fs::path Game = LaySteamPrefixes(Home, 500);
    setenv("WINEPREFIX", Game.c_str(), 1);
    Growth.emplace_back(-500, Compare("WINEPREFIX, 500 in the home", Program, Baseline, Runs));
  }
  std::printf("== growth: prefixes in the home, start-up over the bare window\n");
  for (const auto& [Count, Ratio] : Growth)
    std::printf("%6d%s %6.2f\n", Count < 0 ? -Count : Count, Count < 0 ? " (WINEPREFIX)" : "",
                Ratio);
  return 0;
}
