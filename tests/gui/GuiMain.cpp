// The tests drive real widgets, so they run inside one QApplication.

#include "gui/qt/QtFonts.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest sets the platform; listing the tests at build time runs without it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  // As the program's application object does.
  InstallQtFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
