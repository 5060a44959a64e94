// The command line's parser: which action, which options, and what is wrong.

#include "installer/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using A = TCommandAction;

struct TCase {
  std::vector<std::string> Arguments;
  TCommandAction Action;
  std::string Prefix, GameDir;
  bool NoAccents;
  std::string Problem;
};

TEST(CommandLine, ArgumentsGiveTheActionAndItsOptions) {
  const TCase Cases[] = {
      {{}, A::Window, "", "", false, ""},
      // Not the program's own: the window opens as it always does.
      {{"-reverse", "-style", "fusion", "file.txt"}, A::Window, "", "", false, ""},
      {{"--bogus"}, A::Window, "", "", false, ""},
      {{"--game-dir", "C:\\Hry", "-reverse"}, A::Window, "", "C:\\Hry", false, ""},
      {{"--status"}, A::Status, "", "", false, ""},
      {{"--status", "--status"}, A::Status, "", "", false, ""},
      {{"--install", "--no-accents"}, A::Install, "", "", true, ""},
      {{"--no-accents", "--install"}, A::Install, "", "", true, ""},
      {{"--restore", "--prefix", "/p q", "--game-dir=/g"}, A::Restore, "/p q", "/g", false, ""},
      {{"--prefix=/p", "--list-prefixes"}, A::ListPrefixes, "/p", "", false, ""},
      {{"--install-desktop-entry"}, A::InstallDesktopEntry, "", "", false, ""},
      {{"--help"}, A::Help, "", "", false, ""},
      {{"--version"}, A::Version, "", "", false, ""},
      // Wrong: the usage, with why.
      {{"--status", "--bogus"}, A::Usage, "", "", false, "unknown option --bogus"},
      {{"-x", "--install"}, A::Usage, "", "", false, "unknown option -x"},
      {{"--status", "--install"}, A::Usage, "", "", false, "only one action at a time"},
      {{"--status", "--prefix"}, A::Usage, "", "", false, "--prefix needs a folder"},
      {{"--game-dir", "--status"}, A::Usage, "", "", false, "--game-dir needs a folder"},
      {{"--game-dir="}, A::Usage, "", "", false, "--game-dir needs a folder"},
      {{"--restore", "--no-accents"}, A::Usage, "", "", false, "--no-accents goes with --install"},
      {{"--status=yes"}, A::Window, "", "", false, ""},
  };
  for (const TCase& Case : Cases) {
    std::string Shown;
    for (const std::string& Argument : Case.Arguments)
      Shown += Argument + " ";
    SCOPED_TRACE(Shown);
    const TCommandLine Line = ParseCommandLine(Case.Arguments);
    EXPECT_EQ(Line.Action, Case.Action);
    EXPECT_EQ(Line.Problem, Case.Problem);
    if (Case.Action == A::Usage)
      continue;
    EXPECT_EQ(Line.Prefix, Case.Prefix);
    EXPECT_EQ(Line.GameDir, Case.GameDir);
    EXPECT_EQ(Line.NoAccents, Case.NoAccents);
  }
}

} // namespace
