/*
 * Turns the argument list into one TCommandLine and writes the texts that go with it.
 * ParseCommandLine walks the arguments twice: first for a help or version request, which returns
 * at once, then for everything else, where a problem turns the action into Usage. Both walks ask
 * IsFolderValue, so they agree on which argument is a folder. The Actions table is read both ways,
 * from name to action when parsing and from action to name in CommandWords.
 */
#include "installer/CommandLine.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

struct TActionName {
  const char* Name;
  TCommandAction Action;
};

// One name for each action: CommandWords looks the name up by action and takes the first match.
const TActionName Actions[] = {
    {"--status", TCommandAction::Status},
    {"--install", TCommandAction::Install},
    {"--restore", TCommandAction::Restore},
    {"--list-prefixes", TCommandAction::ListPrefixes},
    {"--install-desktop-entry", TCommandAction::InstallDesktopEntry},
};

// Matched against the whole argument, so "--help=x" is no request for help; the second walk
// reports it as an unknown option.
const TActionName Answers[] = {
    {"--help", TCommandAction::Help}, {"-h", TCommandAction::Help},
    {"-?", TCommandAction::Help},     {"--version", TCommandAction::Version},
    {"-V", TCommandAction::Version},
};

bool TakesFolder(const std::string& Name) {
  return Name == "--prefix" || Name == "--game-dir";
}

// The help or the version Argument asks for; Window when neither.
TCommandAction AnswerAsked(const std::string& Argument, bool SlashHelp) {
  if (SlashHelp && Argument == "/?")
    return TCommandAction::Help;
  const auto Found = std::find_if(std::begin(Answers), std::end(Answers),
                                  [&](const TActionName& A) { return Argument == A.Name; });
  return Found == std::end(Answers) ? TCommandAction::Window : Found->Action;
}

// The argument after a folder option is its folder unless it is an option
// of the program's own: "--prefix --status" lacks its folder rather than
// naming one "--status", and "--game-dir -h" asks for the help.
bool IsFolderValue(const std::string& Argument, bool SlashHelp) {
  // Only two dashes rule a folder out, so "--prefix -x" takes "-x". A folder whose name starts
  // with "--" can still be given as "--prefix=--name".
  return Argument.rfind("--", 0) != 0 && AnswerAsked(Argument, SlashHelp) == TCommandAction::Window;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments, bool SlashHelp) {
  TCommandLine Line;
  // The help or the version, wherever it stands, answers before anything is judged.
  for (std::size_t K = 0; K < Arguments.size() && Arguments[K] != "--"; ++K) {
    if (const TCommandAction Asked = AnswerAsked(Arguments[K], SlashHelp);
        Asked != TCommandAction::Window) {
      Line.Action = Asked;
      return Line;
    }
    if (TakesFolder(Arguments[K]) && K + 1 < Arguments.size() &&
        IsFolderValue(Arguments[K + 1], SlashHelp))
      ++K;
  }

  std::string Unknown; // what the first argument not the program's own is
  std::string Problem;
  std::set<std::string> Given;
  // Keeps the first problem only. Parsing goes on after it, and the checks behind the loop cannot
  // replace it.
  const auto Wrong = [&](std::string Why) {
    if (Problem.empty())
      Problem = std::move(Why);
  };
  bool Options = true; // until "--", after which every argument is a word
  for (std::size_t K = 0; K < Arguments.size(); ++K) {
    std::string Name = Arguments[K];
    if (Options && Name == "--") {
      Options = false;
      continue;
    }
    if (!Options || Name.rfind("--", 0) != 0) {
      // Held apart from Problem, as a stray argument is wrong only beside an action, and the
      // action may come later. "-x" is an unknown option before "--" and an unexpected argument
      // after it.
      if (Unknown.empty())
        Unknown =
            (Options && Name.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") +
            Name;
      continue;
    }
    std::string Value;
    bool HasValue = false;
    // Split at the first "=", so "--game-dir=/a=b" gives the folder "/a=b".
    if (const std::size_t Equals = Name.find('='); Equals != Name.npos) {
      Value = Name.substr(Equals + 1);
      Name.resize(Equals);
      HasValue = true;
    }
    const auto Action = std::find_if(std::begin(Actions), std::end(Actions),
                                     [&](const TActionName& A) { return Name == A.Name; });
    const bool Known = Action != std::end(Actions) || TakesFolder(Name) || Name == "--no-accents";
    if (!Known) {
      Wrong("unknown option " + Arguments[K]);
      continue;
    }
    // Name has lost its value by now, so "--prefix=/a --prefix /b" counts as a repeat.
    if (!Given.insert(Name).second)
      Wrong(Name + " is given twice");
    if (TakesFolder(Name)) {
      if (!HasValue && K + 1 < Arguments.size() && IsFolderValue(Arguments[K + 1], SlashHelp)) {
        Value = Arguments[++K];
        HasValue = true;
      }
      // An empty value is refused in both forms, "--prefix=" and "--prefix" followed by an empty
      // argument, since an empty folder in TCommandLine means that none was given.
      if (!HasValue || Value.empty())
        Wrong(Name + " needs a folder");
      (Name == "--prefix" ? Line.Prefix : Line.GameDir) = Value;
      continue;
    }
    if (HasValue) {
      // Only the actions and --no-accents get this far, and none of them takes a value.
      Wrong(Name + " takes no value");
    } else if (Action == std::end(Actions)) {
      Line.NoAccents = true;
    } else {
      // Window here means that no action has been seen yet.
      if (Line.Action != TCommandAction::Window)
        Wrong("only one action at a time");
      Line.Action = Action->Action;
    }
  }
  // Checked after the loop so that the order is free: "--no-accents --install" is as good as the
  // reverse.
  if (Line.NoAccents && Line.Action != TCommandAction::Install)
    Wrong("--no-accents goes with --install");
  // "foo" alone still opens the window, while "--status foo" ends as Usage. Coming last, this is
  // reported only when nothing else was wrong.
  if (!Unknown.empty() && Line.Action != TCommandAction::Window)
    Wrong(Unknown);
  if (!Problem.empty()) {
    Line.Action = TCommandAction::Usage;
    Line.Problem = Problem;
  }
  return Line;
}

// The text is written by hand: a change to Actions, Answers, the folder options or TExitCode has
// to be made here too.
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
         "  -h, --help                print this text (/? too on Windows)\n"
         "  -V, --version             print the version\n"
         "\n"
         "Options:\n"
         "  --prefix DIR              use the Wine prefix DIR (Linux)\n"
         "  --game-dir DIR            use the game folder DIR (the one holding data/game),\n"
         "                            not the registry's\n"
         "\n"
         "Exit status:\n"
         "  0  done\n"
         "  1  the action failed\n"
         "  2  wrong command line\n"
         "  3  no game folder\n"
         "  4  the action is not offered for the files found, or it refused for the\n"
         "     reason it prints (nothing changed)\n"
         "  5  the menu entry could not be written\n"
         "  6  another copy of the program is working on the game (nothing changed)\n"
         "  7  no display to open the window on\n";
}

std::string CommandHelp(const std::string& Program) {
  return "Installs the Czech localisation into Quelmar 2 : Vestorina, or restores English.\n\n" +
         CommandUsage(Program);
}

// Install with NoAccents and the prefix /p gives "--install --no-accents --prefix /p". An action
// without an entry in Actions, such as Window, adds no word.
std::string CommandWords(const TCommandLine& Line) {
  const auto Action = std::find_if(std::begin(Actions), std::end(Actions),
                                   [&](const TActionName& A) { return Line.Action == A.Action; });
  std::string Words = Action == std::end(Actions) ? "" : Action->Name;
  if (Line.NoAccents)
    Words += " --no-accents";
  // Appended piece by piece: a sum of temporaries here is what GCC 12 takes
  // for an overlapping copy (-Wrestrict).
  const auto Option = [&Words](const char* Name, const std::string& Value) {
    if (!Value.empty())
      Words.append(Words.empty() ? "" : " ").append(Name).append(" ").append(Value);
  };
  Option("--prefix", Line.Prefix);
  Option("--game-dir", Line.GameDir);
  return Words;
}
