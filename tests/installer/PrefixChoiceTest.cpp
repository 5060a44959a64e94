// The start-up in a home with many prefixes: which one it takes the game from.

#include "installer/PrefixChoice.h"

#include "tests/installer/InstallerFixture.h"
#include "tests/support/FakeHome.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class PrefixChoiceTest : public InstallerTest {
protected:
  TFakeHome Home;

  fs::path Wine() const { return Home.Home() / ".wine"; }
  fs::path Steam() const {
    return Home.Home() / ".local/share/Steam/steamapps/compatdata/3365930464/pfx";
  }
  fs::path Lutris() const { return Home.Home() / "Games/quelmar-2"; }
  void LayLutris() const {
    Home.PutLauncherFile("quelmar-2-1712345678.yml",
                         Home.Home() / ".config/lutris/games/quelmar-2-1712345678.yml");
  }
  // The prefix the start-up left in use, as the host lists it.
  THostPrefix InUse() const {
    const auto Prefixes = HostWinePrefixes();
    return Prefixes.empty() ? THostPrefix{} : Prefixes.front();
  }
};

void Touch(const fs::path& File, int SecondsAgo) {
  fs::last_write_time(File, fs::file_time_type::clock::now() - std::chrono::seconds(SecondsAgo));
}

} // namespace

TEST_F(PrefixChoiceTest, TheStartUpTakesTheGameFromThePrefixHoldingIt) {
  const auto English = GamePrefix::EnglishSizes;
  const auto Czech = GamePrefix::CzechSizes;
  const auto Files = [](const fs::path& Data, const std::array<std::size_t, 5>& Sizes) {
    GamePrefix::PutFiles(Data, Sizes);
  };
  struct TCase {
    const char* What;
    std::function<void()> Lay;
    fs::path Chosen;
    const char* Label6;
  };
  const TCase Cases[] = {
      {"one match among several, with its label",
       [&] {
         TFakeHome::MakePrefix(Wine());
         TFakeHome::MakePrefix(Steam());
         LayLutris();
         Files(TFakeHome::MakeGamePrefix(Lutris()), English);
       },
       Lutris(), "Inst:EN"},
      {"the one whose folder holds a set, not the first with the key",
       [&] {
         TFakeHome::MakeGamePrefix(Wine());
         Files(TFakeHome::MakeGamePrefix(Steam()), Czech);
       },
       Steam(), "Inst:CS"},
      {"with no folder holding a set, the newest system.reg",
       [&] {
         Files(TFakeHome::MakeGamePrefix(Wine()), {1, 2, 3, 4, 5});
         TFakeHome::MakeGamePrefix(Steam());
         LayLutris();
         TFakeHome::MakeGamePrefix(Lutris());
         Touch(Wine() / "system.reg", 300);
         Touch(Steam() / "system.reg", 100);
         Touch(Lutris() / "system.reg", 200);
       },
       Steam(), ""},
      {"one match, its folder missing", [&] { TFakeHome::MakeGamePrefix(Steam()); }, Steam(), ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    HostUsePrefix("");
    Case.Lay();
    TForm1& F = Start();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(F.State.GamePath, "C:\\Hry\\Quelmar 2");
    EXPECT_EQ(F.Label6->Caption(), Case.Label6);
    EXPECT_EQ(InUse().Path, Case.Chosen.string());
    EXPECT_TRUE(InUse().Explicit);
  }
  EXPECT_EQ(InUse().Label, "Steam 3365930464");
}

TEST_F(PrefixChoiceTest, TheFirstClearMatchEndsTheSearch) {
  GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Wine()), GamePrefix::EnglishSizes);
  TFakeHome::MakeGamePrefix(Steam());
  LayLutris();
  TFakeHome::MakeGamePrefix(Lutris());
  TForm1& F = Start();
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(InUse().Path, Wine().string());
  EXPECT_EQ(std::count(Host.Log().begin(), Host.Log().end(), THostCall::RegistryOpen), 1);
  // The others are still offered in the panel.
  Click(F.Button3);
  std::vector<std::string> Labels;
  for (const TDriveEntry& Drive : F.DriveComboBox1->Drives())
    Labels.push_back(Drive.Label);
  for (const char* Label : {"C: (Wine)", "C: (Steam 3365930464)", "C: (Lutris: quelmar-2)"})
    EXPECT_NE(std::find(Labels.begin(), Labels.end(), Label), Labels.end()) << Label;
}

TEST_F(PrefixChoiceTest, WinePrefixWinsAndNoOtherIsLookedIn) {
  TFakeHome::MakeGamePrefix(Wine());
  GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Steam()), GamePrefix::EnglishSizes);
  setenv("WINEPREFIX", Wine().c_str(), 1);
  TForm1& F = Start();
  EXPECT_EQ(F.State.GamePath, "C:\\Hry\\Quelmar 2");
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(InUse().Path, Wine().string());
  EXPECT_EQ(std::count(Host.Log().begin(), Host.Log().end(), THostCall::RegistryOpen), 1);
}

TEST_F(PrefixChoiceTest, WithNoMatchTheStartUpGoesOnAsWithoutAKey) {
  TFakeHome::MakePrefix(Wine());
  TFakeHome::MakePrefix(Steam());
  TForm1& F = Start();
  EXPECT_TRUE(Errors.empty());
  ExpectStartUpWentOnWithoutAPath(F);
  EXPECT_FALSE(InUse().Explicit);
  // No prefix at all, or none to be had from the host: the same.
  for (const bool HostFails : {false, true}) {
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    if (HostFails)
      Host.FailKind(THostCall::WinePrefixes);
    ExpectStartUpWentOnWithoutAPath(Start());
  }
}

TEST_F(PrefixChoiceTest, AValueOfTheWrongTypeIsReportedOnlyWhenNoPrefixHoldsTheGame) {
  TFakeHome::MakePrefix(Wine());
  fs::copy_file(Fixture("wine-registry/dword-type.reg"), Wine() / "system.reg",
                fs::copy_options::overwrite_existing);
  TForm1& F = Start();
  EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid data type for 'Path'"}));
  ExpectStartUpWentOnWithoutAPath(F);

  Errors.clear();
  HostUsePrefix("");
  GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Steam()), GamePrefix::EnglishSizes);
  EXPECT_EQ(Start().Label6->Caption(), "Inst:EN");
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(InUse().Path, Steam().string());
}

TEST_F(PrefixChoiceTest, TheListMarksEveryPrefixHoldingTheGameAndKeepsTheOneInUse) {
  TFakeHome::MakePrefix(Wine());
  TFakeHome::MakeGamePrefix(Steam());
  LayLutris();
  TFakeHome::MakeGamePrefix(Lutris());
  HostUsePrefix(Lutris().string());
  const auto Prefixes = GamePrefixes(Start());
  ASSERT_EQ(Prefixes.size(), 3u);
  EXPECT_EQ(Prefixes[0].Path, Lutris().string());
  EXPECT_TRUE(Prefixes[0].HoldsGame);
  EXPECT_FALSE(Prefixes[1].HoldsGame);
  EXPECT_EQ(Prefixes[1].Path, Wine().string());
  EXPECT_TRUE(Prefixes[2].HoldsGame);
  EXPECT_EQ(InUse().Path, Lutris().string());
}
