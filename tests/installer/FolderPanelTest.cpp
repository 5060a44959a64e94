#include "tests/installer/InstallerFixture.h"

#include <algorithm>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include "host/wine/WinePath.h"
#endif

namespace fs = std::filesystem;

namespace {

// A network share \\Server\Share as Wine provides one: the folder
// dosdevices/unc/server/share of the prefix in use. Under Windows itself
// there is no such folder to make, and Ready() says so.
class TWineShare {
public:
  TWineShare(const std::string& Server, const std::string& Share) {
#ifdef _WIN32
    const char* Unix = std::getenv("WINEPREFIX");
    const auto Ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!Unix || !*Unix || !Ntdll || !GetProcAddress(Ntdll, "wine_get_version"))
      return;
    // Wine's Z: is the root of the file system.
    std::string Prefix = std::string("Z:") + Unix;
    std::replace(Prefix.begin(), Prefix.end(), '/', '\\');
#else
    const std::string Prefix = WinePrefix();
#endif
    FServer = fs::path(Prefix) / "dosdevices" / "unc" / Server;
    FFolder = FServer / Share;
    fs::create_directories(FFolder);
  }
  ~TWineShare() {
    std::error_code Ignored;
    if (!FServer.empty())
      fs::remove_all(FServer, Ignored);
  }
  TWineShare(const TWineShare&) = delete;
  TWineShare& operator=(const TWineShare&) = delete;

  bool Ready() const {
    return !FFolder.empty();
  }
  // What the share holds, on the disk.
  const fs::path& Folder() const {
    return FFolder;
  }

private:
  fs::path FServer;
  fs::path FFolder;
};

class FolderPanelTest : public InstallerTest {
protected:
  // No key: the user has to find the game; Chosen holds an English game.
  TForm1& StartWithoutKey() {
    GamePrefix::PutFiles(Chosen() / "data" / "game", GamePrefix::EnglishSizes);
    TForm1& F = Start();
    Choose(Chosen());
    return F;
  }
  fs::path Chosen() const { return Prefix.Root() / "Games" / "Q2"; }
  void Choose(const fs::path& Folder) {
    Run([&] { Form->ShowFolder(Folder.string()); });
  }
};

} // namespace

TEST_F(FolderPanelTest, TheButtonShowsAndHidesThePanelDockedToTheWindow) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  EXPECT_TRUE(F.GroupBox1->Visible());
  EXPECT_EQ(F.GroupBox1->Align(), TAlign::alClient);
  EXPECT_EQ(F.GroupBox1->Left(), 0);
  EXPECT_EQ(F.GroupBox1->Width(), 470);
  EXPECT_EQ(F.GroupBox1->Height(), 256);
  // While the panel covers it, the button is still the window's.
  F.Button3Click(F.Button3);
  EXPECT_FALSE(F.GroupBox1->Visible());
}

TEST_F(FolderPanelTest, TestingAGoodFolderThenAWrongOne) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...prověřeno OK");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
  EXPECT_TRUE(F.Button5->Enabled());
  // The test leaves the installer's folders alone.
  EXPECT_EQ(F.State.GameDataPath, "\\data\\game\\");

  Choose(Prefix.Root());
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...chybné soubory");
  // The word for the good folder no longer holds.
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
  EXPECT_TRUE(F.Button5->Enabled());
  Click(F.Button5); // accepts the wrong folder
  EXPECT_EQ(F.Label1->Caption(), Prefix.Root().string());
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.GroupBox1->Visible());
}

TEST_F(FolderPanelTest, OkAfterAGoodTestTakesTheFolder) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  EXPECT_FALSE(F.Button5->Enabled());
  Click(F.Button4);
  Click(F.Button5);
  EXPECT_EQ(F.Label1->Caption(), Chosen().string());
  EXPECT_EQ(F.State.GameDataPath, Chosen().string() + "\\data\\game\\");
  EXPECT_EQ(F.State.BackupPath, Chosen().string() + "\\data\\game\\Orig_EN\\");
  EXPECT_FALSE(F.GroupBox1->Visible());
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

TEST_F(FolderPanelTest, BackWithoutATestKeepsTheFoldersAndChecksThemAgain) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  F.Button2->SetEnabled(true);
  Click(F.Button7);
  EXPECT_FALSE(F.GroupBox1->Visible());
  EXPECT_EQ(F.State.GameDataPath, "\\data\\game\\");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_EQ(F.Label8->Caption(), "");
}

TEST_F(FolderPanelTest, OrigENAndOrigenNameOneFolder) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  Click(F.Button4);
  Click(F.Button5);
  Click(F.Button2);
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  const fs::path Data = Chosen() / "data" / "game";
  // Made as the panel spells it; found as the start-up spells it.
  EXPECT_TRUE(fs::is_directory(Data / "Orig_EN"));
  EXPECT_TRUE(F.CheckFolder(Data.string() + "/Orig_en/", 1));
  Click(F.Button6);
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(fs::file_size(Data / "Qm2.dem"), GamePrefix::EnglishSizes[1]);
}

TEST_F(FolderPanelTest, NothingIsListedUntilThePanelFirstOpens) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const auto Listings = [&] {
    return std::count_if(Host.Log().begin(), Host.Log().end(), [](THostCall Call) {
      return Call == THostCall::ListFolder || Call == THostCall::Drives;
    });
  };
  TForm1& F = Start();
  // The lists stand on the game folder, as does the process, but hold nothing yet.
  EXPECT_EQ(Listings(), 0);
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Prefix.GameWindowsPath());
  EXPECT_EQ(fs::current_path(), Prefix.Game());
  EXPECT_TRUE(F.DirectoryListBox1->Entries().empty());
  EXPECT_TRUE(F.DriveComboBox1->Drives().empty());
  const TInstallerState Before = F.State;
  const std::string Caption = F.Label6->Caption();
  ASSERT_TRUE(F.Button2->Enabled());

  Click(F.Button3);
  EXPECT_EQ(Listings(), 2); // the folder and the drives, once
  ASSERT_FALSE(F.DirectoryListBox1->Entries().empty());
  EXPECT_EQ(F.DirectoryListBox1->Entries().back().Name, "data");
  EXPECT_GE(F.DriveComboBox1->ItemIndex(), 0);
  Click(F.Button7);
  Click(F.Button3);
  EXPECT_EQ(Listings(), 2);
  // Filling the lists told the installer nothing new.
  EXPECT_EQ(F.State.GamePath, Before.GamePath);
  EXPECT_EQ(F.State.GameDataPath, Before.GameDataPath);
  EXPECT_EQ(F.State.BackupPath, Before.BackupPath);
  EXPECT_EQ(F.Label6->Caption(), Caption);
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(FolderPanelTest, TheTreeShowsTheWayDownAndTheSubfoldersAndTheProgramsBeside) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX tree and Wine's drives; Win32InstallerTest browses Windows";
#endif
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  const fs::path Game = Chosen();
  fs::create_directories(Game / "Saves");
  fs::create_directories(Game / "bonus");
  for (const char* Name : {"Q2.EXE", "setup.exe", "readme.txt", "exe"})
    WriteText(Game / Name, "");
  Choose(Game);
  std::vector<std::string> Names;
  std::vector<int> Levels;
  std::string Current;
  for (const TDirectoryEntry& Row : F.DirectoryListBox1->Entries()) {
    Names.push_back(Row.Name);
    Levels.push_back(Row.Level);
    if (Row.Current)
      Current = Row.Path;
  }
  const std::size_t Depth = std::distance(Game.begin(), Game.end()) - 1;
  ASSERT_EQ(Names.size(), Depth + 1 + 3);
  EXPECT_EQ(Names.front(), "/");
  EXPECT_EQ(Names[Depth], "Q2");
  EXPECT_EQ(std::vector<std::string>(Names.end() - 3, Names.end()),
            (std::vector<std::string>{"bonus", "data", "Saves"}));
  EXPECT_EQ(Levels.back(), static_cast<int>(Depth) + 1);
  EXPECT_EQ(Current, Game.string());
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Game.string());
  EXPECT_EQ(F.FileListBox1->Items().Lines(), (std::vector<std::string>{"Q2.EXE", "setup.exe"}));
  EXPECT_EQ(fs::current_path(), Game);

  // Opening the parent row goes up one level.
  F.DirectoryListBox1->OnOpen(F.DirectoryListBox1->Entries()[Depth - 1].Path);
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Game.parent_path().string());
}

TEST_F(FolderPanelTest, TheDriveSelectorOffersTheWineDrivesAndRemembersWhereItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX tree and Wine's drives; Win32InstallerTest browses Windows";
#endif
  TForm1& F = StartWithoutKey();
  GamePrefix::PutFiles(Prefix.Data(), GamePrefix::EnglishSizes);
  Click(F.Button3);
  const auto& Drives = F.DriveComboBox1->Drives();
  const auto C = std::find_if(Drives.begin(), Drives.end(),
                              [](const TDriveEntry& D) { return D.Root == "C:\\"; });
  ASSERT_NE(C, Drives.end());
  const int CIndex = static_cast<int>(C - Drives.begin());
  Run([&] { F.DriveComboBox1->OnSelect(CIndex); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), "C:\\");
  EXPECT_EQ(F.DriveComboBox1->ItemIndex(), CIndex);
  Run([&] { F.DirectoryListBox1->OnOpen("C:\\Hry\\Quelmar 2"); });
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...prověřeno OK");

  // Back on the root drive, the folder last shown there.
  Run([&] { F.DriveComboBox1->OnSelect(0); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Chosen().string());
  Run([&] { F.DriveComboBox1->OnSelect(CIndex); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), "C:\\Hry\\Quelmar 2");
}

TEST_F(FolderPanelTest, AFolderThatCannotBeEnteredIsShownAsAnIOError) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  Host.FailKind(THostCall::ListFolder);
  Run([&] { F.DirectoryListBox1->OnOpen(Prefix.Root().string()); });
  EXPECT_EQ(Errors, (std::vector<std::string>{"File access denied."}));
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Chosen().string());
  Host.PassKind(THostCall::ListFolder);
  Errors.clear();
  Run([&] { F.DirectoryListBox1->OnOpen((Prefix.Root() / "nowhere").string()); });
  EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid filename."}));
}

TEST_F(FolderPanelTest, ARelativeRegistryPathIsShownBelowTheCurrentFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's system.reg; Win32InstallerTest reads the real registry";
#endif
  Prefix.CopySystemReg(Fixture("wine-registry/expand-sz.reg"));
  const fs::path Below = ExeFolder / "%SystemDrive%" / "Hry" / "Q2";
  fs::create_directories(Below);
  fs::current_path(ExeFolder.Path());
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), "%SystemDrive%\\Hry\\Q2");
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Below.string());
}

TEST_F(FolderPanelTest, ANetworkPathFromTheRegistryHasTheShareAsItsRoot) {
  TWineShare Share("q2server", "Games");
  if (!Share.Ready())
    // A trait of the machine, not a missing program: a skip under CI too.
    GTEST_SKIP() << "no Wine prefix to hold a share";
  const fs::path Game = Share.Folder() / "Hry" / "Quelmar 2";
  GamePrefix::PutFiles(Game / "data" / "game", GamePrefix::EnglishSizes);
  fs::create_directories(Game / "Saves");
  // Spelled otherwise than on the disk, as Windows does not mind.
  const std::string Root = "\\\\Q2Server\\games\\";
  const std::string Path = Root + "Hry\\Quelmar 2";
  Prefix.RegisterGame(Path);
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), Path);
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Path);
  Click(F.Button3);
  EXPECT_EQ(F.DirectoryListBox1->Entries(), (std::vector<TDirectoryEntry>{
                                                {Root, Root, 0, false},
                                                {"Hry", Root + "Hry", 1, false},
                                                {"Quelmar 2", Path, 2, true},
                                                {"data", Path + "\\data", 3, false},
                                                {"Saves", Path + "\\Saves", 3, false},
                                            }));
  const auto ShareIndex = [&] {
    const auto& Drives = F.DriveComboBox1->Drives();
    const TDriveEntry Entry = {Root, "\\\\Q2Server\\games"};
    return static_cast<int>(std::find(Drives.begin(), Drives.end(), Entry) - Drives.begin());
  };
  EXPECT_EQ(F.DriveComboBox1->ItemIndex(), ShareIndex());

  // Up to the share's root and no higher.
  Run([&] { F.DirectoryListBox1->OnOpen(Path + "\\..\\..\\.."); });
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Root);
  EXPECT_EQ(F.DirectoryListBox1->Entries(), (std::vector<TDirectoryEntry>{
                                                {Root, Root, 0, true},
                                                {"Hry", Root + "Hry", 1, false},
                                            }));
  // Another drive, and back to the share where the panel left it.
  Run([&] { F.DriveComboBox1->OnSelect(ShareIndex() == 0 ? 1 : 0); });
  ASSERT_LT(ShareIndex(), static_cast<int>(F.DriveComboBox1->Drives().size()));
  Run([&] { F.DriveComboBox1->OnSelect(ShareIndex()); });
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Root);

  // The share's folder tested and taken like any other.
  Run([&] { F.DirectoryListBox1->OnOpen(Root + "Hry\\Quelmar 2"); });
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...prověřeno OK");
  Click(F.Button5);
  EXPECT_EQ(F.State.GameDataPath, Path + "\\data\\game\\");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(FolderPanelTest, AShareThatIsNotThereIsNoErrorAtTheStart) {
  Prefix.RegisterGame("\\\\q2nowhere\\games\\Hry\\Quelmar 2");
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), NotFound);
  EXPECT_FALSE(F.Button2->Enabled());
}

// \Hry\Quelmar 2 is on the drive of the current folder, as Windows has it;
// on POSIX that is the file system's root.
TEST_F(FolderPanelTest, ARootedPathFromTheRegistryIsOnTheCurrentFoldersDrive) {
  Prefix.PutEnglish();
  const fs::path Game = Prefix.Game();
  std::string Rooted = Game.relative_path().string();
  std::replace(Rooted.begin(), Rooted.end(), '/', '\\');
  Rooted = "\\" + Rooted;
  Prefix.RegisterGame(Rooted);
  fs::current_path(Prefix.Root());
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.Label1->Caption(), Rooted);
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Game.string());
  Click(F.Button3);
  ASSERT_FALSE(F.DirectoryListBox1->Entries().empty());
  EXPECT_EQ(F.DirectoryListBox1->Entries().front().Name, Game.root_path().string());
  const auto& Drives = F.DriveComboBox1->Drives();
  ASSERT_GE(F.DriveComboBox1->ItemIndex(), 0);
  EXPECT_EQ(Drives[static_cast<std::size_t>(F.DriveComboBox1->ItemIndex())].Root,
            Game.root_path().string());
}

// A folder gone since the panel last stood on it: the panel opens at what
// is left of the way down to it, with its drives, and says nothing.
TEST_F(FolderPanelTest, AFolderRemovedSinceItWasShownOpensAtItsNearestParent) {
  // One level up, as the panel writes it: "C:\\" at the drive's root.
  const auto Up = [](const std::string& Path) {
    const std::string Parent = Path.substr(0, Path.rfind('\\'));
    return Parent.back() == ':' ? Parent + "\\" : Parent;
  };
  const std::string Game = Prefix.GameWindowsPath();
  struct TCase {
    const char* Name;
    bool OpenedBefore;   // the panel listed the game folder before it went
    fs::path Removed;    // what goes
    std::string OpensAt; // where the panel then stands
  };
  const TCase Cases[] = {
      {"game folder, panel not opened yet", false, Prefix.Game(), Up(Game)},
      {"game folder, panel opened before", true, Prefix.Game(), Up(Game)},
      {"its parent too", false, Prefix.Game().parent_path(), Up(Up(Game))},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    TForm1& F = Start();
    ASSERT_EQ(F.DirectoryListBox1->Directory(), Game);
    if (Case.OpenedBefore) {
      Click(F.Button3);
      Click(F.Button7);
    }
    // Windows keeps a process's current folder from being removed: the
    // process stands elsewhere, as after browsing on.
    fs::current_path(ExeFolder.Path());
    fs::remove_all(Case.Removed);
    for (int Open = 0; Open < 2; ++Open) {
      Click(F.Button3);
      EXPECT_TRUE(Errors.empty()) << Errors.front();
      EXPECT_EQ(F.DirectoryListBox1->Directory(), Case.OpensAt);
      ASSERT_FALSE(F.DirectoryListBox1->Entries().empty());
      const auto Current =
          std::find_if(F.DirectoryListBox1->Entries().begin(), F.DirectoryListBox1->Entries().end(),
                       [](const TDirectoryEntry& Row) { return Row.Current; });
      ASSERT_NE(Current, F.DirectoryListBox1->Entries().end());
      EXPECT_EQ(Current->Path, Case.OpensAt);
      EXPECT_FALSE(F.DriveComboBox1->Drives().empty());
      EXPECT_GE(F.DriveComboBox1->ItemIndex(), 0);
      Click(F.Button7);
    }
    Errors.clear();
  }
}

TEST_F(FolderPanelTest, ADriveLeftForAFolderSinceRemovedComesBackAtItsNearestParent) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX tree and Wine's drives; Win32InstallerTest browses Windows";
#endif
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  TForm1& F = Start();
  Click(F.Button3);
  const int CIndex = F.DriveComboBox1->ItemIndex();
  ASSERT_EQ(F.DriveComboBox1->Drives()[static_cast<std::size_t>(CIndex)].Root, "C:\\");
  Run([&] { F.DriveComboBox1->OnSelect(0); });
  fs::remove_all(Prefix.Game());
  Run([&] { F.DriveComboBox1->OnSelect(CIndex); });
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.DirectoryListBox1->Directory(), "C:\\Hry");
  EXPECT_EQ(F.DriveComboBox1->ItemIndex(), CIndex);
}

// Where not even the drive's root can be entered, the panel still offers
// the drives to go elsewhere; the error is told once, when it opens.
TEST_F(FolderPanelTest, APanelThatCannotListItsFolderStillHasItsDrives) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's drive letters";
#endif
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  TForm1& F = Start();
  fs::remove(Prefix.Root() / "dosdevices" / "c:");
  Click(F.Button3);
  EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid filename."}));
  EXPECT_EQ(F.DirectoryListBox1->Directory(), "C:\\");
  EXPECT_EQ(F.DirectoryListBox1->Entries(),
            (std::vector<TDirectoryEntry>{{"C:\\", "C:\\", 0, true}}));
  ASSERT_FALSE(F.DriveComboBox1->Drives().empty());
  Click(F.Button7);
  Errors.clear();
  Click(F.Button3);
  EXPECT_TRUE(Errors.empty());
  // The root drive leads out.
  Run([&] { F.DriveComboBox1->OnSelect(0); });
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.DriveComboBox1->ItemIndex(), 0);
  EXPECT_FALSE(F.DirectoryListBox1->Entries().empty());
}

TEST_F(FolderPanelTest, AFolderThatCannotBeListedAtTheFirstOpeningShowsTheWayUpAndTheDrives) {
  TForm1& F = StartWithoutKey();
  Host.FailKind(THostCall::ListFolder);
  Click(F.Button3);
  EXPECT_EQ(Errors, (std::vector<std::string>{"File access denied."}));
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Chosen().string());
  ASSERT_FALSE(F.DirectoryListBox1->Entries().empty());
  EXPECT_TRUE(F.DirectoryListBox1->Entries().back().Current);
  EXPECT_EQ(F.DirectoryListBox1->Entries().back().Path, Chosen().string());
  EXPECT_FALSE(F.DriveComboBox1->Drives().empty());
  EXPECT_GE(F.DriveComboBox1->ItemIndex(), 0);
  Host.PassKind(THostCall::ListFolder);
  // The row above it leads on.
  Errors.clear();
  const auto& Rows = F.DirectoryListBox1->Entries();
  Run([&] { F.DirectoryListBox1->OnOpen(Rows[Rows.size() - 2].Path); });
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Chosen().parent_path().string());
}

// A folder the panel could not enter is not where its drive is shown again.
TEST_F(FolderPanelTest, ADriveComesBackAtItsRootNotAtAFolderThatCouldNotBeEntered) {
  TForm1& F = StartWithoutKey();
  Host.FailKind(THostCall::ListFolder);
  Click(F.Button3);
  Host.PassKind(THostCall::ListFolder);
  ASSERT_EQ(Errors.size(), 1u);
  const int Drive = F.DriveComboBox1->ItemIndex();
  ASSERT_GE(Drive, 0);
  const std::string Root = F.DriveComboBox1->Drives()[static_cast<std::size_t>(Drive)].Root;
  Run([&] { F.DriveComboBox1->OnSelect(Drive); });
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(F.DirectoryListBox1->Directory(), Root);
}
