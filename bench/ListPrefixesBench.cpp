// The command line's account of the prefixes against cat reading the same
// system.reg files, and against --status on the same home, in the same run:
// alternating runs, medians. Each prefix holds the Wine-written registry of
// the fixtures (about 1.7 MB), the game's key only in the last one found.
//
//   ListPrefixesBench <program> [prefixes] [runs]

#include "bench/ProcessRuns.h"
#include "bench/SteamHome.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ListPrefixesBench <program> [prefixes] [runs]\n");
    return 2;
  }
  const std::string Program = fs::absolute(argv[1]);
  const int Count = argc > 2 ? std::max(2, std::atoi(argv[2])) : 100;
  const int Runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 12;
  const fs::path Source = Fixture("wine-registry/full-prefix-wow6432.reg");
  std::ifstream In(Source, std::ios::binary);
  const std::string Registry(std::istreambuf_iterator<char>(In), {});
  if (Registry.empty()) {
    std::fprintf(stderr, "ListPrefixesBench: the fixture %s is missing or empty\n",
                 Source.c_str());
    return 1;
  }
  TFakeHome Home;
  LaySteamPrefixes(Home, Count, Registry);
  std::vector<std::string> Cat = {"cat"};
  std::uintmax_t Bytes = 0;
  for (const auto& Entry : fs::recursive_directory_iterator(Home.Home()))
    if (Entry.path().filename() == "system.reg") {
      Cat.push_back(Entry.path().string());
      Bytes += Entry.file_size();
    }
  std::printf("== %d prefixes, %zu system.reg files of %.1f MB in all, %d runs each\n", Count,
              Cat.size() - 1, static_cast<double>(Bytes) / (1 << 20), Runs);
  const std::vector<TRun> Medians =
      CompareRuns({{Program, "--list-prefixes"}, Cat, {Program, "--status"}}, Runs);
  std::printf("--list-prefixes %8.1f ms, cat %8.1f ms, --status %8.1f ms\n",
              Medians[0].Milliseconds, Medians[1].Milliseconds, Medians[2].Milliseconds);
  std::printf("--list-prefixes / cat: %.2f\n", Medians[0].Milliseconds / Medians[1].Milliseconds);
  std::printf("--list-prefixes / --status: %.2f\n",
              Medians[0].Milliseconds / Medians[2].Milliseconds);
  return 0;
}
