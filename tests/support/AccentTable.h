#pragma once

// The two accent maps written out by hand, apart from the program's own
// tables, byte for byte as the letter tables of the localisation give them:
// a wrong entry in the program shows against these.

#include <cstdint>
#include <vector>

struct TAccentEntry {
  std::uint8_t From;
  std::uint8_t To;
};

// Windows-1250 letters left accented in the adjusted letter set, to plain ASCII.
inline const std::vector<TAccentEntry> StripTable = {
    {0xE7, 0x63}, // ç c
    {0xC7, 0x43}, // Ç C
    {0xEB, 0x65}, // ë e
    {0xCB, 0x45}, // Ë E
    {0xF1, 0x6E}, // ń n
    {0xD1, 0x4E}, // Ń N
    {0xE9, 0x65}, // é e
    {0xC9, 0x45}, // É E
    {0xED, 0x69}, // í i
    {0xCD, 0x49}, // Í I
    {0xE1, 0x61}, // á a
    {0xC1, 0x41}, // Á A
    {0xFD, 0x79}, // ý y
    {0xDD, 0x59}, // Ý Y
    {0xF3, 0x6F}, // ó o
    {0xD3, 0x4F}, // Ó O
    {0xFA, 0x75}, // ú u
    {0xDA, 0x55}, // Ú U
    {0xF9, 0x75}, // ů u (Ů, 0xD9, has no entry)
    {0x9E, 0x7A}, // ž z
    {0x8E, 0x5A}, // Ž Z
    {0x9A, 0x73}, // š s
    {0x8A, 0x53}, // Š S
};

// Czech caron letters to the adjusted letter set.
inline const std::vector<TAccentEntry> AdjustTable = {
    {0xF8, 0x72}, // ř r
    {0xD8, 0x52}, // Ř R
    {0xE8, 0xE7}, // č ç
    {0xC8, 0xC7}, // Č Ç
    {0xEC, 0xEB}, // ě ë
    {0xCC, 0xCB}, // Ě Ë
    {0xEF, 0x64}, // ď d
    {0xCF, 0x44}, // Ď D
    {0x9D, 0x74}, // ť t
    {0x8D, 0x54}, // Ť T
    {0xF2, 0xF1}, // ň ń
    {0xD2, 0xD1}, // Ň Ń
};

// A byte through one of the tables: a byte without an entry stays.
inline std::uint8_t Through(const std::vector<TAccentEntry>& Table, std::uint8_t Byte) {
  for (const TAccentEntry& Entry : Table)
    if (Entry.From == Byte)
      return Entry.To;
  return Byte;
}

inline std::vector<std::uint8_t> Through(const std::vector<TAccentEntry>& Table,
                                         std::vector<std::uint8_t> Bytes) {
  for (std::uint8_t& Byte : Bytes)
    Byte = Through(Table, Byte);
  return Bytes;
}
