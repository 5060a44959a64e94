#pragma once

// What every run does around the window or the command-line action: the
// log, the prefix and game folder given, the start-up, the final status.

#include "installer/CommandLine.h"
#include "installer/TForm1.h"

#include <functional>
#include <string>

// Where an action's output goes: the text the user reads, and what failed.
struct TConsole {
  std::function<void(const std::string& Text)> Out;
  std::function<void(const std::string& Text)> Err;
  // Why some of the text for Out did not reach it; empty while all did.
  std::function<std::string()> OutError;
};

// Opens the log and applies --prefix and --game-dir.
void PrepareRun(TForm1& Form, const TCommandLine& Line);
// After PrepareRun: logs the errors the error box shows, and runs the
// start-up; the window is not shown yet.
void StartRun(TForm1& Form);
// Logs the state the run ends in and its exit status.
void FinishRun(TForm1& Form, int ExitStatus);

// Runs an action without the window, through the same handlers as the
// buttons, and gives the exit code; output that could not all be written
// fails the run.
int RunAction(const TCommandLine& Line, TConsole& Console);

// The line that says the window cannot open, and why, for a run that asked for it.
std::string NoWindowMessage(const std::string& Why);

// The program's version, as the build sets it.
const char* ProgramVersion();
