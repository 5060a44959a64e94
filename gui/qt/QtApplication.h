#pragma once

#include <QApplication>
#include <string>

// The application object. The command line is the program's own: Qt sees
// only the program's name, so its options (-reverse, -style, -platform)
// never act. The platform still follows QT_QPA_PLATFORM.
class TQtApplication {
public:
  TQtApplication(int Argc, char** Argv);
  TQtApplication(const TQtApplication&) = delete;
  TQtApplication& operator=(const TQtApplication&) = delete;

  int Exec() { return FApp.exec(); }

private:
  // QApplication keeps these for its whole life.
  int FArgc = 1;
  std::string FProgram;
  char* FArgv[2];
  QApplication FApp;
};
