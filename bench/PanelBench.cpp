// The first opening of the folder panel in the real window (Qt, on the
// platform the environment gives), the start-up done, in a home of many
// Steam prefixes against a home of one: each run a process of its own, as
// a player's is, alternating, medians. What the panel's drive list costs as
// the home grows.
//
//   PanelBench [runs]

#include "bench/SteamHome.h"
#include "components/TApplication.h"
#include "gui/qt/TQtForm.h"
#include "installer/TForm1.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One opening of the panel on a window started in Home, in milliseconds.
double OpenPanel(int argc, char** argv, const TFakeHome& Home) {
  setenv("HOME", Home.Home().c_str(), 1);
  QApplication App(argc, argv);
  auto Form = std::make_unique<TForm1>(nullptr);
  auto Window = std::make_unique<TQtForm>(*Form);
  Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  Window->ShowFirst();
  QApplication::processEvents();
  if (Form->Label6->Caption() != "Inst:EN") {
    std::fprintf(stderr, "PanelBench: the start-up did not find the game\n");
    std::exit(1);
  }
  auto* Button = Window->findChild<QPushButton*>("Button3");
  const auto Begin = std::chrono::steady_clock::now();
  Button->click();
  QApplication::processEvents();
  const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now() - Begin;
  if (!Form->GroupBox1->Visible()) {
    std::fprintf(stderr, "PanelBench: the panel did not open\n");
    std::exit(1);
  }
  return Took.count();
}

// OpenPanel in a child process of its own.
double OpenPanelAlone(int argc, char** argv, const TFakeHome& Home) {
  int Pipe[2];
  if (pipe(Pipe) != 0)
    std::exit(1);
  const pid_t Child = fork();
  if (Child == 0) {
    const double Took = OpenPanel(argc, argv, Home);
    _exit(write(Pipe[1], &Took, sizeof Took) == sizeof Took ? 0 : 1);
  }
  close(Pipe[1]);
  double Took = 0;
  const bool Got = read(Pipe[0], &Took, sizeof Took) == sizeof Took;
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (!Got || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    std::exit(1);
  return Took;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  TempFolder Runtime; // Qt wants one, private to the user
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    fs::permissions(Runtime.Path(), fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", Runtime.Path().c_str(), 1);
  }
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
  const int Sizes[] = {1, 100, 500};
  std::vector<std::unique_ptr<TFakeHome>> Homes;
  for (const int Count : Sizes) {
    Homes.push_back(std::make_unique<TFakeHome>());
    LaySteamPrefixes(*Homes.back(), Count);
  }
  std::vector<std::vector<double>> Times(Homes.size());
  for (auto& Home : Homes)
    OpenPanelAlone(argc, argv, *Home); // warm the caches
  for (int K = 0; K < Runs; ++K)
    for (std::size_t H = 0; H < Homes.size(); ++H)
      Times[H].push_back(OpenPanelAlone(argc, argv, *Homes[H]));
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  std::printf("== opening the folder panel on %s, %d runs each\n%10s %10s %8s\n",
              Platform ? Platform : "the X server", Runs, "prefixes", "ms", "ratio");
  const double Base = Median(Times[0]);
  for (std::size_t H = 0; H < Homes.size(); ++H)
    std::printf("%10d %10.2f %8.2f\n", Sizes[H], Median(Times[H]), Median(Times[H]) / Base);
  std::printf("panel with %d prefixes / with %d: %.2f\n", Sizes[2], Sizes[0],
              Median(Times[2]) / Base);
  return 0;
}
