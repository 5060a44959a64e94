// The block's reader ("TheData"): a 32-bit length, then the bytes. A
// damaged length keeps only what the value holds, and what is read saves
// and loads back unchanged.

#include "components/TFiler.h"
#include "fuzz/FuzzCheck.h"
#include "store/uLoadFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(TBinaryData& Block) {
  const auto* Data = static_cast<const unsigned char*>(Block.DataStream()->Memory());
  return std::vector<unsigned char>(Data, Data + Block.DataSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TBinaryData Block(nullptr);
  TPropertyReader Reader({{"TheData", std::vector<unsigned char>(Data, Data + Size)}});
  Block.DefineProperties(Reader);

  std::int32_t Length = 0;
  if (Size >= 4)
    std::memcpy(&Length, Data, 4);
  const std::size_t Expected =
      Length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(Length), Size - 4) : 0;
  FUZZ_CHECK(Block.DataSize() == static_cast<std::int32_t>(Expected));
  const std::vector<unsigned char> Read = Bytes(Block);
  FUZZ_CHECK(Read.empty() || std::equal(Read.begin(), Read.end(), Data + 4));

  TPropertyWriter Saver;
  Block.DefineProperties(Saver);
  FUZZ_CHECK(Saver.Stored.size() == 1);
  TBinaryData Loaded(nullptr);
  TPropertyReader Again(Saver.Stored);
  Loaded.DefineProperties(Again);
  FUZZ_CHECK(Bytes(Loaded) == Read);
  return 0;
}
