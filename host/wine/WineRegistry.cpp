#include "host/wine/WineRegistry.h"

#include "components/Utf8.h"
#include "host/wine/WinePath.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ios>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

// What one key may cost at most; past that, lines and values are dropped or
// marked malformed rather than kept.
constexpr std::size_t MaxLine = 4u << 20;
constexpr std::size_t MaxValueBytes = 16u << 20;
constexpr std::size_t MaxKeyBytes = 64u << 20;
constexpr std::size_t MaxValues = 100000;

constexpr char16_t Replacement = 0xFFFD;

// Lines of a stream of any size, each kept to MaxLine bytes.
class TLineReader {
public:
  // The block is left unfilled: a start-up reads hundreds of small
  // registries, and every byte used is read first.
  explicit TLineReader(std::streambuf* Source)
      : FSource(Source),
        FChunk(std::make_unique_for_overwrite<char[]>(ChunkSize)) {}

  // The next line without its end; false past the last. Cut tells that the
  // line was longer than MaxLine and only its start is in Line.
  bool Next(std::string& Line, bool& Cut) {
    Line.clear();
    Cut = false;
    bool Any = false;
    for (;;) {
      if (FAt == FEnd && !Fill())
        break;
      const char* Start = FChunk.get() + FAt;
      const std::size_t Available = FEnd - FAt;
      const void* Newline = std::memchr(Start, '\n', Available);
      const std::size_t Take =
          Newline ? static_cast<std::size_t>(static_cast<const char*>(Newline) - Start) : Available;
      Any = true;
      const std::size_t Room = MaxLine - Line.size();
      Line.append(Start, Take < Room ? Take : Room);
      Cut = Cut || Take > Room;
      FAt += Take;
      if (Newline) {
        ++FAt;
        break;
      }
    }
    FLineStart = true;
    if (!Line.empty() && Line.back() == '\r')
      Line.pop_back();
    return Any;
  }

  // Moves to the start of the next line that begins with '[', leaving the
  // lines between unread. False at the end.
  bool SkipToSection() {
    for (;;) {
      if (FAt == FEnd && !Fill())
        return false;
      const char* Start = FChunk.get() + FAt;
      const char* Bracket = static_cast<const char*>(std::memchr(Start, '[', FEnd - FAt));
      if (!Bracket) {
        FLineStart = FChunk[FEnd - 1] == '\n';
        FAt = FEnd;
        continue;
      }
      FAt = static_cast<std::size_t>(Bracket - FChunk.get());
      if (Bracket == Start ? FLineStart : Bracket[-1] == '\n')
        return true;
      ++FAt;
      FLineStart = false;
    }
  }

  // What the block at hand still holds from the current position on.
  std::string_view Ahead() const { return {FChunk.get() + FAt, FEnd - FAt}; }

  // Moves past the byte at hand, leaving the rest of its line to be skipped.
  void StepOver() {
    ++FAt;
    FLineStart = false;
  }

  // Reading stopped on an error rather than at the end.
  bool Failed() const { return FFailed; }

private:
  bool Fill() {
    if (!FSource)
      return false;
    std::streamsize Got = 0;
    try {
      Got = FSource->sgetn(FChunk.get(), static_cast<std::streamsize>(ChunkSize));
    } catch (const std::ios_base::failure&) {
      // libstdc++'s file buffer throws on a read error (a folder, EIO).
      FFailed = true;
    }
    FAt = 0;
    FEnd = Got > 0 ? static_cast<std::size_t>(Got) : 0;
    // sgetn falls short only at the end: no read is left to make.
    if (FEnd < ChunkSize)
      FSource = nullptr;
    return FEnd > 0;
  }

  std::streambuf* FSource;
  static constexpr std::size_t ChunkSize = 64 * 1024;
  std::unique_ptr<char[]> FChunk;
  std::size_t FAt = 0;
  std::size_t FEnd = 0;
  bool FLineStart = true;
  bool FFailed = false;
};

int HexDigit(char C) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

void AppendCodePoint(std::u16string& Out, char32_t Code) {
  if (Code >= NotUtf8)
    Out.push_back(Replacement);
  else if (Code >= 0x10000) {
    Code -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
  } else
    Out.push_back(static_cast<char16_t>(Code));
}

std::string UnitsToUtf8(const std::u16string& Units) {
  std::string Bytes;
  for (char16_t Unit : Units) {
    Bytes.push_back(static_cast<char>(Unit & 0xFF));
    Bytes.push_back(static_cast<char>(Unit >> 8));
  }
  return Utf16LeToUtf8(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
}

// A string in Wine's escaped form, from At (just past the opening quote) to
// End, which At is left past. False when End never comes.
bool ParseString(std::string_view Line, std::size_t& At, char End, std::u16string& Out) {
  while (At < Line.size()) {
    const char C = Line[At];
    if (C == End) {
      ++At;
      return true;
    }
    if (C == '\\') {
      if (++At == Line.size())
        return false;
      const char Escape = Line[At++];
      switch (Escape) {
      case 'a':
        Out.push_back(u'\a');
        continue;
      case 'b':
        Out.push_back(u'\b');
        continue;
      case 'e':
        Out.push_back(0x1B);
        continue;
      case 'f':
        Out.push_back(u'\f');
        continue;
      case 'n':
        Out.push_back(u'\n');
        continue;
      case 'r':
        Out.push_back(u'\r');
        continue;
      case 't':
        Out.push_back(u'\t');
        continue;
      case 'v':
        Out.push_back(u'\v');
        continue;
      case 'x': {
        unsigned Value = 0;
        int Digits = 0;
        for (; Digits < 4 && At < Line.size() && HexDigit(Line[At]) >= 0; ++Digits)
          Value = Value * 16 + static_cast<unsigned>(HexDigit(Line[At++]));
        Out.push_back(Digits ? static_cast<char16_t>(Value) : u'x');
        continue;
      }
      default:
        if (Escape >= '0' && Escape <= '7') {
          unsigned Value = static_cast<unsigned>(Escape - '0');
          for (int Digits = 1; Digits < 3 && At < Line.size() && Line[At] >= '0' && Line[At] <= '7';
               ++Digits)
            Value = Value * 8 + static_cast<unsigned>(Line[At++] - '0');
          Out.push_back(static_cast<char16_t>(Value));
          continue;
        }
        // Anything else stands for itself (\\, \", \], or a whole UTF-8 letter).
        --At;
        break;
      }
    }
    AppendCodePoint(Out, Utf8Next(Line, At));
  }
  return false;
}

void SkipBlanks(std::string_view Line, std::size_t& At) {
  while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t'))
    ++At;
}

bool StartsWith(std::string_view Text, std::size_t At, std::string_view Start) {
  return Text.substr(At, Start.size()) == Start;
}

// A type number in hex, as in "hex(7):" and "str(2):", with At past ')'.
bool ParseTypeNumber(std::string_view Line, std::size_t& At, TRegType& Type) {
  std::uint32_t Value = 0;
  int Digits = 0;
  for (; At < Line.size() && HexDigit(Line[At]) >= 0; ++At, ++Digits) {
    if (Digits == 8)
      return false;
    Value = Value * 16 + static_cast<std::uint32_t>(HexDigit(Line[At]));
  }
  if (Digits == 0 || At >= Line.size() || Line[At] != ')')
    return false;
  ++At;
  Type = static_cast<TRegType>(Value);
  return true;
}

// Comma-separated bytes; a `\` at the end says the list goes on in the next line.
bool ParseHexBytes(std::string_view Line, std::vector<std::uint8_t>& Out, bool& Continues) {
  Continues = false;
  std::size_t At = 0;
  for (;;) {
    SkipBlanks(Line, At);
    if (At == Line.size())
      return true;
    if (Line[At] == '\\') {
      ++At;
      SkipBlanks(Line, At);
      Continues = At == Line.size();
      return Continues;
    }
    int Value = 0;
    int Digits = 0;
    for (; Digits < 2 && At < Line.size() && HexDigit(Line[At]) >= 0; ++Digits)
      Value = Value * 16 + HexDigit(Line[At++]);
    if (Digits == 0 || Out.size() >= MaxValueBytes)
      return false;
    Out.push_back(static_cast<std::uint8_t>(Value));
    SkipBlanks(Line, At);
    if (At < Line.size() && Line[At] == ',')
      ++At;
    else if (At < Line.size() && Line[At] != '\\')
      return false;
  }
}

void StoreString(const std::u16string& Units, std::vector<std::uint8_t>& Data) {
  Data.reserve((Units.size() + 1) * 2);
  for (char16_t Unit : Units) {
    Data.push_back(static_cast<std::uint8_t>(Unit & 0xFF));
    Data.push_back(static_cast<std::uint8_t>(Unit >> 8));
  }
  Data.push_back(0);
  Data.push_back(0);
}

// The data after '=': fills Value's type and data; true when the data goes
// on in the next line (a hex list ending in `\`).
bool ParseData(std::string_view Line, std::size_t At, TRegistryValue& Value) {
  bool Continues = false;
  bool Good = false;
  if (StartsWith(Line, At, "\"") || StartsWith(Line, At, "str(")) {
    Value.FType = TRegType::Sz;
    Good = true;
    if (Line[At] == 's') {
      At += 4;
      Good = ParseTypeNumber(Line, At, Value.FType) && StartsWith(Line, At, ":\"");
      ++At;
    }
    std::u16string Units;
    ++At;
    Good = Good && ParseString(Line, At, '"', Units);
    if (Good)
      StoreString(Units, Value.FData);
  } else if (StartsWith(Line, At, "dword:")) {
    Value.FType = TRegType::Dword;
    At += 6;
    std::uint32_t Number = 0;
    int Digits = 0;
    for (; At < Line.size() && HexDigit(Line[At]) >= 0 && Digits < 8; ++At, ++Digits)
      Number = Number * 16 + static_cast<std::uint32_t>(HexDigit(Line[At]));
    SkipBlanks(Line, At);
    Good = Digits > 0 && At == Line.size();
    for (int Shift = 0; Good && Shift < 32; Shift += 8)
      Value.FData.push_back(static_cast<std::uint8_t>(Number >> Shift));
  } else if (StartsWith(Line, At, "hex:") || StartsWith(Line, At, "hex(")) {
    Value.FType = TRegType::Binary;
    Good = true;
    if (Line[At + 3] == '(') {
      At += 4;
      Good = ParseTypeNumber(Line, At, Value.FType) && StartsWith(Line, At, ":");
    } else
      At += 3;
    ++At;
    Good = Good &&
           ParseHexBytes(Line.substr(At < Line.size() ? At : Line.size()), Value.FData, Continues);
  }
  if (!Good) {
    Value.FMalformed = true;
    Value.FData.clear();
  }
  return Good && Continues;
}

std::string NormalKey(const std::string& Key) {
  std::string Normal;
  std::size_t Start = 0;
  while (Start <= Key.size()) {
    std::size_t End = Key.find('\\', Start);
    if (End == std::string::npos)
      End = Key.size();
    if (End > Start) {
      if (!Normal.empty())
        Normal += '\\';
      Normal.append(Key, Start, End - Start);
    }
    Start = End + 1;
  }
  return Normal;
}

// Tells the sections that cannot name a wanted key from their bytes alone,
// before any decoding: most differ from the key where both are plain ASCII.
// Whatever it cannot rule out is decoded and compared in full.
class TSectionFilter {
public:
  explicit TSectionFilter(std::string_view Key) {
    // The key as Wine writes it when it needs no escape: `\\` between the
    // components, then the closing bracket; up to its first non-ASCII letter.
    const auto Ascii = [](char C) { return static_cast<unsigned char>(C) < 0x80; };
    for (std::size_t At = 0; At < Key.size() && Ascii(Key[At]); ++At) {
      const char C = Key[At];
      if (C == '\\')
        FBytes += "\\\\";
      else
        FBytes += C >= 'A' && C <= 'Z' ? static_cast<char>(C + 0x20) : C;
    }
    if (std::all_of(Key.begin(), Key.end(), Ascii))
      FBytes += ']';
    for (const char C : FBytes)
      FFold += C >= 'a' && C <= 'z' ? '\x20' : '\0';
  }

  // Whether the section line starting at Line (its '[' first) surely names
  // another key. Line may end anywhere, even before the section line does.
  bool SurelyOther(std::string_view Line) const {
    const std::string_view Name = Line.substr(1);
    const std::size_t At = FirstDifference(Name);
    if (At == FBytes.size() || At == Name.size())
      return false; // the key, or all that could be seen of it
    // An escape or a run of separators in the line may still spell the key;
    // any other difference stands: no non-ASCII letter folds to an ASCII one,
    // and a ']' ends the name short of the key.
    return Name[At] != '\\' && !(At > 0 && FBytes[At] == '\\' && FBytes[At - 1] == '\\');
  }

private:
  // Where Name first differs from FBytes, ASCII letters folded; eight bytes a
  // step, since every section line of the file comes through here.
  std::size_t FirstDifference(std::string_view Name) const {
    const std::size_t Size = std::min(FBytes.size(), Name.size());
    std::size_t At = 0;
    for (; At + 8 <= Size; At += 8) {
      std::uint64_t Bytes, Fold, Wanted;
      std::memcpy(&Bytes, Name.data() + At, 8);
      std::memcpy(&Fold, FFold.data() + At, 8);
      std::memcpy(&Wanted, FBytes.data() + At, 8);
      if (const std::uint64_t Diff = (Bytes | Fold) ^ Wanted)
        return At + (std::endian::native == std::endian::little ? std::countr_zero(Diff)
                                                                : std::countl_zero(Diff)) /
                        8;
    }
    for (; At < Size; ++At)
      if ((Name[At] | FFold[At]) != FBytes[At])
        return At;
    return At;
  }

  std::string FBytes;
  std::string FFold; // 0x20 where FBytes holds a letter
};

// The key of one section, collecting its values, with the budget it may use.
class TKeyBlock {
public:
  TKeyBlock(std::string Path, std::size_t Rank) : FRank(Rank) { FKey.FPath = std::move(Path); }

  std::size_t Rank() const { return FRank; }
  TRegistryKey Take() { return std::move(FKey); }

  void AddValueLine(std::string_view Line, bool Cut) {
    TRegistryValue Value;
    std::size_t At = 1;
    if (Line[0] == '"') {
      std::u16string Name;
      if (!ParseString(Line, At, '"', Name))
        return; // no name to list it under
      Value.FName = UnitsToUtf8(Name);
    }
    SkipBlanks(Line, At);
    if (At >= Line.size() || Line[At] != '=')
      return;
    ++At;
    SkipBlanks(Line, At);
    if (FKey.FValues.size() >= MaxValues)
      return;
    bool Continues = false;
    if (Cut)
      Value.FMalformed = true;
    else
      Continues = ParseData(Line, At, Value);
    Keep(std::move(Value));
    FContinuing = Continues;
  }

  bool Continuing() const { return FContinuing; }

  void AddContinuationLine(std::string_view Line, bool Cut) {
    TRegistryValue& Value = FKey.FValues.back();
    bool Continues = false;
    const std::size_t Before = Value.FData.size();
    const bool Good = !Cut && ParseHexBytes(Line, Value.FData, Continues);
    FBytes += Value.FData.size() - Before;
    if (!Good || FBytes > MaxKeyBytes)
      Fail(Value);
    FContinuing = Continues && !Value.FMalformed;
  }

  // The data never ended (a section or the end of the file came first).
  void BreakContinuation() {
    if (FContinuing)
      Fail(FKey.FValues.back());
    FContinuing = false;
  }

private:
  void Keep(TRegistryValue&& Value) {
    FBytes += Value.FData.size();
    if (FBytes > MaxKeyBytes)
      Fail(Value);
    FKey.FValues.push_back(std::move(Value));
  }

  void Fail(TRegistryValue& Value) {
    FBytes -= Value.FData.size();
    Value.FData.clear();
    Value.FData.shrink_to_fit();
    Value.FMalformed = true;
  }

  TRegistryKey FKey;
  std::size_t FRank;
  std::size_t FBytes = 0;
  bool FContinuing = false;
};

} // namespace

std::string TRegistryValue::Text() const {
  std::size_t Units = 0;
  while (Units * 2 + 1 < FData.size() && (FData[Units * 2] != 0 || FData[Units * 2 + 1] != 0))
    ++Units;
  return Utf16LeToUtf8(FData.data(), Units * 2);
}

const TRegistryValue* TRegistryKey::Find(const std::string& Name) const {
  for (const TRegistryValue& Value : FValues)
    if (Value.FName == Name)
      return &Value;
  for (const TRegistryValue& Value : FValues)
    if (WineSameName(Value.FName, Name))
      return &Value;
  return nullptr;
}

std::string Utf16LeToUtf8(const std::uint8_t* Data, std::size_t Size) {
  std::string Text;
  const std::size_t Count = Size / 2;
  const auto Unit = [&](std::size_t I) -> char32_t { return Data[2 * I] | (Data[2 * I + 1] << 8); };
  for (std::size_t I = 0; I < Count; ++I) {
    const char32_t First = Unit(I);
    if (First >= 0xD800 && First <= 0xDBFF && I + 1 < Count && Unit(I + 1) >= 0xDC00 &&
        Unit(I + 1) <= 0xDFFF) {
      AppendUtf8(Text, 0x10000 + ((First - 0xD800) << 10) + (Unit(I + 1) - 0xDC00));
      ++I;
    } else if (First >= 0xD800 && First <= 0xDFFF)
      AppendUtf8(Text, Replacement);
    else
      AppendUtf8(Text, First);
  }
  return Text;
}

std::vector<std::string> WineRegistryViews(const std::string& Key) {
  const std::string Native = NormalKey(Key);
  const std::size_t End = Native.find('\\');
  const std::string First = Native.substr(0, End);
  if (!WineSameName(First, "Software"))
    return {Native};
  std::string Wow32 = First + "\\Wow6432Node";
  if (End != std::string::npos)
    Wow32 += Native.substr(End);
  return {Wow32, Native};
}

struct TRegistryQuery::TPlan {
  std::vector<std::string> Wanted;
  std::vector<TSectionFilter> Filters;
};

TRegistryQuery::TRegistryQuery(const std::vector<std::string>& Keys) {
  auto Plan = std::make_unique<TPlan>();
  for (const std::string& Key : Keys) {
    Plan->Wanted.push_back(NormalKey(Key));
    Plan->Filters.emplace_back(Plan->Wanted.back());
  }
  FPlan = std::move(Plan);
}

TRegistryQuery::TRegistryQuery(TRegistryQuery&&) noexcept = default;
TRegistryQuery::~TRegistryQuery() = default;

std::optional<TRegistryKey> TRegistryQuery::FindFirst(std::streambuf* Source) const {
  TLineReader Reader(Source);
  std::string Line;
  bool Cut = false;
  if (!Reader.Next(Line, Cut) || Cut)
    return std::nullopt;
  while (!Line.empty() && (Line.back() == ' ' || Line.back() == '\t'))
    Line.pop_back();
  if (Line != "WINE REGISTRY Version 2")
    return std::nullopt;

  const std::vector<std::string>& Wanted = FPlan->Wanted;
  const std::vector<TSectionFilter>& Filters = FPlan->Filters;
  std::optional<TRegistryKey> Best;
  std::size_t BestRank = Wanted.size();
  const auto SurelyOther = [&](std::string_view Section) {
    for (std::size_t Rank = 0; Rank < BestRank; ++Rank)
      if (!Filters[Rank].SurelyOther(Section))
        return false;
    return true;
  };

  std::optional<TKeyBlock> Block;
  const auto EndBlock = [&] {
    if (Block) {
      Block->BreakContinuation();
      if (Block->Rank() < BestRank) {
        BestRank = Block->Rank();
        Best = Block->Take();
      }
      Block.reset();
    }
  };

  while (BestRank > 0) {
    // Outside the wanted keys only their section lines matter.
    if (!Block) {
      if (!Reader.SkipToSection())
        break;
      if (SurelyOther(Reader.Ahead())) {
        Reader.StepOver();
        continue;
      }
    }
    if (!Reader.Next(Line, Cut))
      break;
    const bool Section = !Line.empty() && Line[0] == '[';
    if (Block && Block->Continuing() && !Section) {
      Block->AddContinuationLine(Line, Cut);
      continue;
    }
    if (Section) {
      EndBlock();
      if (BestRank == 0 || Cut)
        continue;
      std::size_t At = 1;
      std::u16string Units;
      if (!ParseString(Line, At, ']', Units))
        continue;
      const std::string Path = NormalKey(UnitsToUtf8(Units));
      for (std::size_t Rank = 0; Rank < BestRank; ++Rank) {
        if (WineSameName(Path, Wanted[Rank])) {
          Block.emplace(Path, Rank);
          break;
        }
      }
    } else if (Block && !Line.empty() && (Line[0] == '"' || Line[0] == '@')) {
      Block->AddValueLine(Line, Cut);
    }
  }
  EndBlock();
  if (Reader.Failed())
    return std::nullopt;
  return Best;
}

std::optional<TRegistryKey> WineRegistryFindFirst(std::istream& In,
                                                  const std::vector<std::string>& Keys) {
  return TRegistryQuery(Keys).FindFirst(In ? In.rdbuf() : nullptr);
}

std::optional<TRegistryKey> WineRegistryFind(std::istream& In, const std::string& Key) {
  return WineRegistryFindFirst(In, WineRegistryViews(Key));
}

namespace {

// A registry file read straight from its descriptor, in the chunks the line
// reader asks for (sgetn, its only way in); a read error raises as a file
// buffer's does. Opened so that whatever has the file's name cannot hold
// the start-up: a FIFO without a writer reads as empty and one with a
// silent writer as an error, where a blocking open or read would wait for
// ever.
class TRegistryFile : public std::streambuf {
public:
  explicit TRegistryFile(const std::string& Path)
      : FFd(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
  ~TRegistryFile() override {
    if (FFd >= 0)
      close(FFd);
  }
  TRegistryFile(const TRegistryFile&) = delete;
  TRegistryFile& operator=(const TRegistryFile&) = delete;

  bool IsOpen() const { return FFd >= 0; }

protected:
  std::streamsize xsgetn(char* Into, std::streamsize Count) override {
    std::streamsize Done = 0;
    while (Done < Count) {
      const ssize_t Got = read(FFd, Into + Done, static_cast<std::size_t>(Count - Done));
      if (Got < 0 && errno == EINTR)
        continue;
      if (Got < 0)
        throw std::ios_base::failure(std::strerror(errno));
      if (Got == 0)
        break;
      Done += Got;
    }
    return Done;
  }

private:
  int FFd;
};

// The query of this thread's last read: a search reads one key in the
// registries of many prefixes.
const TRegistryQuery& QueryOf(bool Machine, const std::string& Key) {
  struct TLast {
    bool Machine;
    std::string Key;
    TRegistryQuery Query;
  };
  thread_local std::optional<TLast> Last;
  if (!Last || Last->Machine != Machine || Last->Key != Key)
    Last.emplace(
        TLast{Machine, Key, TRegistryQuery(Machine ? WineRegistryViews(Key) : std::vector{Key})});
  return Last->Query;
}

} // namespace

std::optional<TRegistryKey> WineRegistryRead(const std::string& Prefix, bool Machine,
                                             const std::string& Key) {
  TRegistryFile File(Prefix + (Machine ? "/system.reg" : "/user.reg"));
  if (!File.IsOpen())
    return std::nullopt;
  return QueryOf(Machine, Key).FindFirst(&File);
}
