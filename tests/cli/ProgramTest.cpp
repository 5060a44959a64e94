// The program's command line through the real binary on real folders.
// Q2_PROGRAM, when set, names another binary to test the same way (the one
// a package installs).

#include "app/QtWindowEntry.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

std::string ReadText(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

std::string Quoted(const std::string& Text) {
  std::string Result = "'";
  for (char C : Text)
    Result += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Result + "'";
}

// A shared library of the system's, which holds no window: the maths library.
fs::path SystemLibrary() {
  Dl_info Info{};
  if (!dladdr(dlsym(RTLD_DEFAULT, "cos"), &Info) || !Info.dli_fname)
    throw std::runtime_error("no maths library in this process");
  return Info.dli_fname;
}

bool Holds(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// The program copied into a folder of the test's own (its temporary file
// goes beside it), its window's library where it looks for it, with the log
// under a state folder of its own.
class ProgramTest : public ::testing::Test {
protected:
  ProgramTest() {
    const char* Given = std::getenv("Q2_PROGRAM");
    const fs::path From = Given && *Given ? Given : Q2_BUILT_PROGRAM;
    fs::create_directories(Program.parent_path());
    fs::copy_file(From, Program);
    fs::create_directory_symlink(fs::absolute(From).parent_path() / "../lib", Work / "lib");
    setenv("XDG_STATE_HOME", State.Path().c_str(), 1);
  }
  ~ProgramTest() override {
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", FSavedHome.c_str(), 1);
  }

  // Out: where the standard output goes, read back as Out when it is a file of the test's.
  TRun Run(const std::vector<std::string>& Arguments, const fs::path& Out = {}) {
    const fs::path OutFile = Out.empty() ? Work / "out" : Out;
    // A run that hangs ends all the same, with timeout's 124.
    std::string Command = "timeout 120 " + Quoted(Program.string());
    for (const std::string& Argument : Arguments)
      Command += " " + Quoted(Argument);
    Command += " >" + Quoted(OutFile.string()) + " 2>" + Quoted((Work / "err").string());
    TRun Result;
    const int Status = std::system(Command.c_str());
    Result.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Out = Out.empty() ? ReadText(OutFile) : "";
    Result.Err = ReadText(Work / "err");
    return Result;
  }
  std::string Log() const { return ReadText(State / "Quelmar2cz/install.log"); }

  GamePrefix Prefix;
  TempFolder Work;
  TempFolder State;
  fs::path Program = Work / "bin/Quelmar2cz";
  std::string FSavedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
};

std::vector<std::uint8_t> Asset(const char* Name) {
  return ReadBytes(fs::path(Q2_SOURCE_DIR) / "assets" / Name);
}

// Lines of --status: each file's size in the order the program lists them.
std::string SizesBlock(const std::array<std::size_t, 5>& Sizes) {
  std::string Text;
  for (std::size_t K = 0; K < Sizes.size(); ++K) {
    char Line[64];
    std::snprintf(Line, sizeof Line, "  %-10s %10zu\n", GamePrefix::Names[K], Sizes[K]);
    Text += Line;
  }
  return Text;
}

TEST_F(ProgramTest, StatusTellsWhatTheFoldersHold) {
  struct TCase {
    const char* What;
    const char* Registry; // "": the game's key; nullptr: none
    bool English, Czech, Backup;
    int Code;
    std::vector<std::string> Shown;
  };
  // The registry's path, and where it is on this machine.
  const std::string Game = "Game folder: C:\\Hry\\Quelmar 2 = " + Prefix.Shown();
  const TCase Cases[] = {
      {"the English set",
       "",
       true,
       false,
       false,
       0,
       {Game + " (from the registry)\n",
        "Game files: " + Prefix.Shown("\\data\\game\\") + "\n" +
            SizesBlock(GamePrefix::EnglishSizes),
        "Backup: " + Prefix.Shown("\\data\\game\\Orig_en\\") + "\n", "Status: Inst:EN Back:No",
        "Install offered, Restore not offered"}},
      {"the Czech set with its backup",
       "",
       false,
       true,
       true,
       0,
       {SizesBlock(GamePrefix::CzechSizes), SizesBlock(GamePrefix::EnglishSizes),
        "Status: Inst:CS Back:OK", "Install not offered, Restore offered"}},
      {"no key", nullptr, true, false, false, 3, {"Game folder: not found (none in the registry)"}},
      {"a key without its game folder",
       "",
       false,
       false,
       false,
       3,
       {Game + " (from the registry)\n  it holds no game data folder (" +
        Prefix.Shown("\\data\\game\\") + " is missing)\n"}},
      {"a Path value of the wrong type",
       "wine-registry/dword-type.reg",
       true,
       false,
       false,
       3,
       {"Game folder: not found (the registry's value is of the wrong type)\n"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Prefix.Game());
    fs::remove(Prefix.Root() / "system.reg");
    if (Case.Registry && !*Case.Registry)
      Prefix.RegisterGame();
    else if (Case.Registry)
      Prefix.CopySystemReg(Fixture(Case.Registry));
    if (Case.English)
      Prefix.PutFiles(Prefix.Data(), GamePrefix::EnglishSizes);
    if (Case.Czech)
      Prefix.PutFiles(Prefix.Data(), GamePrefix::CzechSizes);
    if (Case.Backup)
      Prefix.PutFiles(Prefix.Backup(), GamePrefix::EnglishSizes);
    const TRun Result = Run({"--status"});
    EXPECT_EQ(Result.Code, Case.Code) << Result.Err;
    EXPECT_TRUE(Holds(Result.Out, "Wine prefix: " + Prefix.Root().string() + " (WINEPREFIX)"))
        << Result.Out;
    for (const std::string& Part : Case.Shown)
      EXPECT_TRUE(Holds(Result.Out, Part)) << Part << "\nin:\n" << Result.Out;
  }
}

TEST_F(ProgramTest, InstallThenRestoreGivesTheEnglishFilesBack) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  std::vector<std::vector<std::uint8_t>> English;
  for (const char* Name : GamePrefix::Names)
    English.push_back(ReadBytes(Prefix.Data() / Name));

  const TRun Install = Run({"--install"});
  EXPECT_EQ(Install.Code, 0) << Install.Err;
  EXPECT_EQ(Install.Out, "CS instalována\nInst:CS\nBack:OK\n");
  for (std::size_t K = 0; K < English.size(); ++K) {
    EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), Asset(GamePrefix::Names[K]));
    EXPECT_EQ(ReadBytes(Prefix.Backup() / GamePrefix::Names[K]), English[K]);
  }
  EXPECT_FALSE(fs::exists(Program.parent_path() / "Ftemp.txt"));

  const TRun Restore = Run({"--restore"});
  EXPECT_EQ(Restore.Code, 0) << Restore.Err;
  EXPECT_TRUE(Holds(Restore.Out, "Inst:EN")) << Restore.Out;
  for (std::size_t K = 0; K < English.size(); ++K) {
    EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), English[K]);
    EXPECT_FALSE(fs::exists(Prefix.Backup() / GamePrefix::Names[K]));
  }
}

// One file in the backup folder as large as the whole English set passes
// the check by the total, so Restore is on offer; it finds the rest
// missing before it moves anything, and the exit status says it refused.
TEST_F(ProgramTest, RestoreFromABackupThatIsNoCopyIsRefusedAndChangesNothing) {
  Prefix.RegisterGame();
  Prefix.PutFiles(Prefix.Data(), GamePrefix::CzechSizes);
  std::size_t Total = 0;
  for (const std::size_t Size : GamePrefix::EnglishSizes)
    Total += Size;
  fs::create_directories(Prefix.Backup());
  WritePlaceholder(Prefix.Backup() / "Qm2.dei", Total, 4);
  std::vector<std::vector<std::uint8_t>> Before;
  for (const char* Name : GamePrefix::Names)
    Before.push_back(ReadBytes(Prefix.Data() / Name));
  const TRun Result = Run({"--restore"});
  EXPECT_EQ(Result.Code, 4) << Result.Err;
  EXPECT_TRUE(Holds(Result.Err, "Restore was refused (a backup file is missing): ")) << Result.Err;
  EXPECT_TRUE(Holds(Result.Err, Prefix.Shown("\\data\\game\\Orig_en\\Qm2.dem"))) << Result.Err;
  EXPECT_TRUE(Holds(Result.Err, "; nothing was changed.\n")) << Result.Err;
  EXPECT_TRUE(Holds(Log(), "action: --restore\n")) << Log();
  EXPECT_TRUE(Holds(Log(), "restore refused (a backup file is missing): ")) << Log();
  EXPECT_TRUE(Holds(Log(), "exit status 4\n")) << Log();
  for (std::size_t K = 0; K < Before.size(); ++K)
    EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), Before[K]);
  EXPECT_EQ(fs::file_size(Prefix.Backup() / "Qm2.dei"), Total);
}

TEST_F(ProgramTest, InstallWithoutAccentsWritesNoAccentedLetter) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const TRun Install = Run({"--install", "--no-accents"});
  EXPECT_EQ(Install.Code, 0) << Install.Err;
  // Windows-1250: á č ď é ě í ň ó ř š ť ú ů ý ž and their capitals.
  const std::string Accented = "\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E"
                               "\xC1\xC8\xCF\xC9\xCC\xCD\xD2\xD3\xD8\x8A\x8D\xDA\xD9\xDD\x8E";
  for (const char* Name : GamePrefix::Names) {
    const std::vector<std::uint8_t> Written = ReadBytes(Prefix.Data() / Name);
    EXPECT_EQ(Written.size(), Asset(Name).size()) << Name;
    for (std::uint8_t Byte : Written)
      ASSERT_EQ(Accented.find(static_cast<char>(Byte)), std::string::npos) << Name;
  }
}

TEST_F(ProgramTest, InstallIsRefusedWhereTheWindowRefusesIt) {
  struct TCase {
    const char* What;
    std::array<std::size_t, 5> Game;
    bool Twin; // QM2.DEI beside Qm2.dei
    int Code;
    std::string Said;
  };
  const TCase Cases[] = {
      {"the Czech set: Install is greyed out", GamePrefix::CzechSizes, false, 4,
       "Install is not offered for these files (Inst:CS Back:No); nothing was changed."},
      {"an English set with a second spelling of a name", GamePrefix::EnglishSizes, true, 4,
       "Install was refused (two names differing only in case): " +
           Prefix.Shown("\\data\\game\\Qm2.dei") + "; nothing was changed.\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Prefix.Game());
    Prefix.RegisterGame();
    Prefix.PutFiles(Prefix.Data(), Case.Game);
    if (Case.Twin)
      WritePlaceholder(Prefix.Data() / "QM2.DEI", 10);
    std::vector<std::vector<std::uint8_t>> Before;
    for (const char* Name : GamePrefix::Names)
      Before.push_back(ReadBytes(Prefix.Data() / Name));
    const TRun Result = Run({"--install"});
    EXPECT_EQ(Result.Code, Case.Code);
    EXPECT_TRUE(Holds(Result.Err, Case.Said)) << Result.Err;
    for (std::size_t K = 0; K < Before.size(); ++K)
      EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), Before[K]);
  }
}

// Where the check already knows that Install would refuse, --status says
// so and why, and --install refuses at once with the same rule and file.
TEST_F(ProgramTest, StatusSaysWhyAnOfferedInstallWouldBeRefused) {
  struct TCase {
    const char* What;
    std::function<void(GamePrefix&)> Make;
    const char* Rule;
    const char* File; // under the game data folder
  };
  const TCase Cases[] = {
      {"a second spelling of a name",
       [](GamePrefix& P) { WritePlaceholder(P.Data() / "QM2.DEI", 10); },
       "two names differing only in case", "Qm2.dei"},
      {"a file named like the backup folder",
       [](GamePrefix& P) { WriteText(P.Backup(), "not a folder"); },
       "not a folder where the backup folder goes", "Orig_en"},
      {"the English total in files of other sizes",
       [](GamePrefix& P) {
         WritePlaceholder(P.Data() / "Qm2.dei", GamePrefix::EnglishSizes[0] + 7);
         WritePlaceholder(P.Data() / "Qm2.dem", GamePrefix::EnglishSizes[1] - 7);
       },
       "not the English size", "Qm2.dei"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Prefix.Game());
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    Case.Make(Prefix);
    const std::string Line = std::string("Install would be refused (") + Case.Rule +
                             "): " + Prefix.Shown("\\data\\game\\" + std::string(Case.File));
    const TRun Status = Run({"--status"});
    EXPECT_EQ(Status.Code, 0);
    EXPECT_TRUE(Holds(Status.Out, "Install offered, Restore not offered\n" + Line)) << Status.Out;
    const TRun Install = Run({"--install"});
    EXPECT_EQ(Install.Code, 4) << Install.Err;
    EXPECT_TRUE(Holds(Install.Err, std::string("Install was refused (") + Case.Rule + ")"))
        << Install.Err;
    EXPECT_FALSE(fs::exists(Prefix.Backup() / "Qm2.dem"));
    EXPECT_EQ(fs::file_size(Prefix.Data() / "Qm2.msg"), GamePrefix::EnglishSizes[3]);
  }
}

// A short file left in the backup folder by an older tool, beside the whole
// English set in place: set aside under its own name and logged, never
// deleted, and the install goes on.
TEST_F(ProgramTest, AStaleBackupFileIsSetAsideAndTheInstallGoesOn) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  fs::create_directories(Prefix.Backup());
  WriteText(Prefix.Backup() / "Qm2.min", "");
  const TRun Result = Run({"--install"});
  EXPECT_EQ(Result.Code, 0) << Result.Err;
  EXPECT_TRUE(Holds(Result.Out, "CS instalována")) << Result.Out;
  EXPECT_TRUE(fs::exists(Prefix.Backup() / "Qm2.min.odlozeny"));
  EXPECT_EQ(fs::file_size(Prefix.Backup() / "Qm2.min"), GamePrefix::EnglishSizes[2]);
  EXPECT_TRUE(Holds(Log(), "install done: installed; set aside as " +
                               Prefix.Shown("\\data\\game\\Orig_en\\Qm2.min.odlozeny")))
      << Log();
  // Afterwards the set-aside file is no obstacle, either way.
  EXPECT_EQ(Run({"--restore"}).Code, 0);
  EXPECT_TRUE(fs::exists(Prefix.Backup() / "Qm2.min.odlozeny"));
  EXPECT_EQ(Run({"--install"}).Code, 0);
}

// The five files of the game folder and of its backup, in that order.
std::vector<std::vector<std::uint8_t>> BothFolders(const GamePrefix& Prefix) {
  std::vector<std::vector<std::uint8_t>> Files;
  for (const fs::path& Folder : {Prefix.Data(), Prefix.Backup()})
    for (const char* Name : GamePrefix::Names)
      Files.push_back(fs::exists(Folder / Name) ? ReadBytes(Folder / Name)
                                                : std::vector<std::uint8_t>{});
  return Files;
}

// Another process holding the game folder as a running copy of the program
// does: the action refuses at once, and works once that process is killed.
TEST_F(ProgramTest, AnotherCopyOnTheGameFolderIsWaitedFor) {
  struct TCase {
    const char* Action;
    bool Installed;
  };
  for (const TCase& Case : {TCase{"--install", false}, TCase{"--restore", true}}) {
    SCOPED_TRACE(Case.Action);
    fs::remove_all(Prefix.Game());
    Prefix.RegisterGame();
    if (Case.Installed) {
      Prefix.PutInstalled();
    } else {
      Prefix.PutEnglish();
    }
    const auto Before = BothFolders(Prefix);
    TOtherCopy Other(Prefix.Data().string());
    ASSERT_TRUE(Other.Holding());
    const TRun Refused = Run({Case.Action});
    EXPECT_EQ(Refused.Code, 6) << Refused.Err;
    EXPECT_EQ(
        Refused.Err.rfind(
            "Error: S touto hrou právě pracuje jiná kopie instalátoru. Počkejte, až skončí.\n", 0),
        0u)
        << Refused.Err;
    EXPECT_TRUE(Holds(Refused.Err, "was refused (another copy is working)")) << Refused.Err;
    EXPECT_EQ(BothFolders(Prefix), Before);
    EXPECT_TRUE(Holds(Log(), "refused: another copy of the program is working on "
                             "C:\\Hry\\Quelmar 2\\data\\game\\"))
        << Log();

    Other.Kill();
    const TRun Done = Run({Case.Action});
    EXPECT_EQ(Done.Code, 0) << Done.Err;
    EXPECT_NE(BothFolders(Prefix), Before);
  }
}

// Three installs started at once on one English game: one installs, the
// others find it at work or done, and every English file is in the backup.
TEST_F(ProgramTest, InstallsStartedTogetherLeaveOneWholeInstall) {
  for (int Round = 0; Round < 8; ++Round) {
    SCOPED_TRACE(Round);
    fs::remove_all(Prefix.Game());
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    std::vector<std::uint8_t> English[5];
    for (std::size_t K = 0; K < 5; ++K)
      English[K] = ReadBytes(Prefix.Data() / GamePrefix::Names[K]);
    std::vector<pid_t> Runs;
    for (int K = 0; K < 3; ++K) {
      const pid_t Child = fork();
      ASSERT_GE(Child, 0);
      if (Child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
          _exit(127);
        execl(Program.c_str(), Program.c_str(), "--install", nullptr);
        _exit(127);
      }
      Runs.push_back(Child);
    }
    std::multiset<int> Codes;
    for (const pid_t Child : Runs) {
      int Status = 0;
      waitpid(Child, &Status, 0);
      Codes.insert(WIFEXITED(Status) ? WEXITSTATUS(Status) : -1);
    }
    // One that saw the English files at its start and goes on once another
    // has installed finds the backup whole and puts the same files in place.
    EXPECT_GE(Codes.count(0), 1u);
    EXPECT_EQ(Codes.count(0) + Codes.count(4) + Codes.count(6), 3u);
    for (std::size_t K = 0; K < 5; ++K) {
      EXPECT_EQ(ReadBytes(Prefix.Data() / GamePrefix::Names[K]), Asset(GamePrefix::Names[K]));
      EXPECT_EQ(ReadBytes(Prefix.Backup() / GamePrefix::Names[K]), English[K]);
    }
  }
}

TEST_F(ProgramTest, WrongCommandLinesGetTheUsage) {
  const std::vector<std::vector<std::string>> Cases = {
      {"--status", "--bogus"},
      {"-reverse", "--install"},
      {"--status", "--restore"},
      {"--install", "--prefix"},
      {"--status", "--game-dir"},
      {"--status", "--no-accents"},
      {"--game-dir", "--status", "x"},
      // Without an action too: an option of the program's kind that it does not know.
      {"--frobnicate"},
      {"--Status"},
      {"--status=1"},
      {"-reverse", "--bogus"},
      {"--game-dir", "/a", "--game-dir", "/b"},
      {"--status", "--status"},
  };
  for (const auto& Arguments : Cases) {
    std::string Shown;
    for (const std::string& Argument : Arguments)
      Shown += Argument + " ";
    SCOPED_TRACE(Shown);
    const TRun Result = Run(Arguments);
    EXPECT_EQ(Result.Code, 2);
    EXPECT_EQ(Result.Err.rfind("Quelmar2cz: ", 0), 0u) << Result.Err;
    EXPECT_TRUE(Holds(Result.Err, "\nUsage: Quelmar2cz")) << Result.Err;
    EXPECT_EQ(Result.Out, "");
  }
}

// The help and the version answer wherever they stand, the first of the
// two given, whatever else is wrong on the line.
TEST_F(ProgramTest, TheHelpAndTheVersionWinWhereverTheyStand) {
  const std::string Version = std::string("Quelmar2cz ") + Q2_VERSION + "\n";
  const std::pair<std::vector<std::string>, bool> Cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"-?"}, true},
      {{"--status", "--bogus", "--help"}, true},
      {{"--game-dir", "-h"}, true},
      {{"--help", "--version"}, true},
      {{"--version"}, false},
      {{"-V"}, false},
      {{"--version", "--help"}, false},
      {{"--install", "--restore", "-V"}, false},
  };
  for (const auto& [Arguments, Help] : Cases) {
    SCOPED_TRACE(Arguments.front());
    const TRun Result = Run(Arguments);
    EXPECT_EQ(Result.Code, 0);
    EXPECT_EQ(Result.Err, "");
    if (Help) {
      const std::string First = Result.Out.substr(0, Result.Out.find('\n'));
      EXPECT_TRUE(Holds(First, "Czech localisation")) << First;
      EXPECT_TRUE(Holds(Result.Out, "\nUsage: Quelmar2cz")) << Result.Out;
      EXPECT_TRUE(Holds(Result.Out, "  7  no display")) << Result.Out;
    } else {
      EXPECT_EQ(Result.Out, Version);
    }
  }
}

// Output that does not reach its file fails the run, and says so.
TEST_F(ProgramTest, AnOutputThatCannotBeWrittenFailsTheRun) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  for (const std::vector<std::string>& Arguments :
       {std::vector<std::string>{"--status"}, {"--help"}, {"--version"}}) {
    SCOPED_TRACE(Arguments.front());
    const TRun Result = Run(Arguments, "/dev/full");
    EXPECT_EQ(Result.Code, 1);
    EXPECT_EQ(Result.Err, "Quelmar2cz: cannot write the output: No space left on device\n");
  }
  EXPECT_TRUE(Holds(Log(), "exit status 1")) << Log();
}

TEST_F(ProgramTest, GameDirAndPrefixReplaceTheRegistryAndTheEnvironment) {
  // Upper-case names on disk, found as Windows would find them.
  TempFolder Other;
  const fs::path Data = Other / "Quelmar" / "DATA" / "GAME";
  fs::create_directories(Data);
  for (std::size_t K = 0; K < GamePrefix::Names.size(); ++K) {
    std::string Upper = GamePrefix::Names[K];
    for (char& C : Upper)
      C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    WritePlaceholder(Data / Upper, GamePrefix::EnglishSizes[K]);
  }
  const TRun Status = Run({"--status", "--game-dir", (Other / "Quelmar").string()});
  EXPECT_EQ(Status.Code, 0) << Status.Err;
  EXPECT_TRUE(Holds(Status.Out,
                    "Game folder: " + (Other / "Quelmar").string() + " (given with --game-dir)\n"))
      << Status.Out;
  // As the disk spells it, with slashes.
  EXPECT_TRUE(Holds(Status.Out, "Game files: " + Data.string() + "/\n")) << Status.Out;
  EXPECT_TRUE(Holds(Status.Out, SizesBlock(GamePrefix::EnglishSizes))) << Status.Out;
  const TRun Install = Run({"--install", "--game-dir=" + (Other / "Quelmar").string()});
  EXPECT_EQ(Install.Code, 0) << Install.Err;
  // The English file moved away, the Czech one made under the program's spelling.
  EXPECT_EQ(ReadBytes(Data / "Qm2.dei"), Asset("Qm2.dei"));
  EXPECT_FALSE(fs::exists(Data / "QM2.DEI"));
  EXPECT_EQ(fs::file_size(Data / "Orig_en" / "Qm2.dei"), GamePrefix::EnglishSizes[0]);

  // The game registered in a prefix that WINEPREFIX does not name.
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const std::string Registered = Prefix.Root().string();
  setenv("WINEPREFIX", Other.Path().c_str(), 1);
  const TRun Found = Run({"--status", "--prefix", Registered});
  EXPECT_EQ(Found.Code, 0) << Found.Err;
  EXPECT_TRUE(Holds(Found.Out, "Status: Inst:EN Back:No")) << Found.Out;
  EXPECT_TRUE(Holds(Found.Out, "Wine prefix: " + Registered + " (given with --prefix)"))
      << Found.Out;
}

TEST_F(ProgramTest, TheLogTellsWhatEachRunFoundAndDid) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  ASSERT_EQ(Run({"--install"}).Code, 0);
  ASSERT_EQ(Run({"--install"}).Code, 4);
  Prefix.CopySystemReg(Fixture("wine-registry/dword-type.reg"));
  const TRun Box = Run({"--status"});
  EXPECT_TRUE(Holds(Box.Err, "Error: Invalid data type for 'Path'")) << Box.Err;

  const std::string Text = Log();
  const std::string Data = "C:\\Hry\\Quelmar 2\\data\\game\\";
  const std::vector<std::string> Expected = {
      std::string("== Quelmar2cz ") + Q2_VERSION + ", command line: --install\n",
      "action: --install",
      "checked " + Data +
          ": Qm2.dei 2563, Qm2.dem 82944, Qm2.min 14572, Qm2.msg 10161, game.dlg "
          "59603, total 169843: the English set",
      "start-up done: started",
      "Wine prefix: " + Prefix.Root().string() + " (WINEPREFIX)",
      "game folder: C:\\Hry\\Quelmar 2 (from the registry)",
      "wrote " + Data + "Qm2.dem.new (75790 bytes)",
      "moved " + Data + "Qm2.dem -> " + Data + "Orig_en\\Qm2.dem (82944 bytes)",
      "put " + Data + "Qm2.dem.new in place of " + Data + "Qm2.dem",
      "checked " + Data +
          "Orig_en\\: Qm2.dei 2563, Qm2.dem 82944, Qm2.min 14572, Qm2.msg 10161, "
          "game.dlg 59603, total 169843: the English set",
      "install done: installed",
      "final status: CS instalována / Inst:CS / Back:OK",
      "exit status 0\n",
      // A refused install says so, unlike a look at the status.
      std::string("== Quelmar2cz ") + Q2_VERSION + ", command line: --install\n",
      "Install is not offered for these files (Inst:CS Back:OK); nothing was changed.",
      "final status:  / Inst:CS / Back:OK",
      "exit status 4\n",
      std::string("== Quelmar2cz ") + Q2_VERSION + ", command line: --status\n",
      "action: --status",
      "error box: Invalid data type for 'Path'",
      "start-up failed (read the registry): Invalid data type for 'Path'",
      "game folder: - (the registry's value is of the wrong type)",
      "exit status 3\n",
  };
  std::size_t At = 0;
  for (const std::string& Line : Expected) {
    const std::size_t Found = Text.find(Line, At);
    ASSERT_NE(Found, std::string::npos) << "no \"" << Line << "\" after offset " << At << " in\n"
                                        << Text;
    At = Found + Line.size();
  }
}

TEST_F(ProgramTest, ALogThatCannotBeWrittenStopsNothing) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  // A file where the state folder should be: no folder can be made under it.
  WriteText(Work / "not-a-folder", "");
  setenv("XDG_STATE_HOME", (Work / "not-a-folder").c_str(), 1);
  const TRun Install = Run({"--install"});
  EXPECT_EQ(Install.Code, 0) << Install.Err;
  EXPECT_EQ(Install.Err, "");
  EXPECT_EQ(ReadBytes(Prefix.Data() / "game.dlg"), Asset("game.dlg"));

  // A pipe where the log should be, nobody reading it, holds nothing up.
  setenv("XDG_STATE_HOME", State.Path().c_str(), 1);
  fs::create_directories(State / "Quelmar2cz");
  ASSERT_EQ(mkfifo((State / "Quelmar2cz" / "install.log").c_str(), 0600), 0);
  const TRun Restore = Run({"--restore"});
  EXPECT_EQ(Restore.Code, 0) << Restore.Err;
  EXPECT_EQ(ReadBytes(Prefix.Data() / "game.dlg").size(), GamePrefix::EnglishSizes[4]);
}

TEST_F(ProgramTest, ALogPastItsBoundMakesWayForANewOne) {
  const fs::path Folder = State / "Quelmar2cz";
  fs::create_directories(Folder);
  const std::string Long(300 * 1024, '#');
  WriteText(Folder / "install.log", Long);
  WriteText(Folder / "install.log.1", "the oldest run\n");
  Run({"--status"});
  EXPECT_EQ(ReadText(Folder / "install.log.1"), Long);
  const std::string Fresh = Log();
  EXPECT_EQ(Fresh.find('#'), std::string::npos);
  EXPECT_TRUE(Holds(Fresh, "== Quelmar2cz")) << Fresh;

  // Under the bound the log grows run by run.
  Run({"--status"});
  EXPECT_EQ(Log().rfind(Fresh, 0), 0u);
  EXPECT_GT(Log().size(), Fresh.size());
  EXPECT_EQ(ReadText(Folder / "install.log.1"), Long);
}

// Every line of runs that log at the same time lands whole: each is
// appended in one write at the log's end, whatever the others write.
TEST_F(ProgramTest, RunsAtTheSameTimeKeepEveryLineOfTheLogWhole) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  constexpr int Runs = 20;
  std::vector<pid_t> Children;
  for (int K = 0; K < Runs; ++K) {
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(126);
      execl(Program.c_str(), Program.c_str(), "--status", nullptr);
      _exit(127);
    }
    Children.push_back(Child);
  }
  for (const pid_t Child : Children) {
    int Status = 0;
    waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  // What one run logs, each line once.
  const std::vector<std::string> OneRun = {
      std::string("== Quelmar2cz ") + Q2_VERSION + ", command line: --status",
      "action: --status",
      "start-up done: started",
      "checked C:\\Hry\\Quelmar 2\\data\\game\\: Qm2.dei 2563, Qm2.dem 82944, Qm2.min 14572, "
      "Qm2.msg 10161, game.dlg 59603, total 169843: the English set",
      "checked C:\\Hry\\Quelmar 2\\data\\game\\Orig_en\\: total 0: neither set",
      "Wine prefix: " + Prefix.Root().string() + " (WINEPREFIX)",
      "game folder: C:\\Hry\\Quelmar 2 (from the registry)",
      "final status:  / Inst:EN / Back:No",
      "exit status 0",
  };
  std::map<std::string, int> Seen;
  std::istringstream Lines(Log());
  const std::time_t Now = std::time(nullptr);
  for (std::string Line; std::getline(Lines, Line);) {
    // "2026-12-25 17:51:36Z " before each line, the time in UTC.
    ASSERT_GT(Line.size(), 21u) << Line;
    EXPECT_EQ(Line.substr(19, 2), "Z ") << Line;
    std::tm Stamp{};
    std::istringstream(Line.substr(0, 19)) >> std::get_time(&Stamp, "%Y-%m-%d %H:%M:%S");
    EXPECT_LE(std::abs(std::difftime(timegm(&Stamp), Now)), 120.0) << Line;
    ++Seen[Line.substr(21)];
  }
  std::map<std::string, int> Expected;
  for (const std::string& Line : OneRun)
    Expected[Line] = Runs;
  EXPECT_EQ(Seen, Expected);
}

// The log goes exactly where the README says, however the names of the
// folders around it are spelled: the program's own files are no game files.
TEST_F(ProgramTest, TheLogIsKeptInTheFolderNamedForItAsSpelled) {
  fs::create_directories(State / "quelmar2cz");
  Run({"--status"});
  EXPECT_TRUE(Holds(Log(), "== Quelmar2cz")) << Log();
  EXPECT_TRUE(fs::is_empty(State / "quelmar2cz"));

  // Folders above it that are missing are made, as spelled.
  setenv("XDG_STATE_HOME", (State / "Deeper" / "State").c_str(), 1);
  fs::create_directories(State / "deeper" / "state");
  Run({"--status"});
  EXPECT_TRUE(fs::is_regular_file(State / "Deeper" / "State" / "Quelmar2cz" / "install.log"));
  EXPECT_TRUE(fs::is_empty(State / "deeper" / "state"));
}

// Whatever has the old log's name, a log past its bound makes way for a
// new one all the same: the two stay within the bound and a run more.
TEST_F(ProgramTest, NothingInTheOldLogsPlaceLetsTheLogGrowPastItsBound) {
  const fs::path Folder = State / "Quelmar2cz";
  const std::string Long(300 * 1024, '#');
  struct TCase {
    const char* What;
    std::function<void(const fs::path&)> Make;
  };
  const TCase Cases[] = {
      {"a folder", [](const fs::path& Old) { fs::create_directories(Old / "inside"); }},
      {"a link to a folder",
       [&](const fs::path& Old) {
         fs::create_directories(Work / "elsewhere");
         fs::create_directory_symlink(Work / "elsewhere", Old);
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    WriteText(Folder / "install.log", Long);
    Case.Make(Folder / "install.log.1");
    for (int Round = 0; Round < 3; ++Round)
      Run({"--status"});
    EXPECT_LT(fs::file_size(Folder / "install.log"), 64u * 1024);
    EXPECT_EQ(Log().find('#'), std::string::npos);
    EXPECT_TRUE(Holds(Log(), "== Quelmar2cz")) << Log();
  }
  EXPECT_TRUE(fs::is_empty(Work / "elsewhere"));
}

// Without a display for the window, the program says so in one line and
// ends, rather than letting Qt abort it.
TEST_F(ProgramTest, WithoutADisplayTheWindowSaysSoAndEnds) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  struct TCase {
    const char* What;
    std::optional<std::string> Platform, Display;
    std::vector<std::string> Arguments;
  };
  const TCase Cases[] = {
      {"no platform named, no display", std::nullopt, std::nullopt, {}},
      {"-v, not the program's own", std::nullopt, std::nullopt, {"-v"}},
      {"xcb without DISPLAY", "xcb", std::nullopt, {"-reverse"}},
      {"wayland without WAYLAND_DISPLAY", "wayland", ":0", {}},
      // The display named is not there: Qt finds out itself.
      {"xcb on a display nobody serves", "xcb", ":4242", {}},
      {"a platform Qt does not have", "no-such-platform", std::nullopt, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TScopedEnv Platform("QT_QPA_PLATFORM", Case.Platform);
    TScopedEnv Display("DISPLAY", Case.Display);
    TScopedEnv Wayland("WAYLAND_DISPLAY", std::nullopt);
    TScopedEnv Session("XDG_SESSION_TYPE", std::nullopt);
    const TRun Result = Run(Case.Arguments);
    EXPECT_EQ(Result.Code, 7);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err.rfind("Quelmar2cz: cannot open the window: ", 0), 0u) << Result.Err;
    EXPECT_TRUE(Holds(Result.Err, "Quelmar2cz --help")) << Result.Err;
    EXPECT_EQ(Result.Err.find('\n'), Result.Err.size() - 1) << Result.Err;
  }
}

// The window comes from a library of its own, which a run from the command
// line never needs. A program away from it (copied on its own), or with
// something else in its place, runs the actions and opens the window all
// the same, from the copy it carries.
TEST_F(ProgramTest, AProgramAwayFromItsWindowsLibraryOpensTheWindowAllTheSame) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const fs::path Library = Work / Q2_WINDOW_DIR / "Quelmar2cz-window.so";
  fs::remove(Work / "lib");
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"no library", [] {}},
      {"a text in its place", [&] { WriteText(Library, std::string(512, 'x')); }},
      // A real library, which has no window in it.
      {"another library in its place",
       [&] {
         fs::remove(Library);
         fs::copy_file(SystemLibrary(), Library);
       }},
  };
  TScopedEnv Platform("QT_QPA_PLATFORM", "offscreen");
  TScopedEnv Quit("QUELMAR2CZ_QUIT_WHEN_IDLE", "1");
  for (const auto& [What, Lay] : Cases) {
    SCOPED_TRACE(What);
    fs::create_directories(Library.parent_path());
    Lay();
    const TRun Status = Run({"--status"});
    EXPECT_EQ(Status.Code, 0) << Status.Err;
    EXPECT_TRUE(Holds(Status.Out, "Inst:EN")) << Status.Out;
    fs::remove(State / "Quelmar2cz/install.log");
    const TRun Window = Run({});
    EXPECT_EQ(Window.Code, 0) << Window.Err;
    EXPECT_TRUE(Holds(Log(), ", the window")) << Log();
    EXPECT_TRUE(Holds(Log(), "game folder: C:\\Hry\\Quelmar 2 (from the registry)")) << Log();
  }
}

// Where neither the library nor the program's own copy of it can be
// loaded, the window says why of each, and the run ends: a library that is
// not there, or one without the window's entry.
TEST_F(ProgramTest, AWindowThatCannotBeLoadedSaysWhy) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers probe memory through a pipe of their own, which the few
  // descriptors left here do not allow: they would report what is not there.
  GTEST_SKIP() << "a sanitizer build needs descriptors of its own";
#endif
  const fs::path Library = Work / Q2_WINDOW_DIR / "Quelmar2cz-window.so";
  const std::pair<bool, const char*> Cases[] = {
      {false, "Quelmar2cz-window.so: cannot open shared object file"},
      {true, "undefined symbol: " Q2_QT_WINDOW_ENTRY},
  };
  for (const auto& [Other, Why] : Cases) {
    SCOPED_TRACE(Why);
    fs::remove_all(Work / "lib");
    if (Other) {
      fs::create_directories(Library.parent_path());
      fs::copy_file(SystemLibrary(), Library);
    }
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      if (!freopen((Work / "out").c_str(), "w", stdout) ||
          !freopen((Work / "err").c_str(), "w", stderr))
        _exit(126);
      // The loader's own descriptor for the program's C library, and one
      // more: the copy gets a file in memory and no descriptor to load it
      // through.
      closefrom(3);
      const rlimit Few{4, 4};
      setrlimit(RLIMIT_NOFILE, &Few);
      execl(Program.c_str(), Program.c_str(), nullptr);
      _exit(127);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 7) << Status;
    const std::string Err = ReadText(Work / "err");
    EXPECT_EQ(Err.rfind("Quelmar2cz: cannot open the window: ", 0), 0u) << Err;
    EXPECT_TRUE(Holds(Err, Why)) << Err;
    EXPECT_TRUE(Holds(Err, "; its own copy: ")) << Err;
    EXPECT_TRUE(Holds(Err, "Too many open files")) << Err;
  }
}

// A game folder whose path the system cannot take is named for what it is.
TEST_F(ProgramTest, AGameFolderTooLongForTheSystemIsCalledSo) {
  std::string Deep = Work.Path().string();
  while (Deep.size() <= 4096)
    Deep += "/Quelmar 2";
  const TRun Result = Run({"--status", "--game-dir", Deep});
  EXPECT_EQ(Result.Code, 3);
  EXPECT_TRUE(Holds(Result.Out, "\n  its path is too long for this system\n")) << Result.Out;
}

TEST_F(ProgramTest, ListPrefixesTellsWhichHoldTheGame) {
  // A home of its own: no launcher of this machine adds its prefixes.
  TempFolder Home;
  setenv("HOME", Home.Path().c_str(), 1);
  const TRun Without = Run({"--list-prefixes"});
  EXPECT_EQ(Without.Code, 3) << Without.Out << Without.Err;
  EXPECT_TRUE(Holds(Without.Out, Prefix.Root().string() + "\n")) << Without.Out;
  EXPECT_FALSE(Holds(Without.Out, "holds the game")) << Without.Out;

  Prefix.RegisterGame();
  const TRun With = Run({"--list-prefixes"});
  EXPECT_EQ(With.Code, 0) << With.Err;
  EXPECT_TRUE(Holds(With.Out, Prefix.Root().string() + "\n")) << With.Out;
  EXPECT_TRUE(Holds(With.Out, "holds the game")) << With.Out;
}

// Without an action the arguments are not the program's: the window opens
// as it always does, its start-up logged, and runs until closed.
TEST_F(ProgramTest, OtherArgumentsWithoutAnActionOpenTheWindow) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(Program.c_str(), Program.c_str(), "file.txt", "-reverse", "-platform", "none", nullptr);
    _exit(127);
  }
  // Until the start-up's last line is in the log, or the program has ended.
  int Status = 0;
  bool Ended = false;
  for (int Wait = 0; Wait < 600 && !Holds(Log(), "game folder:"); ++Wait) {
    if (waitpid(Child, &Status, WNOHANG) == Child) {
      Ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(Ended) << "ended with status " << Status;
  EXPECT_EQ(waitpid(Child, &Status, WNOHANG), 0) << "the window did not stay open";
  kill(Child, SIGTERM);
  waitpid(Child, &Status, 0);
  EXPECT_TRUE(Holds(Log(), "the window")) << Log();
  EXPECT_TRUE(Holds(Log(), "game folder: C:\\Hry\\Quelmar 2 (from the registry)")) << Log();
}

} // namespace
