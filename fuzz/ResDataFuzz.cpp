// The stored item's reader ("ResData"): any value becomes the item's data,
// byte for byte, and survives a copy of the list.

#include "components/TFiler.h"
#include "fuzz/FuzzCheck.h"
#include "store/uLoadFileList.h"

#include <cstring>
#include <vector>

namespace {

bool Holds(TMemoryStream& Stream, const std::uint8_t* Data, std::size_t Size) {
  return Stream.Size() == static_cast<std::int64_t>(Size) &&
         (Size == 0 || std::memcmp(Stream.Memory(), Data, Size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TBinList List(nullptr);
  TBinCItem* Item = List.Items()->Add();
  Item->SetbinName("Qm2.dei");
  TPropertyReader Reader({{"ResData", std::vector<unsigned char>(Data, Data + Size)}});
  Item->DefineProperties(Reader);
  TMemoryStream* Stream = Item->ItemData();
  FUZZ_CHECK(Stream->Position() == 0);
  FUZZ_CHECK(Holds(*Stream, Data, Size));
  FUZZ_CHECK(Item->DisplayName() == (Size > 0 ? "Qm2.dei" : "TBinCItem"));

  TBinList Copy(nullptr);
  Copy.SetItems(List.Items());
  FUZZ_CHECK(Copy.Items()->Count() == 1);
  FUZZ_CHECK(Holds(*Copy.Items()->ItemAt(0)->ItemData(), Data, Size));

  // Saving puts the length in front; an empty item is not saved.
  TPropertyWriter Saver;
  Item->DefineProperties(Saver);
  FUZZ_CHECK(Saver.Stored.size() == (Size > 0 ? 1u : 0u));
  if (Size > 0) {
    const std::vector<unsigned char>& Saved = Saver.Stored[0].second;
    std::int32_t Length = 0;
    FUZZ_CHECK(Saved.size() == Size + 4);
    std::memcpy(&Length, Saved.data(), 4);
    FUZZ_CHECK(Length == static_cast<std::int32_t>(Size));
    FUZZ_CHECK(std::memcmp(Saved.data() + 4, Data, Size) == 0);
  }
  return 0;
}
