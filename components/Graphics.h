#pragma once

#include <cstdint>
#include <string>

// 0x00BBGGRR; values with the top byte 0x80 name a system colour.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;

constexpr TColor RGB(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
  return TColor{Red} | TColor{Green} << 8 | TColor{Blue} << 16;
}
constexpr std::uint8_t GetRValue(TColor C) {
  return C & 0xFF;
}
constexpr std::uint8_t GetGValue(TColor C) {
  return (C >> 8) & 0xFF;
}
constexpr std::uint8_t GetBValue(TColor C) {
  return (C >> 16) & 0xFF;
}

constexpr std::uint8_t EASTEUROPE_CHARSET = 238;

struct TFont {
  std::string Name = "Times New Roman";
  int Height = 13; // character height in pixels at 96 dots per inch
  std::uint8_t Charset = EASTEUROPE_CHARSET;
  TColor Color = clWindowText;
  bool operator==(const TFont&) const = default;
};
