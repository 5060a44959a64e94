/*
 * Turns I/O error codes into exception texts, formats text printf-style, compares text without
 * regard to ASCII case and parses whole numbers.
 */
#include "components/SysUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string InOutErrorText(int Code) {
  switch (Code) {
  case 2:
    return "File not found";
  case 3:
    return "Invalid filename";
  case 4:
    return "Too many open files";
  case 5:
    return "File access denied";
  default:
    return Format("I/O error %d", Code);
  }
}

} // namespace

EInOutError::EInOutError(int Code) : Exception(InOutErrorText(Code)), ErrorCode(Code) {}

std::string Format(const char* Pattern, ...) {
  va_list Args;
  va_start(Args, Pattern);
  va_list Copy;
  va_copy(Copy, Args);
  // Most texts fit here, and are made in one pass.
  char Small[256];
  // The first pass uses up Copy and leaves Args for a second one. Length excludes the terminating
  // null, so 255 characters still fit in Small and 256 do not.
  const int Length = std::vsnprintf(Small, sizeof Small, Pattern, Copy);
  va_end(Copy);
  std::string Text;
  if (Length > 0 && static_cast<std::size_t>(Length) < sizeof Small) {
    Text.assign(Small, static_cast<std::size_t>(Length));
  } else if (Length > 0) {
    Text.resize(static_cast<std::size_t>(Length));
    // The extra byte lets vsnprintf put its null on the string's own terminator; without it the
    // last character would be lost.
    std::vsnprintf(Text.data(), Text.size() + 1, Pattern, Args);
  }
  va_end(Args);
  return Text;
}

bool SameText(const std::string& A, const std::string& B) {
  const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                            [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

std::int32_t StrToIntDef(const std::string& Text, std::int32_t Default) {
  std::size_t At = 0;
  bool Negative = false;
  if (At < Text.size() && (Text[At] == '-' || Text[At] == '+')) {
    Negative = Text[At] == '-';
    ++At;
  }
  if (At == Text.size())
    return Default;
  std::int64_t Value = 0;
  for (; At < Text.size(); ++At) {
    const char C = Text[At];
    if (C < '0' || C > '9')
      return Default;
    Value = Value * 10 + (C - '0');
    // The limit is one above the largest value, so that "-2147483648" still parses. Testing after
    // each digit also keeps the 64-bit Value from overflowing on long input.
    if (Value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
      return Default;
  }
  if (Negative)
    Value = -Value;
  // Catches "2147483648" without a minus, which the loop let through.
  if (Value > std::numeric_limits<std::int32_t>::max())
    return Default;
  return static_cast<std::int32_t>(Value);
}
