/*
 * Checks how Wine's registry text files are read, on two levels. The RegistryHostTest cases put a
 * system.reg or user.reg into a test prefix and ask TPosixHost for keys and values; the file must
 * be in place before RegistryOpen, and the reads that follow answer from the key opened last. The
 * WineRegistryTest cases hand text to the parser, mostly through FindIn, and look at the parsed
 * key, its values and their malformed flags. Much of the input is joined from the shared header
 * and section strings plus value lines, and random input comes from fixed seeds, so a failure
 * repeats.
 */
#include "host/wine/WineRegistry.h"

#include "components/SysUtils.h"
#include "host/posix/PosixHost.h"
#include "host/wine/WinePath.h"
#include "tests/host/HostTestSupport.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TNames = std::vector<std::string>;

// Keys are asked for with single backslashes, while the file doubles them: the four in the section
// literals below are two in the text and stand for one separator.
const std::string GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";
const std::string Header = "WINE REGISTRY Version 2\n"
                           ";; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n";
const std::string NativeSection = "[Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1797935819\n"
                                  "#time=1dd920060035a44\n";
const std::string Wow32Section =
    "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1797935807\n"
    "#time=1dd9200585771a4\n";

std::optional<TRegistryKey> FindIn(const std::string& Text, const std::string& Key = GameKey) {
  std::istringstream In(Text);
  return WineRegistryFind(In, Key);
}

// The game key's native view holding one value line.
std::optional<TRegistryKey> FindValueLine(const std::string& Line) {
  return FindIn(Header + NativeSection + Line + "\n\n");
}

std::vector<std::string> Names(const TRegistryKey& Key) {
  std::vector<std::string> List;
  for (const TRegistryValue& Value : Key.FValues)
    List.push_back(Value.FName);
  return List;
}

// Every UTF-16 unit of string data, the closing NUL left off.
std::string AllUnits(const TRegistryValue& Value) {
  // The marker keeps missing data apart from an empty string, whose data is still the two bytes of
  // its NUL.
  if (Value.FData.size() < 2)
    return "<no data>";
  // Cutting by length and not at the first NUL keeps inner ones: `a\0b` comes out as three
  // characters.
  return Utf16LeToUtf8(Value.FData.data(), Value.FData.size() - 2);
}

class RegistryHostTest : public ::testing::Test {
protected:
  void PutSystemReg(const fs::path& Fixture) {
    ASSERT_TRUE(fs::exists(Fixture)) << Fixture;
    fs::copy_file(Fixture, Prefix.Prefix() / "system.reg", fs::copy_options::overwrite_existing);
  }
  void PutSystemRegText(const std::string& Text) {
    WriteText(Prefix.Prefix() / "system.reg", Text);
  }

  std::string ErrorOfRead(const std::string& Name) {
    try {
      Host.RegistryReadString(Name);
    } catch (const ERegistryException& Error) {
      return Error.Message();
    }
    return "<none>";
  }

  // Declared before Host, so the prefix outlives the host that reads from it.
  TTestPrefix Prefix;
  TPosixHost Host;
};

TEST_F(RegistryHostTest, FixturesWrittenByWine) {
  struct TCase {
    std::string File;
    std::vector<std::string> Names;
    std::string Path;  // what reading "Path" gives
    std::string Error; // or the error it raises
  };
  // An empty Error means that the read must succeed. The %SystemDrive% case expects the text as
  // stored, with nothing expanded.
  const std::vector<TCase> Cases = {
      {"full-prefix-wow6432.reg", {"Path"}, "C:\\Hry\\Čaba Quelmar 2", ""},
      {"native-view.reg", {"Path"}, "D:\\Games\\Quelmar2", ""},
      {"expand-sz.reg", {"Path"}, "%SystemDrive%\\Hry\\Q2", ""},
      {"dword-type.reg", {"Path"}, "", "Invalid data type for 'Path'"},
      {"upper-case-name.reg", {"PATH"}, "C:\\Q2", ""},
      {"empty-value.reg", {"Path"}, "", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File);
    PutSystemReg(RegistryFixture(Case.File));
    ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
    // Names come back as stored, "PATH" in one fixture, though the read below finds that value as
    // "Path".
    EXPECT_EQ(Host.RegistryValueNames(), Case.Names);
    if (Case.Error.empty())
      EXPECT_EQ(Host.RegistryReadString("Path"), Case.Path);
    else
      EXPECT_EQ(ErrorOfRead("Path"), Case.Error);
    EXPECT_EQ(Host.RegistryReadString("Missing"), "");
    Host.RegistryClose();
    EXPECT_TRUE(Host.RegistryValueNames().empty());
  }
}

TEST_F(RegistryHostTest, OpenFailsWithoutThePrefixOrTheKey) {
  PutSystemReg(RegistryFixture("native-view.reg"));
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "Software\\Faltrix\\Missing"));
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_CURRENT_USER, GameKey)); // no user.reg
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  // A second open forgets the first key, found or not.
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "Software\\Faltrix\\Missing"));
  EXPECT_TRUE(Host.RegistryValueNames().empty());
  EXPECT_EQ(Host.RegistryReadString("Path"), "");
  {
    TScopedEnv NoPrefix("WINEPREFIX", (Prefix.Root() / "no-such-prefix").string());
    EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  }
  fs::remove(Prefix.Prefix() / "system.reg");
  // A folder under the registry's name exists but holds no text, so the open must fail and not
  // take it for an empty registry.
  fs::create_directories(Prefix.Prefix() / "system.reg");
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  Host.RegistryClose();
  Host.RegistryClose();
}

// A FIFO in the registry's place, with no writer or with one that writes
// nothing, is no registry, and looking into it ends at once.
TEST_F(RegistryHostTest, AFifoInPlaceOfTheRegistryIsNoneAndHoldsNothingUp) {
  const fs::path Fifo = Prefix.Prefix() / "system.reg";
  fs::remove(Fifo);
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  for (const bool Writer : {false, true}) {
    SCOPED_TRACE(Writer ? "a writer that writes nothing" : "no writer");
    // Read and write: the FIFO has a writer, and this open never waits for a reader.
    const int Held = Writer ? open(Fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    ASSERT_EQ(Held >= 0, Writer);
    // The open runs on its own thread so that one stuck on the FIFO is seen here as a timeout.
    auto Open = std::async(std::launch::async,
                           [&] { return Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey); });
    // A future from std::async waits for its task when destroyed, so leaving on a timeout without
    // first freeing the stuck call would hang the whole program.
    if (Open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the registry open waits on the FIFO";
      // Lets a waiting open or read go: a writer comes, and goes.
      close(open(Fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (Held >= 0)
        close(Held);
      Open.wait();
      return;
    }
    EXPECT_FALSE(Open.get());
    if (Held >= 0)
      close(Held);
  }
}

TEST_F(RegistryHostTest, CurrentUserReadsUserRegInOneView) {
  // The user's Software has no 32-bit view of its own: a stray Wow6432Node
  // key there is not what Windows would read.
  WriteText(Prefix.Prefix() / "user.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0\n\n"
            "[Software\\\\Faltrix\\\\Q2] 1797935819\n\"Path\"=\"C:\\\\Users\"\n\n"
            "[Software\\\\Wow6432Node\\\\Faltrix\\\\Q2] 1797935819\n\"Path\"=\"stray\"\n");
  PutSystemReg(RegistryFixture("native-view.reg"));
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_CURRENT_USER, "Software\\Faltrix\\Q2"));
  EXPECT_EQ(Host.RegistryReadString("Path"), "C:\\Users");
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "Software\\Faltrix\\Q2"));
}

TEST_F(RegistryHostTest, KeyAndValueNamesIgnoreCase) {
  PutSystemReg(RegistryFixture("native-view.reg"));
  // The second spelling has a leading, a doubled and a trailing backslash, none of which may count
  // as a component.
  for (const std::string Key : {"software\\FALTRIX\\quelmare2dvd_en\\1.0",
                                "\\Software\\Faltrix\\\\Quelmare2DVD_EN\\1.0\\"}) {
    SCOPED_TRACE(Key);
    ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, Key));
    EXPECT_EQ(Host.RegistryReadString("PATH"), "D:\\Games\\Quelmar2");
  }
  // Exact name first: both spellings can stand in one key.
  PutSystemRegText(Header + NativeSection + "\"path\"=\"lower\"\n\"Path\"=\"mixed\"\n");
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
  EXPECT_EQ(Host.RegistryReadString("Path"), "mixed");
  EXPECT_EQ(Host.RegistryReadString("path"), "lower");
  // "PATH" matches neither spelling exactly, so the first in the file, "path", answers.
  EXPECT_EQ(Host.RegistryReadString("PATH"), "lower");
}

TEST_F(RegistryHostTest, ThirtyTwoBitViewWins) {
  const std::string Wow32 = Wow32Section + "\"Path\"=\"C:\\\\Wow32\"\n\n";
  const std::string Native = NativeSection + "\"Path\"=\"C:\\\\Native\"\n\n";
  // The 32-bit value must win from either place in the file, so finding the native section first
  // cannot end the search.
  for (const std::string& Text : {Header + Native + Wow32, Header + Wow32 + Native}) {
    PutSystemRegText(Text);
    ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
    EXPECT_EQ(Host.RegistryReadString("Path"), "C:\\Wow32");
  }
  // A key outside Software has only one view.
  PutSystemRegText(Header + "[System\\\\Wow6432Node\\\\Q2]\n\"Path\"=\"no\"\n\n[System\\\\Q2]\n"
                            "\"Path\"=\"yes\"\n");
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "System\\Q2"));
  EXPECT_EQ(Host.RegistryReadString("Path"), "yes");
}

// Reads of one key in many registries share what is made of the key: each
// read still takes the views of its own hive and key, in any order.
TEST_F(RegistryHostTest, EachReadLooksForItsOwnKeyInItsOwnViews) {
  PutSystemRegText(Header + NativeSection + "\"Path\"=\"machine native\"\n\n" + Wow32Section +
                   "\"Path\"=\"machine 32-bit\"\n\n[Software\\\\Other] 1\n\"Path\"=\"other\"\n");
  WriteText(Prefix.Prefix() / "user.reg",
            "WINE REGISTRY Version "
            "2\n\n[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1\n"
            "\"Path\"=\"user stray\"\n\n[Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1\n"
            "\"Path\"=\"user\"\n");
  struct TRead {
    THKey Hive;
    std::string Key;
    const char* Path;
  };
  // The rows alternate hives and keys, so something wrongly kept from an earlier read would give
  // another text. The row that names Wow6432Node outright reaches the 32-bit section. The one
  // ending in Sub has no section: its null Path means that the open must fail.
  const TRead Reads[] = {
      {THKey::HKEY_LOCAL_MACHINE, GameKey, "machine 32-bit"},
      {THKey::HKEY_CURRENT_USER, GameKey, "user"},
      {THKey::HKEY_LOCAL_MACHINE, GameKey, "machine 32-bit"},
      {THKey::HKEY_LOCAL_MACHINE, "Software\\Other", "other"},
      {THKey::HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Faltrix\\Quelmare2DVD_EN\\1.0",
       "machine 32-bit"},
      {THKey::HKEY_LOCAL_MACHINE, "Software\\Faltrix\\Quelmare2DVD_EN\\1.0\\Sub", nullptr},
      {THKey::HKEY_CURRENT_USER, GameKey, "user"},
      {THKey::HKEY_CURRENT_USER, "\\Software\\\\Faltrix\\Quelmare2DVD_EN\\1.0\\", "user"},
  };
  for (const TRead& Read : Reads) {
    SCOPED_TRACE(Read.Key);
    ASSERT_EQ(Host.RegistryOpen(Read.Hive, Read.Key), Read.Path != nullptr);
    if (Read.Path) {
      EXPECT_EQ(Host.RegistryReadString("Path"), Read.Path);
    }
  }
}

TEST_F(RegistryHostTest, ReadStringByType) {
  struct TCase {
    std::string Line;
    std::string Text;  // what reading "Path" gives
    std::string Error; // or the error it raises
  };
  // Outcomes fall into three groups: string types give their text up to the first NUL, well-formed
  // data of another type raises the type error, and data that does not parse raises the data
  // error. In hex(1), the bytes 0c,01 are the unit 0x010C, low byte first, which is Č. A `hex:`
  // with no bytes reads as empty text despite its type, and so does a value that is not there.
  const std::vector<TCase> Cases = {
      {R"("Path"="C:\\Q2")", "C:\\Q2", ""},
      {R"("Path"=str(2):"%ProgramFiles%\\Q2")", "%ProgramFiles%\\Q2", ""},
      {R"("Path"="C:\\Q2\0tail")", "C:\\Q2", ""},
      {R"("Path"=hex(1):43,00,3a,00,0c,01,00,00)", "C:Č", ""},
      {R"("Path"=hex(2):25,00,41,00)", "%A", ""}, // no NUL stored
      {R"("Path"=hex(1):)", "", ""},
      {R"("Path"=hex:)", "", ""},
      {R"("Other"="x")", "", ""},
      {R"("Path"=str(7):"a\0b\0")", "", "Invalid data type for 'Path'"},
      {R"("Path"=dword:00000007)", "", "Invalid data type for 'Path'"},
      {R"("Path"=hex:43,00)", "", "Invalid data type for 'Path'"},
      {R"("Path"=hex(6):43,00)", "", "Invalid data type for 'Path'"},
      {R"("Path"="C:\\Q2)", "", "Failed to get data for 'Path'"},
      {R"("Path"=str(2):"C:\\Q2)", "", "Failed to get data for 'Path'"},
      {R"("Path"=hex:4g)", "", "Failed to get data for 'Path'"},
      {R"("Path"=dword:)", "", "Failed to get data for 'Path'"},
      {R"("Path"=dword:123456789)", "", "Failed to get data for 'Path'"},
      {R"("Path"=qword:1)", "", "Failed to get data for 'Path'"},
      {R"("Path"=)", "", "Failed to get data for 'Path'"},
      {"\"Path\"=hex(1):43,00,\\", "", "Failed to get data for 'Path'"}, // never continued
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    PutSystemRegText(Header + NativeSection + Case.Line + "\n");
    ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey));
    if (Case.Error.empty())
      EXPECT_EQ(Host.RegistryReadString("Path"), Case.Text);
    else
      EXPECT_EQ(ErrorOfRead("Path"), Case.Error);
  }
}

TEST(WineRegistryTest, FullPrefixStopsAtTheKey) {
  const fs::path File = RegistryFixture("full-prefix-wow6432.reg");
  std::ifstream In(File, std::ios::binary);
  ASSERT_TRUE(In) << File;
  const auto Key = WineRegistryFind(In, GameKey);
  ASSERT_TRUE(Key);
  EXPECT_EQ(Key->FPath, "Software\\Wow6432Node\\Faltrix\\Quelmare2DVD_EN\\1.0");
  ASSERT_EQ(Key->FValues.size(), 1u);
  EXPECT_EQ(Key->FValues[0].FType, TRegType::Sz);
  EXPECT_EQ(Key->FValues[0].Text(), "C:\\Hry\\Čaba Quelmar 2");
  // The rest of the file was left unread.
  const auto Read = static_cast<std::uintmax_t>(In.tellg());
  EXPECT_LT(Read, fs::file_size(File));
}

// A stream that counts what was taken from it.
class TCountingBuf : public std::stringbuf {
public:
  using std::stringbuf::stringbuf;
  std::streamsize Taken = 0;

protected:
  // istream::read takes its bytes through here, so Taken sums up block reads. Characters taken one
  // by one out of the buffer do not pass this method.
  std::streamsize xsgetn(char* Out, std::streamsize Count) override {
    const std::streamsize Got = std::stringbuf::xsgetn(Out, Count);
    Taken += Got;
    return Got;
  }
};

TEST(WineRegistryTest, ReadingEndsWithTheWantedBlock) {
  // The wanted section is in the 32-bit view, the preferred one, so nothing later can beat it and
  // reading may stop. With a native section here the reader would have to go on looking for a
  // 32-bit one.
  std::string Text = Header + Wow32Section + "\"Path\"=\"C:\\\\Q2\"\n\n";
  while (Text.size() < (16u << 20))
    Text += "[Software\\\\Zzz\\\\" + std::to_string(Text.size()) + "]\n\"V\"=dword:00000001\n\n";
  TCountingBuf Buffer(Text);
  std::istream In(&Buffer);
  const auto Key = WineRegistryFind(In, GameKey);
  ASSERT_TRUE(Key);
  EXPECT_EQ(Key->FValues.at(0).Text(), "C:\\Q2");
  EXPECT_LT(Buffer.Taken, 1 << 20);
}

TEST(WineRegistryTest, ViewsOfAKey) {
  struct TCase {
    std::string Key;
    std::vector<std::string> Views;
  };
  // Views are listed in order of preference. Wow6432Node goes in right after a first component
  // that is Software in any case, so "software\A\" gives "software\Wow6432Node\A" and then
  // "software\A", without the closing backslash. SoftwareX is another name and keeps one view.
  const std::vector<TCase> Cases = {
      {GameKey, {"SOFTWARE\\Wow6432Node\\Faltrix\\Quelmare2DVD_EN\\1.0", GameKey}},
      {"software\\A\\", {"software\\Wow6432Node\\A", "software\\A"}},
      {"\\Software", {"Software\\Wow6432Node", "Software"}},
      {"System\\A", {"System\\A"}},
      {"SoftwareX\\A", {"SoftwareX\\A"}},
      {"", {""}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    EXPECT_EQ(WineRegistryViews(Case.Key), Case.Views);
  }
}

TEST(WineRegistryTest, StringEscapes) {
  struct TCase {
    std::string Escaped; // between the quotes, as in the file
    std::string Text;
  };
  // `\x` takes up to four hex digits: `\x010caba` is 010C, Č, followed by "aba", while `\x41G`
  // stops at the G. Octal takes up to three: `\1234` is `\123`, S, followed by 4. With no digit
  // after it, `\x` is a plain x. Two surrogate escapes join into one character; a lone one, or a
  // byte that is not UTF-8, becomes U+FFFD.
  const std::vector<TCase> Cases = {
      {R"(C:\\Hry)", "C:\\Hry"},
      {R"(say \"hi\")", "say \"hi\""},
      {R"(\x010caba)", "Čaba"},
      {R"(\x10d)", "č"},
      {R"(\x17dlu\x165ou\x10dk\xfd k\x16f\x148)", "Žluťoučký kůň"},
      {"Žluťoučký kůň", "Žluťoučký kůň"},
      {R"(\x41G)", "AG"},
      {R"(\x0041A)", "AA"},
      {R"(\xz)", "xz"},
      {R"(\xd83d\xde00)", "\xF0\x9F\x98\x80"},
      {R"(\xd83dA)", "\xEF\xBF\xBD"
                     "A"},
      {R"(\101\60)", "A0"},
      {R"(\1234)", "S4"},
      {R"(a\0b)", std::string("a\0b", 3)},
      {R"(\a\b\e\f\n\r\t\v)", "\a\b\x1B\f\n\r\t\v"},
      {R"(\q\]\\)", "q]\\"},
      {"\xff", "\xEF\xBF\xBD"},
      {"\xc4", "\xEF\xBF\xBD"},
      {"\xf0\x9f\x98\x80", "\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Escaped);
    const auto Key = FindValueLine("\"V\"=\"" + Case.Escaped + "\"");
    ASSERT_TRUE(Key);
    ASSERT_EQ(Key->FValues.size(), 1u);
    EXPECT_FALSE(Key->FValues[0].FMalformed);
    EXPECT_EQ(AllUnits(Key->FValues[0]), Case.Text);
  }
}

TEST(WineRegistryTest, EscapesInKeyAndValueNames) {
  const std::string Text = Header + "[Software\\\\\\x010caba\\\\Kl\\xed\\x10d] 1\n"
                                    "\"N\\x0101me \\\"q\\\"\"=\"1\"\n@=\"default\"\n";
  // In the section, `\\` is the separator and the `\x010c` after it begins the next component, so
  // the path is Software, Čaba, Klíč. The asked key differs from it in case, past ASCII too.
  const auto Key = FindIn(Text, "SOFTWARE\\čaba\\KLÍČ");
  ASSERT_TRUE(Key);
  EXPECT_EQ(Key->FPath, "Software\\Čaba\\Klíč");
  EXPECT_EQ(Names(*Key), (std::vector<std::string>{"Nāme \"q\"", ""}));
  // The `@=` line is the key's default value, kept under the empty name.
  ASSERT_NE(Key->Find(""), nullptr);
  EXPECT_EQ(Key->Find("")->Text(), "default");
  // Find returns a pointer into FValues, so it holds only while the key and its list stay
  // unchanged.
  EXPECT_EQ(Key->Find("NĀME \"Q\""), &Key->FValues[0]);
}

TEST(WineRegistryTest, SectionSpellings) {
  struct TCase {
    std::string Section; // between the brackets, as in the file
    std::string Key;
    bool Found;
  };
  const std::string Game = "Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0";
  // Names are compared after unescaping: `\x5c` acts as a separator and `1\x002e0` is "1.0". `\]`
  // is a bracket inside the name and does not close the section. A lone byte \xff is not matched
  // even by the same byte in the asked key, and the dotted İ does not match i either way round.
  const std::vector<TCase> Cases = {
      {Game, GameKey, true},
      {"software\\\\FALTRIX\\\\quelmare2dvd_en\\\\1.0", GameKey, true},
      {"\\\\Software\\\\\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0\\\\", GameKey, true},
      {"Software\\\\Faltrix\\\\Quelmare2DVD_EN", GameKey, false},
      {Game + "\\\\2", GameKey, false},
      {Game + "0", GameKey, false},
      {"Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1\\x002e0", GameKey, true},
      {"Software\\\\Faltrix\\x5cQuelmare2DVD_EN\\\\1.0", GameKey, true},
      {"Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0\\\\\\x5c", GameKey, true},
      {"Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1\\]0", GameKey, false},
      {"Software\\\\\\x10c", "software\\Č", true},
      {"Software\\\\\\x10d", "software\\Č", true},
      {"Software\\\\\xc4\x8c", "SOFTWARE\\č", true},
      {"Software\\\\\xc4\x8c", "SOFTWARE\\c", false},
      {"Software\\\\C", "SOFTWARE\\č", false},
      {"Software\\\\\xff", "SOFTWARE\\\xff", false},
      {"Software\\\\\xc4\xb0", "SOFTWARE\\i", false}, // İ stays itself
      {"Software\\\\i", "SOFTWARE\\\xc4\xb0", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Section + " / " + Case.Key);
    const auto Key = FindIn(Header + "[" + Case.Section + "] 1\n\"V\"=\"x\"\n", Case.Key);
    EXPECT_EQ(Key.has_value(), Case.Found);
  }
}

TEST(WineRegistryTest, OnlyLinesStartingWithABracketAreSections) {
  // Where the section line falls against the reader's 64 KiB blocks must not
  // matter; a '[' inside a value or after a blank starts nothing.
  const std::string Game = "[Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0]";
  const std::string Decoys = "[Other]\n\"A\"=\"" + Game + "\"\n " + Game + "\n\t" + Game + "\n";
  for (std::size_t Offset : {65534u, 65535u, 65536u, 65537u, 131072u}) {
    SCOPED_TRACE(Offset);
    std::string Text = Header + Decoys;
    // The padding line is the 5 bytes of `"P"="`, Pad - 6 letters, a quote and a newline, Pad + 1
    // in all. The text thus grows to Offset exactly and the section's '[' lands there: at 65536 it
    // is the first byte of the second block.
    const std::size_t Pad = Offset - Text.size() - 1; // the line before ends just before Offset
    Text += "\"P\"=\"" + std::string(Pad - 6, 'p') + "\"\n";
    ASSERT_EQ(Text.size(), Offset);
    const auto Key = FindIn(Text + NativeSection + "\"Path\"=\"x\"\n");
    ASSERT_TRUE(Key);
    EXPECT_EQ(Names(*Key), TNames{"Path"});
    // Without the newline, the same '[' stands at the same Offset but in the middle of a line, so
    // the reader must know across a block's edge whether a line has just begun.
    EXPECT_FALSE(FindIn(Text.substr(0, Text.size() - 1) + "]" + NativeSection));
  }
}

TEST(WineRegistryTest, DataForms) {
  struct TCase {
    std::string Data; // after '='
    TRegType Type;
    std::vector<std::uint8_t> Bytes;
  };
  // Strings get a closing NUL unit beyond what is written, so `str(7):"a\0b\0"` ends in two.
  // Numbers are stored low byte first: deadBEEF becomes ef be ad de. A single hex digit makes a
  // byte, a closing comma adds none, and a type number is read as hex and kept even when it is as
  // unusual as 100000.
  const std::vector<TCase> Cases = {
      {R"("AB")", TRegType::Sz, {'A', 0, 'B', 0, 0, 0}},
      {R"(str(2):"A")", TRegType::ExpandSz, {'A', 0, 0, 0}},
      {R"(str(7):"a\0b\0")", TRegType::MultiSz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {"dword:0000000a", TRegType::Dword, {0x0a, 0, 0, 0}},
      {"dword:deadBEEF", TRegType::Dword, {0xef, 0xbe, 0xad, 0xde}},
      {"hex:01,ff,7", TRegType::Binary, {0x01, 0xff, 0x07}},
      {"hex:01,02,", TRegType::Binary, {0x01, 0x02}},
      {"hex:", TRegType::Binary, {}},
      {"hex(b):01,00,00,00,00,00,00,00", TRegType::Qword, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"hex(0):", TRegType::None, {}},
      {"hex(100000):aa", static_cast<TRegType>(0x100000), {0xaa}},
      {"hex(7):61,00,00,00,\\\n  62,00,00,00,\\\n  00,00",
       TRegType::MultiSz,
       {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {"hex:01 , 02 ,\\   \n\t03", TRegType::Binary, {1, 2, 3}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Data);
    // The value after it shows that the reader stops at the end of the data, continuation lines
    // included, and takes the next line as a new value.
    const auto Key = FindValueLine("\"V\"=" + Case.Data + "\n\"After\"=\"x\"");
    ASSERT_TRUE(Key);
    ASSERT_EQ(Key->FValues.size(), 2u);
    const TRegistryValue& Value = Key->FValues[0];
    EXPECT_FALSE(Value.FMalformed);
    EXPECT_EQ(Value.FType, Case.Type);
    EXPECT_EQ(Value.FData, Case.Bytes);
    EXPECT_EQ(Key->FValues[1].Text(), "x");
  }
}

TEST(WineRegistryTest, MalformedInputNeverCrashes) {
  std::string Garbage;
  // The standard fixes this generator's sequence, so seed 7 gives the same bytes in each run.
  std::minstd_rand Random(7);
  for (int I = 0; I < 100000; ++I)
    Garbage.push_back(static_cast<char>(Random()));
  struct TCase {
    std::string Name;
    std::string Text;
    std::optional<TNames> Names; // nothing: key not found
    std::vector<bool> Malformed = {};
  };
  // A value with a readable name but broken data stays in the list, flagged; a line whose name is
  // cut short or that has no equals sign leaves nothing behind. In "hex broken by a section" the
  // continuation must not swallow the section line: the 32-bit section is still seen and wins,
  // leaving "B" alone. The text with NUL bytes needs its length, 17, spelled out, as the literal
  // would otherwise end at its first NUL.
  const std::vector<TCase> Cases = {
      {"empty", "", std::nullopt},
      {"garbage", Garbage, std::nullopt},
      {"garbage after the header", Header + Garbage, std::nullopt},
      {"no header", NativeSection + "\"Path\"=\"x\"\n", std::nullopt},
      {"other version", "WINE REGISTRY Version 1\n" + NativeSection, std::nullopt},
      {"header only", Header, std::nullopt},
      {"section cut short", Header + "[Software\\\\Faltrix\\\\Quelm", std::nullopt},
      {"section never closed",
       Header + "[Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0\n\"P\"=\"x\"", std::nullopt},
      {"value cut short", Header + NativeSection + "\"Path\"=\"C:\\\\Hr", TNames{"Path"}, {true}},
      {"name cut short", Header + NativeSection + "\"Pa", TNames{}},
      {"no equals sign",
       Header + NativeSection + "\"Path\" \"x\"\n\"B\"=\"y\"",
       TNames{"B"},
       {false}},
      {"value before any section", Header + "\"Path\"=\"x\"\n" + NativeSection, TNames{}},
      {"hex broken by a section",
       Header + NativeSection + "\"A\"=hex:01,\\\n" + Wow32Section + "\"B\"=\"x\"\n",
       TNames{"B"},
       {false}},
      {"hex broken by the end",
       Header + NativeSection + "\"A\"=hex:01,\\\n  02,\\",
       TNames{"A"},
       {true}},
      {"bad continuation",
       Header + NativeSection + "\"A\"=hex:01,\\\n  zz\n\"B\"=\"x\"",
       TNames{"A", "B"},
       {true, false}},
      {"windows line ends",
       "WINE REGISTRY Version 2\r\n" +
           std::string("[Software\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0]") +
           "\r\n\"Path\"=\"x\"\r\n",
       TNames{"Path"},
       {false}},
      {"NUL bytes",
       Header + NativeSection + std::string("\"A\0\"=\"x\"\n\"B\"=\"\0\"\n", 17),
       TNames{std::string("A\0", 2), "B"},
       {false, false}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Key = FindIn(Case.Text);
    ASSERT_EQ(Key.has_value(), Case.Names.has_value());
    if (!Key)
      continue;
    EXPECT_EQ(Names(*Key), *Case.Names);
    std::vector<bool> Malformed;
    for (const TRegistryValue& Value : Key->FValues)
      Malformed.push_back(Value.FMalformed);
    EXPECT_EQ(Malformed, Case.Malformed);
  }
}

TEST(WineRegistryTest, GarbageInsideTheKeyEndsIt) {
  // A '[' among the random bytes ends the block like any section; what came
  // before it is still there, nothing invented.
  std::string Garbage;
  std::minstd_rand Random(11);
  for (int I = 0; I < 100000; ++I)
    Garbage.push_back(static_cast<char>(Random()));
  const auto Key = FindIn(Header + NativeSection + "\"Path\"=\"x\"\n" + Garbage);
  ASSERT_TRUE(Key);
  ASSERT_FALSE(Key->FValues.empty());
  // Only the first value is checked, as the random bytes may happen to form further lines that
  // parse.
  EXPECT_EQ(Key->FValues[0].FName, "Path");
  EXPECT_EQ(Key->FValues[0].Text(), "x");
}

TEST(WineRegistryTest, LargeKeysAndValues) {
  std::string Text = Header + NativeSection;
  for (int I = 0; I < 10000; ++I)
    Text += "\"V" + std::to_string(I) + "\"=dword:" + std::to_string(I % 10) + "\n";
  const std::string Long(100000, 'q');
  Text += "\"Long\"=\"" + Long + "\"\n";
  // At 5 MiB this line is longer than the reader keeps. The value stays in the list under its
  // name, flagged malformed, and the next line is read as usual.
  Text += "\"TooLong\"=\"" + std::string(5u << 20, 'z') + "\"\n";
  Text += "\"Last\"=\"end\"\n";
  const auto Key = FindIn(Text);
  ASSERT_TRUE(Key);
  ASSERT_EQ(Key->FValues.size(), 10003u);
  EXPECT_EQ(Key->FValues[9999].FName, "V9999");
  EXPECT_EQ(Key->FValues[9999].FData, (std::vector<std::uint8_t>{9, 0, 0, 0}));
  EXPECT_EQ(Key->Find("Long")->Text(), Long);
  EXPECT_TRUE(Key->Find("TooLong")->FMalformed);
  EXPECT_EQ(Key->Find("Last")->Text(), "end");

  // A line too long to keep, outside the key, costs nothing.
  const auto Other = FindIn(Header + "[Other]\n\"X\"=\"" + std::string(5u << 20, 'z') + "\"\n" +
                            NativeSection + "\"Path\"=\"x\"\n");
  ASSERT_TRUE(Other);
  EXPECT_EQ(Other->Find("Path")->Text(), "x");
}

TEST(WineRegistryTest, MutatedFixturesNeverCrash) {
  std::ifstream In(RegistryFixture("native-view.reg"), std::ios::binary);
  ASSERT_TRUE(In);
  const std::string Original(std::istreambuf_iterator<char>(In), {});
  const auto Views = WineRegistryViews(GameKey);
  std::minstd_rand Random(3);
  int Found = 0;
  for (int Round = 0; Round < 2000; ++Round) {
    std::string Text = Original;
    for (unsigned Edit = 0, Edits = 1 + Random() % 4; Edit < Edits; ++Edit) {
      // At may equal the size, the end of the text, where insert and erase are still allowed; past
      // it they would throw. The + 1 also keeps the modulus from being 0 once a cut has emptied
      // the text.
      const std::size_t At = Random() % (Text.size() + 1);
      switch (Random() % 3) {
      case 0:
        Text.insert(At, 1, static_cast<char>(Random()));
        break;
      case 1:
        Text.erase(At, 1 + Random() % 8);
        break;
      default:
        Text.resize(At);
      }
    }
    const auto Key = FindIn(Text);
    if (!Key)
      continue;
    ++Found;
    SCOPED_TRACE(Text);
    EXPECT_TRUE(WineSameName(Key->FPath, Views[0]) || WineSameName(Key->FPath, Views[1]));
    // A malformed value must not carry the part of its data that was read before the damage.
    for (const TRegistryValue& Value : Key->FValues)
      EXPECT_TRUE(!Value.FMalformed || Value.FData.empty());
  }
  // Shows that some rounds got as far as the checks above; otherwise the loop could pass having
  // tested nothing.
  EXPECT_GT(Found, 0);
}

} // namespace
