#pragma once

// Timing whole programs: one start of a program with its arguments to its
// end, and the median of several, for benchmarks that compare a program
// with a baseline program in the same run.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TRun {
  double Milliseconds;
  double CpuMilliseconds; // user and system: less swayed by a busy machine
  long PeakKiB;
};

// One start of Args[0] with the rest as its arguments, its output dropped;
// exits the bench when it does not end with status 0.
inline TRun StartProgram(const std::vector<std::string>& Args) {
  const auto Begin = std::chrono::steady_clock::now();
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_WRONLY);
    dup2(Null, STDOUT_FILENO);
    alarm(30); // a program that never ends
    std::vector<char*> Argv;
    for (const std::string& Arg : Args)
      Argv.push_back(const_cast<char*>(Arg.c_str()));
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  int Status = 0;
  rusage Usage{};
  wait4(Child, &Status, 0, &Usage);
  const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now() - Begin;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    std::fprintf(stderr, "%s did not end well (status %d)\n", Args[0].c_str(), Status);
    std::exit(1);
  }
  const auto Ms = [](const timeval& T) { return T.tv_sec * 1e3 + T.tv_usec / 1e3; };
  return {Took.count(), Ms(Usage.ru_utime) + Ms(Usage.ru_stime), Usage.ru_maxrss};
}

template <typename T> T Median(std::vector<T> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// Runs rounds of one start of each of Programs, after one start each to
// warm the caches: the medians of each, and the median of each round's own
// ratio of two of them, which a machine that slows and speeds over the run
// sways less than the ratio of the medians. Each round starts with another
// program, so that none always comes after the same one.
struct TCompared {
  std::vector<TRun> Medians;
  std::vector<std::vector<TRun>> Rounds; // per program, in round order

  double Ratio(std::size_t Of, std::size_t Over) const {
    std::vector<double> Each;
    for (std::size_t K = 0; K < Rounds[Of].size(); ++K)
      Each.push_back(Rounds[Of][K].Milliseconds / Rounds[Over][K].Milliseconds);
    return Median(Each);
  }
};

inline TCompared CompareRuns(const std::vector<std::vector<std::string>>& Programs, int Runs) {
  for (const auto& Program : Programs)
    StartProgram(Program);
  TCompared Compared;
  Compared.Rounds.resize(Programs.size());
  for (int K = 0; K < Runs; ++K)
    for (std::size_t Turn = 0; Turn < Programs.size(); ++Turn) {
      const std::size_t P = (Turn + static_cast<std::size_t>(K)) % Programs.size();
      Compared.Rounds[P].push_back(StartProgram(Programs[P]));
    }
  for (const auto& Of : Compared.Rounds) {
    std::vector<double> Times, Cpu;
    std::vector<long> Peaks;
    for (const TRun& Run : Of) {
      Times.push_back(Run.Milliseconds);
      Cpu.push_back(Run.CpuMilliseconds);
      Peaks.push_back(Run.PeakKiB);
    }
    Compared.Medians.push_back({Median(Times), Median(Cpu), Median(Peaks)});
  }
  return Compared;
}
