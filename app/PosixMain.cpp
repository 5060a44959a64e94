// The program entry on Linux: an action from the command line without the
// window, else the window from the library that carries it (beside the
// program, else the copy inside it), so that a run from the command line
// never loads Qt.

#include "app/EmbeddedWindowLibrary.h"
#include "app/ProgramRun.h"
#include "app/QtWindowEntry.h"
#include "components/TApplication.h"
#include "host/posix/PosixLibrary.h"

#include <cerrno>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  Application().Title = TApplication::TitleFromExeName(argc > 0 ? argv[0] : "");
  if (Line.Action == TCommandAction::Window) {
    std::string Why;
    if (const std::optional<int> Result = RunLibraryEntry(
            Q2_QT_WINDOW_LIBRARY, EmbeddedWindowLibrary(), Q2_QT_WINDOW_ENTRY, argc, argv, Why))
      return *Result;
    std::cerr << NoWindowMessage(Why) << std::flush;
    return ExitNoDisplay;
  }
  std::string OutError;
  TConsole Console{[&OutError](const std::string& Text) {
                     std::cout << Text << std::flush;
                     if (!std::cout && OutError.empty())
                       OutError = std::strerror(errno);
                   },
                   [](const std::string& Text) { std::cerr << Text << std::flush; },
                   [&OutError] { return OutError; }};
  return RunAction(Line, Console);
}
