// The Win32 host against the real Win32 API (under Wine in ./dev test).

#include "host/win32/Win32Host.h"

#include "components/SysUtils.h"
#include "components/TMemoryStream.h"
#include "host/win32/Win32Calls.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Win32Links.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <windows.h>
#include <winioctl.h>

namespace fs = std::filesystem;

namespace {

// The hive names are Win32 macros as well as THKey's enumerators.
#pragma push_macro("HKEY_LOCAL_MACHINE")
#pragma push_macro("HKEY_CURRENT_USER")
#undef HKEY_LOCAL_MACHINE
#undef HKEY_CURRENT_USER
// Between the pushes and pops above and below, the two names mean THKey's enumerators. Afterwards
// they are the Win32 macros again, which the registry tests hand to the Reg calls. Tests that ask
// the host for a hive use these constants, so both kinds can stand in one file.
constexpr THKey LocalMachine = THKey::HKEY_LOCAL_MACHINE;
constexpr THKey CurrentUser = THKey::HKEY_CURRENT_USER;
#pragma pop_macro("HKEY_CURRENT_USER")
#pragma pop_macro("HKEY_LOCAL_MACHINE")

// Goes through u8string because path::string() on Windows converts to the process's code page and
// can lose letters such as "ě". The bytes are copied from char8_t to char, which is how the host
// takes its paths.
std::string Utf8(const fs::path& Path) {
  const std::u8string Text = Path.u8string();
  return std::string(Text.begin(), Text.end());
}

// The reverse of Utf8: a path built from a plain std::string would be read in the code page, so
// the bytes are passed as char8_t to be read as UTF-8.
fs::path FromUtf8(const std::string& Text) {
  return fs::path(std::u8string(Text.begin(), Text.end()));
}

// A handle of the test's own, closed on every way out.
struct THandle {
  HANDLE Value;
  explicit THandle(HANDLE H) : Value(H) {}
  ~THandle() {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null, so that is the value
    // tested here and in IsOpen.
    if (Value != INVALID_HANDLE_VALUE)
      CloseHandle(Value);
  }
  bool IsOpen() const { return Value != INVALID_HANDLE_VALUE; }
};

// Opens with the system call itself and not through the host, so a test can play another program.
// Share is what this opener lets others do while the handle is open: leaving out FILE_SHARE_WRITE,
// for instance, refuses a later writer.
HANDLE Open(const fs::path& File, DWORD Access, DWORD Share, DWORD Disposition = OPEN_EXISTING) {
  return CreateFileW(File.wstring().c_str(), Access, Share, nullptr, Disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Makes File read-only and tells whether that keeps writers out: Wine run
// by root, as the test suite is in CI, lets root write all the same.
bool MakeReadOnly(const fs::path& File) {
  // The attribute stays set whatever the answer is; only the cases that count on a refused writer
  // depend on the result.
  SetFileAttributesW(File.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE Writer = CreateFileW(File.wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Writer == INVALID_HANDLE_VALUE)
    return true;
  // The trial handle was opened with no sharing, so left open it would itself keep the host out of
  // the file.
  CloseHandle(Writer);
  return false;
}

// A folder lock taken on a thread of its own, which ends holding it, as a
// process that is killed ends.
struct TLockOnThread {
  // The job lives on LockOnThread's stack. The thread may use it because LockOnThread waits for
  // the thread's end before it returns.
  TWin32Host* Host;
  std::string Folder;
  std::unique_ptr<THostFolderLock> Lock;
};
DWORD WINAPI TakeLock(void* Job) {
  auto& Taking = *static_cast<TLockOnThread*>(Job);
  // The lock is stored in the job rather than in a local, whose destructor would let go of the
  // folder before the thread ends.
  Taking.Lock = Taking.Host->LockFolder(Taking.Folder);
  return 0;
}
// Returns what LockFolder gave the other thread, null when the folder was taken. A Win32 mutex
// lets the thread that owns it take it again, so only another thread can show a refusal. The lock
// object outlives its thread and is destroyed by the caller.
std::unique_ptr<THostFolderLock> LockOnThread(TWin32Host& Host, const std::string& Folder) {
  TLockOnThread Job{&Host, Folder, nullptr};
  const HANDLE Thread = CreateThread(nullptr, 0, TakeLock, &Job, 0, nullptr);
  // Only after this wait is Job.Lock written and the thread surely gone. Moving it out earlier
  // would race with TakeLock.
  WaitForSingleObject(Thread, INFINITE);
  CloseHandle(Thread);
  return std::move(Job.Lock);
}

bool IsReadOnly(const fs::path& File) {
  const DWORD Attributes = GetFileAttributesW(File.wstring().c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would pass
  // as read-only.
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY);
}

// A folder on another volume than Near, removed afterwards. Under Wine: the
// Unix machine's /dev/shm, a file system in memory apart from the prefix's.
class TOtherVolume {
public:
  // Borrows the name of the test's own folder for the one on the other volume. A test must ask
  // WhyNot before using it, since every failure here is kept as text instead of thrown.
  explicit TOtherVolume(const TempFolder& Near)
      : FPath(fs::path(L"Z:\\dev\\shm") / Near.Path().filename()) {
    std::error_code Missing;
    if (!fs::create_directory(FPath, Missing)) {
      FWhyNot = "no folder of another volume here";
      return;
    }
    WriteText(Near / "probe", "x");
    // With flags 0 MoveFileExW may not copy, so between volumes it fails with
    // ERROR_NOT_SAME_DEVICE. That very error is the proof wanted: a move that succeeds, or one
    // that fails for another reason, makes the folder unfit for these tests.
    if (MoveFileExW((Near / "probe").wstring().c_str(), (FPath / "probe").wstring().c_str(), 0) ||
        GetLastError() != ERROR_NOT_SAME_DEVICE)
      FWhyNot = "both folders are on one volume here";
    // The probe is in one folder or the other, depending on how the move went, so both names are
    // cleared. The error_code overloads keep a missing one from throwing.
    fs::remove(Near / "probe", Missing);
    fs::remove(FPath / "probe", Missing);
  }
  ~TOtherVolume() {
    std::error_code Ignored;
    fs::remove_all(FPath, Ignored);
  }
  // A copy would remove the folder in its destructor while the first object still used it.
  TOtherVolume(const TOtherVolume&) = delete;
  TOtherVolume& operator=(const TOtherVolume&) = delete;

  // Why the folder cannot serve; empty when it can.
  const std::string& WhyNot() const { return FWhyNot; }
  fs::path operator/(const std::string& Name) const { return FPath / Name; }

private:
  fs::path FPath;
  std::string FWhyNot;
};

// The real calls, but for those a test makes refuse, each with the error a
// full disk or a scanner holding the file gives.
class TRefusingCalls : public TWin32Calls {
public:
  bool RefuseFlush = false;
  bool RefuseClose = false; // the handle goes all the same
  // Refuses moves whose source name ends in ".partial". With "from" going to "to", the direct move
  // is let through to the real call, and only the step from "to.partial" to "to" fails.
  bool RefusePartialRename = false;
  bool RefuseDelete = false; // as for a file another program holds
  // Refuses moves that carry MOVEFILE_REPLACE_EXISTING, whatever their names. Plain moves still
  // reach the system.
  bool RefuseReplacing = false;
  // A read-only file keeps every writer out, as on Windows; Wine run by
  // root lets root write all the same.
  bool ReadOnlyKeepsWritersOut = false;

  HANDLE CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                     DWORD Flags) override {
    // The attributes are asked of the base class, so the check itself cannot be refused. A name
    // that is not there passes on to the real call, which can then create it.
    const DWORD Attributes = TWin32Calls::GetFileAttributesW(Name);
    // Only GENERIC_WRITE counts as writing here. An open for reading, or for other rights alone,
    // goes through even on a read-only file.
    if (!ReadOnlyKeepsWritersOut || !(Access & GENERIC_WRITE) ||
        Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_READONLY))
      return TWin32Calls::CreateFileW(Name, Access, Share, Disposition, Flags);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }

  BOOL FlushFileBuffers(HANDLE File) override {
    if (!RefuseFlush)
      return TWin32Calls::FlushFileBuffers(File);
    // The error is set as the real call would set it, so code that reads GetLastError after a
    // refusal sees the fitting reason.
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return FALSE;
  }
  BOOL CloseHandle(HANDLE File) override {
    // The real close comes first: otherwise the handle would leak and go on holding the file, and
    // the host could not remove its failed copy. The error is set afterwards, as the real call
    // could change it.
    const BOOL Closed = TWin32Calls::CloseHandle(File);
    if (!RefuseClose)
      return Closed;
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return FALSE;
  }
  BOOL DeleteFileW(LPCWSTR Name) override {
    if (!RefuseDelete)
      return TWin32Calls::DeleteFileW(Name);
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  BOOL MoveFileExW(LPCWSTR From, LPCWSTR To, DWORD Flags) override {
    // Two separate refusals: one looks at the source's name, with its exact letter case, the other
    // at the flags. Either is enough.
    const bool Refused = (RefusePartialRename && std::wstring_view(From).ends_with(L".partial")) ||
                         (RefuseReplacing && (Flags & MOVEFILE_REPLACE_EXISTING));
    if (!Refused)
      return TWin32Calls::MoveFileExW(From, To, Flags);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
};

// What a case plants under a name, with the links it makes kept till the end.
using TPlant = std::function<bool(const fs::path&, std::deque<TLink>&)>;

// The list of links is not needed for a plain file. The parameter is there so that all four
// functions fit TPlant.
bool PlantScrap(const fs::path& Name, std::deque<TLink>&) {
  WriteText(Name, "a scrap of an earlier run");
  return true;
}
bool PlantReadOnlyScrap(const fs::path& Name, std::deque<TLink>& Links) {
  return PlantScrap(Name, Links) &&
         SetFileAttributesW(Name.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
}
// A link to "precious" beside it.
bool PlantLink(const fs::path& Name, std::deque<TLink>& Links) {
  // Links is a deque because adding to its end leaves the links already in it where they are. The
  // result false tells the test that no link could be made, and the case is passed over.
  return Links.emplace_back(Name, "precious").Made() != TLinkMade::None;
}
bool PlantLinkToNowhere(const fs::path& Name, std::deque<TLink>& Links) {
  return Links.emplace_back(Name, "nowhere").Made() != TLinkMade::None;
}

// What may already have the name under which a new file is to be made. The tests of moves between
// volumes and of CreateNew both run through this table.
const std::pair<const char*, TPlant> Leftovers[] = {
    {"a scrap", PlantScrap},
    {"a read-only scrap", PlantReadOnlyScrap},
    {"a link", PlantLink},
    {"a link leading nowhere", PlantLinkToNowhere},
};

class Win32HostTest : public ::testing::Test {
protected:
  // Gives the host's spelling of a name in the test folder. Name may hold further backslashes, and
  // an empty one gives the folder itself with a backslash at its end.
  std::string In(const std::string& Name) const { return Utf8(Folder.Path()) + "\\" + Name; }
  TWin32Host Host;
  TempFolder Folder;
};

} // namespace

TEST_F(Win32HostTest, NamesIgnoreLetterCase) {
  fs::create_directories(Folder / "data" / "game" / "Orig_EN");
  WritePlaceholder(Folder / "data" / "game" / "Qm2.dei", 2563);
  // Every part of the path differs from the disk in letter case, and the backslash at the end must
  // not matter for a folder.
  EXPECT_TRUE(Host.FolderExists(In("DATA\\Game\\orig_en\\")));
  EXPECT_TRUE(Host.FolderExists(In("data\\game\\Orig_en")));
  EXPECT_TRUE(Host.FileExists(In("Data\\GAME\\qm2.DEI")));
  EXPECT_EQ(Host.FindFirstSize(In("data\\game\\QM2.dei")), 2563);
  // A move into the folder as the panel spells it lands in the one folder.
  ASSERT_TRUE(Host.RenameFile(In("data\\game\\Qm2.dei"), In("data\\game\\Orig_en\\Qm2.dei")));
  // Looked up as the folder was made, Orig_EN, though the move spelled it Orig_en: no second
  // folder came of it.
  EXPECT_TRUE(fs::exists(Folder / "data" / "game" / "Orig_EN" / "Qm2.dei"));
}

TEST_F(Win32HostTest, FilesAndFoldersAreToldApart) {
  fs::create_directory(Folder / "sub");
  WriteText(Folder / "file", "x");
  // A backslash at the end can only name a folder. So "sub\" is still a folder, but "file\" is
  // neither a file nor a folder, and so is the empty path.
  const struct {
    std::string Path;
    bool File, Folder;
  } Cases[] = {
      {In("file"), true, false},
      {In("sub"), false, true},
      {In("sub\\"), false, true},
      {In("file\\"), false, false},
      {In("missing"), false, false},
      {"", false, false},
      {Utf8(Folder.Path()) + "\\", false, true},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Host.FileExists(Case.Path), Case.File) << Case.Path;
    EXPECT_EQ(Host.FolderExists(Case.Path), Case.Folder) << Case.Path;
  }
}

TEST_F(Win32HostTest, FoldersAreMadeOneAtATime) {
  EXPECT_TRUE(Host.CreateFolder(In("backup\\")));
  EXPECT_TRUE(fs::is_directory(Folder / "backup"));
  // False also when the folder is already there, unlike MakeOwnFolders, which takes an existing
  // folder as success.
  EXPECT_FALSE(Host.CreateFolder(In("backup")));
  // Only the last level is made. With the parent missing the call fails, and the check below shows
  // that no part of the path was left behind.
  EXPECT_FALSE(Host.CreateFolder(In("no\\parent")));
  EXPECT_FALSE(fs::exists(Folder / "no"));
}

// The program's own files (its log): folders made at every level, each
// write appended at the end whoever wrote last, an old copy replaced, and
// nothing that is no file given way to.
TEST_F(Win32HostTest, TheProgramsOwnFilesAreAppendedToAndRotated) {
  EXPECT_TRUE(Host.MakeOwnFolders(In("State\\Quelmar2cz\\")));
  EXPECT_TRUE(fs::is_directory(Folder / "State" / "Quelmar2cz"));
  EXPECT_TRUE(Host.MakeOwnFolders(In("State\\Quelmar2cz")));
  const std::string Log = In("State\\Quelmar2cz\\install.log");
  HostByteFile First, Second;
  // Both files are open on the log at once, as two running copies of the program would have it, so
  // neither open may shut the other out.
  Host.OpenOwnAppending(First, Log);
  Host.OpenOwnAppending(Second, Log);
  ASSERT_TRUE(First.IsOpen() && Second.IsOpen());
  // The writers take turns: bytes 0 to 3, then 4 to 7, then 8 to 13. If First wrote at a position
  // of its own, "three" would land at byte 4, over "two".
  const std::pair<HostByteFile*, std::string> Writes[] = {
      {&First, "one\n"}, {&Second, "two\n"}, {&First, "three\n"}};
  for (const auto& [File, Line] : Writes)
    EXPECT_EQ(Host.WriteBytes(*File, Line.data(), static_cast<std::int64_t>(Line.size())),
              static_cast<std::int64_t>(Line.size()));
  // 4 + 4 + 6 bytes. First sees the whole file, with the line that Second wrote.
  EXPECT_EQ(Host.FileLength(First), 14);
  Host.CloseFile(First);
  Host.CloseFile(Second);
  const auto Text = [](const fs::path& File) {
    const std::vector<std::uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
  };
  EXPECT_EQ(Text(Folder / "State" / "Quelmar2cz" / "install.log"), "one\ntwo\nthree\n");

  WriteText(Folder / "State" / "Quelmar2cz" / "install.log.1", "older");
  // The older copy gives way here, while in the next step the same name is a folder with something
  // in it, and the call must fail.
  EXPECT_TRUE(Host.ReplaceOwnFile(Log, Log + ".1"));
  EXPECT_EQ(Text(Folder / "State" / "Quelmar2cz" / "install.log.1"), "one\ntwo\nthree\n");
  WriteText(Folder / "State" / "Quelmar2cz" / "install.log", "new");
  fs::remove(Folder / "State" / "Quelmar2cz" / "install.log.1");
  fs::create_directories(Folder / "State" / "Quelmar2cz" / "install.log.1" / "inside");
  EXPECT_FALSE(Host.ReplaceOwnFile(Log, Log + ".1"));
  // Log is still there to be removed: the failed replacement left it in place.
  EXPECT_TRUE(Host.RemoveOwnFile(Log));
  EXPECT_FALSE(fs::exists(Folder / "State" / "Quelmar2cz" / "install.log"));
  EXPECT_TRUE(fs::exists(Folder / "State" / "Quelmar2cz" / "install.log.1" / "inside"));
}

TEST_F(Win32HostTest, RenameNeverReplaces) {
  WriteText(Folder / "from", "from");
  WriteText(Folder / "to", "to");
  EXPECT_FALSE(Host.RenameFile(In("from"), In("to")));
  // "TO" is the existing "to" in other letters, so a check for the exact spelling would not be
  // enough.
  EXPECT_FALSE(Host.RenameFile(In("from"), In("TO")));
  EXPECT_EQ(ReadBytes(Folder / "to"), (std::vector<std::uint8_t>{'t', 'o'}));
  EXPECT_TRUE(fs::exists(Folder / "from"));

  EXPECT_TRUE(Host.RenameFile(In("from"), In("free")));
  EXPECT_FALSE(fs::exists(Folder / "from"));
  EXPECT_EQ(ReadBytes(Folder / "free").size(), 4u);
  // The file moved away two steps before, so a missing source is a plain failure.
  EXPECT_FALSE(Host.RenameFile(In("from"), In("again")));
}

TEST_F(Win32HostTest, AMoveToAnotherVolumeLandsWholeAndNeverReplaces) {
  const TOtherVolume Other(Folder);
  if (!Other.WhyNot().empty())
    GTEST_SKIP() << Other.WhyNot();
  const auto There = [&](const char* Name) { return Utf8(Other / Name); };

  WritePlaceholder(Folder / "from", 70000);
  const auto Bytes = ReadBytes(Folder / "from");
  // Has the name the move gives its unfinished copy. A scrap left there must neither stop the next
  // move nor show up in its result.
  WriteText(Other / "to.partial", "a scrap of a copy that was stopped");
  EXPECT_TRUE(Host.RenameFile(In("from"), There("to")));
  EXPECT_EQ(ReadBytes(Other / "to"), Bytes);
  EXPECT_FALSE(fs::exists(Folder / "from"));
  EXPECT_FALSE(fs::exists(Other / "to.partial"));

  // Across volumes too, a move never replaces.
  WriteText(Folder / "again", "again");
  // The target exists under other letters. The move must notice before or while it places the
  // copy, and leave no "TO.partial" behind.
  EXPECT_FALSE(Host.RenameFile(In("again"), There("TO")));
  EXPECT_EQ(ReadBytes(Other / "to"), Bytes);
  EXPECT_TRUE(fs::exists(Folder / "again"));
  EXPECT_FALSE(fs::exists(Other / "TO.partial"));

  // Back, in place of another file, as Restore does.
  EXPECT_TRUE(Host.MoveReplacing(There("to"), In("again")));
  EXPECT_EQ(ReadBytes(Folder / "again"), Bytes);
  EXPECT_FALSE(fs::exists(Other / "to"));
  EXPECT_FALSE(fs::exists(Folder / "again.partial"));
}

// What a move to another volume finds under its copy's name is removed as
// a name: a scrap, or a link, never what the link leads to.
TEST_F(Win32HostTest, AMoveToAnotherVolumeMakesItsCopyNewWhereAScrapOrALinkWas) {
  const TOtherVolume Other(Folder);
  if (!Other.WhyNot().empty())
    GTEST_SKIP() << Other.WhyNot();
  WriteText(Other / "precious", "another program's file");
  const auto Precious = ReadBytes(Other / "precious");
  std::deque<TLink> Links;
  int K = 0;
  // Each kind of leftover gets names of its own, from0 and to0, from1 and to1, so that one case
  // cannot lean on what another left.
  for (const auto& [What, Plant] : Leftovers) {
    SCOPED_TRACE(What);
    const std::string From = "from" + std::to_string(K);
    // K goes up before the case can be passed over, so the numbers move on even when no link can
    // be made.
    const std::string To = "to" + std::to_string(K++);
    if (!Plant(Other / (To + ".partial"), Links))
      continue; // no links here
    // K has been raised by now: the file from0 is written with 1 as the last argument, from1 with
    // 2.
    WritePlaceholder(Folder / From, 70000, K);
    const auto Bytes = ReadBytes(Folder / From);
    EXPECT_TRUE(Host.RenameFile(In(From), Utf8(Other / To)));
    EXPECT_EQ(ReadBytes(Other / To), Bytes);
    // Equal bytes alone would not do, as a link to a good copy shows the same bytes.
    EXPECT_FALSE(Host.IdentifiedFileInfo(Utf8(Other / To)).Link);
    EXPECT_FALSE(fs::exists(Folder / From));
    // Asked of the host, since fs::exists follows links and reports one that leads nowhere as
    // absent.
    EXPECT_FALSE(Host.IdentifiedFileInfo(Utf8(Other / (To + ".partial"))).Exists());
    EXPECT_EQ(ReadBytes(Other / "precious"), Precious);
  }
}

// The copy takes the source's read-only attribute: it is lifted for the
// flush and given back before the copy takes its name.
TEST_F(Win32HostTest, AReadOnlyFileMovesToAnotherVolumeAndBackAndStaysReadOnly) {
  const TOtherVolume Other(Folder);
  if (!Other.WhyNot().empty())
    GTEST_SKIP() << Other.WhyNot();
  // Makes a read-only file refuse writers wherever the test runs. Without it a host that never
  // lifted the attribute before its flush could pass under Wine run by root.
  TRefusingCalls AsWindows;
  AsWindows.ReadOnlyKeepsWritersOut = true;
  Host.UseCalls(&AsWindows);
  WritePlaceholder(Folder / "from", 70000);
  const auto Bytes = ReadBytes(Folder / "from");
  ASSERT_TRUE(SetFileAttributesW((Folder / "from").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Host.RenameFile(In("from"), Utf8(Other / "to")));
  EXPECT_EQ(ReadBytes(Other / "to"), Bytes);
  // Checked at the target after each way, so that an attribute lifted for the flush and then
  // forgotten would show.
  EXPECT_TRUE(IsReadOnly(Other / "to"));
  EXPECT_FALSE(fs::exists(Folder / "from"));
  EXPECT_FALSE(fs::exists(Other / "to.partial"));

  WriteText(Folder / "back", "in the way");
  EXPECT_TRUE(Host.MoveReplacing(Utf8(Other / "to"), In("back")));
  EXPECT_EQ(ReadBytes(Folder / "back"), Bytes);
  EXPECT_TRUE(IsReadOnly(Folder / "back"));
  EXPECT_FALSE(fs::exists(Other / "to"));
  EXPECT_FALSE(fs::exists(Folder / "back.partial"));
  // Host belongs to the fixture and outlives the calls, which are local to this test, so the host
  // is given its own calls back first.
  Host.UseCalls(nullptr);
}

// A source that another program holds stays where it is after its copy
// landed: two whole copies, and the move says it was not done.
TEST_F(Win32HostTest, AMoveToAnotherVolumeWhoseSourceCannotGoSaysSo) {
  const TOtherVolume Other(Folder);
  if (!Other.WhyNot().empty())
    GTEST_SKIP() << Other.WhyNot();
  TRefusingCalls Refusing;
  // Everything up to the last step works: the copy is made and takes its name, and only the
  // removal of the source is refused.
  Refusing.RefuseDelete = true;
  Host.UseCalls(&Refusing);
  WritePlaceholder(Folder / "from", 70000);
  const auto Bytes = ReadBytes(Folder / "from");
  // False does not mean here that nothing landed. A caller must be ready to find the file under
  // both names, as the next two checks do.
  EXPECT_FALSE(Host.RenameFile(In("from"), Utf8(Other / "to")));
  EXPECT_EQ(ReadBytes(Folder / "from"), Bytes);
  EXPECT_EQ(ReadBytes(Other / "to"), Bytes);
  Host.UseCalls(nullptr);
}

// A copy that cannot be made durable or put in place goes, read-only or not,
// and the source stays.
TEST_F(Win32HostTest, AReadOnlyCopyThatFailsIsRemovedAndTheSourceStays) {
  const TOtherVolume Other(Folder);
  if (!Other.WhyNot().empty())
    GTEST_SKIP() << Other.WhyNot();
  TRefusingCalls Refusing;
  Refusing.ReadOnlyKeepsWritersOut = true;
  Host.UseCalls(&Refusing);
  // Pointers to members, so that one loop can switch on a single refusal for each round and switch
  // it off at its end. The three stand in the order in which the copy meets them.
  const std::pair<const char*, bool TRefusingCalls::*> Refusals[] = {
      {"the flush refused", &TRefusingCalls::RefuseFlush},
      {"the close refused", &TRefusingCalls::RefuseClose},
      {"the rename refused", &TRefusingCalls::RefusePartialRename},
  };
  for (const auto& [What, Refusal] : Refusals) {
    SCOPED_TRACE(What);
    Refusing.*Refusal = true;
    WritePlaceholder(Folder / "from", 70000);
    const auto Bytes = ReadBytes(Folder / "from");
    // The copy takes this attribute over, and DeleteFileW refuses read-only files, so clearing up
    // after a failure has to deal with the attribute too.
    ASSERT_TRUE(SetFileAttributesW((Folder / "from").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(Host.RenameFile(In("from"), Utf8(Other / "to")));
    EXPECT_EQ(ReadBytes(Folder / "from"), Bytes);
    EXPECT_FALSE(fs::exists(Other / "to"));
    EXPECT_FALSE(fs::exists(Other / "to.partial"));
    Refusing.*Refusal = false;
    // Made an ordinary file again so that it can be removed, and so that the next round starts by
    // writing it anew.
    SetFileAttributesW((Folder / "from").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(Folder / "from");
  }
  Host.UseCalls(nullptr);
}

// A link is a link: what it leads to is what it shows, it is never a second
// name of that file, and one that leads nowhere names nothing.
TEST_F(Win32HostTest, LinksAreLinksAndNeverSecondNames) {
  WriteText(Folder / "target", "12345");
  WriteText(Folder / "first", "abc");
  fs::create_directory(Folder / "sub");
  const TLink Link(Folder / "link", "target");
  if (Link.Made() == TLinkMade::None)
    GTEST_SKIP() << "no links can be made here";
  const TLink FolderLink(Folder / "sublink", "sub", true);
  const TLink Gone(Folder / "gone", "nowhere");
  // The three links must be of one sort, because the checks below ask only Link how links are made
  // here.
  ASSERT_EQ(FolderLink.Made(), Link.Made());
  ASSERT_EQ(Gone.Made(), Link.Made());
  // A hard link, unlike the links above, is a true second name: "second" and "first" are one file
  // with two names, so Names must be 2 and Link false.
  ASSERT_TRUE(CreateHardLinkW((Folder / "second").wstring().c_str(),
                              (Folder / "first").wstring().c_str(), nullptr));
  struct TCase {
    const char* Name;
    THostFileInfo::TKind Kind;
    std::int64_t Size;
    bool Link;
    const char* Same; // the name whose file it shows, if another's
    std::uint32_t Names;
  };
  // In "sublink\..\target" Win32 resolves ".." in the text before opening anything, so the path is
  // plain "target" and no link. "sublink\" must still tell that it is a link, although the
  // backslash leads through it. The count 0 for folders is only a filler and is not compared.
  const TCase Cases[] = {
      {"target", THostFileInfo::File, 5, false, nullptr, 1},
      {"TARGET", THostFileInfo::File, 5, false, nullptr, 1},
      {"link", THostFileInfo::File, 5, true, "target", 1},
      {"LINK", THostFileInfo::File, 5, true, "target", 1},
      {"sub", THostFileInfo::Folder, 0, false, nullptr, 0},
      {"sublink", THostFileInfo::Folder, 0, true, "sub", 0},
      {"sublink\\", THostFileInfo::Folder, 0, true, "sub", 0},
      {"sublink\\..\\target", THostFileInfo::File, 5, false, nullptr, 1},
      {"second", THostFileInfo::File, 3, false, "first", 2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const THostFileInfo Found = Host.IdentifiedFileInfo(In(Case.Name));
    EXPECT_EQ(Found.Kind, Case.Kind);
    EXPECT_EQ(Found.Size, Case.Size);
    EXPECT_EQ(Found.Link, Case.Link);
    if (Case.Kind == THostFileInfo::File) {
      EXPECT_EQ(Found.Names, Case.Names);
    }
    if (Case.Same) {
      // Followed through, a link shows the same file as its target, so SameAs is true while Link
      // alone sets the two apart. This is why callers need both.
      EXPECT_TRUE(Found.SameAs(Host.IdentifiedFileInfo(In(Case.Same))));
    }
    // The first look tells what is there alike, and where the attributes
    // show a link (Windows' links, and Wine's to a folder) that it is one.
    const THostFileInfo First = Host.FileInfo(In(Case.Name));
    EXPECT_EQ(First.Kind, Case.Kind);
    EXPECT_EQ(First.Size, Case.Size);
    // The attributes of a name ending in a backslash are those of the folder it leads to, so for
    // "sublink\" only the full look above is held to the link flag.
    const bool Shown = Case.Kind == THostFileInfo::Folder || Link.Made() == TLinkMade::Reparse;
    if (Shown && std::string_view(Case.Name).back() != '\\') {
      EXPECT_EQ(First.Link, Case.Link);
    }
  }
  // Wine shows a Unix link that leads nowhere as nothing at all.
  for (const bool Full : {false, true}) {
    // Both looks must call it missing, for nothing can be read through it. Only where links are
    // reparse points can the name still be seen to be a link.
    const THostFileInfo Nowhere =
        Full ? Host.IdentifiedFileInfo(In("gone")) : Host.FileInfo(In("gone"));
    EXPECT_EQ(Nowhere.Kind, THostFileInfo::Missing);
    if (Link.Made() == TLinkMade::Reparse) {
      EXPECT_TRUE(Nowhere.Link);
    }
  }
}

// Windows shows its links, and others' placeholders, as reparse points:
// only one that stands for another name is a link. Wine makes none, so the
// calls show one for a name here as Windows would, with its tag.
TEST_F(Win32HostTest, OnlyAReparsePointStandingForAnotherNameIsALink) {
  // Poses one plain file as a reparse point in three steps: the open by name notes the handle, the
  // look at its information adds the attribute, and the question for the tag gets Tag. Other
  // handles get the real answers.
  class TReparseCalls : public TWin32Calls {
  public:
    std::wstring Marked;
    DWORD Tag = 0;
    HANDLE CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                       DWORD Flags) override {
      const HANDLE Opened = TWin32Calls::CreateFileW(Name, Access, Share, Disposition, Flags);
      // Only an open of the point itself is marked. An open without that flag follows a real link
      // to its target, so it must go on showing a plain file.
      if (Name == Marked && (Flags & FILE_FLAG_OPEN_REPARSE_POINT))
        FPoint = Opened;
      return Opened;
    }
    BOOL GetFileInformationByHandle(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) override {
      const BOOL Got = TWin32Calls::GetFileInformationByHandle(File, Info);
      if (Got && File == FPoint)
        Info->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
      return Got;
    }
    BOOL GetFileInformationByHandleEx(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class, void* Info,
                                      DWORD Size) override {
      if (File != FPoint || Class != FileAttributeTagInfo)
        return TWin32Calls::GetFileInformationByHandleEx(File, Class, Info, Size);
      static_cast<FILE_ATTRIBUTE_TAG_INFO*>(Info)->ReparseTag = Tag;
      return TRUE;
    }

  private:
    HANDLE FPoint = INVALID_HANDLE_VALUE;
  } Calls;
  WriteText(Folder / "point", "12345");
  // Compared letter by letter with the name the host passes on, so it has to be the wide form of
  // the same path that is asked about below.
  Calls.Marked = WideFromUtf8(In("point"));
  Host.UseCalls(&Calls);
  // Windows marks a tag that stands for another name with the bit 0x20000000. The symbolic link's
  // 0xA000000C and the mount point's 0xA0000003 have it; the cloud file's 0x9000601A and the
  // deduplicated file's 0x80000013 do not, as they are the file itself stored in another way.
  const std::pair<DWORD, bool> Cases[] = {
      {IO_REPARSE_TAG_SYMLINK, true},
      {IO_REPARSE_TAG_MOUNT_POINT, true},
      {IO_REPARSE_TAG_CLOUD_6, false},
      {IO_REPARSE_TAG_DEDUP, false},
  };
  for (const auto& [Tag, Link] : Cases) {
    SCOPED_TRACE(Tag);
    Calls.Tag = Tag;
    const THostFileInfo Found = Host.IdentifiedFileInfo(In("point"));
    EXPECT_EQ(Found.Link, Link);
    // Kind and size are the file's for each tag, so a cloud or deduplicated file is treated like
    // any other.
    EXPECT_EQ(Found.Kind, THostFileInfo::File);
    EXPECT_EQ(Found.Size, 5);
  }
  Host.UseCalls(nullptr);
}

// Removing a name removes that name: a link itself, never what it leads to,
// a read-only file too, and no folder, nor a folder's link.
TEST_F(Win32HostTest, RemovingALinkRemovesTheLinkAndNeverWhatItLeadsTo) {
  WriteText(Folder / "target", "precious");
  const auto Precious = ReadBytes(Folder / "target");
  fs::create_directory(Folder / "sub");
  WriteText(Folder / "sub" / "kept", "kept");
  WriteText(Folder / "readonly", "x");
  ASSERT_TRUE(SetFileAttributesW((Folder / "readonly").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  // Stands before the links are tried, so it is tested even where none can be made. DeleteFileW
  // alone would refuse the file for its attribute.
  EXPECT_TRUE(Host.RemoveFile(In("readonly")));
  EXPECT_FALSE(fs::exists(Folder / "readonly"));
  const TLink Link(Folder / "link", "target");
  if (Link.Made() == TLinkMade::None)
    GTEST_SKIP() << "no links can be made here";
  const TLink FolderLink(Folder / "sublink", "sub", true);
  ASSERT_EQ(FolderLink.Made(), Link.Made());
  EXPECT_TRUE(Host.RemoveFile(In("link")));
  EXPECT_EQ(ReadBytes(Folder / "target"), Precious);
  // RemoveFile is for files only. A link to a folder counts as a folder, and neither it nor the
  // folder's contents may go.
  EXPECT_FALSE(Host.RemoveFile(In("sublink")));
  EXPECT_FALSE(Host.RemoveFile(In("sub")));
  EXPECT_TRUE(fs::exists(Folder / "sub" / "kept"));
  // Nothing else is left behind.
  std::vector<std::string> Names;
  // Shows that removing a link leaves nothing extra: "readonly" and "link" are gone and no name
  // has been added.
  for (const THostEntry& Entry : Host.ListFolder(In("")))
    Names.push_back(Entry.Name);
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"sub", "sublink", "target"}));
}

// Restore puts the backed-up file in place of whatever has the game's name,
// a link to that very file too: the link goes, the file takes its name.
TEST_F(Win32HostTest, AMoveInPlaceOfALinkToTheMovingFileReplacesTheLink) {
  fs::create_directory(Folder / "Orig_en");
  WriteText(Folder / "Orig_en" / "Qm2.dei", "english");
  const auto English = ReadBytes(Folder / "Orig_en" / "Qm2.dei");
  const TLink Link(Folder / "Qm2.dei", "Orig_en\\Qm2.dei");
  if (Link.Made() == TLinkMade::None)
    GTEST_SKIP() << "no links can be made here";
  // The name is taken, if only by a link to the very file that is moving, so a move that never
  // replaces has to refuse.
  EXPECT_FALSE(Host.RenameFile(In("Orig_en\\Qm2.dei"), In("Qm2.dei")));
  EXPECT_EQ(ReadBytes(Folder / "Orig_en" / "Qm2.dei"), English);
  // Both names show one file here. A move that took that for "already in place" and stopped would
  // leave the game's name a link and the backup still in its folder.
  EXPECT_TRUE(Host.MoveReplacing(In("Orig_en\\Qm2.dei"), In("Qm2.dei")));
  EXPECT_EQ(ReadBytes(Folder / "Qm2.dei"), English);
  EXPECT_FALSE(Host.IdentifiedFileInfo(In("Qm2.dei")).Link);
  EXPECT_FALSE(Host.IdentifiedFileInfo(In("Orig_en\\Qm2.dei")).Exists());
  // Orig_en, now empty, and Qm2.dei: no helper file stays behind.
  EXPECT_EQ(Host.ListFolder(In("")).size(), 2u);
}

// Where nothing can take a link's place, the link stays, and so does what
// it leads to: the new file is not made rather than made through it.
TEST_F(Win32HostTest, ALinkThatCannotBeReplacedStaysAndSoDoesWhatItLeadsTo) {
  WriteText(Folder / "precious", "another program's file");
  const auto Precious = ReadBytes(Folder / "precious");
  const TLink Link(Folder / "Qm2.dei.new", "precious");
  if (Link.Made() == TLinkMade::None)
    GTEST_SKIP() << "no links can be made here";
  TRefusingCalls Refusing;
  Refusing.RefuseReplacing = true;
  Host.UseCalls(&Refusing);
  HostByteFile File;
  Host.CreateNew(File, In("Qm2.dei.new"));
  // Windows removes its own links itself, with no file put in their place.
  EXPECT_EQ(File.IsOpen(), Link.Made() == TLinkMade::Reparse);
  // Called whether the file opened or not, as closing one that never opened does nothing.
  Host.CloseFile(File);
  Host.UseCalls(nullptr);
  EXPECT_EQ(ReadBytes(Folder / "precious"), Precious);
  // Two either way: "precious", and beside it the link that stayed or the new file that took its
  // name.
  EXPECT_EQ(Host.ListFolder(In("")).size(), 2u);
}

// A stored file's writing name is made new whatever has it: a scrap of an
// earlier run, a read-only one, or a link, never written through or followed.
TEST_F(Win32HostTest, ANewFileIsMadeWhereAScrapOrALinkWas) {
  WriteText(Folder / "precious", "another program's file");
  const auto Precious = ReadBytes(Folder / "precious");
  std::deque<TLink> Links;
  int K = 0;
  for (const auto& [What, Plant] : Leftovers) {
    SCOPED_TRACE(What);
    const std::string Name = "Qm2.dei" + std::to_string(K++) + ".new";
    if (!Plant(Folder / Name, Links))
      continue; // no links here
    HostByteFile File;
    Host.CreateNew(File, In(Name));
    ASSERT_TRUE(File.IsOpen());
    // Writing is the real test: had the link been opened instead of removed, these bytes would
    // land in "precious".
    EXPECT_EQ(Host.WriteBytes(File, "fresh", 5), 5);
    EXPECT_TRUE(Host.FlushFile(File));
    Host.CloseFile(File);
    EXPECT_EQ(ReadBytes(Folder / Name), (std::vector<std::uint8_t>{'f', 'r', 'e', 's', 'h'}));
    EXPECT_FALSE(Host.IdentifiedFileInfo(In(Name)).Link);
    EXPECT_EQ(ReadBytes(Folder / "precious"), Precious);
  }
  // No scratch of a link's removal is left.
  EXPECT_EQ(Host.ListFolder(In("")).size(), 1u + Links.size() + 2u);
}

TEST_F(Win32HostTest, AFileHeldOpenByAnotherProgramIsNotDeleted) {
  WriteText(Folder / "held", "game data");
  {
    // The way a running game holds its files: no delete sharing.
    THandle Held(Open(Folder / "held", GENERIC_READ, FILE_SHARE_READ));
    ASSERT_TRUE(Held.IsOpen());
    EXPECT_FALSE(Host.RemoveFile(In("held")));
    // Renaming needs the same right to delete as removing does, so a holder that does not share
    // deletion refuses both.
    EXPECT_FALSE(Host.RenameFile(In("held"), In("moved")));
  }
  // The block above closed the handle, and with it gone the same call succeeds, in other letters
  // too.
  EXPECT_TRUE(Host.RemoveFile(In("HELD")));
  EXPECT_FALSE(fs::exists(Folder / "held"));
  EXPECT_FALSE(Host.RemoveFile(In("held")));
}

TEST_F(Win32HostTest, ReplaceTakesTheOtherNamesPlaceAndIdentityTellsNamesOfOneFile) {
  WriteText(Folder / "from", "new");
  WriteText(Folder / "to", "old");
  EXPECT_TRUE(Host.MoveReplacing(In("from"), In("to")));
  EXPECT_EQ(ReadBytes(Folder / "to"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_FALSE(fs::exists(Folder / "from"));

  ASSERT_TRUE(CreateHardLinkW((Folder / "second").wstring().c_str(),
                              (Folder / "to").wstring().c_str(), nullptr));
  WriteText(Folder / "other", "new");
  WriteText(Folder / "held", "game");
  fs::create_directory(Folder / "sub");
  // Held with no sharing at all: still looked at.
  THandle Held(Open(Folder / "held", GENERIC_READ, 0));
  ASSERT_TRUE(Held.IsOpen());
  // Both looks tell alike what is there and its size.
  struct TCase {
    const char* Name;
    THostFileInfo::TKind Kind;
    std::int64_t Size;
  };
  const TCase Cases[] = {
      {"to", THostFileInfo::File, 3},
      {"SECOND", THostFileInfo::File, 3},
      {"held", THostFileInfo::File, 4},
      {"missing", THostFileInfo::Missing, 0},
      {"missing\\deeper", THostFileInfo::Missing, 0},
      {"sub\\", THostFileInfo::Folder, 0},
  };
  for (const bool Full : {false, true})
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Name) + (Full ? ", identified" : ", attributes"));
      const THostFileInfo Found =
          Full ? Host.IdentifiedFileInfo(In(Case.Name)) : Host.FileInfo(In(Case.Name));
      EXPECT_EQ(Found.Kind, Case.Kind);
      EXPECT_EQ(Found.Size, Case.Size);
    }
  const THostFileInfo To = Host.IdentifiedFileInfo(In("to"));
  EXPECT_TRUE(To.SameAs(Host.IdentifiedFileInfo(In("SECOND"))));
  // "other" has the same three bytes as "to". Files are told apart by their identity on the
  // volume, not by size or contents.
  EXPECT_FALSE(To.SameAs(Host.IdentifiedFileInfo(In("other"))));
  EXPECT_TRUE(
      Host.IdentifiedFileInfo(In("sub\\")).SameAs(Host.IdentifiedFileInfo(In("sub\\..\\sub"))));
  // In(".") is the test folder itself, the parent of "sub", so two folders are not the same merely
  // because both are folders.
  EXPECT_FALSE(Host.IdentifiedFileInfo(In("sub")).SameAs(Host.IdentifiedFileInfo(In("."))));
}

TEST_F(Win32HostTest, AFileHeldByAnotherProgramIsInUseAndOnlyWhileHeld) {
  WriteText(Folder / "held", "game data");
  WriteText(Folder / "free", "game data");
  const std::vector<std::string> Paths = {In("missing"), In("free"), In("held")};
  {
    // This holder shares reading and writing and keeps back only deletion. An ordinary open that
    // shares as much would succeed, so FirstInUse has to notice the missing right to delete.
    THandle Held(Open(Folder / "held", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(Held.IsOpen());
    // The missing file and the free one come first in the list and are passed over. The answer is
    // the path as it was given.
    EXPECT_EQ(Host.FirstInUse(Paths), In("held"));
  }
  EXPECT_EQ(Host.FirstInUse(Paths), "");
}

TEST_F(Win32HostTest, PathsOutsideOneCodePageWork) {
  const std::string Name = "Čaba Quelmar 2 – ěščřžýáíé";
  ASSERT_TRUE(Host.CreateFolder(In(Name)));
  EXPECT_TRUE(fs::is_directory(Folder.Path() / FromUtf8(Name)));
  WritePlaceholder(Folder.Path() / FromUtf8(Name) / FromUtf8("hra€.exe"), 7);
  EXPECT_TRUE(Host.FileExists(In(Name + "\\hra€.exe")));
  EXPECT_EQ(Host.FindFirstSize(In(Name + "\\hra€.exe")), 7);
  ASSERT_TRUE(Host.SetCurrentFolder(In(Name)));
  EXPECT_EQ(Host.CurrentFolder(), In(Name));
  const std::vector<THostEntry> Entries = Host.ListFolder(In(Name));
  EXPECT_EQ(Entries, (std::vector<THostEntry>{{"hra€.exe", false}}));
  // The current folder is the whole process's, and Windows keeps it open. Left there, it could not
  // be removed with the test's folder, so the process moves to the drive's root.
  SetCurrentDirectoryW(Folder.Path().root_path().wstring().c_str());
}

TEST_F(Win32HostTest, TheExecutableFolderEndsInABackslashAndHoldsTheProgram) {
  const std::string Exe = Host.ExeFolder();
  ASSERT_FALSE(Exe.empty());
  EXPECT_EQ(Exe.back(), '\\');
  // The name has to be that of the built test program. It is joined on without a separator, which
  // the backslash at the end makes possible.
  EXPECT_TRUE(Host.FileExists(Exe + "Win32HostTests.exe"));
}

TEST_F(Win32HostTest, FindFirstSizeTakesAnyEntry) {
  WritePlaceholder(Folder / "five", 5);
  fs::create_directory(Folder / "sub");
  {
    // Past 4 GiB: the high part of the size counts. Sparse, so it is quick.
    THandle Big(Open(Folder / "big", GENERIC_WRITE, 0, CREATE_NEW));
    ASSERT_TRUE(Big.IsOpen());
    LARGE_INTEGER Size;
    // 5368709123 bytes. The low 32 bits alone would read 1073741827, so a host that dropped the
    // high part would fail the comparison below.
    Size.QuadPart = (std::int64_t{5} << 30) + 3;
    DWORD Ignored = 0;
    // Its result is not checked: where a file cannot be made sparse the size is the same, and the
    // test only takes longer.
    DeviceIoControl(Big.Value, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &Ignored, nullptr);
    ASSERT_TRUE(SetFilePointerEx(Big.Value, Size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(Big.Value));
  }
  // Shows that the name is searched for as a pattern: "fi?e" finds "five". A folder gives 0, and
  // -1 is kept for finding nothing, which is also the answer for "sub\" with its backslash.
  const std::pair<std::string, std::int64_t> Cases[] = {
      {In("five"), 5},   {In("FIVE"), 5}, {In("sub"), 0},
      {In("none"), -1},  {In("fi?e"), 5}, {In("big"), (std::int64_t{5} << 30) + 3},
      {In("sub\\"), -1},
  };
  for (const auto& [Name, Size] : Cases)
    EXPECT_EQ(Host.FindFirstSize(Name), Size) << Name;

  // A bare name is found in the current folder.
  ASSERT_TRUE(Host.SetCurrentFolder(Utf8(Folder.Path())));
  EXPECT_EQ(Host.FindFirstSize("five"), 5);
  EXPECT_EQ(Host.FindFirstSize("sub\\..\\five"), 5);
  // A failed change must leave the current folder as it was, which the next line checks.
  EXPECT_FALSE(Host.SetCurrentFolder(In("none")));
  EXPECT_EQ(Host.CurrentFolder(), Utf8(Folder.Path()));
  SetCurrentDirectoryW(Folder.Path().root_path().wstring().c_str());
}

TEST_F(Win32HostTest, TheStreamFileIsHeldExclusivelyWhileWritten) {
  // A stream that, halfway, tries to open the file the way another program would.
  class TPeekingStream : public TMemoryStream {
  public:
    std::function<void()> OnRead;
    // Runs in the middle of WriteStreamFile, when the host asks for the stream's bytes and has the
    // target open. That lets one thread see what another program would meet.
    std::int64_t Read(void* Buffer, std::int64_t Count) override {
      if (OnRead)
        OnRead();
      return TMemoryStream::Read(Buffer, Count);
    }
  } Stream;
  Stream.WriteBuffer("0123456789", 10);
  // Writing starts at the stream's position and not at its beginning: 5 bytes from position 2 are
  // "23456".
  Stream.SetPosition(2);
  DWORD PeekError = 0;
  Stream.OnRead = [&] {
    // Asks only to read and shares both ways, so a refusal can only come from the host's own
    // handle sharing nothing.
    THandle Other(Open(Folder / "Ftemp.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    PeekError = Other.IsOpen() ? 0 : GetLastError();
  };
  Host.WriteStreamFile(In("Ftemp.txt"), Stream, 5);
  // PeekError starts at 0 and is 0 again if the open succeeds, so this also fails if the stream
  // was never read.
  EXPECT_EQ(PeekError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadBytes(Folder / "Ftemp.txt"), (std::vector<std::uint8_t>{'2', '3', '4', '5', '6'}));

  // Truncates what was there.
  Stream.OnRead = nullptr;
  Stream.SetPosition(0);
  // One byte over the five written before. Without the truncation "03456" minus its end would
  // remain as a tail after the "0".
  Host.WriteStreamFile(In("ftemp.TXT"), Stream, 1);
  EXPECT_EQ(ReadBytes(Folder / "Ftemp.txt"), (std::vector<std::uint8_t>{'0'}));
}

TEST_F(Win32HostTest, TheStreamFileRaisesTheClassLibrarysErrors) {
  TMemoryStream Stream;
  Stream.WriteBuffer("abc", 3);
  WriteText(Folder / "held", "");
  THandle Held(Open(Folder / "held", GENERIC_READ, FILE_SHARE_READ));
  ASSERT_TRUE(Held.IsOpen());
  std::vector<std::string> Paths = {In("no\\such\\Ftemp.txt"), In("held")};
  WriteText(Folder / "readonly", "");
  // Where read-only does not keep writers out, the host would rightly create the file, so the case
  // is added only if the attribute bites.
  if (MakeReadOnly(Folder / "readonly"))
    Paths.push_back(In("readonly"));
  for (const std::string& Path : Paths) {
    // Every path starts from a full stream, so that the error can come only from the file and not
    // from a stream that has run out.
    Stream.SetPosition(0);
    try {
      Host.WriteStreamFile(Path, Stream, 3);
      ADD_FAILURE() << Path;
    } catch (const EFCreateError& E) {
      // The message holds the path just as the caller gave it.
      EXPECT_EQ(E.Message(), "Cannot create file " + Path);
    }
  }

  // A stream that runs out: what it gave is written, then the error.
  Stream.SetPosition(1);
  try {
    // From position 1 the stream has only "bc" left of the 5 bytes asked for. Those two stay in
    // the file, so a caller that catches the error finds a short file there.
    Host.WriteStreamFile(In("short"), Stream, 5);
    ADD_FAILURE();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Stream write error");
  }
  EXPECT_EQ(ReadBytes(Folder / "short"), (std::vector<std::uint8_t>{'b', 'c'}));
}

TEST_F(Win32HostTest, ByteFilesOpenForReadingAndWritingAndShareBoth) {
  WriteText(Folder / "data", "0123456789");
  HostByteFile File;
  Host.OpenExisting(File, In("DATA"));
  ASSERT_TRUE(File.IsOpen());
  EXPECT_EQ(Host.FileLength(File), 10);
  {
    // Others may read and write meanwhile.
    THandle Other(
        Open(Folder / "data", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_TRUE(Other.IsOpen());
  }
  Host.Seek(File, 7);
  char Buffer[8] = {};
  // 8 bytes asked for at position 7 of 10 give the 3 that are left. At the end the next read gives
  // 0, which is no error.
  EXPECT_EQ(Host.ReadBytes(File, Buffer, 8), 3);
  EXPECT_EQ(std::string(Buffer, 3), "789");
  EXPECT_EQ(Host.ReadBytes(File, Buffer, 8), 0);
  Host.Seek(File, 2);
  EXPECT_EQ(Host.WriteBytes(File, "ab", 2), 2);
  Host.CloseFile(File);
  EXPECT_FALSE(File.IsOpen());
  // OpenExisting keeps the contents: two bytes written at position 2 replace two and leave the
  // length at 10.
  EXPECT_EQ(ReadBytes(Folder / "data").size(), 10u);
  EXPECT_EQ(ReadBytes(Folder / "data")[2], 'a');

  // The same HostByteFile serves again once closed. This time the old ten bytes are dropped on
  // opening.
  Host.CreateOrTruncate(File, In("data"));
  ASSERT_TRUE(File.IsOpen());
  EXPECT_EQ(Host.FileLength(File), 0);
  EXPECT_EQ(Host.WriteBytes(File, "xyz", 3), 3);
  EXPECT_EQ(Host.FileLength(File), 3);
  Host.CloseFile(File);
  EXPECT_EQ(ReadBytes(Folder / "data"), (std::vector<std::uint8_t>{'x', 'y', 'z'}));
}

TEST_F(Win32HostTest, ByteFilesThatCannotBeOpenedStayClosedAndTransferNothing) {
  WriteText(Folder / "held", "abc");
  // Shares reading only, while the host opens its byte files for writing too, so even OpenExisting
  // is refused.
  THandle Held(Open(Folder / "held", GENERIC_READ, FILE_SHARE_READ));
  ASSERT_TRUE(Held.IsOpen());
  using TOpen = std::function<void(HostByteFile&)>;
  std::vector<std::pair<const char*, TOpen>> Cases = {
      {"missing", [&](HostByteFile& F) { Host.OpenExisting(F, In("missing")); }},
      {"held by another", [&](HostByteFile& F) { Host.OpenExisting(F, In("held")); }},
      {"held, created", [&](HostByteFile& F) { Host.CreateOrTruncate(F, In("held")); }},
      {"no folder", [&](HostByteFile& F) { Host.CreateOrTruncate(F, In("no\\file")); }},
  };
  WriteText(Folder / "readonly", "abc");
  if (MakeReadOnly(Folder / "readonly")) {
    Cases.push_back({"read-only", [&](HostByteFile& F) { Host.OpenExisting(F, In("readonly")); }});
    Cases.push_back(
        {"read-only, created", [&](HostByteFile& F) { Host.CreateOrTruncate(F, In("readonly")); }});
  }
  for (const auto& [What, OpenIt] : Cases) {
    HostByteFile File;
    OpenIt(File);
    EXPECT_FALSE(File.IsOpen()) << What;
    char Buffer[4];
    // A closed file answers each call quietly: length -1 and no bytes moved. Callers may therefore
    // go on without checking every call, so long as they look at IsOpen or the counts.
    EXPECT_EQ(Host.FileLength(File), -1) << What;
    EXPECT_EQ(Host.ReadBytes(File, Buffer, 4), 0) << What;
    EXPECT_EQ(Host.WriteBytes(File, "x", 1), 0) << What;
    Host.Seek(File, 1);
    Host.CloseFile(File);
  }
  // CreateOrTruncate on the held file must fail before it empties it.
  EXPECT_EQ(ReadBytes(Folder / "held").size(), 3u);
}

TEST_F(Win32HostTest, ListingAFolderGivesItsEntriesAndRaisesTheSystemsError) {
  fs::create_directories(Folder / "game" / "data");
  WriteText(Folder / "game" / "Q2.exe", "");
  WriteText(Folder / "game" / "hidden.exe", "");
  SetFileAttributesW((Folder / "game" / "hidden.exe").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN);
  fs::create_directory(Folder / "empty");
  std::vector<THostEntry> Entries = Host.ListFolder(In("game\\"));
  // The order of a listing is the file system's own. Sorted by bytes, "Q2.exe" comes before
  // "data", as capitals precede small letters.
  std::sort(Entries.begin(), Entries.end(),
            [](const THostEntry& A, const THostEntry& B) { return A.Name < B.Name; });
  // "hidden.exe" is left out because of its attribute, and folders come marked with true.
  EXPECT_EQ(Entries, (std::vector<THostEntry>{{"Q2.exe", false}, {"data", true}}));
  EXPECT_TRUE(Host.ListFolder(In("empty")).empty());

  // A code of 0 means that any error will do: the first check below then compares the code with
  // itself, and the second still demands that it is not 0.
  const std::pair<std::string, int> Failing[] = {
      {In("nowhere"), ERROR_PATH_NOT_FOUND},
      {In("game\\Q2.exe"), 0},
  };
  for (const auto& [Path, Code] : Failing) {
    try {
      Host.ListFolder(Path);
      ADD_FAILURE() << Path;
    } catch (const EInOutError& E) {
      EXPECT_EQ(E.ErrorCode, Code ? Code : E.ErrorCode) << Path;
      EXPECT_NE(E.ErrorCode, 0) << Path;
    }
  }
}

TEST_F(Win32HostTest, TheDrivesAreTheLogicalDrives) {
  const std::vector<THostDrive> Drives = Host.Drives({});
  // The drive of the test's folder is sure to exist, so it is the one looked for, written as a
  // root such as "C:\".
  const std::string System = Utf8(Folder.Path().root_name()) + "\\";
  const auto C = std::find_if(Drives.begin(), Drives.end(),
                              [&](const THostDrive& D) { return D.Root == System; });
  ASSERT_NE(C, Drives.end()) << System;
  EXPECT_EQ(C->Label.substr(0, 2), System.substr(0, 2));
  for (const THostDrive& Drive : Drives)
    EXPECT_EQ(Drive.Root.size(), 3u) << Drive.Root;
}

TEST_F(Win32HostTest, RefreshUiRunsTheFrontEndsPump) {
  int Pumps = 0;
  HostSetUiPump([&] { ++Pumps; });
  Host.RefreshUi();
  // The pump is kept outside this Host and refers to the local Pumps, so it is taken away before
  // the test ends. RefreshUi without a pump must do nothing.
  HostSetUiPump(nullptr);
  Host.RefreshUi();
  EXPECT_EQ(Pumps, 1);
}

namespace {

// A key of the test's own under HKLM\SOFTWARE, in either view, removed afterwards.
class Win32RegistryTest : public ::testing::Test {
protected:
  Win32RegistryTest() {
    // A random part keeps runs at the same time, and keys left by a broken one, out of each
    // other's way.
    std::random_device Random;
    Key = "SOFTWARE\\Q2HostTest\\" + std::to_string(Random());
  }
  ~Win32RegistryTest() override {
    // The host lets go of its open key before the key is deleted.
    Host.RegistryClose();
    // The 32-bit and 64-bit views of HKLM\SOFTWARE are separate keys under one name, so each is
    // cleared. Results are not looked at, as most tests fill only some of these places.
    for (const REGSAM View : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(Key).c_str(), View, 0);
      RegDeleteKeyExW(HKEY_CURRENT_USER, WideFromUtf8(Key).c_str(), View, 0);
    }
  }

  void Write(const std::string& Name, DWORD Type, const void* Data, DWORD Size,
             REGSAM View = KEY_WOW64_32KEY, HKEY Root = HKEY_LOCAL_MACHINE) {
    HKEY Opened = nullptr;
    // Opens the key or makes it with its parents, so a test's first Write creates it. The ASSERT
    // leaves only this function; the test goes on, marked as failed.
    ASSERT_EQ(RegCreateKeyExW(Root, WideFromUtf8(Key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | View,
                              nullptr, &Opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(Opened, WideFromUtf8(Name).c_str(), 0, Type,
                             static_cast<const BYTE*>(Data), Size),
              ERROR_SUCCESS);
    RegCloseKey(Opened);
  }
  void WriteString(const std::string& Name, const std::wstring& Text, DWORD Type = REG_SZ,
                   REGSAM View = KEY_WOW64_32KEY) {
    // The registry counts bytes and stores the closing nul as part of the text: the four
    // characters of "C:\A" take (4 + 1) * 2 = 10 bytes.
    Write(Name, Type, Text.c_str(), static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)), View);
  }

  std::string Key;
  TWin32Host Host;
};

} // namespace

TEST_F(Win32RegistryTest, TheThirtyTwoBitViewComesFirstThenTheNativeOne) {
  WriteString("Path", L"C:\\Native", REG_SZ, KEY_WOW64_64KEY);
  // Only the 64-bit view has the key so far, so the open has to go on to the second view after the
  // first has nothing.
  ASSERT_TRUE(Host.RegistryOpen(LocalMachine, Key));
  EXPECT_EQ(Host.RegistryReadString("Path"), "C:\\Native");
  WriteString("Path", L"C:\\Hry\\Quelmar 2", REG_SZ, KEY_WOW64_32KEY);
  // Opened again without a close between: the new open takes the place of the old, and now the
  // 32-bit value wins although the other is still there.
  ASSERT_TRUE(Host.RegistryOpen(LocalMachine, Key));
  EXPECT_EQ(Host.RegistryReadString("Path"), "C:\\Hry\\Quelmar 2");
  Host.RegistryClose();
  // Closing twice is allowed, and reading with no key open gives an empty string and no names
  // instead of an error.
  Host.RegistryClose();
  EXPECT_EQ(Host.RegistryReadString("Path"), "");
  EXPECT_TRUE(Host.RegistryValueNames().empty());
}

TEST_F(Win32RegistryTest, AMissingKeyIsNotOpenedNorMade) {
  EXPECT_FALSE(Host.RegistryOpen(LocalMachine, Key));
  HKEY Opened = nullptr;
  // Asks the system directly, since a host that made the key while looking for it would otherwise
  // go unnoticed.
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(Key).c_str(), 0, KEY_READ, &Opened),
            ERROR_SUCCESS);
  // The other hive is its own.
  WriteString("Path", L"x");
  EXPECT_FALSE(Host.RegistryOpen(CurrentUser, Key));
  EXPECT_TRUE(Host.RegistryOpen(LocalMachine, Key));
}

TEST_F(Win32RegistryTest, ValueNamesComeInTheKeysOrderInUtf8) {
  WriteString("Path", L"a");
  WriteString("Verze", L"1.0");
  WriteString("Čeština", L"ano");
  ASSERT_TRUE(Host.RegistryOpen(LocalMachine, Key));
  std::vector<std::string> Names = Host.RegistryValueNames();
  // Sorted before comparing, so the order in which the key gives its names is not tested here. "Č"
  // comes last because its UTF-8 bytes lie above those of plain letters.
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"Path", "Verze", "Čeština"}));
  EXPECT_EQ(Host.RegistryReadString("Čeština"), "ano");
}

TEST_F(Win32RegistryTest, StringsAreReadAsStoredUpToTheirFirstNul) {
  // Stored whole, 7 characters in 14 bytes with the inner nul and the closing one, yet read back
  // only as far as "C:\A".
  const wchar_t WithNul[] = L"C:\\A\0B";
  // Four characters and no nul, which the registry accepts. The reader has to stop at the stored
  // size, or it would run on past the data.
  const wchar_t Unterminated[] = {L'C', L':', L'\\', L'Q'};
  // The variable stays as it is written: the host does not expand REG_EXPAND_SZ, so that is left
  // to the caller.
  WriteString("Expand", L"%SystemDrive%\\Hry\\Q2", REG_EXPAND_SZ);
  WriteString("Czech", L"C:\\Hry\\Čaba Quelmar 2");
  WriteString("Empty", L"");
  Write("Nothing", REG_SZ, nullptr, 0);
  Write("WithNul", REG_SZ, WithNul, sizeof WithNul);
  Write("Unterminated", REG_SZ, Unterminated, sizeof Unterminated);
  ASSERT_TRUE(Host.RegistryOpen(LocalMachine, Key));
  const std::pair<const char*, const char*> Cases[] = {
      {"Expand", "%SystemDrive%\\Hry\\Q2"},
      {"Czech", "C:\\Hry\\Čaba Quelmar 2"},
      {"Empty", ""},
      {"Nothing", ""},
      {"WithNul", "C:\\A"},
      {"Unterminated", "C:\\Q"},
      {"Missing", ""},
  };
  for (const auto& [Name, Text] : Cases)
    EXPECT_EQ(Host.RegistryReadString(Name), Text) << Name;
}

TEST_F(Win32RegistryTest, AValueOfAnotherTypeIsAnError) {
  const DWORD Number = 1;
  const std::uint64_t Big = 1;
  const BYTE Bytes[] = {'C', ':'};
  // Starts with a readable string, but a list of strings is still another type and must be
  // refused, not cut to its first entry.
  const wchar_t Multi[] = L"C:\\\0D:\\\0";
  Write("Path", REG_DWORD, &Number, sizeof Number);
  Write("Big", REG_QWORD, &Big, sizeof Big);
  Write("Binary", REG_BINARY, Bytes, sizeof Bytes);
  Write("Multi", REG_MULTI_SZ, Multi, sizeof Multi);
  // A number's type with no bytes. The size is looked at before the type here, so it reads as
  // empty where "Path" raises an error.
  Write("EmptyNumber", REG_DWORD, nullptr, 0);
  ASSERT_TRUE(Host.RegistryOpen(LocalMachine, Key));
  for (const char* Name : {"Path", "Big", "Binary", "Multi"}) {
    try {
      Host.RegistryReadString(Name);
      ADD_FAILURE() << Name;
    } catch (const ERegistryException& E) {
      EXPECT_EQ(E.Message(), Format("Invalid data type for '%s'", Name));
    }
  }
  // No data at all reads as empty, whatever its type.
  EXPECT_EQ(Host.RegistryReadString("EmptyNumber"), "");
}

// The game folder's mutex: one holder at a time by any spelling, another
// thread counting as another holder; one that ended without letting go
// leaves the folder to the next.
TEST_F(Win32HostTest, LockFolderTakesAFolderForOneHolderAtATime) {
  fs::create_directories(Folder / "Game" / "data");
  const std::string Data = In("Game\\data");
  std::string Upper = Data;
  // The parameter is unsigned char because toupper is undefined for negative values, which bytes
  // of UTF-8 can be as plain char.
  std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  auto Held = Host.LockFolder(Data);
  ASSERT_NE(Held, nullptr);
  // Other letters, a backslash at the end and a "." on the way all have to lead to the same lock,
  // or two programs could work in one folder.
  for (const std::string& Name : {Data, Upper, Data + "\\", In("Game\\.\\data")})
    EXPECT_EQ(LockOnThread(Host, Name), nullptr) << Name;
  // The folder above is another folder with a lock of its own. Holding "Game\data" does not hold
  // "Game".
  EXPECT_NE(LockOnThread(Host, In("Game")), nullptr);
  Held.reset();
  // Left keeps the lock object alive though the thread that took it is gone. The mutex thus still
  // exists and has been abandoned by its owner, which is the case wanted.
  const auto Left = LockOnThread(Host, Upper);
  ASSERT_NE(Left, nullptr);
  {
    // The abandoned mutex passes to this thread and is truly held, as the refusal to another
    // thread shows.
    const auto Taken = Host.LockFolder(Data);
    ASSERT_NE(Taken, nullptr);
    EXPECT_EQ(LockOnThread(Host, Data), nullptr);
  }
  // And let go with the lock.
  EXPECT_NE(LockOnThread(Host, Data), nullptr);
  // What cannot be opened the job itself reports: nothing is held for it.
  EXPECT_NE(Host.LockFolder(In("Missing")), nullptr);
}
