/*
 * Decodes and encodes UTF-8 and maps capitals to small letters by a table of ranges. Utf8LowerCase
 * ties these together: Utf8Next yields a code point, LowerLetter maps it and AppendUtf8 writes it
 * out. Invalid bytes bypass the mapping and are copied unchanged.
 */
#include "components/Utf8.h"

char32_t Utf8Next(std::string_view Text, std::size_t& At) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char Lead = Byte(At);
  if (Lead < 0x80) {
    ++At;
    return Lead;
  }
  // The lead byte gives the length and the top bits, and each following byte adds six more: C3 A9
  // starts as 0x03 and becomes 0xE9. Least is the smallest code point that needs this length.
  std::size_t Length = 0;
  char32_t Code = 0;
  char32_t Least = 0;
  if ((Lead & 0xE0) == 0xC0) {
    Length = 2, Code = Lead & 0x1F, Least = 0x80;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3, Code = Lead & 0x0F, Least = 0x800;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4, Code = Lead & 0x07, Least = 0x10000;
  }
  // Length 0 means a stray continuation byte or an impossible lead. The size test comes before the
  // loop, which would otherwise read past Text.
  if (Length == 0 || At + Length > Text.size()) {
    ++At;
    return NotUtf8 + Lead;
  }
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(At + I) & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh on the
      // next call.
      ++At;
      return NotUtf8 + Lead;
    }
    Code = (Code << 6) | (Byte(At + I) & 0x3F);
  }
  // Rejects overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0,
  // below Least 0x80, so it is invalid.
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
    ++At;
    return NotUtf8 + Lead;
  }
  At += Length;
  return Code;
}

void AppendUtf8(std::string& Out, char32_t Code) {
  if (Code < 0x80) {
    Out.push_back(static_cast<char>(Code));
  } else if (Code < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Code >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  } else if (Code < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (Code >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (Code >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  }
}

namespace {

// Capitals First to Last, every Step-th one from First, have their small
// letter Delta code points away.
struct TCaseRange {
  char32_t First;
  char32_t Last;
  // Added to an unsigned code point, a negative Delta wraps to the right result: 0x0130 is 304,
  // and 304 - 199 = 105, the letter i.
  int Delta;
  // Step 2 suits alphabets where capitals and small letters alternate.
  int Step;
};

// clang-format off
constexpr TCaseRange CaseRanges[] = {
    {0x0041, 0x005A, 32, 1},    // A-Z
    {0x00C0, 0x00D6, 32, 1},    // À-Ö
    {0x00D8, 0x00DE, 32, 1},    // Ø-Þ
    {0x0100, 0x012E, 1, 2},     // Ā-Į
    {0x0130, 0x0130, -199, 1},  // İ: i
    {0x0132, 0x0136, 1, 2},     // Ĳ-Ķ
    {0x0139, 0x0147, 1, 2},     // Ĺ-Ň
    {0x014A, 0x0176, 1, 2},     // Ŋ-Ŷ
    {0x0178, 0x0178, -121, 1},  // Ÿ: ÿ
    {0x0179, 0x017D, 1, 2},     // Ź-Ž
    {0x01A0, 0x01A4, 1, 2},     // Ơ-Ƥ
    {0x01AF, 0x01AF, 1, 1},     // Ư
    {0x01C4, 0x01C4, 2, 1},     // Ǆ: ǆ
    {0x01C5, 0x01C5, 1, 1},     // ǅ: ǆ
    {0x01C7, 0x01C7, 2, 1},     // Ǉ: ǉ
    {0x01C8, 0x01C8, 1, 1},     // ǈ: ǉ
    {0x01CA, 0x01CA, 2, 1},     // Ǌ: ǌ
    {0x01CB, 0x01DB, 1, 2},     // ǋ-Ǜ
    {0x01DE, 0x01EE, 1, 2},     // Ǟ-Ǯ
    {0x01F1, 0x01F1, 2, 1},     // Ǳ: ǳ
    {0x01F2, 0x01F4, 1, 2},     // ǲ-Ǵ
    {0x01F8, 0x021E, 1, 2},     // Ǹ-Ȟ
    {0x0222, 0x0232, 1, 2},     // Ȣ-Ȳ
    {0x0246, 0x024E, 1, 2},     // Ɇ-Ɏ
    {0x0386, 0x0386, 38, 1},    // Ά
    {0x0388, 0x038A, 37, 1},    // Έ-Ί
    {0x038C, 0x038C, 64, 1},    // Ό
    {0x038E, 0x038F, 63, 1},    // Ύ-Ώ
    {0x0391, 0x03A1, 32, 1},    // Α-Ρ
    {0x03A3, 0x03AB, 32, 1},    // Σ-Ϋ
    {0x03D8, 0x03EE, 1, 2},     // Ϙ-Ϯ
    {0x0400, 0x040F, 80, 1},    // Ѐ-Џ
    {0x0410, 0x042F, 32, 1},    // А-Я
    {0x0460, 0x0480, 1, 2},     // Ѡ-Ҁ
    {0x048A, 0x04BE, 1, 2},     // Ҋ-Ҿ
    {0x04C0, 0x04C0, 15, 1},    // Ӏ: ӏ
    {0x04C1, 0x04CD, 1, 2},     // Ӂ-Ӎ
    {0x04D0, 0x052E, 1, 2},     // Ӑ-Ԯ
    {0x0531, 0x0556, 48, 1},    // Ա-Ֆ
    {0x1E00, 0x1E94, 1, 2},     // Ḁ-Ẕ
    {0x1E9E, 0x1E9E, -7615, 1}, // ẞ: ß
    {0x1EA0, 0x1EFE, 1, 2},     // Ạ-Ỿ
    {0xFF21, 0xFF3A, 32, 1},    // Ａ-Ｚ
};
// clang-format on

} // namespace

char32_t LowerLetter(char32_t Code) {
  for (const TCaseRange& Range : CaseRanges) {
    // Stopping here relies on CaseRanges being in ascending order without overlaps; a range added
    // out of order could be missed.
    if (Code < Range.First)
      break;
    // In the range from 0x0100 with Step 2, 0x0100 becomes 0x0101, while 0x0101 is at odd offset 1
    // and stays.
    if (Code <= Range.Last)
      return (Code - Range.First) % Range.Step == 0 ? Code + Range.Delta : Code;
  }
  return Code;
}

std::string Utf8LowerCase(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  std::size_t At = 0;
  while (At < Text.size()) {
    const std::size_t Start = At;
    const char32_t Code = Utf8Next(Text, At);
    // AppendUtf8 takes code points only, so an undecodable byte is copied from Text.
    if (Code >= NotUtf8)
      Result += Text.substr(Start, At - Start);
    else
      AppendUtf8(Result, LowerLetter(Code));
  }
  return Result;
}
