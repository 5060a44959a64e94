#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One byte to one byte on Windows-1250 values; a byte without an entry maps
// to itself.
using TByteMap = std::array<std::uint8_t, 256>;

// Accented letters of the adjusted letter set to their plain letters.
const TByteMap& StripMap();
// Czech caron letters to the adjusted letter set.
const TByteMap& AdjustMap();

// To[K] = Map[From[K]] for Count bytes; From and To may be the same.
void MapBytes(const TByteMap& Map, const std::uint8_t* From, std::size_t Count, std::uint8_t* To);
