// The embedded localisation files as the installer loads them. Any
// replacement for the stand-ins in assets/ has to keep every one of these.

#include "store/StoredFiles.h"
#include "store/uLoadFileList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The file bytes of item K, without the 4-byte length in front of them.
std::vector<std::uint8_t> FileBytes(TBinList& List, int K) {
  // The stream is borrowed from the item; the bytes after the length are copied out, so the result
  // outlives the list.
  TMemoryStream* Data = List.Items()->ItemAt(K)->ItemData();
  const std::uint8_t* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
  // With fewer than 4 bytes the start pointer would lie past the end pointer, so such an item
  // counts as an empty file.
  if (Data->Size() < 4)
    return {};
  return std::vector<std::uint8_t>(Bytes + 4, Bytes + Data->Size());
}

// Both bytes of the pair must be there: an empty file, or one ending in a bare LF, gives false.
bool EndsWithBreak(const std::vector<std::uint8_t>& Bytes) {
  return Bytes.size() >= 2 && Bytes[Bytes.size() - 2] == '\r' && Bytes.back() == '\n';
}

// Lines as a text editor counts them: a final CR LF does not start another line.
std::vector<std::string> Lines(const std::vector<std::uint8_t>& Bytes) {
  std::vector<std::string> Result;
  std::string Current;
  // Splits on CR LF only; a lone CR or LF stays in the line as an ordinary character. For example
  // "a\r\nb" gives "a" and "b", and "a\r\n\r\n" gives "a" and "".
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') {
      Result.push_back(Current);
      Current.clear();
      // Steps over the LF, so that it does not become the first character of the next line.
      ++I;
    } else {
      Current += static_cast<char>(Bytes[I]);
    }
  }
  // Text after the last break is still a line. Without this Qm2.dei, which has no final break,
  // would count 216 lines instead of 217.
  if (!Bytes.empty() && !EndsWithBreak(Bytes))
    Result.push_back(Current);
  return Result;
}

// True for a key in brackets with no further bracket inside, so "[]" and "[a]b]" are not sections.
// Key is written only on success, and a caller's string stays as it was otherwise.
bool IsSection(const std::string& Line, std::string* Key = nullptr) {
  if (Line.size() < 3 || Line.front() != '[' || Line.back() != ']')
    return false;
  std::string Inner = Line.substr(1, Line.size() - 2);
  if (Inner.find_first_of("[]") != std::string::npos)
    return false;
  if (Key)
    *Key = Inner;
  return true;
}

bool IsUpperOrDigit(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

// Empty text gives false, although no character fails the test; without that an empty key would
// pass as numeric.
bool AllOf(const std::string& Text, bool (*Test)(char)) {
  for (char C : Text)
    if (!Test(C))
      return false;
  return !Text.empty();
}

bool IsNumericKey(const std::string& Key) {
  return AllOf(Key, IsDigit);
}

// Upper-case letters or digits, of the given lengths, with at least one letter.
bool IsUpperKey(const std::string& Key, std::size_t MinLength, std::size_t MaxLength) {
  // Leaving out all-digit keys keeps this class and the numeric one apart: "12" is numeric only,
  // "A2" is upper only.
  return Key.size() >= MinLength && Key.size() <= MaxLength && AllOf(Key, IsUpperOrDigit) &&
         !IsNumericKey(Key);
}

struct Section {
  std::string Key;
  std::size_t Line; // index of the section line
};

// Sections come out in file order with rising line numbers, which lets a caller take the distance
// between neighbours as a section's length.
std::vector<Section> Sections(const std::vector<std::string>& Lines) {
  std::vector<Section> Result;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    std::string Key;
    if (IsSection(Lines[I], &Key))
      Result.push_back({Key, I});
  }
  return Result;
}

// The insert reports false for a key already in the set, so the first repeated key ends the
// search.
bool KeysUnique(const std::vector<Section>& List) {
  std::set<std::string> Seen;
  for (const Section& S : List)
    if (!Seen.insert(S.Key).second)
      return false;
  return true;
}

// What is expected of one file. Size leaves out the 4-byte length in front, and LineCount follows
// the rule of Lines().
struct FileRow {
  const char* Name;
  std::size_t Size;
  std::size_t LineCount;
  std::size_t SectionCount;
  bool FinalBreak;
};

// The row's index is the item's index in the loaded list. The counts fit the layouts tested below:
// 217 = 1 + 2 * 108, 212 = 3 * 71 - 1, 830 = 3 * 277 - 1 and 1332 = 2 * 666.
const FileRow Files[] = {
    {"Qm2.dei", 2274, 217, 108, false},   {"Qm2.dem", 75790, 1739, 135, false},
    {"Qm2.min", 12536, 212, 71, true},    {"Qm2.msg", 9691, 830, 277, true},
    {"game.dlg", 54521, 1332, 666, true},
};
// Has to match the number of rows in Files, since the loops use it as the bound for indexing that
// table.
constexpr int FileCount = 5;

struct HighByte {
  std::uint8_t Value;
  std::size_t Count; // over all five files
  // Indexes of the files in which the byte occurs, as in Files.
  std::set<int> Items;
};

const std::set<int> AllItems = {0, 1, 2, 3, 4};
// Serves twice: as the list of bytes above 0x7F that may occur at all, and as the exact count and
// places of each.
const HighByte HighBytes[] = {
    {0x8A, 5, {1, 2, 3}},     {0x8E, 22, {0, 1, 3, 4}}, {0x9A, 680, AllItems},
    {0x9E, 1258, AllItems},   {0xA9, 101, {1}},         {0xC7, 10, {1, 2, 3}},
    {0xDA, 4, {0, 1, 2, 4}},  {0xE1, 2324, AllItems},   {0xE7, 619, AllItems},
    {0xE9, 1229, AllItems},   {0xEB, 1658, AllItems},   {0xED, 2922, AllItems},
    {0xF1, 45, {1, 2, 3, 4}}, {0xF3, 9, {1}},           {0xF9, 506, AllItems},
    {0xFA, 59, {1, 2, 3, 4}}, {0xFD, 669, AllItems},
};

bool IsHighByteAllowed(std::uint8_t B) {
  for (const HighByte& H : HighBytes)
    if (H.Value == B)
      return true;
  return false;
}

// The layout of min and msg: section line, text line, empty line between sections.
void ExpectSectionTextBlank(const std::vector<std::string>& L, std::size_t Count) {
  // There is no empty line after the last section, hence the minus one: 71 sections make 212
  // lines. The check also guards the indexing below, whose highest index is 3 * Count - 2. A
  // failure here leaves only this helper, and the calling test goes on.
  ASSERT_EQ(L.size(), 3 * Count - 1);
  for (std::size_t K = 0; K < Count; ++K) {
    SCOPED_TRACE("section " + std::to_string(K));
    EXPECT_TRUE(IsSection(L[3 * K]));
    EXPECT_FALSE(L[3 * K + 1].empty());
    // A section line in the text's place would mean that the lines have slipped out of step.
    EXPECT_FALSE(IsSection(L[3 * K + 1]));
    if (K + 1 < Count) {
      EXPECT_EQ(L[3 * K + 2], "");
    }
  }
}

} // namespace

TEST(AssetProperties, FiveItemsInOrder) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  // A wrong count has to stop the test here, before ItemAt is asked for an index that is not
  // there.
  ASSERT_EQ(List.Items()->Count(), FileCount);
  for (int K = 0; K < FileCount; ++K)
    EXPECT_EQ(List.Items()->ItemAt(K)->binName(), Files[K].Name);
}

TEST(AssetProperties, LengthPrefixIsFileSize) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  for (int K = 0; K < FileCount; ++K) {
    SCOPED_TRACE(Files[K].Name);
    TMemoryStream* Data = List.Items()->ItemAt(K)->ItemData();
    // Stops the test on a wrong size, so the four prefix bytes read next are known to exist.
    ASSERT_EQ(Data->Size(), static_cast<std::int64_t>(Files[K].Size) + 4);
    const std::uint8_t* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
    // The length is little-endian: E2 08 00 00 is 0x08E2, or 2274. Each byte is widened to
    // unsigned before its shift, as a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    std::uint32_t Prefix =
        static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
        static_cast<std::uint32_t>(Bytes[2]) << 16 | static_cast<std::uint32_t>(Bytes[3]) << 24;
    EXPECT_EQ(Prefix, Files[K].Size);
    EXPECT_EQ(Prefix, FileBytes(List, K).size());
  }
}

TEST(AssetProperties, SizeLinesSectionsAndLastBreak) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  for (int K = 0; K < FileCount; ++K) {
    const FileRow& Row = Files[K];
    SCOPED_TRACE(Row.Name);
    std::vector<std::uint8_t> Bytes = FileBytes(List, K);
    EXPECT_EQ(Bytes.size(), Row.Size);
    std::vector<std::string> L = Lines(Bytes);
    EXPECT_EQ(L.size(), Row.LineCount);
    std::vector<Section> S = Sections(L);
    EXPECT_EQ(S.size(), Row.SectionCount);
    // Uniqueness is asked within one file only; two files may use the same key.
    EXPECT_TRUE(KeysUnique(S));
    EXPECT_EQ(EndsWithBreak(Bytes), Row.FinalBreak);
  }
}

TEST(AssetProperties, OnlyCrLfBreaksAndAllowedBytes) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  for (int K = 0; K < FileCount; ++K) {
    SCOPED_TRACE(Files[K].Name);
    std::vector<std::uint8_t> Bytes = FileBytes(List, K);
    // Each half of a break is checked against its neighbour, so "\n\r" counts as two lone breaks
    // and "\r\r\n" as one.
    std::size_t LoneBreaks = 0;
    std::size_t BadBytes = 0;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
      std::uint8_t B = Bytes[I];
      if (B == '\r') {
        if (I + 1 >= Bytes.size() || Bytes[I + 1] != '\n')
          ++LoneBreaks;
      } else if (B == '\n') {
        if (I == 0 || Bytes[I - 1] != '\r')
          ++LoneBreaks;
      } else if (B < 0x20 || B == 0x7F || (B > 0x7F && !IsHighByteAllowed(B))) {
        // Reached for control characters, the tab among them, for 0x7F and for high bytes missing
        // from HighBytes.
        ++BadBytes;
      }
    }
    EXPECT_EQ(LoneBreaks, 0u);
    EXPECT_EQ(BadBytes, 0u);
  }
}

TEST(AssetProperties, DeiStartsWithCountThenKeyAndName) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  std::vector<std::string> L = Lines(FileBytes(List, 0));
  // One count line and 108 pairs. The exact size keeps the indexing below in range: the last pair
  // is at 215 and 216.
  ASSERT_EQ(L.size(), 217u);
  EXPECT_EQ(L[0], "108");
  for (std::size_t K = 0; K < 108; ++K) {
    SCOPED_TRACE("section " + std::to_string(K));
    std::string Key;
    EXPECT_TRUE(IsSection(L[1 + 2 * K], &Key));
    EXPECT_TRUE(IsUpperKey(Key, 2, 3)) << Key;
    EXPECT_FALSE(L[2 + 2 * K].empty());
    EXPECT_FALSE(IsSection(L[2 + 2 * K]));
  }
}

TEST(AssetProperties, DemSectionsCommentsAndLongestLine) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  std::vector<std::string> L = Lines(FileBytes(List, 1));
  std::vector<Section> S = Sections(L);
  ASSERT_EQ(S.size(), 135u);

  std::size_t Upper = 0;
  std::size_t Numeric = 0;
  for (const Section& Each : S) {
    // A key that fits neither class is counted in neither, but as 109 + 26 = 135, the two totals
    // together leave no room for one.
    if (IsUpperKey(Each.Key, 2, 3))
      ++Upper;
    else if (IsNumericKey(Each.Key))
      ++Numeric;
  }
  EXPECT_EQ(Upper, 109u);
  EXPECT_EQ(Numeric, 26u);

  for (std::size_t K = 0; K < S.size(); ++K) {
    // The last section has no successor and runs to the end of the file.
    std::size_t Next = K + 1 < S.size() ? S[K + 1].Line : L.size();
    std::size_t After = Next - S[K].Line - 1;
    EXPECT_GE(After, 4u) << S[K].Key;
    EXPECT_LE(After, 15u) << S[K].Key;
  }

  std::size_t Hash = 0;
  std::size_t Empty = 0;
  std::size_t Longest = 0;
  for (const std::string& Line : L) {
    // Only a '#' in the first column counts; one further along the line does not.
    if (!Line.empty() && Line[0] == '#')
      ++Hash;
    if (Line.empty())
      ++Empty;
    Longest = std::max(Longest, Line.size());
  }
  EXPECT_EQ(Hash, 1370u);
  // One fewer than the 135 sections.
  EXPECT_EQ(Empty, 134u);
  // Length in bytes without the line break. The match is exact, so a shorter longest line fails as
  // well.
  EXPECT_EQ(Longest, 1024u);
}

TEST(AssetProperties, MinHasKeysOneToSeventyOne) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  std::vector<std::string> L = Lines(FileBytes(List, 2));
  ExpectSectionTextBlank(L, 71);
  std::vector<Section> S = Sections(L);
  ASSERT_EQ(S.size(), 71u);
  // Keys have to be in rising order and without leading zeros: the first is "1", the last "71".
  for (std::size_t K = 0; K < S.size(); ++K)
    EXPECT_EQ(S[K].Key, std::to_string(K + 1));
}

TEST(AssetProperties, MsgHasNumericKeysAndBlankSeparators) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  std::vector<std::string> L = Lines(FileBytes(List, 3));
  ExpectSectionTextBlank(L, 277);
  std::vector<Section> S = Sections(L);
  ASSERT_EQ(S.size(), 277u);
  // Unlike the min file, neither order nor gaps matter here, only that the keys are digits.
  for (const Section& Each : S)
    EXPECT_TRUE(IsNumericKey(Each.Key)) << Each.Key;
}

TEST(AssetProperties, DlgHasEightCharacterKeys) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  std::vector<std::string> L = Lines(FileBytes(List, 4));
  ASSERT_EQ(L.size(), 1332u);
  for (std::size_t K = 0; K < 666; ++K) {
    SCOPED_TRACE("section " + std::to_string(K));
    std::string Key;
    EXPECT_TRUE(IsSection(L[2 * K], &Key));
    EXPECT_EQ(Key.size(), 8u);
    // AllOf is used rather than IsUpperKey, so a key made of digits alone is accepted too.
    EXPECT_TRUE(AllOf(Key, IsUpperOrDigit)) << Key;
    EXPECT_FALSE(L[2 * K + 1].empty());
    EXPECT_FALSE(IsSection(L[2 * K + 1]));
  }
}

TEST(AssetProperties, HighBytesHaveExactCountsAndPlaces) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  ASSERT_EQ(List.Items()->Count(), FileCount);
  // Both arrays are indexed by the byte's value; the sets collect the indexes of the files holding
  // it.
  std::size_t Total[256] = {};
  std::set<int> Where[256];
  for (int K = 0; K < FileCount; ++K)
    for (std::uint8_t B : FileBytes(List, K))
      if (B > 0x7F) {
        ++Total[B];
        Where[B].insert(K);
      }

  for (const HighByte& H : HighBytes) {
    // The cast to int makes the trace show a number; the byte itself would be printed as a
    // character.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(H.Value));
    EXPECT_EQ(Total[H.Value], H.Count);
    EXPECT_EQ(Where[H.Value], H.Items);
  }
  std::size_t Others = 0;
  // B is an int because a uint8_t would wrap from 0xFF to 0 and the loop would never end.
  for (int B = 0x80; B < 0x100; ++B)
    if (!IsHighByteAllowed(static_cast<std::uint8_t>(B)))
      Others += Total[B];
  EXPECT_EQ(Others, 0u);
  // The caron letters the game font lacks: t, c, e, d, n, r with caron.
  for (int B : {0x9D, 0xE8, 0xEC, 0xEF, 0xF2, 0xF8})
    EXPECT_EQ(Total[B], 0u) << std::hex << B;
}
