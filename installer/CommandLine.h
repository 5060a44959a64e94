#pragma once

// The program's command line, read as GNU programs read theirs. Without an
// action the window opens; the actions run the window's handlers without it.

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
  ExitUsage = 2,       // unknown or repeated option, or a missing value
  ExitNoGame = 3,      // no game folder: none in the registry, or it holds no data\game folder
  ExitNotOffered = 4,  // the window would not offer the action for these files; nothing changed
  ExitRefused = 4,     // offered, it refused for a rule (a case twin, a link ...); nothing changed
  ExitCannotWrite = 5, // --install-desktop-entry could not write its files
  ExitFolderBusy = 6,  // another copy of the program is working on the game; nothing changed
  ExitNoDisplay = 7,   // the window was asked for and there is no display to show it on
};

// Arguments without the program's name. The help and the version win
// wherever they stand, the first given of the two; an unknown or repeated
// option of the program's own kind ("--" and a name) is wrong. Other
// arguments (words, Qt's "-reverse") are ignored unless an action is given;
// then they are wrong. SlashHelp: "/?" asks for the help too, as Windows
// programs take it.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments, bool SlashHelp = false);

// The usage text, ending in a line break.
std::string CommandUsage(const std::string& Program);
// What --help prints: a line saying what the program is for, then the usage.
std::string CommandHelp(const std::string& Program);
// The action and options a run was given, as they are written ("--install --no-accents").
std::string CommandWords(const TCommandLine& Line);
