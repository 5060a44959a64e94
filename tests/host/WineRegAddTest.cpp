// Wine itself writes a fresh prefix's registry (`wine reg add`), and the host
// reads it back: the real writer, not only files it once wrote.

#include "host/posix/PosixHost.h"
#include "host/wine/WinePath.h"
#include "host/wine/WineRegistry.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/RequiredTool.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. RunProgram walks the array to build the
// environment of the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The two values given to one key differ, so a read shows which registry view it came from. The
// accented letters must come back whole from whatever escapes Wine writes.
const std::string Wow32Path = "C:\\Hry\\Čaba Quelmar 2";
const std::string NativePath = "C:\\Hry\\Žluťoučký kůň";
const std::string NativeOnlyPath = "D:\\Ďábelské hry";
const std::string UserName = "Čtenář";

// Runs Args without a shell, so no name needs quoting; Env replaces those
// variables, DISPLAY is dropped so Wine opens no window. Output goes to Log.
int RunProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
               const fs::path& Log) {
  // Inherited entries that Env names are left out before Env is appended, so an overridden
  // variable does not stand twice: "WINEPREFIX=/x" in Env drops the inherited entry whose text up
  // to '=' is "WINEPREFIX".
  std::vector<std::string> Environment;
  for (char** Entry = environ; *Entry; ++Entry) {
    const std::string Line = *Entry;
    const std::string Name = Line.substr(0, Line.find('='));
    bool Replaced = Name == "DISPLAY" || Name == "WAYLAND_DISPLAY";
    for (const std::string& Own : Env)
      Replaced = Replaced || Own.substr(0, Own.find('=')) == Name;
    if (!Replaced)
      Environment.push_back(Line);
  }
  Environment.insert(Environment.end(), Env.begin(), Env.end());

  // posix_spawnp wants arrays of pointers closed by a null one. They point into Args and
  // Environment, so neither may change until the spawn is done.
  std::vector<char*> Argv;
  for (const std::string& Arg : Args)
    Argv.push_back(const_cast<char*>(Arg.c_str()));
  Argv.push_back(nullptr);
  std::vector<char*> Envp;
  for (std::string& Line : Environment)
    Envp.push_back(Line.data());
  Envp.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The actions run in the order they are added: descriptor 1 must be the log before 2 is made its
  // copy. O_APPEND lets each program add to what earlier ones wrote to the same log.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  pid_t Child = 0;
  const int Spawned = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Actions);
  if (Spawned != 0)
    return -1;
  int Status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR means wait again; another
  // error gives -1.
  while (waitpid(Child, &Status, 0) < 0)
    if (errno != EINTR)
      return -1;
  // A child ended by a signal has no exit status and gives -1, so callers can take anything but 0
  // as failure.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string LogText(const fs::path& Log) {
  std::ifstream In(Log);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class WineRegAddTest : public ::testing::Test {
protected:
  // One prefix for the whole program: making one takes Wine several seconds.
  static void SetUpTestSuite() {
    // A missing tool leaves the suite without a prefix and Failure empty; it is SetUp that then
    // deals with it, test by test.
    Wine = FindProgram("wine");
    Server = FindProgram("wineserver");
    if (!Wine || !Server)
      return;
    Folder = std::make_unique<TempFolder>();
    Prefix = Folder->Path() / "prefix";
    const fs::path Log = Folder->Path() / "wine.log";
    const std::vector<std::string> Env = {"WINEPREFIX=" + Prefix.string(), "WINEDEBUG=-all",
                                          "WINEDLLOVERRIDES=mscoree,mshtml="};
    const std::string GameKey = "HKLM\\Software\\Faltrix\\Quelmare2DVD_EN\\1.0";
    // Views named outright: with 32-bit Wine installed, plain `wine reg` is the
    // 32-bit reg.exe and writes under Wow6432Node.
    const std::vector<std::vector<std::string>> Steps = {
        {"reg", "add", GameKey, "/v", "Path", "/t", "REG_SZ", "/d", NativePath, "/f", "/reg:64"},
        {"reg", "add", GameKey, "/v", "Path", "/t", "REG_SZ", "/d", Wow32Path, "/f", "/reg:32"},
        {"reg", "add", "HKLM\\Software\\Faltrix\\NativeOnly", "/v", "Path", "/d", NativeOnlyPath,
         "/f", "/reg:64"},
        {"reg", "add", "HKCU\\Software\\Faltrix\\Q2", "/v", "Name", "/d", UserName, "/f"},
    };
    // The first failing step ends the loop and keeps the log as the reason. `timeout` bounds a
    // stuck Wine: after 300 seconds it ends the command and returns a status other than 0.
    for (const auto& Step : Steps) {
      std::vector<std::string> Args = {"timeout", "300", *Wine};
      Args.insert(Args.end(), Step.begin(), Step.end());
      if (RunProgram(Args, Env, Log) != 0) {
        Failure = "wine " + Step[0] + " " + Step[1] + " " + Step[2] + " failed:\n" + LogText(Log);
        break;
      }
    }
    // The server writes the registry files when it exits.
    if (!Failure.empty())
      RunProgram({"timeout", "60", *Server, "-k"}, Env, Log);
    else if (RunProgram({"timeout", "120", *Server, "-w"}, Env, Log) != 0)
      Failure = "wineserver -w did not end cleanly:\n" + LogText(Log);
  }

  static void TearDownTestSuite() { Folder.reset(); }

  void SetUp() override {
    if (!Wine)
      Q2_WITHOUT_TOOL("wine");
    if (!Server)
      Q2_WITHOUT_TOOL("wineserver");
    // A fatal failure in SetUp keeps googletest from running the test body, so no test reads a
    // half-written registry.
    ASSERT_TRUE(Failure.empty()) << Failure;
  }

  static inline std::optional<std::string> Wine;
  static inline std::optional<std::string> Server;
  static inline std::unique_ptr<TempFolder> Folder;
  static inline fs::path Prefix;
  static inline std::string Failure;
};

TEST_F(WineRegAddTest, HostReadsBothViewsAsWineWroteThem) {
  TScopedEnv UsePrefix("WINEPREFIX", Prefix.string());
  TPosixHost Host;
  // The key is asked for without Wow6432Node, yet the 32-bit value must come back, as both views
  // hold the key.
  ASSERT_TRUE(
      Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0"));
  EXPECT_EQ(Host.RegistryValueNames(), std::vector<std::string>{"Path"});
  EXPECT_EQ(Host.RegistryReadString("Path"), Wow32Path);

  // The native view holds the other value, accents and all.
  std::ifstream In(Prefix / "system.reg", std::ios::binary);
  // The list names the native path alone, so the search cannot stop at the 32-bit view. Find
  // ignores case: "path" gets "Path".
  const auto Native = WineRegistryFindFirst(In, {"Software\\Faltrix\\Quelmare2DVD_EN\\1.0"});
  ASSERT_TRUE(Native);
  EXPECT_EQ(Native->Find("path")->Text(), NativePath);

  // This key was written with /reg:64 alone, so the host must fall back to the native view.
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "software\\faltrix\\nativeonly"));
  EXPECT_EQ(Host.RegistryReadString("Path"), NativeOnlyPath);
  ASSERT_TRUE(Host.RegistryOpen(THKey::HKEY_CURRENT_USER, "Software\\Faltrix\\Q2"));
  EXPECT_EQ(Host.RegistryReadString("Name"), UserName);
  EXPECT_FALSE(Host.RegistryOpen(THKey::HKEY_LOCAL_MACHINE, "Software\\Faltrix\\Q2"));
}

TEST_F(WineRegAddTest, DrivesOfAPrefixWineMade) {
  TScopedEnv UsePrefix("WINEPREFIX", Prefix.string());
  TPosixHost Host;
  // canonical needs an existing path and resolves the links on the way, which is the form
  // WineNativePath is expected to return here.
  const fs::path System32 = fs::canonical(Prefix / "drive_c" / "windows" / "system32");
  EXPECT_EQ(WineNativePath("c:\\WINDOWS\\System32\\"), System32.string() + "/");
  EXPECT_TRUE(Host.FolderExists("C:\\Windows\\SYSTEM32"));
  // Z: is the whole file system.
  EXPECT_TRUE(Host.FileExists("Z:" + (Prefix / "system.reg").string()));
  EXPECT_TRUE(Host.CreateFolder("C:\\Hry\\"));
  EXPECT_TRUE(fs::is_directory(Prefix / "drive_c" / "Hry"));
}

} // namespace
