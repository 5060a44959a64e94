#include "installer/CommandLine.h"

#include <algorithm>
#include <utility>

namespace {

struct TActionName {
  const char* Name;
  TCommandAction Action;
};

const TActionName Actions[] = {
    {"--status", TCommandAction::Status},
    {"--install", TCommandAction::Install},
    {"--restore", TCommandAction::Restore},
    {"--list-prefixes", TCommandAction::ListPrefixes},
    {"--install-desktop-entry", TCommandAction::InstallDesktopEntry},
    {"--help", TCommandAction::Help},
    {"--version", TCommandAction::Version},
};

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  TCommandLine Line;
  std::string Unknown;
  std::string Problem;
  const auto Wrong = [&](std::string Why) {
    if (Problem.empty())
      Problem = std::move(Why);
  };
  for (std::size_t K = 0; K < Arguments.size(); ++K) {
    std::string Name = Arguments[K];
    std::string Value;
    bool HasValue = false;
    if (const std::size_t Equals = Name.find('=');
        Name.rfind("--", 0) == 0 && Equals != Name.npos) {
      Value = Name.substr(Equals + 1);
      Name.resize(Equals);
      HasValue = true;
    }
    const auto Action = std::find_if(std::begin(Actions), std::end(Actions),
                                     [&](const TActionName& A) { return Name == A.Name; });
    if (Action != std::end(Actions) && !HasValue) {
      if (Line.Action != TCommandAction::Window && Line.Action != Action->Action)
        Wrong("only one action at a time");
      Line.Action = Action->Action;
    } else if (Name == "--prefix" || Name == "--game-dir") {
      // "--prefix --status" lacks its folder rather than naming one "--status".
      if (!HasValue && K + 1 < Arguments.size() && Arguments[K + 1].rfind("--", 0) != 0) {
        Value = Arguments[++K];
        HasValue = true;
      }
      if (!HasValue || Value.empty())
        Wrong(Name + " needs a folder");
      (Name == "--prefix" ? Line.Prefix : Line.GameDir) = Value;
    } else if (Name == "--no-accents" && !HasValue) {
      Line.NoAccents = true;
    } else if (Unknown.empty()) {
      Unknown = Arguments[K];
    }
  }
  if (Line.NoAccents && Line.Action != TCommandAction::Install)
    Wrong("--no-accents goes with --install");
  if (!Unknown.empty() && Line.Action != TCommandAction::Window)
    Wrong("unknown option " + Unknown);
  if (!Problem.empty()) {
    Line.Action = TCommandAction::Usage;
    Line.Problem = Problem;
  }
  return Line;
}

std::string CommandUsage(const std::string& Program) {
  return "Usage: " + Program +
         " [ACTION] [OPTION...]\n"
         "Without an action the window opens.\n"
         "\n"
         "Actions:\n"
         "  --status                  print the game folder found, its files and their state\n"
         "  --install [--no-accents]  install the Czech files (--no-accents: without accents)\n"
         "  --restore                 put the English files back\n"
         "  --list-prefixes           list the Wine prefixes found, which hold the game (Linux)\n"
         "  --install-desktop-entry   add the menu entry and icon for this user (Linux tarball)\n"
         "  --help                    print this text\n"
         "  --version                 print the version\n"
         "\n"
         "Options:\n"
         "  --prefix DIR              use the Wine prefix DIR (Linux)\n"
         "  --game-dir DIR            use the game folder DIR (the one holding data/game),\n"
         "                            not the registry's\n"
         "\n"
         "Exit status: 0 done, 1 the action failed, 2 wrong command line, 3 no game folder,\n"
         "4 the action is not offered for the files found, or it refused for the reason it\n"
         "prints (nothing changed),\n"
         "5 the menu entry could not be written, 6 another copy of the program is working\n"
         "on the game (nothing changed).\n";
}
