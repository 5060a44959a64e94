// The reader of Wine's system.reg: find the game's key in both views and
// read every value as a string, as the start-up does.

#include "fuzz/FuzzCheck.h"
#include "host/wine/WineRegistry.h"

#include <sstream>
#include <string>

namespace {

const char* const GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";

// Checks lead and continuation bytes: C3 A9 passes, as C3 >> 5 is 6 (two bytes) and A9 has the top
// bits 10.
bool ValidUtf8(const std::string& Text) {
  for (std::size_t At = 0; At < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[At]);
    const std::size_t Length = Lead < 0x80       ? 1
                               : Lead >> 5 == 6  ? 2
                               : Lead >> 4 == 14 ? 3
                               : Lead >> 3 == 30 ? 4
                                                 : 0;
    // A stray continuation byte such as 80 gets length 0; a sequence cut off by the end of the
    // text fails too.
    if (Length == 0 || At + Length > Text.size())
      return false;
    for (std::size_t K = 1; K < Length; ++K)
      if ((static_cast<unsigned char>(Text[At + K]) & 0xC0) != 0x80)
        return false;
    At += Length;
  }
  return true;
}

void ReadAll(const TRegistryKey& Key) {
  for (const TRegistryValue& Value : Key.FValues) {
    FUZZ_CHECK(!Value.FMalformed || Value.FData.empty());
    FUZZ_CHECK(ValidUtf8(Value.FName));
    FUZZ_CHECK(ValidUtf8(Value.Text()));
    // Only asks that some value is found: with repeated names it need not be this one.
    FUZZ_CHECK(Key.Find(Value.FName) != nullptr);
  }
  // The result is dropped, as the key may have no such value; the lookup itself is what runs here,
  // even on an empty key.
  Key.Find("Path");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  {
    // Each search gets its own stream, since reading moves the position.
    std::istringstream In(Text);
    if (const auto Key = WineRegistryFind(In, GameKey))
      ReadAll(*Key);
  }
  {
    // The user's registry has one view only.
    std::istringstream In(Text);
    if (const auto Key = WineRegistryFindFirst(In, {"Software\\Wine\\Drives", GameKey}))
      ReadAll(*Key);
  }
  // Takes the raw input as UTF-16, so odd lengths and unpaired surrogates reach the converter too.
  FUZZ_CHECK(ValidUtf8(Utf16LeToUtf8(Data, Size)));
  return 0;
}
