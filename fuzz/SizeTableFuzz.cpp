// The size tables the start-up reads from the window's two number columns:
// the input up to its first NUL gives the English column's lines (Memo2),
// the rest the Czech column's (Memo1). Every entry must be what the number
// reader makes of its line, and the reader must take exactly the whole
// decimal numbers that fit in 32 bits.

#include "components/SysUtils.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/NullHost.h"
#include "installer/TForm1.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
    Lines.push_back(Text.substr(Start, End - Start));
  if (Start < Text.size())
    Lines.push_back(Text.substr(Start));
  return Lines;
}

// The number a line stands for: an optional sign, then digits only.
std::optional<std::int32_t> Number(const std::string& Line) {
  std::size_t At = Line.empty() || (Line[0] != '-' && Line[0] != '+') ? 0 : 1;
  if (At == Line.size())
    return std::nullopt;
  for (std::size_t K = At; K < Line.size(); ++K)
    if (Line[K] < '0' || Line[K] > '9')
      return std::nullopt;
  const std::size_t First = std::min(Line.find_first_not_of('0', At), Line.size());
  if (Line.size() - First > 10)
    return std::nullopt;
  std::int64_t Value = First == Line.size() ? 0 : std::stoll(Line.substr(First));
  if (Line[0] == '-')
    Value = -Value;
  if (Value < INT32_MIN || Value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(Value);
}

std::int32_t Entry(const std::vector<std::string>& Lines, std::size_t K) {
  // Line 0 is the column's title; lines past the end read as empty.
  return K < Lines.size() && K + 1 < Lines.size() ? StrToIntDef(Lines[K + 1], 0) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TNullHost Host;
  static TForm1& Form = []() -> TForm1& {
    HostReplace(&Host);
    return *new TForm1(nullptr);
  }();

  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const std::size_t Split = std::min(Text.find('\0'), Text.size());
  const std::vector<std::string> English = Lines(Text.substr(0, Split));
  const std::vector<std::string> Czech = Lines(Split < Text.size() ? Text.substr(Split + 1) : "");

  for (const auto* Column : {&English, &Czech})
    for (const std::string& Line : *Column) {
      const std::optional<std::int32_t> Expected = Number(Line);
      FUZZ_CHECK(StrToIntDef(Line, 7) == Expected.value_or(7));
      FUZZ_CHECK(StrToIntDef(Line, -1) == Expected.value_or(-1));
    }

  Form.State = TInstallerState{};
  Form.Memo2->Lines().Assign(English);
  Form.Memo1->Lines().Assign(Czech);
  Form.FormCreate(&Form);

  // The sixth English entry starts the total that the five sizes add to.
  std::uint32_t Total = static_cast<std::uint32_t>(Entry(English, 5));
  for (std::size_t K = 0; K < 6; ++K) {
    if (K < 5) {
      FUZZ_CHECK(Form.State.OrigSizes[K] == Entry(English, K));
      Total += static_cast<std::uint32_t>(Entry(English, K));
    }
    FUZZ_CHECK(Form.State.CsSizes[K] == Entry(Czech, K));
  }
  FUZZ_CHECK(Form.State.OrigTotal() == static_cast<std::int32_t>(Total));
  // No folder holds any file here, so only an English total of 0 matches.
  const bool Zero = Form.State.OrigTotal() == 0;
  FUZZ_CHECK(Form.Button2->Enabled() == Zero && Form.Button6->Enabled() == Zero);
  return 0;
}
