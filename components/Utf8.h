#pragma once

// UTF-8 text one code point at a time, and letter case done in the program
// itself, so that every host lower-cases alike.

#include <cstddef>
#include <string>
#include <string_view>

// A byte that does not start a valid UTF-8 sequence decodes to NotUtf8 plus
// the byte, past every code point, so it stays distinct from all of them.
constexpr char32_t NotUtf8 = 0x110000;

// The code point of the UTF-8 sequence at At (< Text.size()), moving At past
// it; an invalid byte moves At by one.
char32_t Utf8Next(std::string_view Text, std::size_t& At);

// Appends Code (a code point, not NotUtf8 and above) in UTF-8.
void AppendUtf8(std::string& Out, char32_t Code);

// The small letter of a capital of the Latin, Greek, Cyrillic or Armenian
// alphabets (and of the full-width Latin ones); any other code point as it is.
char32_t LowerLetter(char32_t Code);

// Text with every letter in lower case; bytes that are not UTF-8 stay as they are.
std::string Utf8LowerCase(std::string_view Text);
