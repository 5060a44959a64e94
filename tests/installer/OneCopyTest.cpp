// Two copies of the program on one game folder: the second refuses Install
// and Restore before it looks at a file, and does the job once the first
// has ended.

#include "tests/installer/InstallerFixture.h"
#include "tests/support/OtherCopy.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const Busy = "S touto hrou právě pracuje jiná kopie instalátoru. Počkejte, až skončí.";

// The captions and states of what the window shows about the folders.
std::vector<std::string> Shown(const TForm1& F) {
  return {F.Label5->Caption(), F.Label6->Caption(), F.Label7->Caption(),
          F.Button2->Enabled() ? "Install on" : "Install off",
          F.Button6->Enabled() ? "Restore on" : "Restore off"};
}

} // namespace

TEST_F(InstallerTest, AnotherCopyOnTheGameFolderStopsInstallAndRestoreBeforeAnyLook) {
  struct TCase {
    const char* What;
    bool Installed;
    bool UpperCase; // the other copy names the folder in capitals, as Windows lets it
    bool Killed;    // it ends killed, letting go of nothing by hand
  };
  const TCase Cases[] = {
      {"install, the folder's own name, the other copy ends", false, false, false},
      {"install, in capitals, the other copy killed", false, true, true},
      {"restore, the folder's own name, the other copy killed", true, false, true},
      {"restore, in capitals, the other copy ends", true, true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    GamePrefix Own;
    Own.RegisterGame();
    if (Case.Installed) {
      Own.PutInstalled();
    } else {
      Own.PutEnglish();
    }
    const auto Data = FilesIn(Own.Data());
    const auto Backup = FilesIn(Own.Backup());
    TForm1& F = Start();
    TButton* Button = Case.Installed ? F.Button6 : F.Button2;
    ASSERT_TRUE(Button->Enabled());
    const std::vector<std::string> Before = Shown(F);

    std::string Folder = Own.GameWindowsPath() + "\\data\\game\\";
    if (Case.UpperCase)
      std::transform(Folder.begin(), Folder.end(), Folder.begin(),
                     [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    TOtherCopy Other(Folder);
    ASSERT_TRUE(Other.Holding());
    Errors.clear();
    const std::size_t Calls = Host.Log().size();
    Click(Button);
    EXPECT_EQ(Errors, std::vector<std::string>{Busy});
    // The lock was the handler's first call and its only one.
    EXPECT_EQ(std::vector<THostCall>(Host.Log().begin() + static_cast<std::ptrdiff_t>(Calls),
                                     Host.Log().end()),
              std::vector<THostCall>{THostCall::LockFolder});
    EXPECT_EQ(FilesIn(Own.Data()), Data);
    EXPECT_EQ(FilesIn(Own.Backup()), Backup);
    EXPECT_EQ(Shown(F), Before);

    if (Case.Killed) {
      Other.Kill();
    } else {
      Other.LetGo();
    }
    Errors.clear();
    Click(Button);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    if (Case.Installed) {
      EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
      EXPECT_EQ(FilesIn(Own.Data()), Backup);
    } else {
      EXPECT_EQ(F.Label5->Caption(), "CS instalována");
      EXPECT_EQ(FilesIn(Own.Backup()), Data);
    }
  }
}

// The lock is held while the handler works: a second copy asking for the
// folder meanwhile, at each of the handler's calls, is refused.
TEST_F(InstallerTest, TheGameFolderStaysTakenUntilTheHandlerEnds) {
  for (const bool Installed : {false, true}) {
    SCOPED_TRACE(Installed ? "restore" : "install");
    GamePrefix Own;
    Own.RegisterGame();
    if (Installed) {
      Own.PutInstalled();
    } else {
      Own.PutEnglish();
    }
    TForm1& F = Start();
    const std::string Folder = F.State.GameDataPath;
    int Asked = 0;
    int Free = 0;
    Host.BeforeCall = [&](THostCall Kind, int) {
      if (Kind == THostCall::LockFolder)
        return;
      ++Asked;
      Free += TOtherCopy(Folder).Holding();
    };
    Click(Installed ? F.Button6 : F.Button2);
    Host.BeforeCall = nullptr;
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_GT(Asked, 0);
    EXPECT_EQ(Free, 0);
    // And let go once it has ended.
    EXPECT_TRUE(TOtherCopy(Folder).Holding());
  }
}
