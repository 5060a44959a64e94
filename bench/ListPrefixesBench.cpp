// The command line's account of the prefixes against cat reading the same
// system.reg files, and against --status on the same home, in the same run:
// alternating runs, medians, in two homes of different sizes. Each prefix
// holds the Wine-written registry of the fixtures (about 1.7 MB), the game's
// key only in the last one found.
//
//   ListPrefixesBench <program> [prefixes] [runs]

#include "bench/ProcessRuns.h"
#include "bench/SteamHome.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TSizeRun {
  int Prefixes;
  double Bytes;
  std::vector<TRun> Medians; // --list-prefixes, cat, --status
};

TSizeRun Measure(const std::string& Program, const std::string& Registry, int Count, int Runs) {
  TFakeHome Home;
  LaySteamPrefixes(Home, Count, Registry);
  std::vector<std::string> Cat = {"cat"};
  double Bytes = 0;
  for (const auto& Entry : fs::recursive_directory_iterator(Home.Home()))
    if (Entry.path().filename() == "system.reg") {
      Cat.push_back(Entry.path().string());
      Bytes += static_cast<double>(Entry.file_size());
    }
  return {Count, Bytes,
          CompareRuns({{Program, "--list-prefixes"}, Cat, {Program, "--status"}}, Runs).Medians};
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ListPrefixesBench <program> [prefixes] [runs]\n");
    return 2;
  }
  const std::string Program = fs::absolute(argv[1]);
  const int Count = argc > 2 ? std::max(2, std::atoi(argv[2])) : 300;
  const int Runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 12;
  const fs::path Source = Fixture("wine-registry/full-prefix-wow6432.reg");
  std::ifstream In(Source, std::ios::binary);
  const std::string Registry(std::istreambuf_iterator<char>(In), {});
  if (Registry.empty()) {
    std::fprintf(stderr, "ListPrefixesBench: the fixture %s is missing or empty\n", Source.c_str());
    return 1;
  }
  // Two homes: the totals, and what each further prefix costs, which the
  // program's own start (its libraries) does not weigh on.
  std::printf("== --list-prefixes against cat of the same system.reg files, %d runs each\n", Runs);
  std::printf("%9s %9s %16s %9s %11s %8s\n", "prefixes", "MB", "--list-prefixes", "cat", "--status",
              "ratio");
  std::vector<TSizeRun> Sizes;
  for (const int Prefixes : {Count / 3, Count}) {
    Sizes.push_back(Measure(Program, Registry, Prefixes, Runs));
    const TSizeRun& Size = Sizes.back();
    std::printf("%9d %9.1f %13.1f ms %6.1f ms %8.1f ms %8.2f\n", Size.Prefixes,
                Size.Bytes / (1 << 20), Size.Medians[0].Milliseconds, Size.Medians[1].Milliseconds,
                Size.Medians[2].Milliseconds,
                Size.Medians[0].Milliseconds / Size.Medians[1].Milliseconds);
  }
  const auto Growth = [&](std::size_t Which) {
    return (Sizes[1].Medians[Which].Milliseconds - Sizes[0].Medians[Which].Milliseconds) /
           (Sizes[1].Prefixes - Sizes[0].Prefixes);
  };
  std::printf("--list-prefixes / cat: %.2f\n",
              Sizes[1].Medians[0].Milliseconds / Sizes[1].Medians[1].Milliseconds);
  std::printf("per further prefix: --list-prefixes %.3f ms, cat %.3f ms, --status %.3f ms\n",
              Growth(0), Growth(1), Growth(2));
  std::printf("per further prefix, --list-prefixes / cat: %.2f\n", Growth(0) / Growth(1));
  std::printf("--list-prefixes / --status: %.2f\n",
              Sizes[1].Medians[0].Milliseconds / Sizes[1].Medians[2].Milliseconds);
  return 0;
}
