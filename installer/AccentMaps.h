#pragma once

#include <array>
#include <cstdint>

// One byte to one byte on Windows-1250 values; a byte without an entry maps
// to itself.
using TByteMap = std::array<std::uint8_t, 256>;

// Accented letters of the adjusted letter set to their plain letters.
const TByteMap& StripMap();
// Czech caron letters to the adjusted letter set.
const TByteMap& AdjustMap();
