#pragma once

// The program's command line. Without an action the window opens; the
// actions run the window's handlers without it.

#include <string>
#include <vector>

enum class TCommandAction {
  Window, // none given: the window opens
  Status,
  Install,
  Restore,
  ListPrefixes,
  InstallDesktopEntry,
  Help,
  Version,
  Usage, // the command line is wrong: print the usage, exit with ExitUsage
};

struct TCommandLine {
  TCommandAction Action = TCommandAction::Window;
  bool NoAccents = false;
  std::string Prefix;  // empty: the one the host picks
  std::string GameDir; // empty: the registry's
  std::string Problem; // why Action is Usage
};

// The exit codes, one per kind of outcome.
enum TExitCode : int {
  ExitDone = 0,        // done: --install and --restore did all they were asked
  ExitFailed = 1,      // the action ran and failed (a call failed; files left as shown)
  ExitUsage = 2,       // unknown option or missing value
  ExitNoGame = 3,      // no game folder: none in the registry, or it holds no data\game folder
  ExitNotOffered = 4,  // the window would not offer the action for these files; nothing changed
  ExitRefused = 4,     // offered, it refused for a rule (a case twin, a link ...); nothing changed
  ExitCannotWrite = 5, // --install-desktop-entry could not write its files
  ExitFolderBusy = 6,  // another copy of the program is working on the game; nothing changed
};

// Arguments without the program's name. Arguments that are not the
// program's own are ignored unless an action is given; then they are wrong.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

// The usage text, ending in a line break.
std::string CommandUsage(const std::string& Program);
