// Opening the folder panel in the real window (Qt, offscreen), the start-up
// done, in a home of many Steam prefixes against a home of one: alternating
// runs, medians. What the panel's drive list costs as the home grows.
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
#include <vector>

namespace fs = std::filesystem;

namespace {

// One opening of the panel on a window started in Home, in milliseconds.
double OpenPanel(const TFakeHome& Home) {
  setenv("HOME", Home.Home().c_str(), 1);
  HostUsePrefix("");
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

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
  const int Sizes[] = {1, 100, 500};
  std::vector<std::unique_ptr<TFakeHome>> Homes;
  for (const int Count : Sizes) {
    Homes.push_back(std::make_unique<TFakeHome>());
    LaySteamPrefixes(*Homes.back(), Count);
  }
  std::vector<std::vector<double>> Times(Homes.size());
  for (auto& Home : Homes)
    OpenPanel(*Home); // warm the caches
  for (int K = 0; K < Runs; ++K)
    for (std::size_t H = 0; H < Homes.size(); ++H)
      Times[H].push_back(OpenPanel(*Homes[H]));
  std::printf("== opening the folder panel, %d runs each\n%10s %10s %8s\n", Runs, "prefixes", "ms",
              "ratio");
  const double Base = Median(Times[0]);
  for (std::size_t H = 0; H < Homes.size(); ++H)
    std::printf("%10d %10.2f %8.2f\n", Sizes[H], Median(Times[H]), Median(Times[H]) / Base);
  std::printf("panel with %d prefixes / with %d: %.2f\n", Sizes[2], Sizes[0],
              Median(Times[2]) / Base);
  HostUsePrefix("");
  return 0;
}
