/*
 * Checks the block held by TBinaryData on its two ways in and out: the TheData property, run
 * through DefineProperties with a writer or a reader, and LoadData from a stream. The stored value
 * has a 4-byte little-endian length in front, which loading strips, so the data stream holds the
 * block alone.
 */
#include "store/uLoadFile.h"

#include "components/TFiler.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

TBytes Bytes(TMemoryStream& S) {
  const auto* P = static_cast<const unsigned char*>(S.Memory());
  return TBytes(P, P + S.Size());
}

// Expects exactly one stored property; with none, at() throws instead of reading past the end.
TBytes SaveTheData(TBinaryData& Data) {
  TPropertyWriter Saver;
  Data.DefineProperties(Saver);
  EXPECT_EQ(Saver.Stored.size(), 1u);
  EXPECT_EQ(Saver.Stored.at(0).first, "TheData");
  return Saver.Stored.at(0).second;
}

void LoadTheData(TBinaryData& Data, const TBytes& Value) {
  TPropertyReader Loader({{"TheData", Value}});
  Data.DefineProperties(Loader);
}

void Fill(TBinaryData& Data, const TBytes& Value) {
  TMemoryStream S;
  // The write leaves S at its end, so the helper relies on LoadData copying the whole stream and
  // not just the rest.
  S.WriteBuffer(Value.data(), static_cast<std::int64_t>(Value.size()));
  Data.LoadData(&S);
}

} // namespace

TEST(TBinaryData, TheDataRoundTripsWithoutALengthLeftInTheData) {
  for (const TBytes& Block : {TBytes{'a', 'b', 'c'}, TBytes{'z'}}) {
    TBinaryData Data(nullptr);
    Fill(Data, Block);
    // Puts the stream on its last byte, so that saving only from the current position would lose
    // "ab" of "abc".
    Data.DataStream()->SetPosition(Block.size() - 1);
    const TBytes Stored = SaveTheData(Data);
    // One byte is enough for the length here, as the blocks are shorter than 256 bytes.
    TBytes Expected = {static_cast<unsigned char>(Block.size()), 0, 0, 0};
    Expected.insert(Expected.end(), Block.begin(), Block.end());
    EXPECT_EQ(Stored, Expected);
    TBinaryData Loaded(nullptr);
    LoadTheData(Loaded, Stored);
    EXPECT_EQ(Bytes(*Loaded.DataStream()), Block);
  }
}

TEST(TBinaryData, AnEmptyBlockStoresZeroAndLoadingZeroKeepsTheData) {
  TBinaryData Empty(nullptr);
  EXPECT_EQ(SaveTheData(Empty), (TBytes{0, 0, 0, 0}));
  TBinaryData Data(nullptr);
  Fill(Data, {'k', 'e', 'e', 'p'});
  LoadTheData(Data, {0, 0, 0, 0});
  EXPECT_EQ(Bytes(*Data.DataStream()), (TBytes{'k', 'e', 'e', 'p'}));
  // Read as a signed 32-bit length this is -1, and the four bytes already held stay.
  LoadTheData(Data, {0xFF, 0xFF, 0xFF, 0xFF}); // negative
  EXPECT_EQ(Data.DataSize(), 4);
}

TEST(TBinaryData, ADamagedTheDataValueKeepsWhatIsThere) {
  // Each value is paired with what is kept: the first claims 16 bytes and has 2, the second claims
  // 2147483647 and has 1.
  const std::pair<TBytes, TBytes> Cases[] = {
      {{0x10, 0, 0, 0, 'a', 'b'}, {'a', 'b'}}, // shorter than its length
      {{0xFF, 0xFF, 0xFF, 0x7F, 'z'}, {'z'}},  // a huge length asks for no memory
  };
  for (const auto& [Value, Kept] : Cases) {
    TBinaryData Data(nullptr);
    LoadTheData(Data, Value);
    EXPECT_EQ(Bytes(*Data.DataStream()), Kept);
  }
  TBinaryData Data(nullptr);
  Fill(Data, {'x'});
  LoadTheData(Data, {1, 0}); // not even a length: nothing changes
  EXPECT_EQ(Bytes(*Data.DataStream()), (TBytes{'x'}));
}

TEST(TBinaryData, LoadDataCopiesAWholeStreamOrEmpties) {
  TBinaryData Data(nullptr);
  TMemoryStream Ten;
  Ten.WriteBuffer("0123456789", 10);
  Data.LoadData(&Ten);
  EXPECT_EQ(Data.DataSize(), 10);
  // The source is left at its end, after all ten bytes.
  EXPECT_EQ(Ten.Position(), 10);
  Data.LoadData(nullptr);
  EXPECT_EQ(Data.DataSize(), 0);
}

TEST(TBinaryData, DataStreamIsGivenWhereTheLastReadLeftIt) {
  TBinaryData Data(nullptr);
  Fill(Data, {1, 2, 3, 4});
  Data.DataStream()->SetPosition(0);
  char Two[2];
  Data.DataStream()->ReadBuffer(Two, 2);
  // Asking for the stream again does not rewind it, unlike ItemData of a list item.
  EXPECT_EQ(Data.DataStream()->Position(), 2);
}

TEST(TBinaryData, PropertiesHoldWhatIsWritten) {
  TBinaryData Data(nullptr);
  Data.SetDataSize(7);
  EXPECT_EQ(Data.DataSize(), 7);
  Data.SetFileName("C:\\x\\Qm2.dei");
  Data.NameShort = "dei";
  EXPECT_EQ(Data.FileName(), "C:\\x\\Qm2.dei");
  EXPECT_EQ(Data.NameShort, "dei");
}
