#include "components/SysUtils.h"
#include "components/TFiler.h"
#include "components/TMemoryStream.h"
#include "components/TPointerStream.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Content(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

} // namespace

TEST(TMemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  EXPECT_EQ(S.Position(), 6);
  S.Seek(-2, TSeekOrigin::soEnd);
  char Two[2];
  EXPECT_EQ(S.Read(Two, 10), 2);
  EXPECT_EQ(std::string(Two, 2), "ef");
  EXPECT_EQ(S.Read(Two, 1), 0);
  // A write past the end leaves zeros in the gap; one across the end
  // overwrites, then appends.
  S.SetPosition(8);
  S.WriteBuffer("z", 1);
  EXPECT_EQ(Content(S), std::string("abcdef\0\0z", 9));
  S.SetPosition(7);
  S.WriteBuffer("WXYZ", 4);
  EXPECT_EQ(Content(S), std::string("abcdef\0WXYZ", 11));
  S.SetSize(3);
  EXPECT_EQ(S.Position(), 3);
  EXPECT_EQ(Content(S), "abc");
  // A gap of one byte is a zero too, not a byte from before the buffer.
  const char Written[] = "xd";
  S.SetPosition(4);
  S.WriteBuffer(Written + 1, 1);
  EXPECT_EQ(Content(S), std::string("abc\0d", 5));
}

TEST(TMemoryStream, ShortReadsRaiseOnlyThroughReadBuffer) {
  TMemoryStream S;
  S.WriteBuffer("ab", 2);
  S.SetPosition(0);
  char Buffer[4];
  EXPECT_THROW(S.ReadBuffer(Buffer, 4), EReadError);
}

TEST(TMemoryStream, CopyFromZeroTakesTheWholeSourceFromItsStart) {
  TMemoryStream Source;
  Source.WriteBuffer("0123456789", 10);
  TMemoryStream Target;
  EXPECT_EQ(Target.CopyFrom(Source, 0), 10);
  EXPECT_EQ(Content(Target), "0123456789");
  Source.SetPosition(4);
  TMemoryStream Part;
  Part.CopyFrom(Source, 3);
  EXPECT_EQ(Content(Part), "456");
  EXPECT_THROW(Part.CopyFrom(Source, 10), EReadError);
}

TEST(TMemoryStream, LoadFromStreamCopiesFromTheFirstByteWhateverThePosition) {
  TMemoryStream Source;
  Source.WriteBuffer("0123456789", 10);
  TMemoryStream Target;
  Target.LoadFromStream(Source);
  EXPECT_EQ(Content(Target), "0123456789");
  EXPECT_EQ(Source.Position(), 10);
}

TEST(TMemoryStream, LoadFromStreamCopiesBytesThatMayGo) {
  char Bytes[] = "0123456789";
  TPointerStream Source(Bytes, 10);
  const char Before[] = "abc";
  TPointerStream Lasting(Before, 3, true);
  TMemoryStream Target;
  Target.LoadFromStream(Lasting);
  Target.LoadFromStream(Source);
  Bytes[0] = 'X'; // as a buffer freed and used again
  EXPECT_NE(std::as_const(Target).Memory(), Bytes);
  EXPECT_EQ(Content(Target), "0123456789");
}

// The program's own data is held where it lies; whatever changes the
// stream copies it first and leaves the data as it was.
TEST(TMemoryStream, LoadFromStreamKeepsLastingBytesInPlaceUntilTheFirstChange) {
  struct TChange {
    const char* Name;
    void (*Make)(TMemoryStream&);
    const char* After;
  };
  const TChange Changes[] = {
      {"write", [](TMemoryStream& S) { S.WriteBuffer("ab", 2); }, "ab23456789"},
      {"size", [](TMemoryStream& S) { S.SetSize(2); }, "01"},
      {"memory", [](TMemoryStream& S) { static_cast<char*>(S.Memory())[0] = 'a'; }, "a123456789"},
      {"clear", [](TMemoryStream& S) { S.Clear(); }, ""},
  };
  for (const TChange& Change : Changes) {
    const char Bytes[] = "0123456789";
    TPointerStream Source(Bytes, 10, true);
    TMemoryStream Target;
    Target.WriteBuffer("old", 3);
    Target.LoadFromStream(Source);
    EXPECT_EQ(std::as_const(Target).Memory(), Bytes) << Change.Name;
    EXPECT_EQ(Target.Size(), 10) << Change.Name;
    Target.Seek(-3, TSeekOrigin::soEnd);
    char Three[3];
    Target.ReadBuffer(Three, 3);
    EXPECT_EQ(std::string(Three, 3), "789") << Change.Name;
    Target.SetPosition(0);
    Change.Make(Target);
    EXPECT_NE(std::as_const(Target).Memory(), Bytes) << Change.Name;
    EXPECT_EQ(std::string(Bytes), "0123456789") << Change.Name;
    EXPECT_EQ(Content(Target), Change.After) << Change.Name;
  }
}

TEST(TPointerStream, ReadsTheBytesInPlaceAndRefusesToChangeThem) {
  const char Bytes[] = "0123456789";
  TPointerStream S(Bytes, 10);
  EXPECT_EQ(S.Size(), 10);
  S.Seek(-3, TSeekOrigin::soEnd);
  char Three[3];
  S.ReadBuffer(Three, 3);
  EXPECT_EQ(std::string(Three, 3), "789");
  EXPECT_THROW(S.ReadBuffer(Three, 1), EReadError);
  TMemoryStream Copy;
  Copy.CopyFrom(S, 0);
  EXPECT_EQ(Content(Copy), "0123456789");
  S.SetPosition(0);
  EXPECT_THROW(S.WriteBuffer("x", 1), EWriteError);
  EXPECT_THROW(S.SetSize(4), EStreamError);
  EXPECT_EQ(std::string(Bytes), "0123456789");
}

// Both streams: a seek goes back no further than the start, and a read
// from past the end gives nothing and leaves the position where it was.
TEST(TStream, ASeekStopsAtTheStartAndAReadPastTheEndGivesNothing) {
  const char Bytes[] = "0123456789";
  TMemoryStream Memory;
  Memory.WriteBuffer(Bytes, 10);
  TPointerStream Pointer(Bytes, 10);
  for (TStream* S : {static_cast<TStream*>(&Memory), static_cast<TStream*>(&Pointer)}) {
    EXPECT_EQ(S->Seek(-4, TSeekOrigin::soBeginning), 0);
    EXPECT_EQ(S->Seek(-20, TSeekOrigin::soEnd), 0);
    EXPECT_EQ(S->Seek(-1, TSeekOrigin::soCurrent), 0);
    S->SetPosition(14);
    char Buffer[4];
    EXPECT_EQ(S->Read(Buffer, 4), 0);
    EXPECT_EQ(S->Position(), 14);
  }
}

// The form loader's two readers: each hands a stored value only to the
// property of its name, the view without copying it.
TEST(TFiler, EachReaderHandsAValueOnlyToThePropertyOfItsName) {
  const unsigned char Bytes[] = {1, 2, 3};
  TPropertyView View("ResData", Bytes, sizeof Bytes);
  TPropertyReader Reader({{"ResData", {1, 2, 3}}});
  for (TFiler* Filer : std::initializer_list<TFiler*>{&View, &Reader}) {
    std::map<std::string, std::vector<unsigned char>> Read;
    for (const char* Name : {"TheData", "ResData", "Other"})
      Filer->DefineBinaryProperty(
          Name,
          [&](TStream& S) {
            std::vector<unsigned char> Value(static_cast<std::size_t>(S.Size()));
            S.ReadBuffer(Value.data(), S.Size());
            Read[Name] = Value;
          },
          [](TStream&) {}, true);
    EXPECT_EQ(Read, (std::map<std::string, std::vector<unsigned char>>{{"ResData", {1, 2, 3}}}));
  }
}
