#include "components/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, CapitalsOfEveryAlphabetTurnSmallAndSmallLettersStay) {
  const std::pair<const char*, const char*> Alphabets[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
      {"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "áčďéěíňóřšťúůýž"},         // Czech
      {"ÄĹĽÔŔ", "äĺľôŕ"},                             // Slovak
      {"ĄĆĘŁŃŚŹŻ", "ąćęłńśźż"},                       // Polish
      {"ŐŰ", "őű"},                                   // Hungarian
      {"ÀÂÆÇÈÊËÎÏŒÙÛŸ", "àâæçèêëîïœùûÿ"},             // French
      {"ÅØÞÐ", "åøþð"},                               // Nordic
      {"ĞŞİ", "ğşi"},                                 // Turkish
      {"ĂȘȚ", "ășț"},                                 // Romanian
      {"ĐǄǅǇǈǊǋ", "đǆǆǉǉǌǌ"},                         // Croatian, with its digraphs
      {"ĀĒĢĪĶĻŅŪĖĮŲ", "āēģīķļņūėįų"},                 // Latvian, Lithuanian
      {"ẞ", "ß"},                                     // German
      {"ƠƯẠẾỸ", "ơưạếỹ"},                             // Vietnamese
      {"ΑΒΓΔΆΈΉΊΌΎΏΪΫ", "αβγδάέήίόύώϊϋ"},             // Greek
      {"АБВЯЁЂЄЅІЇЈЉЊЋЌЎЏҐӀ", "абвяёђєѕіїјљњћќўџґӏ"}, // Cyrillic
      {"ԱՖ", "աֆ"},                                   // Armenian
      {"ＡＺ", "ａｚ"},                               // full width
  };
  for (const auto& [Capitals, Smalls] : Alphabets) {
    EXPECT_EQ(Utf8LowerCase(Capitals), Smalls) << Capitals;
    EXPECT_EQ(Utf8LowerCase(Smalls), Smalls) << Smalls;
  }
}

TEST(Utf8, WhatIsNoCapitalStaysAsItIs) {
  const char* Kept[] = {
      "0123456789 .,;:-_()[]{}@", // no letters
      "×÷ßıĸŉſ",                  // no capitals, though some lie among them
      "€„“”…",                    // punctuation
      "中文ひらがな",             // no letter case
      "\xC8\xA9\xAE",             // Windows-1250 bytes, not UTF-8
      "\xC4",                     // a cut sequence
      "\xC0\xC1\x80",             // overlong forms
      "\xED\xA0\x80",             // a surrogate
      "\xF4\x90\x80\x80",         // past the last code point
  };
  for (const char* Text : Kept)
    EXPECT_EQ(Utf8LowerCase(Text), Text) << Text;
}
