// The start-up in a home with many prefixes: which one it takes the game from.

#include "installer/PrefixChoice.h"

#include "tests/installer/InstallerFixture.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SyscallCount.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class PrefixChoiceTest : public InstallerTest {
protected:
  TFakeHome Home;

  fs::path Wine() const { return Home.Home() / ".wine"; }
  // The number in this path is the one the prefix's label shows: "Steam 3365930464".
  fs::path Steam() const {
    return Home.Home() / ".local/share/Steam/steamapps/compatdata/3365930464/pfx";
  }
  fs::path Lutris() const { return Home.Home() / "Games/quelmar-2"; }
  // This lays only the launcher's own file about the game. The prefix folder it goes with must be
  // made separately at Lutris().
  void LayLutris() const {
    Home.PutLauncherFile("quelmar-2-1712345678.yml",
                         Home.Home() / ".config/lutris/games/quelmar-2-1712345678.yml");
  }
  // Count small prefixes in Steam's library, ids in the order made; the
  // game's key and its English files in the last when Game.
  void LaySteam(int Count, bool Game) const {
    // The ids count up from 100000, so a Count of 3 makes 100000, 100001 and 100002, and with Game
    // set the last of these holds the game. A Count of 0 makes no prefix at all.
    const fs::path Compat = Home.Home() / ".local/share/Steam/steamapps/compatdata";
    for (int K = 0; K < Count; ++K) {
      const fs::path Folder = Compat / std::to_string(100000 + K) / "pfx";
      if (Game && K + 1 == Count)
        GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Folder), GamePrefix::EnglishSizes);
      else
        TFakeHome::MakePrefix(Folder);
      AddDrives(Folder);
    }
  }
  // Wine's Z: for the root, and a drive whose folder is gone.
  void AddDrives(const fs::path& Prefix) const {
    // The prefix must already have its dosdevices folder and neither link, since creating a link
    // over an existing name throws. The target need not exist, which is what lets y: point at
    // nothing.
    fs::create_directory_symlink("/", Prefix / "dosdevices/z:");
    fs::create_directory_symlink(Home.Root() / "gone", Prefix / "dosdevices/y:");
  }
  long Calls(THostCall Kind) const {
    return std::count(Host.Log().begin(), Host.Log().end(), Kind);
  }
  // The start-up as the window runs it, the host looking ahead for the game.
  TForm1& StartLookingAhead() {
    // The new window replaces the one in Form, which is destroyed here, so a reference returned by
    // an earlier call must not be used any more. The look ahead has to come before OnCreate, the
    // start-up that makes use of it.
    Form = std::make_unique<TForm1>(nullptr);
    LookForGameAhead(*Form);
    Run([&] { Form->OnCreate(Form.get()); });
    return *Form;
  }
  // The prefix the start-up left in use, as the host lists it.
  THostPrefix InUse() const {
    // This relies on the list putting the prefix in use first. With no prefix in use, the front is
    // merely the first one listed, so a test that cares checks Explicit too. An empty list gives a
    // default entry.
    const auto Prefixes = HostWinePrefixes();
    return Prefixes.empty() ? THostPrefix{} : Prefixes.front();
  }
};

// Files laid one after another can get nearly the same time, so a test that depends on which is
// newer sets the ages itself.
void Touch(const fs::path& File, int SecondsAgo) {
  fs::last_write_time(File, fs::file_time_type::clock::now() - std::chrono::seconds(SecondsAgo));
}

} // namespace

// Each layout is tried with the ordinary start-up and with the search begun ahead, and both must
// choose the same prefix and show the same label.
TEST_F(PrefixChoiceTest, TheStartUpTakesTheGameFromThePrefixHoldingIt) {
  const auto English = GamePrefix::EnglishSizes;
  const auto Czech = GamePrefix::CzechSizes;
  const auto Files = [](const fs::path& Data, const std::array<std::size_t, 5>& Sizes) {
    GamePrefix::PutFiles(Data, Sizes);
  };
  struct TCase {
    const char* What;
    // Building the table lays nothing: the function runs inside the loop, once the home has been
    // emptied for its case. It captures by reference, so it must not outlive this test.
    std::function<void()> Lay;
    fs::path Chosen;
    const char* Label6;
  };
  // In the second case Wine has the key but no files, so Steam's Czech set wins. In the third,
  // sizes 1 to 5 match neither set, so age decides: Steam's system.reg is 100 seconds old against
  // 200 and 300, although Steam is neither the first nor the last laid.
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
  for (const bool Ahead : {false, true}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.What) + (Ahead ? ", looked for ahead" : ""));
      fs::remove_all(Home.Home());
      fs::create_directories(Home.Home());
      // A start-up leaves its choice in use as an explicit one. Unless that is dropped here, the
      // next case would start with a named prefix and not search.
      HostUsePrefix("");
      Case.Lay();
      TForm1& F = Ahead ? StartLookingAhead() : Start();
      EXPECT_TRUE(Errors.empty());
      // The path in the registry is the same for all the prefixes, so it cannot tell which was
      // taken. The label and the path of the prefix in use do that.
      EXPECT_EQ(F.State.GamePath, "C:\\Hry\\Quelmar 2");
      EXPECT_EQ(F.Label6->Caption(), Case.Label6);
      EXPECT_EQ(InUse().Path, Case.Chosen.string());
      EXPECT_TRUE(InUse().Explicit);
    }
  }
  // The last case run chose Steam, so its prefix is still the one in use here.
  EXPECT_EQ(InUse().Label, "Steam 3365930464");
}

TEST_F(PrefixChoiceTest, TheFirstClearMatchEndsTheSearch) {
  GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Wine()), GamePrefix::EnglishSizes);
  // Steam and Lutris hold the key as well, so a search that went on past Wine would open a second
  // registry and fail the count below.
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
  // Steam has the better claim, with both key and English files, and a free search would take it
  // and show "Inst:EN". The blank label shows that the variable decided.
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
  // Nothing was taken, so whatever heads the list is there by its order and not by choice.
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
  for (const bool Ahead : {false, true}) {
    SCOPED_TRACE(Ahead ? "looked for ahead" : "looked for at the start-up");
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    Errors.clear();
    HostUsePrefix("");
    TFakeHome::MakePrefix(Wine());
    // Without overwrite_existing the copy would throw if the new prefix already has a system.reg.
    fs::copy_file(Fixture("wine-registry/dword-type.reg"), Wine() / "system.reg",
                  fs::copy_options::overwrite_existing);
    TForm1& F = Ahead ? StartLookingAhead() : Start();
    EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid data type for 'Path'"}));
    ExpectStartUpWentOnWithoutAPath(F);

    // Wine keeps its value of the wrong type for this second half. Only Steam is added, so the
    // missing error shows that a good match elsewhere silences the report.
    Errors.clear();
    HostUsePrefix("");
    GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Steam()), GamePrefix::EnglishSizes);
    EXPECT_EQ((Ahead ? StartLookingAhead() : Start()).Label6->Caption(), "Inst:EN");
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(InUse().Path, Steam().string());
  }
}

TEST_F(PrefixChoiceTest, TheListMarksEveryPrefixHoldingTheGameAndKeepsTheOneInUse) {
  TFakeHome::MakePrefix(Wine());
  TFakeHome::MakeGamePrefix(Steam());
  LayLutris();
  TFakeHome::MakeGamePrefix(Lutris());
  // Lutris is put in use so that the list has to move it to the front. Wine and Steam then follow
  // in their usual order.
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

TEST_F(PrefixChoiceTest, ANamedPrefixIsReadWithoutALookAtAnyLauncher) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const struct {
    const char* What;
    std::function<void()> Name;
  } Cases[] = {
      {"WINEPREFIX", [&] { setenv("WINEPREFIX", Prefix.Root().c_str(), 1); }},
      {"--prefix", [&] { HostUsePrefix(Prefix.Root().string()); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The start-up's calls in an empty home and in a home full of launchers' prefixes.
    std::vector<int> Counts;
    // Lutris has the game's key in both homes, so there is another match to be found if the
    // start-up looked. Only the number of Steam prefixes differs.
    for (const int Prefixes : {0, 30}) {
      fs::remove_all(Home.Home());
      fs::create_directories(Home.Home());
      LaySteam(Prefixes, false);
      LayLutris();
      TFakeHome::MakeGamePrefix(Lutris());
      Case.Name();
      const int Before = static_cast<int>(Host.Log().size());
      TForm1& F = Start();
      EXPECT_EQ(F.State.GamePath, "C:\\Hry\\Quelmar 2");
      EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
      EXPECT_EQ(std::count(Host.Log().begin() + Before, Host.Log().end(), THostCall::WinePrefixes),
                0);
      // After one start-up, so that what a first one does once weighs on
      // none; as the command line and as the window start it.
      for (const bool Ahead : {false, true}) {
        const auto Count = CountSyscalls([&] {
          // A start-up that missed the game would give a count that means nothing, so it throws
          // instead of being compared.
          if ((Ahead ? StartLookingAhead() : Start()).Label6->Caption() != "Inst:EN")
            throw std::runtime_error("the start-up did not find the game");
        });
        if (!Count)
          GTEST_SKIP()
              << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
        Counts.push_back(Count->OutsideMemory());
      }
      // Both ways of naming are undone, whichever the case used, so that the next round starts
      // with no prefix named.
      unsetenv("WINEPREFIX");
      HostUsePrefix("");
    }
    // The four counts are 0 prefixes without and with the look ahead, then 30 prefixes likewise.
    // All must equal the first, so even one extra call per prefix, or a thread started for the
    // search ahead, would show.
    EXPECT_EQ(Counts, std::vector<int>(4, Counts[0]));
  }
}

// The game folder named, the start-up looks in no prefix: nothing is looked for ahead either.
TEST_F(PrefixChoiceTest, ANamedGameFolderStartsNoSearchAhead) {
  // The home holds a game to be found, so the named folder is the only reason for the first round
  // to do nothing.
  LaySteam(30, true);
  TForm1 F(nullptr);
  std::vector<int> Counts;
  // The named folder goes first because both rounds share one window: the empty name starts a
  // search, whose work must not fall into the other count.
  for (const char* Named : {"C:\\Hry\\Quelmar 2", ""}) {
    F.State.GivenGamePath = Named;
    const auto Count = CountSyscalls([&] { LookForGameAhead(F); });
    if (!Count)
      GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
    Counts.push_back(Count->OutsideMemory());
  }
  EXPECT_EQ(Counts[0], 0);
  EXPECT_GT(Counts[1], 0) << "the search ahead starts a thread";
}

// The window and the command line's list share one search. Each case starts up, opens the panel,
// changes drive, lists the prefixes and shows a folder, then counts what all of that asked of the
// host.
TEST_F(PrefixChoiceTest, OneRunLooksForThePrefixesOnceAndReadsEachRegistryOnce) {
  struct TCase {
    const char* What;
    bool GameInWine; // else in the last of Steam's
    bool Named;      // WINEPREFIX names the game's
  };
  const TCase Cases[] = {
      {"the game in the first found", true, false},
      {"the game in the last found", false, false},
      {"the game's prefix named", true, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    HostUsePrefix("");
    if (Case.GameInWine)
      GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Wine()), GamePrefix::EnglishSizes);
    else
      TFakeHome::MakePrefix(Wine());
    AddDrives(Wine());
    // Together with Wine this makes four prefixes in every case, which is where the fours below
    // come from.
    LaySteam(3, !Case.GameInWine);
    if (Case.Named)
      setenv("WINEPREFIX", Wine().c_str(), 1);
    const fs::path Game = Case.GameInWine
                              ? Wine()
                              : Home.Home() / ".local/share/Steam/steamapps/compatdata/100002/pfx";
    // The log keeps growing from case to case, so each case counts only from this mark.
    const int Before = static_cast<int>(Host.Log().size());
    TForm1& F = Start();
    ASSERT_EQ(F.Label6->Caption(), "Inst:EN");
    // The panel, a drive chosen, and the command line's list: the same search.
    Click(F.Button3);
    // The prefix in use offered as the game names its drives, a drive whose
    // folder is gone left out; every other prefix's C: through its link.
    const std::string Used = Case.GameInWine ? "Wine" : "Steam 100002";
    std::vector<std::string> Offered;
    for (const TDriveEntry& Drive : F.DriveComboBox1->Drives())
      Offered.push_back(Drive.Label + " " + Drive.Root);
    // With the game in Wine, the list is Wine's C: and Z: and the C: of all three Steam prefixes.
    // With it in 100002, it is that prefix's C: and Z:, the C: of 100000 and 100001, and Wine's
    // C:.
    std::vector<std::string> Expected = {"C: (" + Used + ") C:\\", "Z: (" + Used + ") Z:\\"};
    for (int K = 0; K < 3; ++K) {
      const fs::path Steam = Home.Home() / ".local/share/Steam/steamapps/compatdata" /
                             std::to_string(100000 + K) / "pfx";
      if (Steam != Game)
        Expected.push_back("C: (Steam " + std::to_string(100000 + K) + ") " +
                           (Steam / "dosdevices/c:").string());
    }
    if (Game != Wine())
      Expected.push_back("C: (Wine) " + (Wine() / "dosdevices/c:").string());
    for (const std::string& Drive : Expected)
      EXPECT_EQ(std::count(Offered.begin(), Offered.end(), Drive), 1) << Drive;
    // The loop above would not notice a drive it did not expect. Four prefixes must give exactly
    // four C: entries, and the y: link to a missing folder no entry.
    EXPECT_EQ(std::count_if(Offered.begin(), Offered.end(),
                            [](const std::string& Drive) { return Drive.rfind("C: ", 0) == 0; }),
              4);
    EXPECT_EQ(std::count_if(Offered.begin(), Offered.end(),
                            [](const std::string& Drive) { return Drive.rfind("Y: ", 0) == 0; }),
              0);
    // The drive chosen is the last one offered. This, the list and the folder shown next all come
    // before the log is copied, so a repeated search by any of them would be counted.
    Run([&] { F.ShowDrive(static_cast<int>(F.DriveComboBox1->Drives().size()) - 1); });
    const auto Prefixes = GamePrefixes(F);
    Run([&] { F.ShowFolder(Home.Home().string()); });
    std::vector<THostCall> Log(Host.Log().begin() + Before, Host.Log().end());
    // The four prefixes make four openings of a registry, one each, whether the game is in the
    // first or the last found. Only the named case has a fifth.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), THostCall::WinePrefixes), 1);
    // A named prefix is read by the start-up and once more for the list.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), THostCall::RegistryOpen), Case.Named ? 5 : 4);
    ASSERT_EQ(Prefixes.size(), 4u);
    EXPECT_EQ(Prefixes.front().Path, Game.string());
    EXPECT_TRUE(Prefixes.front().Explicit);
    for (const THostPrefix& Found : Prefixes)
      EXPECT_EQ(Found.HoldsGame, Found.Path == Game.string()) << Found.Path;
    EXPECT_EQ(InUse().Path, Game.string());
    unsetenv("WINEPREFIX");
  }
}

TEST_F(PrefixChoiceTest, APrefixCostsTheStartUpAFewLooksAndThePanelNone) {
  // The start-up's calls, then the panel's first opening's, in a home of Count prefixes.
  const auto Measure = [&](int Count) -> std::optional<std::pair<TSyscallCount, TSyscallCount>> {
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    HostUsePrefix("");
    LaySteam(Count, true);
    std::optional<TSyscallCount> Panel;
    const auto StartUp = CountSyscalls([&] {
      if (Start().Label6->Caption() != "Inst:EN")
        throw std::runtime_error("the start-up did not find the game");
    });
    // The first start-up was the one counted. The panel is measured on a second window, started
    // afresh with no prefix named, so that its first opening is counted without the start-up
    // before it.
    HostUsePrefix("");
    TForm1& F = Start();
    Panel = CountSyscalls([&] { Click(F.Button3); });
    if (!StartUp || !Panel)
      return std::nullopt;
    return std::pair{*StartUp, *Panel};
  };
  // Homes of 1 and 21 prefixes differ by 20, so the cost that does not depend on their number
  // cancels out. The limit below allows 8 calls for each extra prefix, 160 in all.
  const auto One = Measure(1);
  const auto Many = Measure(21);
  if (!One || !Many)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  // Which of the two calls is used depends on the C library, so both are added up. A name that was
  // not called is absent from the map and counts as zero.
  const auto Links = [](const TSyscallCount& Count) {
    int Calls = 0;
    for (const char* Name : {"readlink", "readlinkat"})
      if (const auto Found = Count.ByName.find(Name); Found != Count.ByName.end())
        Calls += Found->second;
    return Calls;
  };
  // No drive link is followed for a prefix the start-up only reads.
  EXPECT_EQ(Links(Many->first), Links(One->first)) << One->first.Summary() << "\n"
                                                   << Many->first.Summary();
  // Its folder listed, two looks for its system.reg, the registry opened,
  // read and closed.
  EXPECT_LE(Many->first.OutsideMemory() - One->first.OutsideMemory(), 20 * 8)
      << One->first.Summary() << "\n"
      << Many->first.Summary();
  // The panel must cost exactly the same in both homes: it offers what the start-up's search found
  // and looks at no prefix again.
  EXPECT_EQ(Many->second.OutsideMemory(), One->second.OutsideMemory())
      << One->second.Summary() << "\n"
      << Many->second.Summary();
}

TEST_F(PrefixChoiceTest, TheListFindsTheKeyAsTheRegistryReaderDoes) {
  const std::string Header = "WINE REGISTRY Version 2\n;; All keys relative to "
                             "REGISTRY\\\\Machine\n\n#arch=win64\n\n";
  // This follows the closing bracket of a key: the key's time, then its value. Four backslashes in
  // the source are two in the file, which the registry format reads as one separator, so the eight
  // in the doubled case stand for two.
  const std::string Value = " 1797935807\n\"Path\"=\"C:\\\\Hry\\\\Quelmar 2\"\n";
  const auto Written = [](const char* Name) {
    const std::vector<std::uint8_t> Bytes =
        ReadBytes(Fixture(std::string("wine-registry/") + Name));
    return std::string(Bytes.begin(), Bytes.end());
  };
  struct TCase {
    const char* What;
    std::string SystemReg;
    bool Holds;
  };
  // The key alone decides, so a value that is no text still marks the prefix. The whole name must
  // match: 1.01 merely begins with 1.0, and a key below the game's does not stand for it. The
  // escaped letter \x005f is the underscore.
  const TCase Cases[] = {
      {"the native view", Written("native-view.reg"), true},
      {"the names in other letter case",
       Header + "[software\\\\WOW6432NODE\\\\faltrix\\\\QUELMARE2dvd_en\\\\1.0]" + Value, true},
      {"a letter of the name escaped",
       Header + "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD\\x005fEN\\\\1.0]" + Value,
       true},
      {"separators doubled",
       Header + "[Software\\\\\\\\Faltrix\\\\Quelmare2DVD_EN\\\\\\\\1.0]" + Value, true},
      {"a value that is no text", Written("dword-type.reg"), true},
      {"a key one letter longer",
       Header + "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.01]" + Value, false},
      {"a key below the game's",
       Header + "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0\\\\x]" + Value,
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    HostUsePrefix("");
    TFakeHome::MakePrefix(Wine());
    TFakeHome::MakePrefix(Steam(), Case.SystemReg);
    const auto Prefixes = GamePrefixes(Start());
    ASSERT_EQ(Prefixes.size(), 2u);
    // Wine has no key in any case and must never be marked. Where Holds is false, neither prefix
    // may be.
    for (const THostPrefix& Found : Prefixes)
      EXPECT_EQ(Found.HoldsGame, Case.Holds && Found.Path == Steam().string()) << Found.Path;
  }
}
