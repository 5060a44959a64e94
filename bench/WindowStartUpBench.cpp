// The program's start-up, exec to the first idle moment after the window was
// painted, against a bare window of the same size holding one label, in the
// same run: alternating runs, medians, on the platform the environment gives
// (offscreen, or an X server). Peak memory of both is printed as well.
//
//   WindowStartUpBench <program> <baseline> [runs]

#include "tests/support/GamePrefix.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TRun {
  double Milliseconds;
  double CpuMilliseconds; // user and system: less swayed by a busy machine
  long PeakKiB;
};

// One start of Program to its first idle moment; exits the bench on failure.
TRun Start(const std::string& Program) {
  const auto Begin = std::chrono::steady_clock::now();
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_WRONLY);
    dup2(Null, STDOUT_FILENO);
    alarm(30); // a program that never goes idle
    execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int Status = 0;
  rusage Usage{};
  wait4(Child, &Status, 0, &Usage);
  const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now() - Begin;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    std::fprintf(stderr, "%s did not reach its first idle moment (status %d)\n", Program.c_str(),
                 Status);
    std::exit(1);
  }
  const auto Ms = [](const timeval& T) { return T.tv_sec * 1e3 + T.tv_usec / 1e3; };
  return {Took.count(), Ms(Usage.ru_utime) + Ms(Usage.ru_stime), Usage.ru_maxrss};
}

template <typename T> T Median(std::vector<T> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

void Compare(const char* Case, const std::string& Program, const std::string& Baseline, int Runs) {
  Start(Program); // warm the caches for both
  Start(Baseline);
  std::vector<double> Times, BaseTimes, Cpu, BaseCpu;
  std::vector<long> Peaks, BasePeaks;
  for (int K = 0; K < Runs; ++K) {
    const TRun Run = Start(Program), Base = Start(Baseline);
    Times.push_back(Run.Milliseconds);
    Cpu.push_back(Run.CpuMilliseconds);
    BaseCpu.push_back(Base.CpuMilliseconds);
    Peaks.push_back(Run.PeakKiB);
    BaseTimes.push_back(Base.Milliseconds);
    BasePeaks.push_back(Base.PeakKiB);
  }
  const double Time = Median(Times), BaseTime = Median(BaseTimes);
  const long Peak = Median(Peaks), BasePeak = Median(BasePeaks);
  std::printf("%-28s start-up %7.1f ms, bare window %7.1f ms: %.2f\n", Case, Time, BaseTime,
              Time / BaseTime);
  std::printf("%-28s CPU time %7.1f ms, bare window %7.1f ms: %.2f\n", Case, Median(Cpu),
              Median(BaseCpu), Median(Cpu) / Median(BaseCpu));
  std::printf("%-28s peak RSS %7.1f MiB, bare window %7.1f MiB: +%.1f MiB\n", Case, Peak / 1024.0,
              BasePeak / 1024.0, (Peak - BasePeak) / 1024.0);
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
  {
    GamePrefix Prefix;
    Prefix.CopySystemReg(Fixture("wine-registry/full-prefix-wow6432.reg"));
    GamePrefix::PutFiles(Prefix.DriveC() / "Hry" / "Čaba Quelmar 2" / "data" / "game",
                         GamePrefix::EnglishSizes);
    Compare("1.7 MB system.reg", Program, Baseline, Runs);
  }
  return 0;
}
