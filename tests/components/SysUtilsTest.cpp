/*
 * Checks the text helpers and the error messages against tables of inputs and expected results.
 * Number parsing answers with the caller's default instead of throwing, formatting follows printf,
 * and comparison folds ASCII letters only. A failing row prints its input where the loop streams
 * it.
 */
#include "components/SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, StrToIntDefTakesWholeDecimalNumbersOnly) {
  // The whole text must be a number within 32 bits: 2147483647 passes, while one more gives the
  // default, here 0.
  const std::pair<const char*, std::int32_t> Cases[] = {
      {"02563", 2563},
      {"54521", 54521},
      {"-7", -7},
      {"+7", 7},
      {"", 0},
      {" 12", 0},
      {"12 ", 0},
      {"1e3", 0},
      {"Memo1", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"99999999999999999999", 0},
      {"-", 0},
  };
  for (const auto& [Text, Value] : Cases)
    EXPECT_EQ(StrToIntDef(Text, 0), Value) << '"' << Text << '"';
}

TEST(SysUtils, FormatsAsPrintfDoes) {
  // Four digits in a width of eight get four spaces in front, after the one in the literal.
  EXPECT_EQ("Byte: " + Format("%8d", 2274), "Byte:     2274");
  // The width is a minimum, so six digits are not cut to five.
  EXPECT_EQ(Format("%5d", 169843), "169843");
  EXPECT_EQ(Format("Invalid data type for '%s'", "Path"), "Invalid data type for 'Path'");
  EXPECT_EQ(Format("%s", ""), "");
  // Texts on both sides of what fits in one pass, a long path among them.
  for (const std::size_t Size : {254, 255, 256, 257, 5000}) {
    const std::string Path(Size, 'x');
    // The brackets add two characters, so size 254 gives 256, plus the terminator.
    EXPECT_EQ(Format("<%s>", Path.c_str()), "<" + Path + ">") << Size;
  }
}

TEST(SysUtils, SameTextIgnoresTheCaseOfAsciiLettersOnly) {
  const struct {
    const char *A, *B;
    bool Same;
  } Cases[] = {
      {"Qm2.dei", "QM2.DEI", true},
      {"game.dlg.new", "GAME.DLG.NEW", true},
      {"Qm2.dei", "Qm2.de", false},
      {"[", "{", false},               // 0x20 apart, not letters
      {"\xC3\xA9", "\xC3\x89", false}, // é and É: bytes beyond ASCII compare as they are
      {"", "", true},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(SameText(Case.A, Case.B), Case.Same) << Case.A << " / " << Case.B;
}

TEST(SysUtils, InOutErrorsHaveTheLibraryTexts) {
  // A code without its own text, such as 21, falls back to its number.
  const std::pair<int, const char*> Cases[] = {{2, "File not found"},
                                               {3, "Invalid filename"},
                                               {4, "Too many open files"},
                                               {5, "File access denied"},
                                               {21, "I/O error 21"}};
  for (const auto& [Code, Text] : Cases)
    EXPECT_EQ(EInOutError(Code).Message(), Text);
}
