// The search for the prefixes done ahead, while the window's toolkit starts:
// what it found is what a search then would find, taken once, and nothing
// is looked ahead where a prefix is chosen.

#include "host/prefixes/PrefixLookAhead.h"

#include "host/Host.h"
#include "tests/support/FakeHome.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";

class PrefixLookAheadTest : public ::testing::Test {
protected:
  TFakeHome Home;
  fs::path Compat() const { return Home.Home() / ".local/share/Steam/steamapps/compatdata"; }
  fs::path Steam(int Id) const { return Compat() / std::to_string(Id) / "pfx"; }
  // The game's key in 102, none in 101, an unreadable registry in 103.
  void Lay() const {
    TFakeHome::MakePrefix(Steam(101));
    TFakeHome::MakeGamePrefix(Steam(102));
    TFakeHome::MakePrefix(Steam(103));
    fs::permissions(Steam(103) / "system.reg", fs::perms::none);
  }
  static std::string PathIn(const std::optional<TRegistryKey>& Key) {
    const TRegistryValue* Value = Key ? Key->Find("Path") : nullptr;
    return Value ? Utf16LeToUtf8(Value->FData.data(), Value->FData.size()) : "-";
  }
};

} // namespace

TEST_F(PrefixLookAheadTest, FindsAndReadsWhatASearchThenWould) {
  Lay();
  const TPrefixPlaces Places = Home.Places();
  TPrefixLookAhead Ahead(Places, THKey::HKEY_LOCAL_MACHINE, GameKey);
  const auto Found = Ahead.TakePrefixes(Places);
  ASSERT_TRUE(Found);
  EXPECT_EQ(*Found, DiscoverWinePrefixes(Places));
  ASSERT_EQ(Found->size(), 3u);
  for (const THostPrefix& Prefix : *Found) {
    SCOPED_TRACE(Prefix.Path);
    const auto Read = Ahead.TakeKey(Prefix.Path, THKey::HKEY_LOCAL_MACHINE, GameKey);
    ASSERT_TRUE(Read);
    EXPECT_EQ(PathIn(*Read), PathIn(WineRegistryRead(Prefix.Path, true, GameKey)));
  }
  EXPECT_EQ(PathIn(*TPrefixLookAhead(Places, THKey::HKEY_LOCAL_MACHINE, GameKey)
                        .TakeKey(Steam(102), THKey::HKEY_LOCAL_MACHINE, GameKey)),
            std::string("C:\\Hry\\Quelmar 2") + '\0');
}

// Read as the search finds them, by several threads: each once, none lost.
TEST_F(PrefixLookAheadTest, AHomeOfManyPrefixesIsReadWhileTheSearchGoesOn) {
  for (int Id = 200; Id < 260; ++Id)
    if (Id == 237)
      TFakeHome::MakeGamePrefix(Steam(Id));
    else
      TFakeHome::MakePrefix(Steam(Id));
  const TPrefixPlaces Places = Home.Places();
  TPrefixLookAhead Ahead(Places, THKey::HKEY_LOCAL_MACHINE, GameKey);
  const auto Found = Ahead.TakePrefixes(Places);
  ASSERT_TRUE(Found);
  ASSERT_EQ(Found->size(), 60u);
  std::vector<std::string> Games;
  for (const THostPrefix& Prefix : *Found) {
    const auto Read = Ahead.TakeKey(Prefix.Path, THKey::HKEY_LOCAL_MACHINE, GameKey);
    ASSERT_TRUE(Read) << Prefix.Path;
    if (*Read)
      Games.push_back(Prefix.Path);
  }
  EXPECT_EQ(Games, std::vector<std::string>{Steam(237).string()});
}

// A prefix reached a second way is found once, so its key is read and
// taken once: a second take looks afresh.
TEST_F(PrefixLookAheadTest, APrefixReachedTwiceIsTakenOnce) {
  Lay();
  fs::create_directory_symlink(Compat() / "102", Compat() / "104");
  const TPrefixPlaces Places = Home.Places();
  TPrefixLookAhead Ahead(Places, THKey::HKEY_LOCAL_MACHINE, GameKey);
  ASSERT_EQ(Ahead.TakePrefixes(Places)->size(), 3u);
  for (const int Id : {101, 102, 103}) {
    SCOPED_TRACE(Id);
    EXPECT_TRUE(Ahead.TakeKey(Steam(Id).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
    EXPECT_FALSE(Ahead.TakeKey(Steam(Id).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
  }
}

TEST_F(PrefixLookAheadTest, EachFindIsTakenOnceAndOnlyForWhatWasAsked) {
  Lay();
  const TPrefixPlaces Places = Home.Places();
  TPrefixLookAhead Ahead(Places, THKey::HKEY_LOCAL_MACHINE, GameKey);
  TPrefixPlaces Chosen = Places;
  Chosen.Chosen = Steam(101).string();
  EXPECT_FALSE(Ahead.TakePrefixes(Chosen));
  EXPECT_FALSE(Ahead.TakeKey(Steam(102).string(), THKey::HKEY_CURRENT_USER, GameKey))
      << "the user's registry";
  EXPECT_FALSE(Ahead.TakeKey(Steam(102).string(), THKey::HKEY_LOCAL_MACHINE, GameKey + "\\Other"));
  EXPECT_FALSE(Ahead.TakeKey(Home.Home().string() + "/.wine", THKey::HKEY_LOCAL_MACHINE, GameKey))
      << "not found";
  EXPECT_TRUE(Ahead.TakePrefixes(Places));
  EXPECT_FALSE(Ahead.TakePrefixes(Places));
  // Taken out of order too.
  EXPECT_TRUE(Ahead.TakeKey(Steam(103).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
  EXPECT_TRUE(Ahead.TakeKey(Steam(101).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
  EXPECT_TRUE(Ahead.TakeKey(Steam(102).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
  EXPECT_FALSE(Ahead.TakeKey(Steam(102).string(), THKey::HKEY_LOCAL_MACHINE, GameKey));
}

// Through the host: the search and the first reading of each registry may
// come from the look-ahead, everything after from the files as they are then.
TEST_F(PrefixLookAheadTest, TheHostTakesTheLookAheadOnceThenLooksAfresh) {
  Lay();
  HostLookAhead(THKey::HKEY_LOCAL_MACHINE, GameKey);
  EXPECT_EQ(HostWinePrefixes(), DiscoverWinePrefixes(Home.Places()));
  HostUsePrefix(Steam(102).string());
  EXPECT_TRUE(HostRegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  EXPECT_EQ(HostRegistryReadString("Path"), "C:\\Hry\\Quelmar 2");

  TFakeHome::MakePrefix(Steam(104));
  WriteText(Steam(102) / "system.reg", "WINE REGISTRY Version 2\n");
  HostUsePrefix("");
  EXPECT_EQ(HostWinePrefixes().size(), 4u);
  HostUsePrefix(Steam(102).string());
  EXPECT_FALSE(HostRegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  HostRegistryClose();
}

// The threads of this process, the look-ahead's among them while it runs.
std::size_t Threads() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{}));
}

// A second look-ahead ends the first, even where it has nothing to look for:
// what the first read is not taken for what is there now.
TEST_F(PrefixLookAheadTest, ASecondLookAheadLetsTheFirstGo) {
  Lay();
  const std::size_t Alone = Threads();
  HostLookAhead(THKey::HKEY_LOCAL_MACHINE, GameKey);
  while (Threads() > Alone)
    std::this_thread::yield();
  WriteText(Steam(102) / "system.reg", "WINE REGISTRY Version 2\n");
  HostUsePrefix(Steam(101).string());
  HostLookAhead(THKey::HKEY_LOCAL_MACHINE, GameKey);
  HostUsePrefix(Steam(102).string());
  EXPECT_FALSE(HostRegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  HostRegistryClose();
  HostUsePrefix("");
}

// With a prefix chosen nothing is looked for ahead: the search, made when
// asked for, finds a prefix made after a look-ahead would have begun.
TEST_F(PrefixLookAheadTest, AChosenPrefixIsLookedInAloneWithNothingLookedAhead) {
  Lay();
  for (const bool ByVariable : {true, false}) {
    SCOPED_TRACE(ByVariable ? "WINEPREFIX" : "--prefix");
    if (ByVariable)
      setenv("WINEPREFIX", Steam(101).c_str(), 1);
    else
      HostUsePrefix(Steam(101).string());
    HostLookAhead(THKey::HKEY_LOCAL_MACHINE, GameKey);
    TFakeHome::MakeGamePrefix(Steam(105 + ByVariable));
    EXPECT_EQ(HostWinePrefixes().size(), 4u + !ByVariable);
    unsetenv("WINEPREFIX");
    HostUsePrefix("");
  }
}
