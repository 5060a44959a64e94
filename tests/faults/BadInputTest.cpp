// Damaged, huge and odd inputs through the window: a system.reg that is cut
// short, garbage or enormous, odd game paths, and game folders holding
// folders, link loops, empty and huge files where the game's files belong.
// Each must end in a clear state of the window with no English file lost.

#include "installer/AccentMaps.h"
#include "tests/installer/InstallerFixture.h"

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

const char* const Header =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
    "#arch=win64\n\n";
const char* const GameSection =
    "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1797935807\n";

std::string Garbage(std::size_t Size, unsigned Seed) {
  std::minstd_rand Generator(Seed);
  std::string Bytes(Size, '\0');
  for (char& C : Bytes)
    C = static_cast<char>(Generator());
  return Bytes;
}

// What the window offers and says once started.
struct TShown {
  std::string Label1, Label6, Label7;
  bool Install = false, Restore = false;
  bool operator==(const TShown&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TShown& S) {
  return Out << '{' << S.Label1 << " | " << S.Label6 << " | " << S.Label7 << " | install "
             << S.Install << " | restore " << S.Restore << '}';
}

TShown Shown(const TForm1& F) {
  return {F.Label1->Caption(), F.Label6->Caption(), F.Label7->Caption(), F.Button2->Enabled(),
          F.Button6->Enabled()};
}

class BadInputTest : public InstallerTest {
protected:
  // Installs on the window as started and tells whether it says so; the
  // English set must be in the backup then, else still in place.
  void InstallAndCheck(const GamePrefix& P, const std::string& What) {
    const auto Before = FilesIn(P.Data());
    Click(Form->Button2);
    if (Form->Label5->Caption() == "CS instalována") {
      EXPECT_EQ(FilesIn(P.Backup()), Before) << What;
      for (int K = 0; K < 5; ++K)
        EXPECT_EQ(ReadBytes(P.Data() / GamePrefix::Names[K]), StoredFile(K)) << What;
    } else
      EXPECT_EQ(FilesIn(P.Data()), Before) << What;
  }
  std::string Installed() const { return Form->Label5->Caption(); }
};

} // namespace

TEST_F(BadInputTest, ASystemRegCutShortAnywhereGivesTheWholePathOrNone) {
  GamePrefix Own;
  Own.PutEnglish();
  Own.RegisterGame();
  const std::string Whole = [&] {
    const auto Bytes = ReadBytes(Own.Root() / "system.reg");
    return std::string(Bytes.begin(), Bytes.end());
  }();
  const std::string Path = Own.GameWindowsPath();
  // Cut anywhere after the '=' the value is there but damaged, which is worth a word.
  const std::size_t DataAt = Whole.find("\"Path\"=") + 7;
  for (std::size_t Length = 0; Length < Whole.size(); ++Length) {
    Own.WriteSystemReg(Whole.substr(0, Length));
    Errors.clear();
    TForm1& F = Start();
    const std::string Where = "cut after " + std::to_string(Length) + " bytes";
    if (F.State.GamePath.empty()) {
      EXPECT_EQ(Shown(F), (TShown{NotFound, "", "Back:No", false, false})) << Where;
      EXPECT_EQ(Errors, Length >= DataAt ? std::vector<std::string>{"Failed to get data for 'Path'"}
                                         : std::vector<std::string>{})
          << Where;
    } else {
      EXPECT_EQ(F.State.GamePath, Path) << Where;
      EXPECT_EQ(Shown(F), (TShown{Path, "Inst:EN", "Back:No", true, false})) << Where;
    }
  }
}

TEST_F(BadInputTest, BadRegistryContentGivesAClearStartAndNothingIsLost) {
  const std::string Game = "C:\\\\Hry\\\\Quelmar 2";
  struct TCase {
    const char* What;
    std::function<std::string()> Content;
    std::string GamePath; // what the start-up takes for the game folder
    std::vector<std::string> Errors;
  };
  const TCase Cases[] = {
      {"binary garbage", [] { return Garbage(64 * 1024, 1); }, "", {}},
      {"garbage after a good header",
       [&] {
         return Header + Garbage(64 * 1024, 2) + "\n" + GameSection + "\"Path\"=\"" + Game + "\"\n";
       },
       "C:\\Hry\\Quelmar 2",
       {}},
      {"50 MB of keys before the game's",
       [&] {
         std::string Text = Header;
         Text.reserve(51u << 20);
         for (int K = 0; Text.size() < (50u << 20); ++K)
           Text += "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(K) +
                   "}] 1797935803\n#time=1dd920055f6441c\n@=\"A class of its own\"\n"
                   "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f\n\n";
         return Text + GameSection + "\"Path\"=\"" + Game + "\"\n";
       },
       "C:\\Hry\\Quelmar 2",
       {}},
      {"the key with 10,000 values, Path the last",
       [&] {
         std::string Text = std::string(Header) + GameSection;
         for (int K = 0; K < 10000; ++K)
           Text += "\"Value" + std::to_string(K) + "\"=\"" + std::to_string(K) + "\"\n";
         return Text + "\"Path\"=\"" + Game + "\"\n";
       },
       "C:\\Hry\\Quelmar 2",
       {}},
      {"a Path of 100,000 characters",
       [] {
         return std::string(Header) + GameSection + "\"Path\"=\"C:\\\\" + std::string(99997, 'Q') +
                "\"\n";
       },
       "C:\\" + std::string(99997, 'Q'),
       {}},
      {"a Path line of 5 MB, past what a line may hold",
       [] {
         return std::string(Header) + GameSection + "\"Path\"=\"C:\\\\" +
                std::string(5u << 20, 'Q') + "\"\n";
       },
       "",
       {"Failed to get data for 'Path'"}},
      {"a NUL inside the Path",
       [&] {
         return std::string(Header) + GameSection + "\"Path\"=\"" + Game + "\\0\\\\elsewhere\"\n";
       },
       "C:\\Hry\\Quelmar 2",
       {}},
      {"a Path that is only a NUL",
       [] { return std::string(Header) + GameSection + "\"Path\"=\"\\0C:\\\\Hry\"\n"; },
       "",
       {}},
      {"a trailing backslash",
       [&] { return std::string(Header) + GameSection + "\"Path\"=\"" + Game + "\\\\\"\n"; },
       "C:\\Hry\\Quelmar 2\\",
       {}},
      {"a Path of bytes that are not UTF-8",
       [] { return std::string(Header) + GameSection + "\"Path\"=\"C:\\\\\xff\xfe\x80\"\n"; },
       "C:\\\uFFFD\uFFFD\uFFFD",
       {}},
      {"a Path as binary data",
       [] { return std::string(Header) + GameSection + "\"Path\"=hex:43,00,3a,00\n"; },
       "",
       {"Invalid data type for 'Path'"}},
      {"a Path whose hex data never ends",
       [] { return std::string(Header) + GameSection + "\"Path\"=hex(1):43,00,\\\n"; },
       "",
       {"Failed to get data for 'Path'"}},
  };
  for (const TCase& Case : Cases) {
    GamePrefix Own;
    Own.PutEnglish();
    const auto English = FilesIn(Own.Data());
    Own.WriteSystemReg(Case.Content());
    Errors.clear();
    TForm1& F = Start();
    EXPECT_EQ(Errors, Case.Errors) << Case.What;
    EXPECT_EQ(F.State.GamePath, Case.GamePath) << Case.What;
    const bool Found = Case.GamePath.rfind("C:\\Hry\\Quelmar 2", 0) == 0;
    const TShown Expected = Found ? TShown{Case.GamePath, "Inst:EN", "Back:No", true, false}
                                  : TShown{NotFound, "", "Back:No", false, false};
    EXPECT_EQ(Shown(F), Expected) << Case.What;
    // A game found by an odd path installs like any other.
    if (Found) {
      InstallAndCheck(Own, Case.What);
      EXPECT_EQ(Installed(), "CS instalována") << Case.What;
    }
    EXPECT_EQ(FilesIn(Own.Data()) == English || FilesIn(Own.Backup()) == English, true)
        << Case.What;
  }
}

TEST_F(BadInputTest, OddEntriesInTheGameFoldersGiveAClearStateAndNothingIsLost) {
  const auto English = GamePrefix::EnglishSizes;
  const auto Czech = GamePrefix::CzechSizes;
  struct TCase {
    const char* What;
    std::function<void(GamePrefix&)> Make;
    TShown Expected;          // Label1 is always the game folder here
    const char* AfterInstall; // Label6 after a click on Install, when offered
  };
  const auto Replace = [](const fs::path& File, const std::function<void(const fs::path&)>& With) {
    fs::remove(File);
    With(File);
  };
  const TCase Cases[] = {
      {"a folder in place of an English file",
       [&](GamePrefix& P) {
         P.PutEnglish();
         Replace(P.Data() / "Qm2.min", [](const fs::path& F) { fs::create_directory(F); });
       },
       {"", "", "Back:No", false, false},
       nullptr},
      {"a folder in place of a backed-up file",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         P.PutFiles(P.Backup(), English);
         Replace(P.Backup() / "Qm2.msg", [](const fs::path& F) { fs::create_directory(F); });
       },
       {"", "Inst:CS", "Back:No", false, false},
       nullptr},
      {"a file where the backup folder goes",
       [&](GamePrefix& P) {
         P.PutEnglish();
         WriteText(P.Backup(), "not a folder");
       },
       {"", "Inst:EN", "Back:No", true, false},
       "chyba zálohy č:5"},
      {"a link to itself in place of an English file",
       [&](GamePrefix& P) {
         P.PutEnglish();
         Replace(P.Data() / "Qm2.dei",
                 [](const fs::path& F) { fs::create_symlink(F.filename(), F); });
       },
       {"", "", "Back:No", false, false},
       nullptr},
      {"two links to each other in the game folder",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::create_symlink("b", P.Game() / "a");
         fs::create_symlink("a", P.Game() / "b");
       },
       {"", "Inst:EN", "Back:No", true, false},
       "Inst:CS"},
      {"a link to its own folder in the game folder",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::create_directory_symlink(".", P.Game() / "again");
       },
       {"", "Inst:EN", "Back:No", true, false},
       "Inst:CS"},
      {"the backup folder a link to itself",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::create_directory_symlink("Orig_en", P.Backup());
       },
       {"", "Inst:EN", "Back:No", true, false},
       "chyba zálohy č:5"},
      // A link shows a file that lives elsewhere and may go without a word.
      {"a backup of links to English copies elsewhere",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         P.PutFiles(P.Game() / "copies", English);
         fs::create_directories(P.Backup());
         for (const char* Name : GamePrefix::Names)
           fs::create_symlink(P.Game() / "copies" / Name, P.Backup() / Name);
       },
       {"", "Inst:CS", "Back:No", false, false},
       nullptr},
      {"an empty English file",
       [&](GamePrefix& P) {
         P.PutEnglish();
         Replace(P.Data() / "Qm2.msg", [](const fs::path& F) { WriteText(F, ""); });
       },
       {"", "", "Back:No", false, false},
       nullptr},
      {"an empty backed-up file",
       [&](GamePrefix& P) {
         P.PutFiles(P.Data(), Czech);
         P.PutFiles(P.Backup(), English);
         WriteText(P.Backup() / "Qm2.msg", "");
       },
       {"", "Inst:CS", "Back:No", false, false},
       nullptr},
      {"an English file of 2 GiB and 82944 bytes",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::resize_file(P.Data() / "Qm2.dem", (std::uintmax_t{2} << 30) + 82944);
       },
       {"", "", "Back:No", false, false},
       nullptr},
      // Sizes count as 32-bit numbers, so 4 GiB more is the same size.
      {"an English file of 4 GiB and 82944 bytes",
       [&](GamePrefix& P) {
         P.PutEnglish();
         fs::resize_file(P.Data() / "Qm2.dem", (std::uintmax_t{4} << 30) + 82944);
       },
       {"", "Inst:EN", "Back:No", true, false},
       "Inst:CS"},
  };
  for (const TCase& Case : Cases) {
    GamePrefix Own;
    Own.RegisterGame();
    Case.Make(Own);
    // What each of the five names holds, by its size and first bytes.
    const auto Summary = [](const fs::path& Folder) {
      std::vector<std::string> Files;
      for (const char* Name : GamePrefix::Names) {
        std::error_code Error;
        const fs::path File = Folder / Name;
        if (!fs::is_regular_file(File, Error))
          Files.push_back(fs::is_symlink(File, Error) ? "link"
                          : fs::exists(File, Error)   ? "folder"
                                                      : "-");
        else {
          std::ifstream In(File, std::ios::binary);
          std::string Start(64, '\0');
          In.read(Start.data(), 64);
          Files.push_back(std::to_string(fs::file_size(File)) + ":" + Start);
        }
      }
      return Files;
    };
    const auto Before = Summary(Own.Data());
    const auto BeforeBackup = Summary(Own.Backup());
    Errors.clear();
    TForm1& F = Start();
    TShown Expected = Case.Expected;
    Expected.Label1 = Own.GameWindowsPath();
    EXPECT_EQ(Shown(F), Expected) << Case.What;
    EXPECT_TRUE(Errors.empty()) << Case.What;
    if (Case.AfterInstall) {
      Click(F.Button2);
      EXPECT_EQ(F.Label6->Caption(), Case.AfterInstall) << Case.What;
      // A refusal says why in the box, and nothing fails.
      EXPECT_NE(F.Outcome.Kind, TOutcomeKind::Failed) << Case.What << F.Outcome.Line();
      EXPECT_EQ(Errors.size(), F.Outcome.IsDone() ? 0u : 1u) << Case.What;
      if (F.Label5->Caption() == "CS instalována") {
        EXPECT_EQ(Summary(Own.Backup()), Before) << Case.What;
      } else {
        EXPECT_EQ(Summary(Own.Data()), Before) << Case.What;
        EXPECT_EQ(Summary(Own.Backup()), BeforeBackup) << Case.What;
      }
    } else {
      EXPECT_EQ(Summary(Own.Data()), Before) << Case.What;
      EXPECT_EQ(Summary(Own.Backup()), BeforeBackup) << Case.What;
    }
    std::error_code Ignored;
    fs::current_path(FSavedFolder, Ignored);
  }
}

// Orig_en as a link to the game data folder makes the English files look
// backed up already: written over or deleted as game files, they would be gone.
TEST_F(BadInputTest, ABackupFolderLinkedBackToTheGameFolderIsNeitherFilledNorEmptied) {
  for (const char* Link : {".", "../game", "../../data/game/"}) {
    for (const bool Install : {true, false}) {
      // Also on a host whose first look does not tell files apart.
      Host.LeaveOutIdentity(!Install);
      GamePrefix Own;
      Own.RegisterGame();
      Own.PutEnglish();
      fs::create_directory_symlink(Link, Own.Backup());
      const auto English = FilesIn(Own.Data());
      const std::string Where = std::string(Link) + (Install ? ", install" : ", restore");
      Errors.clear();
      TForm1& F = Start();
      // Each name is found in both folders, but the backup is no copy.
      EXPECT_EQ(Shown(F), (TShown{Own.GameWindowsPath(), "Inst:EN", "Back:No", true, false}))
          << Where;
      // Restore has a guard of its own, for a window whose checks said otherwise.
      F.Button6->SetEnabled(true);
      Click(Install ? F.Button2 : F.Button6);
      if (Install) {
        EXPECT_EQ(F.Label5->Caption(), "záloha en s.0") << Where;
        EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:5") << Where;
        EXPECT_EQ(F.Outcome.What, "the backup folder leads back to the game folder") << Where;
        EXPECT_EQ(Errors.size(), 1u) << Where;
      } else {
        ASSERT_EQ(Errors.size(), 1u) << Where;
        EXPECT_EQ(F.Outcome.What, "the backup folder leads back to the game folder") << Where;
        EXPECT_NE(Errors[0].find(Own.Shown("\\data\\game\\Orig_en") + " vede zpět"),
                  std::string::npos)
            << Where << ": " << Errors[0];
        EXPECT_EQ(F.Label6->Caption(), "Inst:EN") << Where;
      }
      EXPECT_TRUE(FilesIn(Own.Data()) == English) << Where << ": English files lost";
      EXPECT_TRUE(fs::is_symlink(Own.Backup())) << Where;
      std::error_code Ignored;
      fs::current_path(FSavedFolder, Ignored);
    }
  }
}

// A user's own copy in Orig_en\Orig_en is a real folder, not a way back to
// the game's files: the backup beside it is still whole and still restores.
TEST_F(BadInputTest, ARealFolderNamedLikeTheBackupInsideItIsNoLinkBack) {
  Prefix.RegisterGame();
  Prefix.PutInstalled();
  GamePrefix::PutFiles(Prefix.Backup() / "Orig_en", GamePrefix::EnglishSizes, 9);
  const auto English = FilesIn(Prefix.Backup());
  const auto Copy = FilesIn(Prefix.Backup() / "Orig_en");
  TForm1& F = Start();
  EXPECT_EQ(Shown(F), (TShown{Prefix.GameWindowsPath(), "Inst:CS", "Back:OK", false, true}));
  Click(F.Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_EQ(FilesIn(Prefix.Backup() / "Orig_en"), Copy);
  Click(F.Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  EXPECT_EQ(FilesIn(Prefix.Backup()), English);
}

// Through a backup folder linked back, Restore names as unmovable the files
// that seem to be there, and no name that is nowhere.
TEST_F(BadInputTest, ARestoreThroughABackupFolderLinkedBackNamesOnlyTheFilesThere) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  fs::remove(Prefix.Data() / "Qm2.msg");
  fs::create_directory_symlink(".", Prefix.Backup());
  const auto Before = FilesIn(Prefix.Data());
  TForm1& F = Start();
  F.Button6->SetEnabled(true);
  Click(F.Button6);
  std::vector<std::string> Expected;
  for (const char* Name : {"Qm2.dei", "Qm2.dem", "Qm2.min", "game.dlg"})
    Expected.push_back(Prefix.Shown("\\data\\game\\Orig_en\\") + Name);
  EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
  EXPECT_EQ(F.Outcome.Files, Expected);
  // The box names the folder at fault.
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(Prefix.Shown("\\data\\game\\Orig_en") + " vede"), std::string::npos)
      << Errors[0];
  EXPECT_EQ(FilesIn(Prefix.Data()), Before);
}

// Through a backup folder linked back that shows none of the files, Restore
// still says it could move nothing back rather than end as if it had.
TEST_F(BadInputTest, ARestoreThroughABackupFolderLinkedBackShowingNoFileFails) {
  Prefix.RegisterGame();
  fs::create_directories(Prefix.Data());
  fs::create_directory_symlink(".", Prefix.Backup());
  TForm1& F = Start();
  F.Button6->SetEnabled(true);
  Click(F.Button6);
  EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
  EXPECT_EQ(F.Outcome.What, "the backup folder leads back to the game folder");
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_TRUE(fs::is_symlink(Prefix.Backup()));
}
