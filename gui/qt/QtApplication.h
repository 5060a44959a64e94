#pragma once

#include <QApplication>
#include <functional>
#include <string>

// The application object. The command line is the program's own: Qt sees
// only the program's name, so its options (-reverse, -style, -platform)
// never act. The platform still follows QT_QPA_PLATFORM.
class TQtApplication {
public:
  // Should Qt find no platform it can start, where it would abort the
  // process, NoPlatform runs instead with what Qt said first, and the
  // process ends with its result. What Qt says meanwhile is held back until
  // the start is known to have worked.
  TQtApplication(int Argc, char** Argv,
                 std::function<int(const std::string& Said)> NoPlatform = nullptr);
  TQtApplication(const TQtApplication&) = delete;
  TQtApplication& operator=(const TQtApplication&) = delete;

  int Exec() { return FApp.exec(); }

private:
  // Watches Qt's messages while the application object is made.
  struct TStartWatch {
    explicit TStartWatch(std::function<int(const std::string&)> NoPlatform);
  };

  // QApplication keeps these for its whole life.
  int FArgc = 1;
  std::string FProgram;
  char* FArgv[2];
  TStartWatch FWatch;
  QApplication FApp;
};
