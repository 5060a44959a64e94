// Finding the prefixes of each launcher in a fake home laid out as the
// launchers lay out a player's.

#include "host/prefixes/PrefixList.h"
#include "tests/support/FakeHome.h"
#include "tests/support/Unprivileged.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TExpected {
  std::string Path; // below the fake home's folder, "home/..." or "disk/..."
  std::string Label;
  // Lets whole lists be compared with ==, which makes the order of the prefixes part of what is
  // tested.
  bool operator==(const TExpected&) const = default;
};

// GoogleTest finds this through the argument's type and prints a mismatch as "home/.wine (Wine)"
// instead of raw bytes.
std::ostream& operator<<(std::ostream& Out, const TExpected& E) {
  return Out << E.Path << " (" << E.Label << ")";
}

// Cuts the root off as text, without looking at the disk. A prefix reached through a link
// therefore keeps the path it was reported with, such as home/q2; resolving links here would hide
// which of several ways the search chose.
std::vector<TExpected> Relative(const TFakeHome& Home, const std::vector<THostPrefix>& Found) {
  std::vector<TExpected> Result;
  for (const THostPrefix& Prefix : Found)
    Result.push_back(
        {fs::path(Prefix.Path).lexically_relative(Home.Root()).string(), Prefix.Label});
  return Result;
}

// Lay is a std::function because the Lutris cases capture a name from the test, which a plain
// function pointer cannot do. Found is the complete answer, so a prefix too many fails a case just
// as a missing one does.
struct TLauncherCase {
  const char* What;
  std::function<void(TFakeHome&)> Lay;
  std::vector<TExpected> Found;
};

} // namespace

TEST(PrefixDiscovery, EachLauncherIsFoundWithItsLabel) {
  using M = TFakeHome;
  // Both the fixture's name and the name it is usually laid under. The label comes from the
  // latter: "quelmar-2-1712345678" loses its last number and becomes "quelmar-2".
  const char* const Lutris = "quelmar-2-1712345678.yml";
  // "@DISK@" in a label stands for the folder outside the home, whose path is known only once a
  // case's fake home has been made.
  const TLauncherCase Cases[] = {
      {"Wine's own", [](M& H) { M::MakePrefix(H.Home() / ".wine"); }, {{"home/.wine", "Wine"}}},
      {"winetricks",
       [](M& H) { M::MakePrefix(H.Home() / ".local/share/wineprefixes/q2"); },
       {{"home/.local/share/wineprefixes/q2", "winetricks: q2"}}},
      {"Steam's own library, a Proton pfx",
       [](M& H) {
         M::MakePrefix(H.Home() / ".local/share/Steam/steamapps/compatdata/3365930464/pfx");
       },
       {{"home/.local/share/Steam/steamapps/compatdata/3365930464/pfx", "Steam 3365930464"}}},
      {"a library listed in the current form",
       [](M& H) {
         H.PutLauncherFile("libraryfolders.vdf",
                           H.Home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
                           H.Outside() / "SteamLibrary");
         // Lies outside the home, so only the list leads to it. The label of such a library also
         // says where it is, which keeps equal ids in two libraries apart.
         M::MakePrefix(H.Outside() / "SteamLibrary/steamapps/compatdata/777/pfx");
       },
       {{"disk/SteamLibrary/steamapps/compatdata/777/pfx", "Steam 777 on @DISK@/SteamLibrary"}}},
      {"a Steam game's prefix moved to another disk, a link left in its place",
       [](M& H) {
         // This folder is in no place a launcher uses. The expected path goes through the link and
         // the label takes 12 from the link's name, so the search must follow the link without
         // reporting where it ended.
         M::MakePrefix(H.Outside() / "moved/pfx");
         fs::create_directories(H.Home() / ".local/share/Steam/steamapps/compatdata");
         fs::create_directory_symlink(H.Outside() / "moved",
                                      H.Home() / ".local/share/Steam/steamapps/compatdata/12");
       },
       {{"home/.local/share/Steam/steamapps/compatdata/12/pfx", "Steam 12"}}},
      {"a Steam compatdata folder that is a prefix itself, with no pfx/",
       [](M& H) { M::MakePrefix(H.Home() / ".local/share/Steam/steamapps/compatdata/13"); },
       {{"home/.local/share/Steam/steamapps/compatdata/13", "Steam 13"}}},
      {"a library listed after a byte-order mark",
       [](M& H) {
         H.PutLauncherFile("libraryfolders-bom.vdf",
                           H.Home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
                           H.Outside() / "SteamLibrary");
         M::MakePrefix(H.Outside() / "SteamLibrary/steamapps/compatdata/777/pfx");
       },
       {{"disk/SteamLibrary/steamapps/compatdata/777/pfx", "Steam 777 on @DISK@/SteamLibrary"}}},
      {"a library listed only in the root's config/",
       [](M& H) {
         H.PutLauncherFile("libraryfolders.vdf",
                           H.Home() / ".steam/steam/config/libraryfolders.vdf",
                           H.Outside() / "SteamLibrary");
         M::MakePrefix(H.Outside() / "SteamLibrary/steamapps/compatdata/779/pfx");
       },
       {{"disk/SteamLibrary/steamapps/compatdata/779/pfx", "Steam 779 on @DISK@/SteamLibrary"}}},
      {"a library listed in the older form, SteamApps spelled so",
       [](M& H) {
         H.PutLauncherFile("libraryfolders-legacy.vdf",
                           H.Home() / ".steam/steam/SteamApps/libraryfolders.vdf",
                           H.Outside() / "Old");
         // On a disk that tells case apart, SteamApps and steamapps are two folders. The list and
         // the library both have the capitals here, so the search has to try that spelling in both
         // places.
         M::MakePrefix(H.Outside() / "Old/SteamApps/compatdata/778/pfx");
       },
       {{"disk/Old/SteamApps/compatdata/778/pfx", "Steam 778 on @DISK@/Old"}}},
      {"a Flatpak Steam naming its own folder as the sandbox sees it",
       [](M& H) {
         const fs::path Root = H.Home() / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
         H.PutLauncherFile("libraryfolders.vdf", Root / "steamapps/libraryfolders.vdf",
                           H.Outside() / "none");
         // The folder "none" outside the home is never made, and a listed library that is absent
         // adds nothing. The prefix lies in the launcher's own folder, so its label names no
         // library.
         M::MakePrefix(Root / "steamapps/compatdata/3365930464/pfx");
       },
       {{"home/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3365930464/"
         "pfx",
         "Steam 3365930464"}}},
      {"a Snap Steam",
       [](M& H) {
         M::MakePrefix(H.Home() /
                       "snap/steam/common/.local/share/Steam/steamapps/compatdata/9/pfx");
       },
       {{"home/snap/steam/common/.local/share/Steam/steamapps/compatdata/9/pfx", "Steam 9"}}},
      {"Lutris, the game's prefix and not its installer's",
       [&](M& H) {
         H.PutLauncherFile(Lutris, H.Home() / ".config/lutris/games" / Lutris);
         M::MakePrefix(H.Home() / "Games/quelmar-2");
       },
       {{"home/Games/quelmar-2", "Lutris: quelmar-2"}}},
      {"Lutris, a game file named without an id",
       [&](M& H) {
         // The same content under another file name: the label follows the file name, and as "ii"
         // is no number, nothing is cut off.
         H.PutLauncherFile(Lutris, H.Home() / ".config/lutris/games/quelmar-ii.yml");
         M::MakePrefix(H.Home() / "Games/quelmar-2");
       },
       {{"home/Games/quelmar-2", "Lutris: quelmar-ii"}}},
      {"Lutris keeping its games in its data folder",
       [&](M& H) {
         H.PutLauncherFile(Lutris, H.Home() / ".local/share/lutris/games" / Lutris);
         M::MakePrefix(H.Home() / "Games/quelmar-2");
       },
       {{"home/Games/quelmar-2", "Lutris: quelmar-2"}}},
      {"Lutris as a Flatpak",
       [&](M& H) {
         H.PutLauncherFile(Lutris,
                           H.Home() / ".var/app/net.lutris.Lutris/data/lutris/games" / Lutris);
         M::MakePrefix(H.Home() / "Games/quelmar-2");
       },
       {{"home/Games/quelmar-2", "Lutris: quelmar-2"}}},
      {"Bottles",
       [](M& H) {
         const fs::path Bottle = H.Home() / ".local/share/bottles/bottles/Quelmar-2";
         M::MakePrefix(Bottle);
         H.PutLauncherFile("bottle.yml", Bottle / "bottle.yml");
         // A complete prefix among the bottles but without a bottle.yml, so it must not be
         // reported.
         M::MakePrefix(H.Home() / ".local/share/bottles/bottles/not-a-bottle");
       },
       {{"home/.local/share/bottles/bottles/Quelmar-2", "Bottles: Quelmar 2"}}},
      {"Bottles in a custom_bottles_path",
       [](M& H) {
         H.PutLauncherFile("data.yml", H.Home() / ".local/share/bottles/data.yml",
                           H.Outside() / "Bottles");
         M::MakePrefix(H.Outside() / "Bottles/Quelmar-2");
         H.PutLauncherFile("bottle.yml", H.Outside() / "Bottles/Quelmar-2/bottle.yml");
       },
       {{"disk/Bottles/Quelmar-2", "Bottles: Quelmar 2"}}},
      {"a Flatpak Bottles' placeholder for a bottle kept elsewhere",
       [](M& H) {
         H.PutLauncherFile(
             "placeholder.yml",
             H.Home() /
                 ".var/app/com.usebottles.bottles/data/bottles/bottles/Quelmar-2/placeholder.yml",
             H.Outside() / "Kept");
         // The home has only the placeholder, in a folder that is no prefix itself. One result is
         // expected, at the place where the bottle is kept.
         M::MakePrefix(H.Outside() / "Kept/Quelmar-2");
         H.PutLauncherFile("bottle.yml", H.Outside() / "Kept/Quelmar-2/bottle.yml");
       },
       {{"disk/Kept/Quelmar-2", "Bottles: Quelmar 2"}}},
      {"Heroic with Proton",
       [](M& H) {
         H.PutLauncherFile("GamesConfig.json",
                           H.Home() / ".config/heroic/GamesConfig/1207658930.json");
         // The label goes by the folder above pfx, "Quelmar 2". Neither pfx itself nor the number
         // that names the json file appears in it.
         M::MakePrefix(H.Home() / "Games/Heroic/Prefixes/Quelmar 2/pfx");
       },
       {{"home/Games/Heroic/Prefixes/Quelmar 2/pfx", "Heroic: Quelmar 2"}}},
      {"Heroic's default prefix, in its own config.json",
       [](M& H) {
         H.PutLauncherFile("config.json", H.Home() / ".config/heroic/config.json",
                           H.Outside() / "HeroicDefault");
         M::MakePrefix(H.Outside() / "HeroicDefault");
       },
       {{"disk/HeroicDefault", "Heroic: HeroicDefault"}}},
      {"Heroic as a Flatpak, its default prefix in its own config.json",
       [](M& H) {
         H.PutLauncherFile("config.json",
                           H.Home() /
                               ".var/app/com.heroicgameslauncher.hgl/config/heroic/config.json",
                           H.Outside() / "HeroicDefault");
         M::MakePrefix(H.Outside() / "HeroicDefault");
       },
       {{"disk/HeroicDefault", "Heroic: HeroicDefault"}}},
      {"Heroic's default folders, as a Flatpak",
       [](M& H) {
         H.PutLauncherFile(
             "GamesConfig.json",
             H.Home() / ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/1.json");
         M::MakePrefix(H.Home() / "Games/Heroic/Prefixes/default/Other");
       },
       {{"home/Games/Heroic/Prefixes/default/Other", "Heroic: Other"}}},
      {"umu, PlayOnLinux, Phoenicis",
       [](M& H) {
         M::MakePrefix(H.Home() / "Games/umu/umu-0");
         M::MakePrefix(H.Home() / ".PlayOnLinux/wineprefix/Q2");
         M::MakePrefix(H.Home() / ".Phoenicis/containers/wineprefix/Q2");
       },
       {{"home/Games/umu/umu-0", "umu: umu-0"},
        {"home/.PlayOnLinux/wineprefix/Q2", "PlayOnLinux: Q2"},
        {"home/.Phoenicis/containers/wineprefix/Q2", "Phoenicis: Q2"}}},
      {"CrossOver, a bottle being the folder with cxbottle.conf",
       [](M& H) {
         M::MakePrefix(H.Home() / ".cxoffice/Q2");
         WriteText(H.Home() / ".cxoffice/Q2/cxbottle.conf", "[Bottle]\n");
         M::MakePrefix(H.Home() / ".cxoffice/other");
       },
       {{"home/.cxoffice/Q2", "CrossOver: Q2"}}},
      {"a folder without system.reg is no prefix",
       [](M& H) { fs::create_directories(H.Home() / ".wine/drive_c"); },
       {}},
  };
  for (const TLauncherCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TFakeHome Home;
    Case.Lay(Home);
    // A copy, because the table is const and the labels still need this home's own path filled in.
    std::vector<TExpected> Expected = Case.Found;
    for (TExpected& E : Expected)
      if (const auto At = E.Label.find("@DISK@"); At != std::string::npos)
        E.Label.replace(At, 6, Home.Outside().string());
    EXPECT_EQ(Relative(Home, DiscoverWinePrefixes(Home.Places())), Expected);
  }
}

// The game section names no prefix, so it has to be worked out from the exe: what stands before
// drive_c in ~/Games/q2/drive_c/Hry/... is ~/Games/q2. The prefix under script is the installer's
// and must not be taken in its place.
TEST(PrefixDiscovery, LutrisWithoutAPrefixHasTheFolderHoldingDriveC) {
  TFakeHome Home;
  const fs::path Games = Home.Home() / ".config/lutris/games";
  fs::create_directories(Games);
  WriteText(Games / "quelmar-2-1.yml",
            "game:\n  exe: ~/Games/q2/drive_c/Hry/Quelmar 2/Q2.exe\nscript:\n  game:\n"
            "    prefix: /nowhere\n");
  TFakeHome::MakePrefix(Home.Home() / "Games/q2");
  EXPECT_EQ(Relative(Home, DiscoverWinePrefixes(Home.Places())),
            (std::vector<TExpected>{{"home/Games/q2", "Lutris: quelmar-2"}}));
}

TEST(PrefixDiscovery, APrefixIsFoundOnceHoweverManyWaysLeadToIt) {
  TFakeHome Home;
  const fs::path Steam = Home.Home() / ".steam";
  // Debian's steam package: the roots are links to one installation.
  TFakeHome::MakePrefix(Steam / "debian-installation/steamapps/compatdata/3365930464/pfx");
  // steam and root lead to one folder, so the prefix can be reached by three paths. The one
  // expected goes through .steam/steam: the first way found is kept as it was walked, not resolved
  // to debian-installation.
  fs::create_directory_symlink("debian-installation", Steam / "steam");
  fs::create_directory_symlink("debian-installation", Steam / "root");
  // The same id in a second library is another prefix.
  Home.PutLauncherFile("libraryfolders.vdf",
                       Steam / "debian-installation/steamapps/libraryfolders.vdf",
                       Home.Outside() / "Library");
  // Duplicates are told by where a path leads. A comparison of ids would drop this prefix, which
  // shares its number with the first.
  TFakeHome::MakePrefix(Home.Outside() / "Library/steamapps/compatdata/3365930464/pfx");
  // winetricks' folder linked to Wine's own prefix.
  TFakeHome::MakePrefix(Home.Home() / ".wine");
  fs::create_directories(Home.Home() / ".local/share/wineprefixes");
  // This way would give the label "winetricks: old", but the prefix is already known as "Wine",
  // and the earlier label stays.
  fs::create_directory_symlink(Home.Home() / ".wine",
                               Home.Home() / ".local/share/wineprefixes/old");
  EXPECT_EQ(Relative(Home, DiscoverWinePrefixes(Home.Places())),
            (std::vector<TExpected>{
                {"home/.wine", "Wine"},
                {"home/.steam/steam/steamapps/compatdata/3365930464/pfx", "Steam 3365930464"},
                {"disk/Library/steamapps/compatdata/3365930464/pfx",
                 "Steam 3365930464 on " + (Home.Outside() / "Library").string()},
            }));
}

TEST(PrefixDiscovery, AnExplicitPrefixComesFirstWithTheLabelOfItsLauncher) {
  TFakeHome Home;
  const fs::path Compat = Home.Home() / ".local/share/Steam/steamapps/compatdata/3365930464";
  TFakeHome::MakePrefix(Compat / "pfx");
  // The path reported stays home/q2 while the label has to be Steam's, so the label must come from
  // the resolved path and not from the one given.
  fs::create_directory_symlink(Compat / "pfx", Home.Home() / "q2");
  TFakeHome::MakePrefix(Home.Home() / ".wine");
  struct TCase {
    std::string Chosen;
    TExpected First;
    // Two prefixes exist. Choosing one of them moves it to the front and leaves 2 in all; choosing
    // "new", which has not been made, puts a third before them, labelled "Wine" for want of a
    // launcher.
    std::size_t Count;
  };
  const TCase Cases[] = {
      // Named as given, through a link: known by where it leads.
      {(Home.Home() / "q2").string(), {"home/q2", "Steam 3365930464"}, 2},
      {(Home.Home() / ".wine").string(), {"home/.wine", "Wine"}, 2},
      // Not a prefix (yet): still the one chosen.
      {(Home.Root() / "new").string(), {"new", "Wine"}, 3},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Chosen);
    TPrefixPlaces Places = Home.Places();
    Places.Chosen = Case.Chosen;
    const auto Found = DiscoverWinePrefixes(Places);
    ASSERT_EQ(Found.size(), Case.Count);
    EXPECT_EQ(Relative(Home, {Found.front()}).front(), Case.First);
    EXPECT_TRUE(Found.front().Explicit);
    for (std::size_t K = 1; K < Found.size(); ++K)
      EXPECT_FALSE(Found[K].Explicit);
  }
}

// Each case lays one bad file among good prefixes and expects Wine's alone. The search must
// neither stop at the file nor take anything out of it.
TEST(PrefixDiscovery, ALauncherFileThatCannotBeUsedIsPassedOver) {
  const char* const Lutris = ".config/lutris/games/q2-1.yml";
  const char* const Bottle = ".local/share/bottles/bottles/Q2/bottle.yml";
  const char* const Heroic = ".config/heroic/GamesConfig/q2.json";
  const char* const Steam = ".local/share/Steam/steamapps/libraryfolders.vdf";
  struct TCase {
    const char* What;
    const char* File;
    std::string Content;
  };
  // Several of these files name a prefix that does exist. The huge one is well-formed yml for ~/q2
  // followed by a comment of 5 << 20, or 5242880, characters, so its size alone rules it out; a
  // reader without a limit would report q2.
  const TCase Cases[] = {
      {"a broken yml", Lutris, "game: [prefix: ~/q2\n"},
      {"a yml that is a list", Lutris, "- game\n- prefix\n"},
      {"a prefix that is a map", Lutris, "game:\n  prefix: {a: b}\n"},
      {"a broken bottle.yml", Bottle, "Name: [\n"},
      {"a broken json", Heroic, "{\"q2\": {\"winePrefix\": "},
      {"a prefix that is no text", Heroic, "{\"q2\": {\"winePrefix\": 3}}"},
      {"a json of the wrong shape", Heroic, "[1, 2, {\"winePrefix\": 3}]"},
      {"a broken vdf", Steam, "\"libraryfolders\" { \"0\" { \"path\" \"/x"},
      {"a vdf listing nowhere", Steam, "\"libraryfolders\" { \"1\" \"/nowhere\" \"2\" \"\" }"},
      // A library at @HOME@/lib holds a prefix: only a list of libraries leads there.
      {"a vdf of another kind", Steam, "\"installconfigstore\" { \"1\" \"@HOME@/lib\" }"},
      {"a vdf naming a library by no number", Steam,
       "\"libraryfolders\" { \"label\" \"@HOME@/lib\" }"},
      {"a huge file", Lutris, "game:\n  prefix: ~/q2\n" + std::string(5 << 20, '#')},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TFakeHome Home;
    TFakeHome::MakePrefix(Home.Home() / ".wine");
    // A real prefix that no launcher's usual place leads to: it would turn up only if one of the
    // bad files were believed.
    TFakeHome::MakePrefix(Home.Home() / "q2");
    TFakeHome::MakePrefix(Home.Home() / ".local/share/bottles/bottles/Q2-not");
    // The prefix behind "@HOME@/lib". It would turn up if any path in a vdf were taken for a
    // library; an entry has to stand under "libraryfolders" and have a number for its key.
    TFakeHome::MakePrefix(Home.Home() / "lib/steamapps/compatdata/1/pfx");
    fs::create_directories((Home.Home() / Case.File).parent_path());
    std::string Content = Case.Content;
    if (const auto At = Content.find("@HOME@"); At != std::string::npos)
      Content.replace(At, 6, Home.Home().string());
    WriteText(Home.Home() / Case.File, Content);
    EXPECT_EQ(Relative(Home, DiscoverWinePrefixes(Home.Places())),
              (std::vector<TExpected>{{"home/.wine", "Wine"}}));
  }
}

// A variable moves a launcher's place only when it names an absolute path,
// as the XDG rules say of theirs.
TEST(PrefixDiscovery, TheEnvironmentMovesAPlaceOnlyByAnAbsolutePath) {
  TFakeHome Home;
  TFakeHome::MakePrefix(Home.Outside() / "Steam/steamapps/compatdata/5/pfx");
  // Absolute, so it counts. The folder is then a Steam root in its own right and not a listed
  // library, which is why the label is a plain "Steam 5".
  setenv("STEAM_DIR", (Home.Outside() / "Steam/").c_str(), 1);
  TFakeHome::MakePrefix(Home.Home() / ".local/share/wineprefixes/q2");
  // Relative, so it must be ignored and .local/share stay in use.
  setenv("XDG_DATA_HOME", "share", 1);
  // Gives the wrong reading somewhere to go. With the home as current folder, "share" would lead
  // to this empty folder, and the search would miss q2 in .local/share.
  fs::create_directories(Home.Home() / "share/wineprefixes");
  const fs::path Here = fs::current_path();
  fs::current_path(Home.Home());
  const auto Found = DiscoverWinePrefixes(Home.Places());
  // The current folder belongs to the whole process, so it is put back before the check and before
  // later tests run.
  fs::current_path(Here);
  EXPECT_EQ(Relative(Home, Found),
            (std::vector<TExpected>{{"home/.local/share/wineprefixes/q2", "winetricks: q2"},
                                    {"disk/Steam/steamapps/compatdata/5/pfx", "Steam 5"}}));
}

TEST(PrefixDiscovery, SpecialFilesAndLinkLoopsArePassedOver) {
  TFakeHome Home;
  TFakeHome::MakePrefix(Home.Home() / ".wine");
  const fs::path Games = Home.Home() / ".config/lutris/games";
  fs::create_directories(Games);
  // A FIFO without a writer would hang a plain open.
  ASSERT_EQ(mkfifo((Games / "fifo-1.yml").c_str(), 0600), 0);
  fs::create_directories(Home.Home() / ".steam");
  // A link to itself. Following it fails with ELOOP and not as a missing file, and std::filesystem
  // calls made without an error_code throw on that. The search has to take it for nothing there.
  fs::create_directory_symlink("loop", Home.Home() / ".steam/loop");
  fs::create_directory_symlink("loop", Home.Home() / ".steam/steam");
  fs::create_directories(Home.Home() / ".local/share/Steam/steamapps");
  // The loop is met in more than one role: as a Steam root through .steam/steam, and here as a
  // listed library. The bottle below is a loop of its own.
  WriteText(Home.Home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
            "\"libraryfolders\" { \"1\" \"" + (Home.Home() / ".steam/loop").string() + "\" }");
  fs::create_directories(Home.Home() / ".local/share/bottles/bottles");
  fs::create_directory_symlink("Q2", Home.Home() / ".local/share/bottles/bottles/Q2");
  EXPECT_EQ(Relative(Home, DiscoverWinePrefixes(Home.Places())),
            (std::vector<TExpected>{{"home/.wine", "Wine"}}));
}

TEST(PrefixDiscovery, AnUnreadableLibraryIsPassedOverAndTheRestFound) {
  TFakeHome Home;
  const fs::path Root = Home.Home() / ".local/share/Steam";
  Home.PutLauncherFile("libraryfolders.vdf", Root / "steamapps/libraryfolders.vdf",
                       Home.Outside() / "Locked");
  TFakeHome::MakePrefix(Root / "steamapps/compatdata/1/pfx");
  TFakeHome::MakePrefix(Home.Outside() / "Locked/steamapps/compatdata/2/pfx");
  TFakeHome::MakePrefix(Home.Home() / ".wine");
  // Everything is the user's but the locked library, which is another's.
  fs::permissions(Home.Root(), fs::perms::others_exec, fs::perm_options::add);
  // lchown changes a link itself instead of what it leads to. The iterator starts below the home,
  // so the home folder is given away separately after the loop. Giving files to another user takes
  // root's rights.
  for (const auto& Entry : fs::recursive_directory_iterator(Home.Home()))
    ASSERT_EQ(lchown(Entry.path().c_str(), TUnprivileged::Nobody, TUnprivileged::Nobody), 0);
  ASSERT_EQ(chown(Home.Home().c_str(), TUnprivileged::Nobody, TUnprivileged::Nobody), 0);
  fs::permissions(Home.Outside(), fs::perms::others_exec, fs::perm_options::add);
  // Replaces the whole mode with 0700, and the owner is still the user running the test. The other
  // user can read the list that names this library but cannot enter it.
  fs::permissions(Home.Outside() / "Locked", fs::perms::owner_all);
  std::vector<THostPrefix> Found;
  {
    // Root would walk through the lock, so the search has to run as somebody else. The block ends
    // before the check, and Found is declared outside it to outlast the change of user.
    TUnprivileged AsUser;
    ASSERT_TRUE(AsUser.Ready());
    Found = DiscoverWinePrefixes(Home.Places());
  }
  EXPECT_EQ(
      Relative(Home, Found),
      (std::vector<TExpected>{{"home/.wine", "Wine"},
                              {"home/.local/share/Steam/steamapps/compatdata/1/pfx", "Steam 1"}}));
}
