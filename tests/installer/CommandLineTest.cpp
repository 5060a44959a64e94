// The command line's parser: which action, which options, and what is wrong.

#include "installer/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using A = TCommandAction;

// One row of a table: the arguments and what the parser must make of them. Problem is filled only
// in rows whose Action is Usage, and an option that was not given is an empty string or false.
struct TCase {
  std::vector<std::string> Arguments;
  TCommandAction Action;
  std::string Prefix, GameDir;
  bool NoAccents;
  std::string Problem;
};

// Joins the arguments with spaces for failure messages only; an argument that itself holds a space
// is not marked off.
std::string Shown(const std::vector<std::string>& Arguments) {
  std::string Text;
  for (const std::string& Argument : Arguments)
    Text += Argument + " ";
  return Text;
}

// Compares one parse with its row. SlashHelp is passed in rather than taken from the platform, so
// both readings of "/?" can be tested on any system.
void Check(const TCase& Case, bool SlashHelp) {
  SCOPED_TRACE(Shown(Case.Arguments));
  const TCommandLine Line = ParseCommandLine(Case.Arguments, SlashHelp);
  EXPECT_EQ(Line.Action, Case.Action);
  EXPECT_EQ(Line.Problem, Case.Problem);
  // After an error the options are not compared, so the blanks in those rows promise nothing:
  // "--game-dir /a --game-dir=/b" has an empty GameDir in its row although a folder was named.
  if (Case.Action == A::Usage)
    return;
  EXPECT_EQ(Line.Prefix, Case.Prefix);
  EXPECT_EQ(Line.GameDir, Case.GameDir);
  EXPECT_EQ(Line.NoAccents, Case.NoAccents);
}

TEST(CommandLine, ArgumentsGiveTheActionAndItsOptions) {
  // Strangers are judged by their form and company. "-v" or "file.txt" alone still opens the
  // window, but beside an action it is an error, while an unknown word with two dashes is an error
  // even without one, unless "--" stands before it. A folder option takes the next word even if
  // that is "-reverse", but not if it is one of the program's own options: "--game-dir --status"
  // lacks its folder, and "--game-dir -h" is the help.
  const TCase Cases[] = {
      {{}, A::Window, "", "", false, ""},
      // Not the program's own: the window opens as it always does.
      {{"-reverse", "-style", "fusion", "file.txt"}, A::Window, "", "", false, ""},
      {{"-v"}, A::Window, "", "", false, ""},
      {{"/?"}, A::Window, "", "", false, ""},
      {{"--", "--bogus"}, A::Window, "", "", false, ""},
      {{"--game-dir", "C:\\Hry", "-reverse"}, A::Window, "", "C:\\Hry", false, ""},
      {{"--game-dir", "-reverse"}, A::Window, "", "-reverse", false, ""},
      {{"--status"}, A::Status, "", "", false, ""},
      {{"--install", "--no-accents"}, A::Install, "", "", true, ""},
      {{"--no-accents", "--install"}, A::Install, "", "", true, ""},
      {{"--restore", "--prefix", "/p q", "--game-dir=/g"}, A::Restore, "/p q", "/g", false, ""},
      {{"--prefix=/p", "--list-prefixes"}, A::ListPrefixes, "/p", "", false, ""},
      {{"--install-desktop-entry"}, A::InstallDesktopEntry, "", "", false, ""},
      // The help and the version win wherever they stand; the first of the two.
      {{"--help"}, A::Help, "", "", false, ""},
      {{"-h"}, A::Help, "", "", false, ""},
      {{"-?"}, A::Help, "", "", false, ""},
      {{"--version"}, A::Version, "", "", false, ""},
      {{"-V"}, A::Version, "", "", false, ""},
      {{"--version", "--help"}, A::Version, "", "", false, ""},
      {{"--help", "-V"}, A::Help, "", "", false, ""},
      {{"--bogus", "--status", "--install", "-h"}, A::Help, "", "", false, ""},
      {{"--status=1", "-V"}, A::Version, "", "", false, ""},
      {{"--game-dir", "-h"}, A::Help, "", "", false, ""},
      // After "--" nothing is an option, the help neither.
      {{"--status", "--", "--help"}, A::Usage, "", "", false, "unexpected argument --help"},
      // Wrong: the usage, with why.
      {{"--bogus"}, A::Usage, "", "", false, "unknown option --bogus"},
      {{"--Status"}, A::Usage, "", "", false, "unknown option --Status"},
      {{"--status=1"}, A::Usage, "", "", false, "--status takes no value"},
      {{"--no-accents=yes", "--install"}, A::Usage, "", "", false, "--no-accents takes no value"},
      {{"-reverse", "--frobnicate"}, A::Usage, "", "", false, "unknown option --frobnicate"},
      {{"--status", "--bogus"}, A::Usage, "", "", false, "unknown option --bogus"},
      {{"-x", "--install"}, A::Usage, "", "", false, "unknown option -x"},
      {{"--status", "file.txt"}, A::Usage, "", "", false, "unexpected argument file.txt"},
      {{"--status", "--install"}, A::Usage, "", "", false, "only one action at a time"},
      {{"--status", "--status"}, A::Usage, "", "", false, "--status is given twice"},
      {{"--game-dir", "/a", "--game-dir=/b"}, A::Usage, "", "", false, "--game-dir is given twice"},
      {{"--prefix=/a", "--status", "--prefix", "/a"},
       A::Usage,
       "",
       "",
       false,
       "--prefix is given twice"},
      {{"--install", "--no-accents", "--no-accents"},
       A::Usage,
       "",
       "",
       false,
       "--no-accents is given twice"},
      {{"--status", "--prefix"}, A::Usage, "", "", false, "--prefix needs a folder"},
      {{"--game-dir", "--status"}, A::Usage, "", "", false, "--game-dir needs a folder"},
      {{"--game-dir="}, A::Usage, "", "", false, "--game-dir needs a folder"},
      {{"--restore", "--no-accents"}, A::Usage, "", "", false, "--no-accents goes with --install"},
  };
  for (const TCase& Case : Cases)
    Check(Case, false);
}

// Windows programs take "/?" for the help as well; it wins as "--help" does.
TEST(CommandLine, SlashQuestionMarkIsTheHelpWhereWindowsSpellsItSo) {
  // "/?" is caught even where a folder is expected, as "-h" is. Other words with a slash remain
  // plain arguments, so "/x" is reported as an unexpected argument and not as an unknown option.
  const TCase Cases[] = {
      {{"/?"}, A::Help, "", "", false, ""},
      {{"--status", "--bogus", "/?"}, A::Help, "", "", false, ""},
      {{"-V", "/?"}, A::Version, "", "", false, ""},
      {{"--game-dir", "/?"}, A::Help, "", "", false, ""},
      {{"--status", "/x"}, A::Usage, "", "", false, "unexpected argument /x"},
  };
  for (const TCase& Case : Cases)
    Check(Case, true);
}

TEST(CommandLine, TheHelpSaysWhatTheProgramIsForAndListsEveryExitStatus) {
  const std::string Help = CommandHelp("Quelmar2cz");
  const std::size_t FirstLine = Help.find('\n');
  EXPECT_NE(Help.substr(0, FirstLine).find("Czech"), std::string::npos) << Help;
  // The help is one line, its newline, one more character and then exactly the usage text; the 2
  // skips the newline and that character.
  EXPECT_EQ(Help.compare(FirstLine + 2, std::string::npos, CommandUsage("Quelmar2cz")), 0) << Help;
  const std::string Usage = CommandUsage("Quelmar2cz");
  // Searching backwards from position 0 can only match at the start, so this tests how the text
  // begins.
  EXPECT_EQ(Usage.rfind("Usage: Quelmar2cz ", 0), 0u);
  // The exit statuses are taken as an unbroken run of numbers. One added after ExitNoDisplay is
  // not checked until this bound moves.
  for (int Code = ExitDone; Code <= ExitNoDisplay; ++Code) {
    const std::string Number = std::to_string(Code) + " ";
    // The space or newline in front and the space behind make the number stand alone: without them
    // 1 would also be found in 10 or 11.
    EXPECT_TRUE(Usage.find(" " + Number) != std::string::npos ||
                Usage.find("\n" + Number) != std::string::npos)
        << Code;
  }
}

TEST(CommandLine, TheWordsOfARunNameItsActionAndOptions) {
  // The words come out in a fixed order, action, prefix, then game folder, whatever order they
  // were given in, and "--game-dir=/g" is written as two words. Arguments that are not the
  // program's own are dropped, and the window has no word. Values are not quoted, so "/p q" cannot
  // be split back into arguments by its spaces.
  const std::pair<std::vector<std::string>, std::string> Cases[] = {
      {{}, ""},
      {{"-reverse"}, ""},
      {{"--install", "--no-accents"}, "--install --no-accents"},
      {{"--game-dir=/g", "--status", "--prefix", "/p q"}, "--status --prefix /p q --game-dir /g"},
      {{"--game-dir", "C:\\Hry"}, "--game-dir C:\\Hry"},
  };
  // SlashHelp is left at its default here, which makes no difference because no row contains "/?".
  for (const auto& [Arguments, Words] : Cases)
    EXPECT_EQ(CommandWords(ParseCommandLine(Arguments)), Words) << Shown(Arguments);
}

} // namespace
