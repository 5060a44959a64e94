/*
 * Streams one open file into another through a single buffer, which is mapped in place.
 */
#include "installer/ByteCopy.h"

#include <algorithm>
#include <vector>

std::int64_t CopyBytes(HostByteFile& Source, HostByteFile& Target, const TByteMap* Map,
                       std::int64_t Skip) {
  constexpr std::int64_t BlockSize = 64 * 1024;
  std::vector<std::uint8_t> Block(BlockSize);
  std::int64_t Read = 0;
  std::int64_t Written = 0;
  for (;;) {
    const std::int64_t Count = HostReadBytes(Source, Block.data(), BlockSize);
    if (Count <= 0)
      break;
    if (Map)
      MapBytes(*Map, Block.data(), static_cast<std::size_t>(Count), Block.data());
    // With Skip 70000, a full first block of 65536 is dropped whole, a full second one loses 4464
    // bytes and later ones none.
    const std::int64_t Dropped = std::clamp<std::int64_t>(Skip - Read, 0, Count);
    if (Count > Dropped)
      Written += HostWriteBytes(Target, Block.data() + Dropped, Count - Dropped);
    Read += Count;
  }
  return Written;
}
