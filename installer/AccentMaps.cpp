#include "installer/AccentMaps.h"

#include <initializer_list>
#include <utility>

namespace {

using TEntry = std::pair<std::uint8_t, std::uint8_t>;

TByteMap MakeMap(std::initializer_list<TEntry> Entries) {
  TByteMap Map{};
  for (int Byte = 0; Byte < 256; ++Byte)
    Map[static_cast<std::size_t>(Byte)] = static_cast<std::uint8_t>(Byte);
  for (const auto& [From, To] : Entries)
    Map[From] = To;
  return Map;
}

} // namespace

const TByteMap& StripMap() {
  // clang-format off
  static const TByteMap Map = MakeMap({
      {0xE7, 'c'}, {0xC7, 'C'}, // ç Ç
      {0xEB, 'e'}, {0xCB, 'E'}, // ë Ë
      {0xF1, 'n'}, {0xD1, 'N'}, // ń Ń
      {0xE9, 'e'}, {0xC9, 'E'}, // é É
      {0xED, 'i'}, {0xCD, 'I'}, // í Í
      {0xE1, 'a'}, {0xC1, 'A'}, // á Á
      {0xFD, 'y'}, {0xDD, 'Y'}, // ý Ý
      {0xF3, 'o'}, {0xD3, 'O'}, // ó Ó
      {0xFA, 'u'}, {0xDA, 'U'}, // ú Ú
      {0xF9, 'u'},              // ů; Ů stays
      {0x9E, 'z'}, {0x8E, 'Z'}, // ž Ž
      {0x9A, 's'}, {0x8A, 'S'}, // š Š
  });
  // clang-format on
  return Map;
}

const TByteMap& AdjustMap() {
  // clang-format off
  static const TByteMap Map = MakeMap({
      {0xF8, 'r'},  {0xD8, 'R'},  // ř Ř
      {0xE8, 0xE7}, {0xC8, 0xC7}, // č Č to ç Ç
      {0xEC, 0xEB}, {0xCC, 0xCB}, // ě Ě to ë Ë
      {0xEF, 'd'},  {0xCF, 'D'},  // ď Ď
      {0x9D, 't'},  {0x8D, 'T'},  // ť Ť
      {0xF2, 0xF1}, {0xD2, 0xD1}, // ň Ň to ń Ń
  });
  // clang-format on
  return Map;
}

void MapBytes(const TByteMap& Map, const std::uint8_t* From, std::size_t Count, std::uint8_t* To) {
  // Eight at a time: a loop of a few instructions a byte runs at a speed
  // that hangs on where in memory those instructions fall.
  std::size_t At = 0;
  for (; At + 8 <= Count; At += 8)
    for (std::size_t K = 0; K < 8; ++K)
      To[At + K] = Map[From[At + K]];
  for (; At < Count; ++At)
    To[At] = Map[From[At]];
}
