#include "host/wine/WinePath.h"

#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TPathCase {
  std::string Input;
  std::optional<std::string> Expected;
};

void ExpectMappings(const std::vector<TPathCase>& Cases) {
  for (const TPathCase& Case : Cases) {
    SCOPED_TRACE("input: " + Case.Input);
    EXPECT_EQ(WineNativePath(Case.Input), Case.Expected);
  }
}

class WinePathTest : public ::testing::Test {
protected:
  void SetUp() override {
    C = Prefix.DriveC().string();
    Game = C + "/Hry/Čaba Quelmar 2";
    fs::create_directories(Game + "/data/game/Orig_en");
    WritePlaceholder(Game + "/data/game/Qm2.dei", 10);
    fs::create_directories(C + "/mixed");
    for (const char* Name : {"a", "A", "xY", "Xy"})
      WritePlaceholder(C + "/mixed/" + Name, 1);
    fs::create_directories(C + "/Žluťoučký kůň");
  }

  TTestPrefix Prefix;
  std::string C;
  std::string Game;
};

TEST_F(WinePathTest, DriveLetterGoesThroughDosdevices) {
  ExpectMappings({
      {"C:\\Hry\\Čaba Quelmar 2\\data\\game\\Qm2.dei", Game + "/data/game/Qm2.dei"},
      {"c:\\Hry", C + "/Hry"},
      {"C:/Hry/Čaba Quelmar 2", Game},
      {"C:\\", C + "/"},
      {"C:", C},
      {"\\\\?\\C:\\Hry", C + "/Hry"},
      // Above the drive's root is still its root, as on Windows.
      {"C:\\..\\..\\Hry", C + "/Hry"},
      {"C:\\Hry\\.\\Čaba Quelmar 2\\..\\Čaba Quelmar 2\\\\data", Game + "/data"},
  });
}

TEST_F(WinePathTest, ComponentsMatchIgnoringCase) {
  ExpectMappings({
      {"C:\\HRY\\čaba quelmar 2\\DATA\\GAME\\qm2.DEI", Game + "/data/game/Qm2.dei"},
      {"C:\\Hry\\Čaba Quelmar 2\\data\\game\\Orig_EN\\", Game + "/data/game/Orig_en/"},
      {"C:\\Hry\\Čaba Quelmar 2\\data\\game\\Orig_en\\", Game + "/data/game/Orig_en/"},
      {"C:\\ŽLUŤOUČKÝ KŮŇ", C + "/Žluťoučký kůň"},
      {"C:\\žluťoučký KŮŇ\\", C + "/Žluťoučký kůň/"},
  });
}

TEST_F(WinePathTest, ExactSpellingWinsOverOtherCase) {
  ExpectMappings({
      {"C:\\mixed\\a", C + "/mixed/a"},
      {"C:\\mixed\\A", C + "/mixed/A"},
      {"C:\\mixed\\xY", C + "/mixed/xY"},
      // No exact match: the first in byte order.
      {"C:\\mixed\\XY", C + "/mixed/Xy"},
  });
}

// Wine reaches \\server\share through dosdevices/unc/server/share, a link
// or a folder, its two names matched ignoring case like any other.
TEST_F(WinePathTest, NetworkSharesGoThroughDosdevicesUnc) {
  const fs::path Unc = Prefix.Prefix() / "dosdevices" / "unc";
  fs::create_directories(Unc / "Server");
  fs::create_directory_symlink(C + "/Hry", Unc / "Server" / "games");
  fs::create_directories(Unc / "nas" / "Data" / "Q2");
  ExpectMappings({
      {"\\\\server\\GAMES\\čaba quelmar 2\\DATA\\game\\Qm2.dei", Game + "/data/game/Qm2.dei"},
      {"\\\\Server\\games", C + "/Hry"},
      {"\\\\Server\\games\\", C + "/Hry/"},
      {"\\\\?\\UNC\\server\\games\\Čaba Quelmar 2", Game},
      {"\\\\.\\unc\\server\\games\\Čaba Quelmar 2", Game},
      {"\\\\NAS\\data\\q2", (Unc / "nas" / "Data" / "Q2").string()},
      // Above the share's root is still its root, as on Windows.
      {"\\\\server\\games\\..\\..\\Čaba Quelmar 2", Game},
      {"\\\\server\\games\\Nový\\", C + "/Hry/Nový/"},
      // A server or a share named ".." leads out of unc/ nowhere.
      {"\\\\..\\c:\\Hry", std::nullopt},
      {"\\\\server\\..\\c:", std::nullopt},
  });
}

// The drive's folder is known again as soon as its link leads elsewhere,
// however quickly the link was made anew and whatever it now names.
TEST_F(WinePathTest, ADriveLinkMadeAnewIsFollowedAtOnce) {
  const fs::path Link = Prefix.Prefix() / "dosdevices" / "c:";
  fs::create_directories(Prefix.Prefix() / "drive_d" / "Hry");
  const std::string D = fs::canonical(Prefix.Prefix() / "drive_d").string();
  struct TStep {
    const char* Target; // nullptr: no link at all
    std::optional<std::string> Expected;
  };
  const TStep Steps[] = {{"../drive_c", C + "/Hry"},
                         {"../drive_d", D + "/Hry"},
                         {nullptr, std::nullopt},
                         {"../drive_c", C + "/Hry"},
                         {Prefix.Prefix().c_str(), Prefix.Prefix().string() + "/Hry"},
                         {"../drive_d", D + "/Hry"}};
  for (const TStep& Step : Steps) {
    SCOPED_TRACE(Step.Target ? Step.Target : "no link");
    fs::remove(Link);
    if (Step.Target)
      fs::create_directory_symlink(Step.Target, Link);
    EXPECT_EQ(WineNativePath("C:\\Hry"), Step.Expected);
  }
}

// Each letter of the English and the Czech alphabet found on the disk
// through its other case, both ways, as the host looks names up.
TEST_F(WinePathTest, EveryLetterIsFoundThroughItsOtherCase) {
  std::vector<std::pair<std::string, std::string>> Letters;
  for (char Upper = 'A'; Upper <= 'Z'; ++Upper)
    Letters.push_back({std::string(1, Upper), std::string(1, static_cast<char>(Upper + 32))});
  const char* const Czech[][2] = {{"Á", "á"}, {"Č", "č"}, {"Ď", "ď"}, {"É", "é"}, {"Ě", "ě"},
                                  {"Í", "í"}, {"Ň", "ň"}, {"Ó", "ó"}, {"Ř", "ř"}, {"Š", "š"},
                                  {"Ť", "ť"}, {"Ú", "ú"}, {"Ů", "ů"}, {"Ý", "ý"}, {"Ž", "ž"}};
  for (const auto& [Upper, Lower] : Czech)
    Letters.push_back({Upper, Lower});
  fs::create_directories(C + "/upper");
  fs::create_directories(C + "/lower");
  for (const auto& [Upper, Lower] : Letters) {
    WritePlaceholder(C + "/upper/" + Upper + ".txt", 1);
    WritePlaceholder(C + "/lower/" + Lower + ".txt", 1);
  }
  for (const auto& [Upper, Lower] : Letters) {
    SCOPED_TRACE(Upper + " " + Lower);
    EXPECT_TRUE(WineSameName(Upper, Lower));
    EXPECT_TRUE(WineSameName(Lower, Upper));
    EXPECT_EQ(WineNativePath("C:\\upper\\" + Lower + ".txt"), C + "/upper/" + Upper + ".txt");
    EXPECT_EQ(WineNativePath("C:\\lower\\" + Upper + ".TXT"), C + "/lower/" + Lower + ".txt");
  }
}

TEST_F(WinePathTest, MissingComponentsKeepTheirSpelling) {
  ExpectMappings({
      {"C:\\Hry\\Čaba Quelmar 2\\data\\game\\Orig_EN\\Qm2.DEI",
       Game + "/data/game/Orig_en/Qm2.DEI"},
      {"C:\\HRY\\Nový\\Sub\\", C + "/Hry/Nový/Sub/"},
      // Past a missing component nothing is looked up, but ".." still climbs back.
      {"C:\\Nowhere\\..\\HRY", C + "/Hry"},
  });
}

TEST_F(WinePathTest, NativeFolderTakesTheWindowsSuffix) {
  const std::string Picked = Prefix.Root().string() + "/Games/Q2";
  fs::create_directories(Picked + "/data/game");
  std::string FromRoot = Picked;
  for (char& Ch : FromRoot)
    Ch = Ch == '/' ? '\\' : Ch;
  ExpectMappings({
      {Picked + "\\data\\game\\", Picked + "/data/game/"},
      {Picked + "\\DATA\\Game\\Qm2.dei", Picked + "/data/game/Qm2.dei"},
      {Picked + "/data/game", Picked + "/data/game"},
      // A leading `\` without a drive is the root of the file system.
      {FromRoot + "\\data\\game\\", Picked + "/data/game/"},
      {"/", "/"},
  });
}

TEST_F(WinePathTest, RelativeNamesStartAtTheCurrentFolder) {
  TScopedCurrentFolder Here(C + "/Hry");
  ExpectMappings({
      {"čaba quelmar 2\\DATA", Game + "/data"},
      {".\\Čaba Quelmar 2", Game},
      {"..\\HRY\\new.txt", C + "/Hry/new.txt"},
  });
}

TEST_F(WinePathTest, PathsThatNameNothing) {
  fs::create_symlink("../nowhere", Prefix.Prefix() / "dosdevices" / "d:");
  WritePlaceholder(Prefix.Prefix() / "dosdevices" / "e:", 1);
  ExpectMappings({
      {"", std::nullopt},
      {"Q:\\Hry", std::nullopt},
      {"Q:", std::nullopt},
      {"D:\\Hry", std::nullopt}, // dangling link
      {"E:\\Hry", std::nullopt}, // not a folder
      {std::string("C:\\Hry\0\\x", 9), std::nullopt},
      {std::string(1, '\0'), std::nullopt},
      // No dosdevices/unc/ entry for the share, or no share named at all.
      {"\\\\server\\share\\Hry", std::nullopt},
      {"\\\\?\\UNC\\server\\share", std::nullopt},
      {"\\\\server", std::nullopt},
      {"\\\\server\\", std::nullopt},
      {"\\\\\\share", std::nullopt},
      {"\\\\..\\..\\Hry", std::nullopt},
      {"\\\\.\\PhysicalDrive0", std::nullopt},
  });
}

TEST_F(WinePathTest, ComponentsOverlongOrStrangeDoNotCrash) {
  const std::string Long(5000, 'x');
  ExpectMappings({
      {"C:\\" + Long, C + "/" + Long},
      {"C:\\" + Long + "\\" + Long, C + "/" + Long + "/" + Long},
      {"C:\\\xff\xfe\\\xc4", C + "/\xff\xfe/\xc4"},
      {"C:\\*?\\<>|", C + "/*?/<>|"},
  });
}

TEST(WinePrefixTest, ComesFromWineprefixElseHome) {
  struct TCase {
    std::optional<std::string> Prefix;
    std::optional<std::string> Home;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {"/srv/games/pfx", "/home/u", "/srv/games/pfx"},
      {"/srv/games/pfx//", "/home/u", "/srv/games/pfx"},
      {std::nullopt, "/home/u", "/home/u/.wine"},
      {"", "/home/u/", "/home/u/.wine"},
      {"/", "/home/u", "/"},
      // An empty HOME is none: the home is the user's own.
      {std::nullopt, "", std::string(getpwuid(getuid())->pw_dir) + "/.wine"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    TScopedEnv Prefix("WINEPREFIX", Case.Prefix);
    TScopedEnv Home("HOME", Case.Home);
    EXPECT_EQ(WinePrefix(), Case.Expected);
  }
}

TEST(WineSameNameTest, FoldsLettersOnly) {
  struct TCase {
    std::string A;
    std::string B;
    bool Same;
  };
  const std::vector<TCase> Cases = {
      {"Orig_EN", "orig_en", true},
      {"Čaba", "čaba", true},
      {"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "áčďéěíňóřšťúůýž", true},
      {"ĹĽŔÄÔ", "ĺľŕäô", true},
      {"Ÿ", "ÿ", true},
      {"ΑΒΓ", "αβγ", true},
      {"ПРИВЕТ ЁЖ", "привет ёж", true},
      {"×", "÷", false},   // not letters, though 0x20 apart
      {"@[", "`{", false}, // nor these, in ASCII
      {"QM2.DEI", "qm2.dei", true},
      {"game.dlg", "game.dlgx", false},
      {"Hry Nový", "hRY NOVÝ", true}, // ASCII first, then a letter past it
      {"Hry Nový", "Hry Novýx", false},
      {"İ", "i", false},
      {"ß", "SS", false},
      {"Čaba", "Caba", false},
      {"ab", "a", false},
      {"", "", true},
      {"\xff", "\xff", true},
      {"\xff", "\xfe", false},
      {"\xc4", "Č", false}, // a cut sequence is not the letter
      {"\xc4\x8c", "č", true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.A + " / " + Case.B);
    EXPECT_EQ(WineSameName(Case.A, Case.B), Case.Same);
    EXPECT_EQ(WineSameName(Case.B, Case.A), Case.Same);
  }
}

} // namespace
