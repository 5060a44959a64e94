// The installer on Windows' own registry, locks and drives: what the
// POSIX-only cases of the other files show with a Wine prefix.

#include "host/win32/Win32Host.h"
#include "tests/installer/InstallerFixture.h"
#include "tests/support/Win32Links.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Utf16(const std::wstring& Text) {
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Text.c_str());
  return std::vector<std::uint8_t>(Bytes, Bytes + (Text.size() + 1) * sizeof(wchar_t));
}

std::string Utf8(const fs::path& Path) {
  const std::u8string Text = Path.u8string();
  return std::string(Text.begin(), Text.end());
}

// Another program's handle on File, the way a running game or a virus
// scanner holds one: others may read, nobody may write, move or delete it.
class THeldFile {
public:
  explicit THeldFile(const fs::path& File)
      : FHandle(CreateFileW(File.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~THeldFile() {
    if (FHandle != INVALID_HANDLE_VALUE)
      CloseHandle(FHandle);
  }
  bool IsHeld() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
  HANDLE FHandle;
};

} // namespace

TEST_F(InstallerTest, Win32AValueOfTheWrongTypeIsShownAndTheStartUpGoesOn) {
  const DWORD Number = 1;
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(&Number);
  Prefix.WriteGameValue("Path", REG_DWORD, std::vector<std::uint8_t>(Bytes, Bytes + 4));
  TForm1& F = Start();
  EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid data type for 'Path'"}));
  ExpectStartUpWentOnWithoutAPath(F);
}

TEST_F(InstallerTest, Win32TheRegistryGivesThePathAsStored) {
  struct TCase {
    const char* What;
    const char* Name;
    unsigned long Type;
    std::wstring Value;
    bool NativeView;
    const char* Path;
  };
  const TCase Cases[] = {
      {"expandable, not expanded", "Path", REG_EXPAND_SZ, L"%SystemDrive%\\Hry\\Q2", false,
       "%SystemDrive%\\Hry\\Q2"},
      {"native view only", "Path", REG_SZ, L"D:\\Games\\Quelmar2", true, "D:\\Games\\Quelmar2"},
      {"Czech letters", "Path", REG_SZ, L"C:\\Hry\\\u010Caba Quelmar 2", false,
       "C:\\Hry\\Čaba Quelmar 2"},
      // The start-up asks for "Path" exactly, though the registry would not mind.
      {"name in capitals", "PATH", REG_SZ, L"C:\\Hry", false, ""},
      {"empty", "Path", REG_SZ, L"", false, ""},
  };
  for (const TCase& Case : Cases) {
    GamePrefix Own;
    Own.WriteGameValue(Case.Name, Case.Type, Utf16(Case.Value), Case.NativeView);
    TForm1& F = Start();
    EXPECT_TRUE(Errors.empty()) << Case.What;
    EXPECT_EQ(F.State.GamePath, Case.Path) << Case.What;
    EXPECT_EQ(F.State.GameDataPath, std::string(Case.Path) + "\\data\\game\\") << Case.What;
    EXPECT_EQ(F.Label1->Caption(), NotFound) << Case.What;
  }
}

TEST_F(InstallerTest, Win32ARelativeRegistryPathIsShownBelowTheCurrentFolder) {
  Prefix.WriteGameValue("Path", REG_EXPAND_SZ, Utf16(L"%SystemDrive%\\Hry\\Q2"));
  const fs::path Below = ExeFolder / "%SystemDrive%" / "Hry" / "Q2";
  fs::create_directories(Below);
  fs::current_path(ExeFolder.Path());
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), "%SystemDrive%\\Hry\\Q2");
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Utf8(Below));
}

TEST_F(InstallerTest, Win32TheThirtyTwoBitViewWinsAndACzechNamedGameIsFound) {
  const fs::path Game = Prefix.Root() / fs::path(u8"Čaba Quelmar 2");
  GamePrefix::PutFiles(Game / "data" / "game", GamePrefix::EnglishSizes);
  Prefix.WriteGameValue("Path", REG_SZ, Utf16(L"D:\\Elsewhere"), true);
  Prefix.RegisterGame(Utf8(Game));
  TForm1& F = Start();
  EXPECT_EQ(F.Label1->Caption(), Utf8(Game));
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(F.Button2->Enabled());
  Click(F.Button2);
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  EXPECT_EQ(fs::file_size(Game / "data" / "game" / "Orig_en" / "Qm2.dem"),
            GamePrefix::EnglishSizes[1]);
}

TEST_F(InstallerTest, Win32ATemporaryFileHeldByAnotherProgramIsNoObstacle) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto English = FilesIn(Prefix.Data());
  TForm1& F = Start();
  THeldFile Held(Temp());
  ASSERT_TRUE(Held.IsHeld());
  Click(F.Button2);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  EXPECT_EQ(FilesIn(Prefix.Backup()), English);
}

// The running game holds one of its files: Install and Restore say so and
// move nothing, and do their job once the game has let go.
TEST_F(InstallerTest, Win32AFileHeldByTheGameStopsInstallAndRestoreBeforeAnythingMoves) {
  for (const bool Installed : {false, true}) {
    GamePrefix Own;
    Own.RegisterGame();
    if (Installed) {
      Own.PutInstalled();
    } else {
      Own.PutEnglish();
    }
    const auto Data = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    TForm1& F = Start();
    TButton* Button = Installed ? F.Button6 : F.Button2;
    ASSERT_TRUE(Button->Enabled());
    Errors.clear();
    {
      THeldFile Held(Own.Data() / "Qm2.msg");
      ASSERT_TRUE(Held.IsHeld());
      Click(Button);
    }
    ASSERT_EQ(Errors.size(), 1u) << Installed;
    EXPECT_EQ(Errors[0].rfind("Soubor " + Own.GameWindowsPath() + "\\data\\game\\Qm2.msg ", 0), 0u)
        << Errors[0];
    EXPECT_EQ(FilesIn(Own.Data()), Data) << Installed;
    EXPECT_EQ(FilesIn(Own.Backup()), Backup) << Installed;
    ASSERT_TRUE(Button->Enabled()) << Installed;
    Click(Button);
    EXPECT_EQ(Installed ? F.Label6->Caption() : F.Label5->Caption(),
              Installed ? "Inst:EN" : "CS instalována");
  }
}

TEST_F(InstallerTest, Win32TheTreeShowsTheWayDownFromTheDrive) {
  const fs::path Game = Prefix.Root() / "Games" / "Q2";
  fs::create_directories(Game / "Saves");
  fs::create_directories(Game / "bonus");
  for (const char* Name : {"Q2.EXE", "setup.exe", "readme.txt"})
    WriteText(Game / Name, "");
  TForm1& F = Start();
  Click(F.Button3);
  Run([&] { F.ShowFolder(Utf8(Game)); });
  std::vector<std::string> Names;
  std::string Current;
  for (const TDirectoryEntry& Row : F.DirectoryListBox1->Entries()) {
    Names.push_back(Row.Name);
    if (Row.Current)
      Current = Row.Path;
  }
  const fs::path Relative = Game.relative_path();
  const std::size_t Depth = std::distance(Relative.begin(), Relative.end());
  ASSERT_EQ(Names.size(), Depth + 1 + 2);
  EXPECT_EQ(Names.front(), Utf8(Game.root_name()) + "\\");
  EXPECT_EQ(Names[Depth], "Q2");
  EXPECT_EQ(std::vector<std::string>(Names.end() - 2, Names.end()),
            (std::vector<std::string>{"bonus", "Saves"}));
  EXPECT_EQ(Current, Utf8(Game));
  EXPECT_EQ(F.FileListBox1->Items().Lines(), (std::vector<std::string>{"Q2.EXE", "setup.exe"}));

  // The drive selector stands on the game's drive and comes back to the folder last shown there.
  const auto& Drives = F.DriveComboBox1->Drives();
  ASSERT_GE(F.DriveComboBox1->ItemIndex(), 0);
  const int Here = F.DriveComboBox1->ItemIndex();
  EXPECT_EQ(Drives[static_cast<std::size_t>(Here)].Root, Utf8(Game.root_name()) + "\\");
  Run([&] { F.DirectoryListBox1->OnOpen(F.DirectoryListBox1->Entries()[Depth - 1].Path); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Utf8(Game.parent_path()));
  const auto Other = std::find_if(Drives.begin(), Drives.end(), [&](const TDriveEntry& D) {
    return D.Root != Drives[static_cast<std::size_t>(Here)].Root;
  });
  if (Other != Drives.end()) {
    const int There = static_cast<int>(Other - Drives.begin());
    Run([&] { F.DriveComboBox1->OnSelect(There); });
    EXPECT_EQ(F.DriveComboBox1->ItemIndex(), There);
    EXPECT_EQ(F.DirectoryListBox1->Directory().rfind(Other->Root, 0), 0u);
  }
  Run([&] { F.DriveComboBox1->OnSelect(Here); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Utf8(Game.parent_path()));
}

// Links in the game's folders, as a player may have made them: a link and
// the file it leads to look like one file under two names, but the link
// holds no copy. Install refuses rather than write over the only English
// file, and the window counts no link as a backup.
TEST_F(InstallerTest, Win32ALinkIsNoBackupAndInstallRefusesWithTheEnglishFilesKept) {
  struct TCase {
    const char* What;
    std::function<TLinkMade(const GamePrefix&, std::deque<TLink>&)> Make;
    int Missing; // the files the backup would lack
  };
  const auto BackupLink = [](const GamePrefix& P, std::deque<TLink>& Links, const char* Name) {
    fs::create_directories(P.Backup());
    return Links.emplace_back(P.Backup() / Name, std::string("..\\") + Name).Made();
  };
  const TCase Cases[] = {
      {"one backed-up file a link to the game's",
       [&](const GamePrefix& P, std::deque<TLink>& Links) {
         return BackupLink(P, Links, "Qm2.dei");
       },
       1},
      {"every backed-up file a link to the game's",
       [&](const GamePrefix& P, std::deque<TLink>& Links) {
         TLinkMade Made = TLinkMade::None;
         for (const char* Name : GamePrefix::Names)
           Made = BackupLink(P, Links, Name);
         return Made;
       },
       5},
      {"the backup folder a link back to the game data folder",
       [](const GamePrefix& P, std::deque<TLink>& Links) {
         return Links.emplace_back(P.Backup(), ".", true).Made();
       },
       5},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    GamePrefix Own;
    Own.RegisterGame();
    Own.PutEnglish();
    const auto English = FilesIn(Own.Data());
    std::deque<TLink> Links;
    if (Case.Make(Own, Links) == TLinkMade::None)
      GTEST_SKIP() << "no links can be made here";
    Errors.clear();
    TForm1& F = Start();
    EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
    EXPECT_EQ(F.Label7->Caption(), "Back:No");
    EXPECT_FALSE(F.Button6->Enabled());
    ASSERT_TRUE(F.Button2->Enabled());
    Click(F.Button2);
    // Refused before anything moved, and the box says why.
    EXPECT_EQ(F.Outcome.Kind, TOutcomeKind::Refused);
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(F.Label6->Caption(), "chyba zálohy č:" + std::to_string(Case.Missing));
    EXPECT_EQ(FilesIn(Own.Data()), English);
    fs::current_path(FSavedFolder);
  }
}

// The game's file a link to its backup: Restore puts the English file back
// in the link's place, and the backup is never taken for a second name of it.
TEST_F(InstallerTest, Win32RestorePutsTheEnglishFileInPlaceOfALinkToItsBackup) {
  Prefix.RegisterGame();
  Prefix.PutInstalled();
  const auto English = FilesIn(Prefix.Backup());
  fs::remove(Prefix.Data() / "Qm2.dei");
  const TLink Link(Prefix.Data() / "Qm2.dei", "Orig_en\\Qm2.dei");
  if (Link.Made() == TLinkMade::None)
    GTEST_SKIP() << "no links can be made here";
  TForm1& F = Start();
  EXPECT_EQ(F.Label7->Caption(), "Back:OK");
  ASSERT_TRUE(F.Button6->Enabled());
  Click(F.Button6);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(FilesIn(Prefix.Data()), English);
  EXPECT_FALSE(HostIdentifiedFileInfo(Utf8(Prefix.Data() / "Qm2.dei")).Link);
}

// Where the system cannot say where a handle's file lies (some network
// redirectors), Wine's links cannot be told from their files: a backed-up
// name whose file has one name and is the game's all the same is still no
// backup, and nothing English is lost whichever way the link goes.
TEST_F(InstallerTest, Win32ALinkTheHostCannotTellForOneIsStillNoBackup) {
  const TFinalPathsUnknown Unknown;
  for (const bool GameIsTheLink : {false, true}) {
    SCOPED_TRACE(GameIsTheLink ? "the game's file a link" : "the backed-up file a link");
    GamePrefix Own;
    Own.RegisterGame();
    if (GameIsTheLink)
      Own.PutInstalled();
    else
      Own.PutEnglish();
    const auto English = FilesIn(GameIsTheLink ? Own.Backup() : Own.Data());
    fs::create_directories(Own.Backup());
    fs::remove((GameIsTheLink ? Own.Data() : Own.Backup()) / "Qm2.dei");
    const TLink Link = GameIsTheLink ? TLink(Own.Data() / "Qm2.dei", "Orig_en\\Qm2.dei")
                                     : TLink(Own.Backup() / "Qm2.dei", "..\\Qm2.dei");
    if (Link.Made() == TLinkMade::None)
      GTEST_SKIP() << "no links can be made here";
    Errors.clear();
    TForm1& F = Start();
    EXPECT_NE(F.Label7->Caption(), "Back:OK");
    for (TButton* Button : {F.Button6, F.Button2})
      if (Button->Enabled())
        Click(Button);
    const auto Data = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    for (std::size_t K = 0; K < English.size(); ++K)
      EXPECT_TRUE(Data[K] == English[K] || Backup[K] == English[K]) << GamePrefix::Names[K];
    fs::current_path(FSavedFolder);
  }
}
