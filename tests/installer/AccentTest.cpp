/*
 * Checks two byte-to-byte maps and the routine that applies one to a buffer. Both maps are
 * compared with the letter tables over all 256 byte values, then their changed bytes are examined
 * alone and in sequence, adjust first and strip second. MapBytes is held to a plain lookup per
 * byte, and a form test ties the check box to the accent mode and its caption.
 */
#include "installer/AccentMaps.h"
#include "tests/installer/InstallerFixture.h"
#include "tests/support/AccentTable.h"

#include <cstdio>
#include <set>

namespace {

// A byte counts as changed when its entry differs from its own value, so an entry that maps to
// itself would not appear.
std::set<int> Changed(const TByteMap& Map) {
  std::set<int> Bytes;
  for (int B = 0; B < 256; ++B)
    if (Map[static_cast<std::size_t>(B)] != B)
      Bytes.insert(B);
  return Bytes;
}

std::string Hex(int Byte) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "0x%02X", Byte);
  return Text;
}

} // namespace

// All 256 bytes of each map: the entries as tabled, every other byte itself.
TEST(AccentMaps, EveryByteOfBothMapsIsAsTheLetterTablesSay) {
  const std::pair<const TByteMap&, const std::vector<TAccentEntry>&> Maps[] = {
      {StripMap(), StripTable}, {AdjustMap(), AdjustTable}};
  for (const auto& [Map, Table] : Maps)
    for (int B = 0; B < 256; ++B)
      EXPECT_EQ(Hex(Map[static_cast<std::size_t>(B)]),
                Hex(Through(Table, static_cast<std::uint8_t>(B))))
          << "byte " << Hex(B) << (&Map == &StripMap() ? " of StripMap" : " of AdjustMap");
}

TEST(AccentMaps, StripMapHasItsTwentyThreeEntriesAndNoChains) {
  const std::set<int> Sources = Changed(StripMap());
  EXPECT_EQ(Sources.size(), 23u);
  // No replacement is itself a source, so stripping a text twice gives the same bytes as stripping
  // it once.
  for (int B : Sources)
    EXPECT_FALSE(Sources.count(StripMap()[static_cast<std::size_t>(B)])) << B;
  for (int B = 0; B < 0x80; ++B)
    EXPECT_FALSE(Sources.count(B));
  for (int B : {0xD9, 0xA9})
    EXPECT_FALSE(Sources.count(B)) << B;
}

TEST(AccentMaps, AdjustMapHasItsTwelveEntriesAndStripLeavesTheirSources) {
  const std::set<int> Sources = Changed(AdjustMap());
  EXPECT_EQ(Sources, (std::set<int>{0xF8, 0xD8, 0xE8, 0xC8, 0xEC, 0xCC, 0xEF, 0xCF, 0x9D, 0x8D,
                                    0xF2, 0xD2}));
  // 0xE8 stripped alone stays 0xE8; it becomes c only after AdjustMap has replaced it, so the
  // order of the two maps matters.
  for (int B : Sources)
    EXPECT_EQ(StripMap()[static_cast<std::size_t>(B)], B) << B;
  // Adjusted, then stripped: ř č ě ď ť ň and capitals become plain letters.
  const std::string Caron = "\xF8\xE8\xEC\xEF\x9D\xF2\xD8\xC8\xCC\xCF\x8D\xD2";
  std::string Plain;
  // Unsigned, because 0xF8 in a signed char would be negative and index outside the map.
  for (unsigned char C : Caron)
    Plain += static_cast<char>(StripMap()[AdjustMap()[C]]);
  EXPECT_EQ(Plain, "rcedtnRCEDTN");
}

TEST_F(InstallerTest, TheCheckBoxSwitchesTheAccentMode) {
  TForm1& F = Start();
  EXPECT_TRUE(F.State.KeepDiacritics);
  EXPECT_EQ(F.Label4->Caption(), "s úpravou diakritiky");
  Click(F.CheckBox1);
  EXPECT_FALSE(F.CheckBox1->Checked());
  EXPECT_FALSE(F.State.KeepDiacritics);
  EXPECT_EQ(F.Label4->Caption(), "bez diakritiky");
  Click(F.CheckBox1);
  EXPECT_TRUE(F.State.KeepDiacritics);
  EXPECT_EQ(F.Label4->Caption(), "s úpravou diakritiky");
  EXPECT_EQ(F.Label4->Alignment(), TAlignment::taCenter);
}

// Every length up to a few blocks of eight, into another buffer and in place.
TEST(AccentMaps, MapBytesMapsEveryByteOfEveryLength) {
  // 27 is three blocks of eight and three bytes over, so every remainder occurs, and so does an
  // empty text.
  for (std::size_t Count = 0; Count <= 27; ++Count) {
    std::vector<std::uint8_t> Text(Count);
    // The values wrap at 256: K = 4 gives 0xFC and K = 5 gives 0x03, which mixes in low bytes.
    for (std::size_t K = 0; K < Count; ++K)
      Text[K] = static_cast<std::uint8_t>(0xE0 + K * 7); // accented letters and others
    std::vector<std::uint8_t> Expected(Count);
    for (std::size_t K = 0; K < Count; ++K)
      Expected[K] = StripMap()[Text[K]];
    std::vector<std::uint8_t> Mapped(Count + 1, 0x55);
    MapBytes(StripMap(), Text.data(), Count, Mapped.data());
    EXPECT_EQ(std::vector<std::uint8_t>(Mapped.begin(), Mapped.begin() + Count), Expected) << Count;
    EXPECT_EQ(Mapped[Count], 0x55) << Count << ": written past the end";
    // This call comes last because it overwrites the source that the call above reads.
    MapBytes(StripMap(), Text.data(), Count, Text.data());
    EXPECT_EQ(Text, Expected) << Count << ", in place";
  }
}
