/*
 * Runs TPosixHost and the install log against real files in a temporary folder, to pin down how
 * paths written with backslashes, drive letters or other letter case are matched to names on disk.
 * The usual path is: lay out files without the host, call the host, then look at the disk again
 * without it, so that a wrong lookup by the host cannot confirm itself. A common fixture owns the
 * folder and the host; two fixtures built on it add a patterned memory stream and a small file of
 * known bytes. The tests also reach state that belongs to the whole process, namely the current
 * folder, the UI pump, the install log and the user's rights, so the order of setting it and
 * putting it back matters.
 */
#include "host/posix/PosixHost.h"

#include "components/SysUtils.h"
#include "components/TMemoryStream.h"
#include "host/InstallLog.h"
#include "host/posix/PosixErrors.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/FaultHost.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives the type that ReadBytes returns, so a file's content can be compared with a literal in one
// EXPECT_EQ. A literal passed here ends at its first zero byte.
std::vector<std::uint8_t> Bytes(const std::string& Text) {
  return std::vector<std::uint8_t>(Text.begin(), Text.end());
}

// Copies by length and not up to a zero byte, so stray zeros in the file would show up in a
// comparison.
std::string Text(const fs::path& File) {
  const std::vector<std::uint8_t> Read = ReadBytes(File);
  return std::string(Read.begin(), Read.end());
}

// The leading slash is turned as well: "/tmp/x/Folder" becomes "\tmp\x\Folder", so the host has to
// recognise an absolute path from backslashes alone. Path is a copy, and the caller's string keeps
// its slashes.
std::string Windows(std::string Path) {
  for (char& Ch : Path)
    Ch = Ch == '/' ? '\\' : Ch;
  return Path;
}

class PosixHostTest : public ::testing::Test {
protected:
  // A backslash in Name stays an ordinary character here, since a POSIX fs::path splits at '/'
  // only. At("Missing\\Sub") therefore leaves the splitting to the host, which is what the tests
  // want to see.
  std::string At(const std::string& Name) const { return (Temp / Name).string(); }

  // Declared before Host, so it is destroyed after it: the folder outlives the host that works in
  // it.
  TempFolder Temp;
  TPosixHost Host;
};

TEST_F(PosixHostTest, FileAndFolderExistence) {
  WritePlaceholder(Temp / "File.bin", 3);
  fs::create_directories(Temp / "Folder");
  // Link targets are relative and are resolved from the folder the link lies in, so they work
  // wherever Temp is. "Gone" is never created, which makes Dangling lead nowhere.
  fs::create_symlink("Folder", Temp / "LinkToFolder");
  fs::create_symlink("File.bin", Temp / "LinkToFile");
  fs::create_symlink("Gone", Temp / "Dangling");
  struct TCase {
    std::string Path;
    bool File;
    bool Folder;
  };
  // A trailing backslash asks for a folder, so "File.bin\" is neither a file nor a folder. The
  // last name is built with a length of 9, the 8 characters of File.bin and a zero byte, because a
  // plain literal would lose the zero.
  const std::vector<TCase> Cases = {
      {At("File.bin"), true, false},
      {At("FILE.BIN"), true, false},
      {At("File.bin") + "\\", false, false},
      {At("Folder"), false, true},
      {At("Folder") + "\\", false, true},
      {Windows(At("folder")) + "\\", false, true},
      {At("LinkToFolder"), false, true},
      {At("LinkToFile"), true, false},
      {At("Dangling"), false, false},
      {At("Missing"), false, false},
      {At("Missing\\File.bin"), false, false},
      {"", false, false},
      {std::string("File.bin\0", 9), false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    // Both questions are put to each path: a link counts as what it leads to, and a dangling one
    // must get false from both.
    EXPECT_EQ(Host.FileExists(Case.Path), Case.File);
    EXPECT_EQ(Host.FolderExists(Case.Path), Case.Folder);
  }
}

TEST_F(PosixHostTest, FileInfoTellsWhatHasTheName) {
  WritePlaceholder(Temp / "File.bin", 3);
  fs::create_directories(Temp / "Folder");
  fs::create_symlink("Gone", Temp / "Dangling");
  // The link names itself, so following it never ends and the system gives up with ELOOP.
  fs::create_symlink("Loop", Temp / "Loop");
  struct TCase {
    std::string Path;
    THostFileInfo::TKind Kind;
    std::int64_t Size;
    bool Link;
    int Error;
  };
  // Size is the byte count for a file and 0 for anything else. Link speaks of the last name only:
  // "Loop\File.bin" passes through a link on its way and still expects false, while "Loop" itself
  // expects true.
  const std::vector<TCase> Cases = {
      {At("File.bin"), THostFileInfo::File, 3, false, 0},
      {At("Folder"), THostFileInfo::Folder, 0, false, 0},
      {"/", THostFileInfo::Folder, 0, false, 0},
      {At("Missing"), THostFileInfo::Missing, 0, false, 0},
      // A link that leads nowhere, or round, names nothing.
      {At("Dangling"), THostFileInfo::Missing, 0, true, 0},
      {At("Loop"), THostFileInfo::Missing, 0, true, 0},
      // A file asked for as a folder holds nothing.
      {At("File.bin\\Inner"), THostFileInfo::Missing, 0, false, 0},
      // A path that cannot be followed to its end cannot be looked at.
      {At("Loop\\File.bin"), THostFileInfo::Unreadable, 0, false, InOutCode(ELOOP)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    const THostFileInfo Found = Host.FileInfo(Case.Path);
    EXPECT_EQ(Found.Kind, Case.Kind);
    EXPECT_EQ(Found.Size, Case.Size);
    EXPECT_EQ(Found.Link, Case.Link);
    EXPECT_EQ(Found.Error, Case.Error);
  }
}

TEST_F(PosixHostTest, CreateFolderMakesOneLevel) {
  EXPECT_TRUE(Host.CreateFolder(At("Orig_en")));
  EXPECT_TRUE(fs::is_directory(Temp / "Orig_en"));
  // The same folder in other letters exists already.
  EXPECT_FALSE(Host.CreateFolder(At("Orig_EN") + "\\"));
  // The parent is looked up without regard to case, so Sub lands in the existing Orig_en and no
  // second folder ORIG_EN appears beside it. The trailing backslash is accepted.
  EXPECT_TRUE(Host.CreateFolder(At("ORIG_EN") + "\\Sub\\"));
  EXPECT_TRUE(fs::is_directory(Temp / "Orig_en" / "Sub"));
  // With the parent absent nothing at all may be made, neither Sub nor Missing.
  EXPECT_FALSE(Host.CreateFolder(At("Missing\\Sub")));
  EXPECT_FALSE(fs::exists(Temp / "Missing"));
  EXPECT_FALSE(Host.CreateFolder(""));
}

TEST_F(PosixHostTest, CreateFolderOnADrive) {
  // Supplies the folder that stands for drive C:, which Prefix.DriveC() names. Drive Q: has no
  // such folder, so creating anything on it must fail.
  TTestPrefix Prefix;
  EXPECT_TRUE(Host.CreateFolder("C:\\Hry\\"));
  // Relies on the call before it: Hry has to be found when asked for as HRY, and the new name,
  // with its space and its letter outside ASCII, must reach the disk unchanged.
  EXPECT_TRUE(Host.CreateFolder("c:\\HRY\\Čaba Quelmar 2"));
  EXPECT_TRUE(fs::is_directory(Prefix.DriveC() / "Hry" / "Čaba Quelmar 2"));
  EXPECT_FALSE(Host.CreateFolder("Q:\\Hry"));
}

TEST_F(PosixHostTest, RemoveFileRemovesFilesOnly) {
  WritePlaceholder(Temp / "Qm2.dei", 5);
  fs::create_directories(Temp / "Folder");
  // The folder is empty, so std::remove would have taken it away. The false answer shows that the
  // host tells folders from files before removing.
  EXPECT_FALSE(Host.RemoveFile(At("Folder")));
  EXPECT_TRUE(fs::is_directory(Temp / "Folder"));
  EXPECT_FALSE(Host.RemoveFile(At("Missing")));
  EXPECT_TRUE(Host.RemoveFile(At("QM2.DEI")));
  EXPECT_FALSE(fs::exists(Temp / "Qm2.dei"));
  EXPECT_FALSE(Host.RemoveFile(At("Qm2.dei")));
}

TEST_F(PosixHostTest, RemoveFileRemovesALinkNotWhatItLeadsTo) {
  WritePlaceholder(Temp / "File.bin", 3);
  fs::create_directories(Temp / "Folder");
  fs::create_symlink("File.bin", Temp / "LinkToFile");
  fs::create_symlink("Folder", Temp / "LinkToFolder");
  fs::create_symlink("Gone", Temp / "Dangling");
  for (const char* Link : {"LinkToFile", "LinkToFolder", "Dangling"}) {
    SCOPED_TRACE(Link);
    EXPECT_TRUE(Host.RemoveFile(At(Link)));
    // symlink_status looks at the link itself. A plain fs::exists on the path follows the link and
    // would be false for Dangling even if it had not been removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Temp / Link)));
  }
  EXPECT_EQ(fs::file_size(Temp / "File.bin"), 3u);
  EXPECT_TRUE(fs::is_directory(Temp / "Folder"));
}

TEST_F(PosixHostTest, MoveReplacingPutsNoFolderAnywhere) {
  fs::create_directories(Temp / "Orig_en" / "Inner");
  WritePlaceholder(Temp / "Qm2.dei", 100, 1);
  const auto Content = ReadBytes(Temp / "Qm2.dei");
  // The same refusals are expected with and without an open view. The second round can reuse the
  // files only because the first left them untouched.
  for (const bool Viewed : {false, true}) {
    SCOPED_TRACE(Viewed ? "in a view" : "without a view");
    if (Viewed)
      Host.OpenView();
    // A system rename would gladly move a folder to the free name New, so the host must look at
    // what the source is. The next call tries the same folder on a name that is taken.
    EXPECT_FALSE(Host.MoveReplacing(At("Orig_en"), At("New")));
    EXPECT_FALSE(Host.MoveReplacing(At("ORIG_EN"), At("Qm2.dei")));
    if (Viewed)
      Host.CloseView();
    EXPECT_TRUE(fs::is_directory(Temp / "Orig_en" / "Inner"));
    EXPECT_FALSE(fs::exists(Temp / "New"));
    EXPECT_EQ(ReadBytes(Temp / "Qm2.dei"), Content);
  }
}

// The program's own files (its log) at their paths as given: folders made
// at every level even beside one spelled otherwise, each write appended at
// the end whoever wrote last, an old copy replaced, a folder never.
TEST_F(PosixHostTest, TheProgramsOwnFilesAreAppendedToAndRotatedAsNamed) {
  // Differs from the wanted path in case only. The host's own files are taken as spelled, so
  // State/Quelmar2cz has to be made beside it, which needs a file system that tells the two apart.
  fs::create_directories(Temp / "state" / "quelmar2cz");
  EXPECT_TRUE(Host.MakeOwnFolders(At("State/Quelmar2cz/")));
  EXPECT_TRUE(fs::is_directory(Temp / "State" / "Quelmar2cz"));
  // Folders that exist already count as success. Blocked, further down, is a file, so no folder
  // can be made beneath it.
  EXPECT_TRUE(Host.MakeOwnFolders(At("State/Quelmar2cz")));
  WriteText(Temp / "Blocked", "");
  EXPECT_FALSE(Host.MakeOwnFolders(At("Blocked/Quelmar2cz/")));
  const std::string Log = At("State/Quelmar2cz/install.log");
  HostByteFile First, Second;
  Host.OpenOwnAppending(First, Log);
  Host.OpenOwnAppending(Second, Log);
  ASSERT_TRUE(First.IsOpen() && Second.IsOpen());
  // The writes take turns to show that each goes to the end of the file: 4 + 4 + 6 = 14 bytes.
  // With a separate position for each handle, "two" would land on "one", "three" would start at 4,
  // and the length would be 10.
  const std::pair<HostByteFile*, std::string> Writes[] = {
      {&First, "one\n"}, {&Second, "two\n"}, {&First, "three\n"}};
  for (const auto& [File, Line] : Writes)
    EXPECT_EQ(Host.WriteBytes(*File, Line.data(), static_cast<std::int64_t>(Line.size())),
              static_cast<std::int64_t>(Line.size()));
  EXPECT_EQ(Host.FileLength(First), 14);
  Host.CloseFile(First);
  Host.CloseFile(Second);
  EXPECT_EQ(Text(Temp / "State" / "Quelmar2cz" / "install.log"), "one\ntwo\nthree\n");
  // Nothing may have strayed into the folder spelled in small letters.
  EXPECT_TRUE(fs::is_empty(Temp / "state" / "quelmar2cz"));

  WriteText(Temp / "State" / "Quelmar2cz" / "install.log.1", "older");
  EXPECT_TRUE(Host.ReplaceOwnFile(Log, Log + ".1"));
  EXPECT_EQ(Text(Temp / "State" / "Quelmar2cz" / "install.log.1"), "one\ntwo\nthree\n");
  WriteText(Temp / "State" / "Quelmar2cz" / "install.log", "new");
  fs::remove(Temp / "State" / "Quelmar2cz" / "install.log.1");
  // The old copy's name now belongs to a folder with something in it. The replacement must fail
  // and leave the log where it was, which the successful RemoveOwnFile after it confirms.
  fs::create_directories(Temp / "State" / "Quelmar2cz" / "install.log.1" / "inside");
  EXPECT_FALSE(Host.ReplaceOwnFile(Log, Log + ".1"));
  EXPECT_TRUE(Host.RemoveOwnFile(Log));
  EXPECT_FALSE(fs::exists(Temp / "State" / "Quelmar2cz" / "install.log"));
  EXPECT_TRUE(fs::exists(Temp / "State" / "Quelmar2cz" / "install.log.1" / "inside"));
}

// The log is written from its opening to its closing, and not after.
TEST_F(PosixHostTest, AClosedLogTakesNoMoreLines) {
  const fs::path Folder = Temp / "Quelmar2cz";
  // The folder does not exist yet, so opening the log has to make it. InstallLog() is reached from
  // anywhere in the process, so the test closes what it opened.
  InstallLog().Open(Folder.string() + "/");
  ASSERT_TRUE(InstallLog().IsOpen());
  HostLog("while open");
  InstallLog().Close();
  EXPECT_FALSE(InstallLog().IsOpen());
  HostLog("after the close");
  const std::string Log = Text(Folder / "install.log");
  // Looks for the end of a line only: what stands before the message is not fixed by this test.
  // The file is read after Close, when both HostLog calls have been made.
  EXPECT_NE(Log.find("Z while open\n"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("after the close"), std::string::npos) << Log;
}

// A log past its bound that can be neither moved aside nor removed (its
// folder is not writable) is not written to: the bound holds all the same.
TEST_F(PosixHostTest, ALogThatCannotBeKeptBoundedIsNotWritten) {
  const fs::path Folder = Temp / "Quelmar2cz";
  fs::create_directories(Folder);
  // One byte past the bound, the smallest size that is over it.
  const auto Size = static_cast<std::uintmax_t>(TInstallLog::MaxSize + 1);
  WriteText(Folder / "install.log", std::string(Size, '#'));
  // The log file itself may be written by anyone, so a refusal cannot come from its own rights. It
  // is the folder without write permission that stops both renaming and removing the file.
  fs::permissions(Folder / "install.log", fs::perms::owner_all | fs::perms::group_all |
                                              fs::perms::others_read | fs::perms::others_write);
  fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  {
    // Root passes over permission bits, so the check means something only with those rights
    // dropped. The block ends this object before the folder's permissions are changed back, which
    // only the owner or root may do.
    TUnprivileged AsUser;
    ASSERT_TRUE(AsUser.Ready());
    InstallLog().Open(Folder.string() + "/");
    EXPECT_FALSE(InstallLog().IsOpen());
    HostLog("a line past the bound");
    InstallLog().Close();
  }
  // Deleting a file needs write permission on its folder, so without this the log could not be
  // cleared away by an ordinary user.
  fs::permissions(Folder, fs::perms::all);
  // An unchanged size shows that no line was added and also that the log was not cut short.
  EXPECT_EQ(fs::file_size(Folder / "install.log"), Size);
}

TEST_F(PosixHostTest, RenameFileMovesIntoAFolder) {
  fs::create_directories(Temp / "Orig_en");
  WritePlaceholder(Temp / "Qm2.dei", 100, 1);
  const auto Content = ReadBytes(Temp / "Qm2.dei");
  // Only the folder part is matched to what exists: Orig_EN leads to Orig_en, and the file takes
  // the last name as given.
  EXPECT_TRUE(Host.RenameFile(At("Qm2.dei"), At("Orig_EN\\Qm2.dei")));
  EXPECT_FALSE(fs::exists(Temp / "Qm2.dei"));
  EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "Qm2.dei"), Content);
}

TEST_F(PosixHostTest, RenameFileNeverReplaces) {
  fs::create_directories(Temp / "Orig_en");
  WritePlaceholder(Temp / "Qm2.dei", 100, 1);
  WritePlaceholder(Temp / "Orig_en" / "qm2.DEI", 50, 2);
  WritePlaceholder(Temp / "Other.dei", 70, 3);
  const auto Source = ReadBytes(Temp / "Qm2.dei");
  const auto Target = ReadBytes(Temp / "Orig_en" / "qm2.DEI");
  struct TCase {
    std::string From;
    std::string To;
  };
  // Besides names that are taken, the list has a source that is missing and targets with no folder
  // or drive to hold them. A target that is itself a folder is refused too; the file is not put
  // inside it.
  const std::vector<TCase> Cases = {
      {At("Qm2.dei"), At("Orig_en\\qm2.DEI")},
      {At("Qm2.dei"), At("ORIG_EN\\QM2.dei")}, // the same file in other letters
      {At("Qm2.dei"), At("Other.dei")},
      {At("Qm2.dei"), At("Orig_en")},
      {At("Missing.dei"), At("New.dei")},
      {At("Qm2.dei"), At("Missing\\Qm2.dei")},
      {At("Qm2.dei"), "Q:\\Qm2.dei"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.From + " -> " + Case.To);
    EXPECT_FALSE(Host.RenameFile(Case.From, Case.To));
    // Checked after every case, because the next one starts from the same source and target.
    EXPECT_EQ(ReadBytes(Temp / "Qm2.dei"), Source);
    EXPECT_EQ(ReadBytes(Temp / "Orig_en" / "qm2.DEI"), Target);
  }
  EXPECT_FALSE(fs::exists(Temp / "New.dei"));
}

TEST_F(PosixHostTest, RenameFileAcrossFileSystems) {
  struct stat Here, Shm;
  // Renaming works within one file system only; between two the system refuses with EXDEV, and the
  // content has to be copied and the source removed. Equal st_dev values would mean the test
  // exercises an ordinary rename.
  if (stat("/dev/shm", &Shm) != 0 || stat(Temp.Path().c_str(), &Here) != 0 ||
      Here.st_dev == Shm.st_dev)
    // A trait of the machine, not a missing program: a skip under CI too.
    GTEST_SKIP() << "no second file system beside the temporary folder";
  // mkdtemp writes the chosen letters over the X's, so this must be an array that can be written
  // to and not a pointer to a literal.
  char Pattern[] = "/dev/shm/q2test-XXXXXX";
  ASSERT_NE(mkdtemp(Pattern), nullptr);
  const std::string Other = Pattern;
  WritePlaceholder(Temp / "Qm2.dei", 200000, 4);
  WritePlaceholder(Other + "/Taken.dei", 10, 5);
  const auto Content = ReadBytes(Temp / "Qm2.dei");

  // The rule against replacing holds here too, and without regard to case: TAKEN.DEI meets
  // Taken.dei, whose 10 bytes must survive.
  EXPECT_FALSE(Host.RenameFile(At("Qm2.dei"), Other + "/TAKEN.DEI"));
  EXPECT_EQ(ReadBytes(Other + "/Taken.dei").size(), 10u);
  EXPECT_TRUE(Host.RenameFile(At("Qm2.dei"), Other + "/Qm2.dei"));
  EXPECT_FALSE(fs::exists(Temp / "Qm2.dei"));
  EXPECT_EQ(ReadBytes(Other + "/Qm2.dei"), Content);
  EXPECT_TRUE(Host.RenameFile(Other + "/Qm2.dei", At("Back.dei")));
  EXPECT_EQ(ReadBytes(Temp / "Back.dei"), Content);
  // This folder lies outside Temp, so the test removes it itself. The checks since its creation
  // are EXPECTs, which let a failed test run on to this line.
  fs::remove_all(Other);
}

TEST_F(PosixHostTest, FindFirstSizeOfEntries) {
  WritePlaceholder(Temp / "Qm2.dei", 1234);
  WritePlaceholder(Temp / "Empty", 0);
  fs::create_directories(Temp / "Folder");
  // Cases without a folder, such as "Qm2.dei" and ".\qm2.dei", are looked up from the current
  // folder.
  TScopedCurrentFolder Here(Temp.Path());
  struct TCase {
    std::string Name;
    std::int64_t Size;
  };
  // An empty file and a folder both give 0, so only -1 says that nothing has the name.
  const std::vector<TCase> Cases = {
      {At("Qm2.dei"), 1234}, {"Qm2.dei", 1234}, {"QM2.DEI", 1234},
      {".\\qm2.dei", 1234},  {"Empty", 0},      {"Folder", 0},
      {"Missing", -1},       {"", -1},          {"Q*.dei", -1}, // names are not patterns
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Host.FindFirstSize(Case.Name), Case.Size);
  }
}

TEST_F(PosixHostTest, CurrentFolderFollowsSetCurrentFolder) {
  // SetCurrentFolder changes the folder of the whole process, so the present one is handed to this
  // guard before the first call.
  TScopedCurrentFolder Keep(fs::current_path());
  fs::create_directories(Temp / "Hry" / "Game");
  // The system reports the current folder with links resolved and names as they are on disk. Temp
  // may itself be reached through a link, so the expected path is made canonical too.
  const std::string Real = fs::canonical(Temp / "Hry" / "Game").string();
  EXPECT_TRUE(Host.SetCurrentFolder(Windows(At("HRY/game"))));
  EXPECT_EQ(Host.CurrentFolder(), Real);
  EXPECT_FALSE(Host.SetCurrentFolder(At("Missing")));
  EXPECT_FALSE(Host.SetCurrentFolder(""));
  EXPECT_EQ(Host.CurrentFolder(), Real);
  // Taken from the last change that succeeded: the two refused calls left the folder at Hry/Game,
  // so ".." gives Hry.
  EXPECT_TRUE(Host.SetCurrentFolder(".."));
  EXPECT_EQ(Host.CurrentFolder(), fs::canonical(Temp / "Hry").string());
}

TEST_F(PosixHostTest, ExeFolderHoldsTheRunningProgram) {
  const std::string Folder = Host.ExeFolder();
  ASSERT_FALSE(Folder.empty());
  EXPECT_EQ(Folder.front(), '/');
  EXPECT_EQ(Folder.back(), '/');
  // Folder already ends in a slash, so the name is simply appended. program_invocation_short_name
  // is the C library's name for the running program without its folder.
  EXPECT_TRUE(fs::is_regular_file(Folder + program_invocation_short_name));
}

TEST_F(PosixHostTest, RefreshUiRunsThePump) {
  int Runs = 0;
  // The pump holds a reference to the local Runs and is set for the process, so it has to be taken
  // out before this test returns. The third refresh then finds no pump and the count stays at 2.
  HostSetUiPump([&] { ++Runs; });
  Host.RefreshUi();
  Host.RefreshUi();
  HostSetUiPump(nullptr);
  Host.RefreshUi();
  EXPECT_EQ(Runs, 2);
}

TEST_F(PosixHostTest, HostPlatformIsOnePosixHost) {
  // Equal addresses mean both calls return one object. The cast gives null if that object is of
  // another kind.
  EXPECT_EQ(&HostPlatform(), &HostPlatform());
  EXPECT_NE(dynamic_cast<TPosixHost*>(&HostPlatform()), nullptr);
}

// One holder at a time, whatever name the folder is reached by; a second
// open of the folder is refused as another process's would be.
TEST_F(PosixHostTest, LockFolderTakesAFolderForOneHolderAtATime) {
  fs::create_directories(Temp / "Game" / "data");
  fs::create_directory_symlink("Game/data", Temp / "Shortcut");
  // The lock lasts as long as the returned object, and a null result means refused. The names
  // tried in the loop differ in case, slashes, a link and a "." step, yet lead to the same folder.
  auto Held = Host.LockFolder(At("Game/data"));
  ASSERT_NE(Held, nullptr);
  for (const std::string& Name :
       {At("Game/data"), Windows(At("GAME/DATA")) + "\\", At("Shortcut"), At("Game/./data/")})
    EXPECT_EQ(Host.LockFolder(Name), nullptr) << Name;
  // A lock covers the folder itself and not the one above it. The result is a temporary, so this
  // second lock is given up at the end of the statement.
  EXPECT_NE(Host.LockFolder(At("Game")), nullptr);
  Held.reset();
  EXPECT_NE(Host.LockFolder(Windows(At("GAME/DATA"))), nullptr);
}

// Where the file system keeps no locks, or the folder cannot be opened, the
// job goes on: a lock that holds nothing.
TEST_F(PosixHostTest, LockFolderRefusesOnlyForAnotherHolder) {
  // Replaces the flock call alone, failing as the system does: -1 with the reason in errno.
  // Everything else goes through to TPosixCalls.
  class TFlockFails : public TPosixCalls {
  public:
    int Error = 0;
    int Flock(int, int) override {
      errno = Error;
      return -1;
    }
  } Calls;
  fs::create_directories(Temp / "Game");
  struct TCase {
    int Error;
    bool GoesOn;
  };
  // EWOULDBLOCK is flock's answer when somebody else holds the lock, so it alone must give null.
  // The other errors say that no lock can be had at all, and there the host returns an object all
  // the same.
  for (const TCase Case : {TCase{ENOLCK, true}, TCase{EINVAL, true}, TCase{EOPNOTSUPP, true},
                           TCase{EWOULDBLOCK, false}}) {
    Calls.Error = Case.Error;
    Host.UseCalls(&Calls);
    EXPECT_EQ(Host.LockFolder(At("Game")) != nullptr, Case.GoesOn) << std::strerror(Case.Error);
    // Puts the real calls back, so that the next LockFolder truly tries the lock. Calls is a local
    // while Host belongs to the fixture, so the pointer must not stay behind either.
    Host.UseCalls(nullptr);
    // Nothing was left held.
    EXPECT_NE(Host.LockFolder(At("Game")), nullptr);
  }
  EXPECT_NE(Host.LockFolder(At("Missing")), nullptr);
  WritePlaceholder(Temp / "File.bin", 3);
  EXPECT_NE(Host.LockFolder(At("File.bin")), nullptr);
}

class WriteStreamFileTest : public PosixHostTest {
protected:
  void SetUp() override {
    // Steps of 7 alone would repeat every 256 bytes; I / 251 shifts the pattern so that blocks
    // copied from the wrong place differ. Bytes 65536 apart, for example, differ by 5 or 6, since
    // 65536 = 261 * 251 + 25 and 261 is 5 modulo 256.
    for (int I = 0; I < 200000; ++I)
      Data.push_back(static_cast<char>(I * 7 + I / 251));
    Stream.Write(Data.data(), static_cast<std::int64_t>(Data.size()));
  }

  // From + Count must not go past the end of Data; nothing here checks it.
  std::vector<std::uint8_t> Part(std::size_t From, std::size_t Count) const {
    return std::vector<std::uint8_t>(Data.begin() + From, Data.begin() + From + Count);
  }

  std::string Data;
  TMemoryStream Stream;
};

TEST_F(WriteStreamFileTest, CopiesCountBytesFromThePosition) {
  struct TCase {
    std::int64_t Position;
    std::int64_t Count;
  };
  // Each Position + Count stays within the 200000 bytes. The list includes an empty copy, the very
  // last byte, and lengths at and around multiples of 65536: 65535 + 65537 ends exactly at 131072.
  const std::vector<TCase> Cases = {
      {0, 200000}, {3, 5}, {0, 0}, {65535, 65537}, {100, 131072}, {199999, 1},
  };
  WritePlaceholder(Temp / "Ftemp.txt", 300000); // longer than any: must be cut
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Position) + "+" + std::to_string(Case.Count));
    Stream.SetPosition(Case.Position);
    Host.WriteStreamFile(At("FTEMP.txt"), Stream, Case.Count);
    EXPECT_EQ(ReadBytes(Temp / "Ftemp.txt"),
              Part(static_cast<std::size_t>(Case.Position), static_cast<std::size_t>(Case.Count)));
    // The stream must stand right behind the copied bytes, neither back at the start nor further
    // on through reading ahead.
    EXPECT_EQ(Stream.Position(), Case.Position + Case.Count);
  }
  EXPECT_FALSE(fs::exists(Temp / "FTEMP.txt"));
}

TEST_F(WriteStreamFileTest, ThrowsTheProgramsTexts) {
  TTestPrefix Prefix;
  fs::create_directories(Temp / "Folder");
  // Each named where it is on this machine.
  const std::pair<std::string, std::string> CannotCreate[] = {
      {At("Missing\\Ftemp.txt"), At("Missing/Ftemp.txt")},
      {"C:\\Hry\\Missing\\Ftemp.txt", (Prefix.DriveC() / "Hry/Missing/Ftemp.txt").string()},
      {"Q:\\Ftemp.txt", "Q:\\Ftemp.txt"},
      {At("Folder"), At("Folder")},
      {"", ""},
  };
  for (const auto& [Path, Shown] : CannotCreate) {
    SCOPED_TRACE(Path);
    // Leaves enough bytes for the copy in every round, so the only thing that can go wrong is
    // creating the file.
    Stream.SetPosition(0);
    try {
      Host.WriteStreamFile(Path, Stream, 10);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& Error) {
      EXPECT_EQ(Error.Message(), "Cannot create file " + Shown);
    }
  }
  EXPECT_FALSE(fs::exists(Temp / "Missing"));

  // Only 10 bytes remain from here, and 11 are asked for. The missing byte must raise an error and
  // not pass as a shorter file.
  Stream.SetPosition(199990);
  try {
    Host.WriteStreamFile(At("Short.txt"), Stream, 11);
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& Error) {
    EXPECT_EQ(Error.Message(), "Stream write error");
  }
}

TEST_F(WriteStreamFileTest, FileHeldByAnotherWriterCannotBeCreated) {
  WritePlaceholder(Temp / "Ftemp.txt", 20, 9);
  const auto Before = ReadBytes(Temp / "Ftemp.txt");
  // A flock belongs to the opening of the file, not to the process. A lock taken through this
  // descriptor therefore stands in the host's way just as another program's would.
  const int Other = open(At("Ftemp.txt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(Other, 0);
  if (flock(Other, LOCK_EX | LOCK_NB) != 0) {
    close(Other);
    // A trait of the file system, not a missing program: a skip under CI too.
    GTEST_SKIP() << "the temporary folder has no locks";
  }
  EXPECT_THROW(Host.WriteStreamFile(At("Ftemp.txt"), Stream, 5), EFCreateError);
  // The refusal has to come before the file is cut to nothing, or its 20 bytes would be gone.
  EXPECT_EQ(ReadBytes(Temp / "Ftemp.txt"), Before);
  // Closing the descriptor gives up the lock, after which the same call must go through.
  close(Other);
  Stream.SetPosition(0);
  Host.WriteStreamFile(At("Ftemp.txt"), Stream, 5);
  EXPECT_EQ(ReadBytes(Temp / "Ftemp.txt"), Part(0, 5));
}

TEST_F(WriteStreamFileTest, AFifoWithoutAReaderCannotBeCreatedAndHoldsNothingUp) {
  ASSERT_EQ(mkfifo(At("Ftemp.txt").c_str(), 0600), 0);
  // Opening a FIFO only for writing normally waits until a reader comes. Run in a child with a
  // limit, such a wait would show as a failure and not hold up the whole run; a write that
  // succeeds is turned into a throw for the same reason.
  const TChildEnd End = RunInChild(
      [&] {
        try {
          Host.WriteStreamFile(At("Ftemp.txt"), Stream, 10);
        } catch (const EFCreateError&) {
          return;
        }
        throw std::runtime_error("written");
      },
      10);
  EXPECT_EQ(End, TChildEnd::Finished);
  EXPECT_TRUE(fs::is_fifo(Temp / "Ftemp.txt"));
}

class ByteFileTest : public PosixHostTest {
protected:
  // A letter's place in the file is its offset, counted from 0: 'A' is at 0 and 'G' at 6.
  void SetUp() override { WriteBytes(Temp / "Qm2.dem", Bytes("ABCDEFGH")); }
};

TEST_F(ByteFileTest, OpenExistingReadsAndWritesInPlace) {
  HostByteFile File;
  Host.OpenExisting(File, At("QM2.DEM"));
  ASSERT_TRUE(File.IsOpen());
  EXPECT_EQ(Host.FileLength(File), 8);
  char Byte = 0;
  EXPECT_EQ(Host.ReadBytes(File, &Byte, 1), 1);
  EXPECT_EQ(Byte, 'A');
  Host.Seek(File, 6);
  char Two[2] = {};
  EXPECT_EQ(Host.ReadBytes(File, Two, 2), 2);
  EXPECT_EQ(std::string(Two, 2), "GH");
  EXPECT_EQ(Host.ReadBytes(File, &Byte, 1), 0); // end of file
  // Writing at 2 replaces C and D without moving the rest; writing at 8, the end, makes the file
  // two bytes longer.
  Host.Seek(File, 2);
  EXPECT_EQ(Host.WriteBytes(File, "xy", 2), 2);
  Host.Seek(File, 8);
  EXPECT_EQ(Host.WriteBytes(File, "IJ", 2), 2);
  EXPECT_EQ(Host.FileLength(File), 10);
  Host.CloseFile(File);
  EXPECT_FALSE(File.IsOpen());
  EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Bytes("ABxyEFGHIJ"));
}

TEST_F(ByteFileTest, CreateOrTruncateStartsEmpty) {
  HostByteFile File;
  Host.CreateOrTruncate(File, At("qm2.dem"));
  ASSERT_TRUE(File.IsOpen());
  EXPECT_EQ(Host.FileLength(File), 0);
  EXPECT_EQ(Host.WriteBytes(File, "new", 3), 3);
  // The file just created can be read back through the same handle, so it is opened for reading as
  // well as writing.
  Host.Seek(File, 0);
  char Back[3] = {};
  EXPECT_EQ(Host.ReadBytes(File, Back, 3), 3);
  EXPECT_EQ(std::string(Back, 3), "new");
  Host.CloseFile(File);
  EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Bytes("new"));

  Host.CreateOrTruncate(File, At("Fresh.bin"));
  EXPECT_TRUE(File.IsOpen());
  Host.CloseFile(File);
  EXPECT_TRUE(fs::is_regular_file(Temp / "Fresh.bin"));
}

TEST_F(ByteFileTest, CreateNewMakesANewFileWhateverHadTheName) {
  WriteBytes(Temp / "Outside", Bytes("the player's"));
  WriteBytes(Temp / "Scrap.new", Bytes("left by a run that was stopped"));
  fs::create_symlink("Outside", Temp / "Link.new");
  fs::create_symlink("Gone", Temp / "Dangling.new");
  // The name is in turn free, a plain file, a link to a file and a link to nothing. Writing
  // through the links would change Outside or bring Gone into being, so the link itself has to be
  // replaced by a new file.
  for (const char* Name : {"Fresh.new", "Scrap.new", "Link.new", "Dangling.new"}) {
    SCOPED_TRACE(Name);
    HostByteFile File;
    Host.CreateNew(File, At(Name));
    ASSERT_TRUE(File.IsOpen());
    EXPECT_EQ(Host.FileLength(File), 0);
    EXPECT_EQ(Host.WriteBytes(File, "new", 3), 3);
    Host.CloseFile(File);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Temp / Name)));
    EXPECT_EQ(ReadBytes(Temp / Name), Bytes("new"));
  }
  EXPECT_EQ(ReadBytes(Temp / "Outside"), Bytes("the player's"));
  EXPECT_FALSE(fs::exists(Temp / "Gone"));

  // A folder is not a scrap.
  fs::create_directories(Temp / "Folder.new" / "Inner");
  HostByteFile File;
  Host.CreateNew(File, At("Folder.new"));
  EXPECT_FALSE(File.IsOpen());
  EXPECT_TRUE(fs::is_directory(Temp / "Folder.new" / "Inner"));
}

TEST_F(ByteFileTest, FlushFileTellsWhetherTheBytesAreOnTheDisk) {
  HostByteFile File;
  Host.OpenExisting(File, At("Qm2.dem"));
  EXPECT_TRUE(Host.FlushFile(File));
  Host.CloseFile(File);
  EXPECT_FALSE(Host.FlushFile(File));
  // A FIFO has nothing to make durable, and says so.
  ASSERT_EQ(mkfifo(At("Pipe").c_str(), 0600), 0);
  // Nobody else has the FIFO open, so this also shows that OpenExisting does not wait for another
  // party.
  Host.OpenExisting(File, At("Pipe"));
  ASSERT_TRUE(File.IsOpen());
  EXPECT_FALSE(Host.FlushFile(File));
  Host.CloseFile(File);
}

TEST_F(ByteFileTest, FailedOpenLeavesTheFileClosed) {
  fs::create_directories(Temp / "Folder");
  WriteBytes(Temp / "ReadOnly.dem", Bytes("RO"));
  const auto ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(Temp / "ReadOnly.dem", ReadOnly);
  // Everyone may look in, so only the file's own rights stop the opening.
  fs::permissions(Temp.Path(), ReadOnly | fs::perms::owner_all | fs::perms::others_exec,
                  fs::perm_options::add);
  struct TCase {
    std::string Path;
    bool Create;
  };
  const std::vector<TCase> Cases = {
      {At("Missing.dem"), false}, {At("ReadOnly.dem"), false},
      {At("Folder"), false},      {"", false},
      {"Q:\\Qm2.dem", false},     {At("Missing\\New.dem"), true},
      {At("Folder"), true},       {At("ReadOnly.dem"), true},
  };
  {
    // File permissions do not stop root, who could open ReadOnly.dem for writing. Without dropped
    // rights its cases would prove nothing.
    TUnprivileged AsNobody;
    if (!AsNobody.Ready())
      // Rights, not a missing program: a skip under CI too.
      GTEST_SKIP() << "cannot drop root rights";
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.Path + (Case.Create ? " (create)" : ""));
      HostByteFile File;
      if (Case.Create)
        Host.CreateOrTruncate(File, Case.Path);
      else
        Host.OpenExisting(File, Case.Path);
      EXPECT_FALSE(File.IsOpen());
    }
  }
  // OpenExisting must not make the file it fails to find, and the refused CreateOrTruncate must
  // not have emptied ReadOnly.dem.
  EXPECT_FALSE(fs::exists(Temp / "Missing.dem"));
  EXPECT_EQ(ReadBytes(Temp / "ReadOnly.dem"), Bytes("RO"));
}

TEST_F(ByteFileTest, ClosedFileDoesNothing) {
  HostByteFile File;
  Host.OpenExisting(File, At("Qm2.dem"));
  ASSERT_TRUE(File.IsOpen());
  Host.CloseFile(File);
  // The second round starts after CloseFile has been called on a file already closed, showing that
  // this changes nothing.
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    char Byte = 'z';
    // -1 keeps a closed file apart from an open one that is empty, whose length is 0. Reads and
    // writes report 0 bytes and leave the buffer alone.
    EXPECT_EQ(Host.FileLength(File), -1);
    Host.Seek(File, 3);
    EXPECT_EQ(Host.ReadBytes(File, &Byte, 1), 0);
    EXPECT_EQ(Host.WriteBytes(File, &Byte, 1), 0);
    EXPECT_EQ(Byte, 'z');
    Host.CloseFile(File);
    EXPECT_FALSE(File.IsOpen());
  }
  EXPECT_EQ(ReadBytes(Temp / "Qm2.dem"), Bytes("ABCDEFGH"));
}

TEST_F(ByteFileTest, OpeningAgainClosesTheFirstFile) {
  HostByteFile File;
  Host.OpenExisting(File, At("Qm2.dem"));
  // The number is kept because File is about to be used again. The second opening fails, and even
  // so the first file must be closed and not left in File.
  const auto First = File.Handle;
  Host.OpenExisting(File, At("Missing"));
  EXPECT_FALSE(File.IsOpen());
  // The first descriptor was given back, not leaked.
  const int Flags = fcntl(static_cast<int>(First), F_GETFD);
  // Copied at once, since the checks that follow may make calls of their own that change errno.
  const int Error = errno;
  EXPECT_EQ(Flags, -1);
  EXPECT_EQ(Error, EBADF);
}

} // namespace
