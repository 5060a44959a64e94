/*
 * Checks how the list of stored files is filled, read, saved and copied. Some tests fill a list
 * through LoadStoredFiles; others add an item and pass it a ResData value through
 * DefineProperties, which serves both loading and saving, depending on the filer given. What an
 * item holds is a 4-byte little-endian length followed by the file, and the tests compare that
 * whole block, length included.
 */
#include "store/uLoadFileList.h"

#include "components/SysUtils.h"
#include "components/TFiler.h"
#include "store/StoredFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

// N is written as given and not checked against File, so a case can carry a length that disagrees
// with its data.
TBytes Record(std::uint32_t N, const TBytes& File) {
  TBytes R(File.size() + 4);
  for (std::size_t I = 0; I < 4; ++I)
    R[I] = static_cast<unsigned char>(N >> (8 * I));
  std::copy(File.begin(), File.end(), R.begin() + 4);
  return R;
}

// Copies the whole stream from its start, whatever its position, and does not move that position.
TBytes Bytes(TMemoryStream& S) {
  const auto* P = static_cast<const unsigned char*>(S.Memory());
  return TBytes(P, P + S.Size());
}

void Load(TBinCItem& Item, const TBytes& ResData) {
  TPropertyReader Loader({{"ResData", ResData}});
  Item.DefineProperties(Loader);
}

// Runs the same DefineProperties as Load, but with a writer, and returns the name and value pairs
// it collected.
TStoredProperties Save(TBinCItem& Item) {
  TPropertyWriter Saver;
  Item.DefineProperties(Saver);
  return Saver.Stored;
}

} // namespace

TEST(TBinList, LoadsTheFiveStoredItemsInOrderWithTheirLengthFieldKept) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  const std::pair<const char*, std::int32_t> Expected[] = {{"Qm2.dei", 2274},
                                                           {"Qm2.dem", 75790},
                                                           {"Qm2.min", 12536},
                                                           {"Qm2.msg", 9691},
                                                           {"game.dlg", 54521}};
  ASSERT_EQ(List.Items()->Count(), 5);
  for (int K = 0; K < 5; ++K) {
    TBinCItem* Item = List.Items()->ItemAt(K);
    EXPECT_EQ(Item->binName(), Expected[K].first);
    TMemoryStream* Data = Item->ItemData();
    // Read where the program holds them: no copy at each start.
    EXPECT_EQ(std::as_const(*Data).Memory(), StoredRecords()[K].Record);
    EXPECT_EQ(Data->Size() - 4, Expected[K].second);
    std::int32_t N = 0;
    // Reads the length field from the front, as ItemData hands the stream over at position 0.
    Data->ReadBuffer(&N, 4);
    EXPECT_EQ(N, Expected[K].second);
    // What the form data stored for these is dropped on loading.
    EXPECT_EQ(Item->binsize(), 0);
    EXPECT_EQ(Item->FileName(), "");
    EXPECT_EQ(Item->bin()->DataSize(), 0);
    EXPECT_EQ(Item->DisplayName(), Expected[K].first);
  }
  // 2274 is 0x08E2, so the low byte E2 comes first, then 08.
  const auto* First =
      static_cast<const unsigned char*>(List.Items()->ItemAt(0)->ItemData()->Memory());
  EXPECT_EQ(TBytes(First, First + 4), (TBytes{0xE2, 0x08, 0x00, 0x00}));
}

TEST(TBinList, ItemAtOutsideTheItemsRaisesTheListError) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  EXPECT_EQ(List.Items()->ItemAt(4)->binName(), "game.dlg");
  // The nearest index on either side of the valid range 0 to 4.
  for (int Index : {5, -1}) {
    try {
      List.Items()->ItemAt(Index);
      // Reached only if ItemAt did not throw.
      ADD_FAILURE() << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), Format("List index out of bounds (%d)", Index));
    }
  }
}

TEST(TBinList, TheCollectionAnswersWithTheListsOwner) {
  TComponent Form(nullptr);
  auto* List = new TBinList(&Form);
  // The collection names the form as its owner, not the list that holds it.
  EXPECT_EQ(List->Items()->GetOwner(), &Form);
}

TEST(TBinCItem, ResDataIsKeptWholeWithoutReadingItsLengthField) {
  TBinList List(nullptr);
  const TBytes Cases[] = {
      Record(0, {1, 2, 3, 4, 5, 6}), // length field says 0, 10 bytes kept
      Record(0, {}),                 // exactly 4 bytes holding 0
      Record(3, {'a', 'b', 'c'}),
  };
  for (const TBytes& Value : Cases) {
    TBinCItem* Item = List.Items()->Add();
    Item->SetbinName("x.txt");
    Load(*Item, Value);
    EXPECT_EQ(Bytes(*Item->ItemData()), Value);
    EXPECT_EQ(Item->DisplayName(), "x.txt");
    // Even the block of just 4 bytes counts as data and is saved.
    ASSERT_EQ(Save(*Item).size(), 1u);
  }
}

TEST(TBinCItem, WithoutResDataItHasNoDataAndSavesNone) {
  TBinList List(nullptr);
  TBinCItem* Item = List.Items()->Add();
  Item->SetbinName("x.txt");
  // The name alone is not shown: without data the item answers with its class name, while the test
  // above gets "x.txt" once data is loaded.
  EXPECT_EQ(Item->DisplayName(), "TBinCItem");
  EXPECT_TRUE(Save(*Item).empty());
  EXPECT_EQ(Item->ItemData()->Size(), 0);
}

TEST(TBinCItem, SaveThenLoadPutsOneMoreLengthInFront) {
  TBinList List(nullptr);
  TBinCItem* Item = List.Items()->Add();
  const TBytes File = {'Q', 'm', '2'};
  Load(*Item, Record(3, File));
  TStoredProperties Saved = Save(*Item);
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(Saved[0].first, "ResData");
  TBinCItem* Again = List.Items()->Add();
  Load(*Again, Saved[0].second);
  // Saving puts the size of the held block in front, and loading does not take it off again. The
  // 3-byte file with its length makes 7 bytes, so the second item holds 07 00 00 00 03 00 00 00
  // and then "Qm2", 11 bytes in all.
  EXPECT_EQ(Bytes(*Again->ItemData()), Record(7, Record(3, File)));
}

TEST(TBinCItem, ItemDataRewindsTheOneStream) {
  TBinList List(nullptr);
  LoadStoredFiles(List);
  TBinCItem* Item = List.Items()->ItemAt(1);
  TMemoryStream* First = Item->ItemData();
  // Moves away from the start, as otherwise the rewind by the next ItemData call could not be
  // seen.
  First->Seek(0, TSeekOrigin::soEnd);
  TMemoryStream* Second = Item->ItemData();
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second->Position(), 0);
}

TEST(TBinCItem, WritesOfBinBinsizeAndFileNameAreIgnored) {
  TComponent Form(nullptr);
  TBinList List(&Form);
  TBinCItem* Item = List.Items()->Add();
  // Remembered before the writes, to show that Setbin does not replace the item's own object.
  TBinaryData* Own = Item->bin();
  Item->Setbin(&Form);
  Item->Setbinsize(99);
  Item->SetFileName("D:\\x\\Qm2.dei");
  Item->SetbinName("Qm2.dei");
  EXPECT_EQ(Item->bin(), Own);
  EXPECT_EQ(Item->binsize(), 0);
  EXPECT_EQ(Item->FileName(), "");
  EXPECT_EQ(Item->binName(), "Qm2.dei");
}

TEST(TBinList, WritingItemsKeepsTheOwnCollectionAndCopiesTheItems) {
  TBinList Source(nullptr);
  LoadStoredFiles(Source);
  TMemoryStream& Original = *Source.Items()->ItemAt(3)->ItemData();
  const TBytes Stored = Bytes(Original); // the source's own bytes now, which may go
  TBinList Copy(nullptr);
  // Taken before the write, to show that SetItems fills the existing collection and does not swap
  // it for the source's.
  TBinCollection* Own = Copy.Items();
  Copy.SetItems(Source.Items());
  EXPECT_EQ(Copy.Items(), Own);
  ASSERT_EQ(Copy.Items()->Count(), 5);
  EXPECT_EQ(Copy.Items()->ItemAt(3)->binName(), "Qm2.msg");
  // The copy holds bytes of its own: a change to the source's is not seen.
  static_cast<unsigned char*>(Original.Memory())[4] ^= 0xFF;
  EXPECT_EQ(Bytes(*Copy.Items()->ItemAt(3)->ItemData()), Stored);
  // Its own items written to it stay as they are.
  Copy.SetItems(Copy.Items());
  // A copy that emptied its target before reading the source would lose all five items here.
  ASSERT_EQ(Copy.Items()->Count(), 5);
  EXPECT_EQ(Bytes(*Copy.Items()->ItemAt(3)->ItemData()), Stored);
}
