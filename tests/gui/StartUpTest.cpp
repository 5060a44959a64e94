// The start-up through the real window: what it finds in a Wine prefix.

#include "tests/gui/WindowFixture.h"

#include <functional>

namespace fs = std::filesystem;

namespace {

// Each case prepares a prefix of its own, starts the window on it and compares three captions, two
// buttons and the errors reported. Make writes the registry and the game files; the other fields
// hold what the window must then show. Make has to run before the start-up, which reads the prefix
// just once for the case.
struct TStartCase {
  const char* What;
  std::function<void(GamePrefix&)> Make;
  const char* Label1;
  const char* Label6;
  const char* Label7;
  bool Install, Restore;
  std::vector<std::string> Errors;
};

void UseFixture(GamePrefix& P, const char* File) {
  P.CopySystemReg(Fixture(std::string("wine-registry/") + File));
}

} // namespace

TEST_F(WindowTest, TheStartUpTellsWhatThePrefixHolds) {
  const auto English = GamePrefix::EnglishSizes;
  const auto Czech = GamePrefix::CzechSizes;
  const TStartCase Cases[] = {
      {"the English files",
       [&](GamePrefix& P) {
         P.RegisterGame();
         // English files and no backup: there is something to install and nothing to restore.
         P.PutFiles(P.Data(), English);
       },
       "C:\\Hry\\Quelmar 2",
       "Inst:EN",
       "Back:No",
       true,
       false,
       {}},
      {"the localised files",
       [&](GamePrefix& P) {
         P.RegisterGame();
         P.PutFiles(P.Data(), Czech);
       },
       "C:\\Hry\\Quelmar 2",
       "Inst:CS",
       "Back:No",
       false,
       false,
       {}},
      {"localised, with a complete backup",
       [&](GamePrefix& P) {
         P.RegisterGame();
         P.PutFiles(P.Data(), Czech);
         // Differs from the case before only by the English files in the backup folder, which turn
         // Back:No into Back:OK and enable the restore button.
         P.PutFiles(P.Backup(), English);
       },
       "C:\\Hry\\Quelmar 2",
       "Inst:CS",
       "Back:OK",
       false,
       true,
       {}},
      {"no key", [](GamePrefix&) {}, NotFound, "", "Back:No", false, false, {}},
      {"the native view",
       [&](GamePrefix& P) {
         UseFixture(P, "native-view.reg");
         // The link is relative to dosdevices, so d: leads to drive_d beside it, and
         // D:\Games\Quelmar2 becomes drive_d/Games/Quelmar2, where the next line puts the files.
         fs::create_directory_symlink("../drive_d", P.Root() / "dosdevices" / "d:");
         P.PutFiles(P.Root() / "drive_d" / "Games" / "Quelmar2" / "data" / "game", English);
       },
       "D:\\Games\\Quelmar2",
       "Inst:EN",
       "Back:No",
       true,
       false,
       {}},
      {"the 32-bit view of a whole prefix, a Czech folder name",
       [&](GamePrefix& P) {
         UseFixture(P, "full-prefix-wow6432.reg");
         // The folder name is not plain ASCII, so it must come out of the registry file spelled
         // just as it is on disk, or the game's files are not found.
         P.PutFiles(P.DriveC() / "Hry" / "Čaba Quelmar 2" / "data" / "game", English);
       },
       "C:\\Hry\\Čaba Quelmar 2",
       "Inst:EN",
       "Back:No",
       true,
       false,
       {}},
      // Used as the text it is, it names no folder.
      {"an expandable value",
       [](GamePrefix& P) { UseFixture(P, "expand-sz.reg"); },
       NotFound,
       "",
       "Back:No",
       false,
       false,
       {}},
      {"a name in capitals",
       [](GamePrefix& P) { UseFixture(P, "upper-case-name.reg"); },
       NotFound,
       "",
       "Back:No",
       false,
       false,
       {}},
      {"an empty value",
       [](GamePrefix& P) { UseFixture(P, "empty-value.reg"); },
       NotFound,
       "",
       "Back:No",
       false,
       false,
       {}},
      {"a number",
       [](GamePrefix& P) { UseFixture(P, "dword-type.reg"); },
       NotFound,
       "",
       "Back:No",
       false,
       false,
       {"Invalid data type for 'Path'"}},
  };
  for (const TStartCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Made anew for each case, so no key or file is carried over, and kept until the checks at the
    // end of the round are done.
    GamePrefix Own;
    Case.Make(Own);
    // Emptied before the start-up, as the whole list is compared and an error from an earlier case
    // would fail this one.
    Errors.clear();
    // Builds a new form and window as well, so no caption or button state is left from the case
    // before.
    Start();
    EXPECT_EQ(Errors, Case.Errors);
    EXPECT_EQ(Text("Label1"), Case.Label1);
    EXPECT_EQ(Text("Label6"), Case.Label6);
    EXPECT_EQ(Text("Label7"), Case.Label7);
    EXPECT_EQ(Find("Button2")->isEnabled(), Case.Install);
    EXPECT_EQ(Find("Button6")->isEnabled(), Case.Restore);
    // Whatever the registry held, the columns were filled.
    EXPECT_EQ(Lines("Memo1"),
              (std::vector<std::string>{"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg", "game.dlg"}));
  }
}
