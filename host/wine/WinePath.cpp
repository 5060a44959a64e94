#include "host/wine/WinePath.h"

#include "components/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

char32_t FoldLetter(char32_t C) {
  // Dotted and dotless i fold differently by language; leave them be.
  return C == 0x130 ? C : LowerLetter(C);
}

bool IsSeparator(char C) {
  return C == '\\' || C == '/';
}

bool IsAsciiLetter(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

std::vector<std::string> SplitNative(const std::string& Path) {
  std::vector<std::string> Parts;
  std::size_t Start = 0;
  while (Start < Path.size()) {
    std::size_t End = Path.find('/', Start);
    if (End == std::string::npos)
      End = Path.size();
    if (End > Start)
      Parts.push_back(Path.substr(Start, End - Start));
    Start = End + 1;
  }
  return Parts;
}

std::string JoinNative(const std::vector<std::string>& Parts) {
  if (Parts.empty())
    return "/";
  std::string Path;
  for (const std::string& Part : Parts)
    Path += "/" + Part;
  return Path;
}

std::optional<std::string> RealFolder(const std::string& Path) {
  std::unique_ptr<char, decltype(&std::free)> Real(realpath(Path.c_str(), nullptr), &std::free);
  struct stat Info;
  if (!Real || stat(Real.get(), &Info) != 0 || !S_ISDIR(Info.st_mode))
    return std::nullopt;
  return std::string(Real.get());
}

std::optional<std::string> WorkingFolder() {
  std::vector<char> Buffer(256);
  while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
    if (errno != ERANGE || Buffer.size() > (1u << 20))
      return std::nullopt;
    Buffer.resize(Buffer.size() * 2);
  }
  return std::string(Buffer.data());
}

// The folder a drive link leads to. Resolving it takes a look at every
// link on the way, so the answer is kept while the link itself is the same.
std::optional<std::string> DriveRoot(const std::string& Link) {
  struct TKnown {
    dev_t Device;
    ino_t Inode;
    timespec Changed;
    std::string Root;
  };
  static std::map<std::string, TKnown> Known;
  struct stat Info;
  if (lstat(Link.c_str(), &Info) != 0) {
    Known.erase(Link);
    return std::nullopt;
  }
  const auto It = Known.find(Link);
  if (It != Known.end() && It->second.Device == Info.st_dev && It->second.Inode == Info.st_ino &&
      It->second.Changed.tv_sec == Info.st_ctim.tv_sec &&
      It->second.Changed.tv_nsec == Info.st_ctim.tv_nsec)
    return It->second.Root;
  const auto Root = RealFolder(Link);
  if (Root)
    Known[Link] = {Info.st_dev, Info.st_ino, Info.st_ctim, *Root};
  return Root;
}

// Rest appended to Parts as spelled, when it holds no "..".
std::optional<std::string> ExactPath(const std::vector<std::string>& Parts, std::string_view Rest) {
  std::string Path = JoinNative(Parts);
  std::size_t Start = 0;
  while (Start <= Rest.size()) {
    std::size_t End = Start;
    while (End < Rest.size() && !IsSeparator(Rest[End]))
      ++End;
    const std::string_view Name = Rest.substr(Start, End - Start);
    Start = End + 1;
    if (Name == "..")
      return std::nullopt;
    if (Name.empty() || Name == ".")
      continue;
    if (Path != "/")
      Path += '/';
    Path += Name;
  }
  return Path;
}

// The entry of Folder that Name stands for: Name itself when it exists,
// else the first entry in byte order equal to it ignoring case.
std::optional<std::string> FindEntry(const std::string& Folder, const std::string& Name) {
  const std::string Exact = (Folder == "/" ? Folder : Folder + "/") + Name;
  struct stat Info;
  if (lstat(Exact.c_str(), &Info) == 0)
    return Name;
  if (errno != ENOENT)
    return std::nullopt;
  struct TCloseDir {
    void operator()(DIR* Dir) const { closedir(Dir); }
  };
  std::unique_ptr<DIR, TCloseDir> Dir(opendir(Folder.c_str()));
  if (!Dir)
    return std::nullopt;
  std::optional<std::string> Best;
  while (const dirent* Entry = readdir(Dir.get())) {
    const char* Found = Entry->d_name;
    if (std::strcmp(Found, ".") == 0 || std::strcmp(Found, "..") == 0)
      continue;
    if (WineSameName(Found, Name) && (!Best || *Best > Found))
      Best = Found;
  }
  return Best;
}

// \\server\share is, as Wine has it, the folder dosdevices/unc/server/share
// leads to, both names matched ignoring case; Rest loses the two names.
std::optional<std::string> ShareRoot(const std::string& Prefix, std::string_view& Rest) {
  std::string Folder = Prefix + "/dosdevices/unc";
  for (int Level = 0; Level < 2; ++Level) {
    std::size_t End = 0;
    while (End < Rest.size() && !IsSeparator(Rest[End]))
      ++End;
    const std::string Name(Rest.substr(0, End));
    const auto Found =
        Name.empty() || Name == "." || Name == ".." ? std::nullopt : FindEntry(Folder, Name);
    if (!Found)
      return std::nullopt;
    Folder += "/" + *Found;
    // The separator after the server; the one after the share starts the rest.
    Rest.remove_prefix(Level == 0 && End < Rest.size() ? End + 1 : End);
  }
  return DriveRoot(Folder);
}

} // namespace

bool WineSameName(std::string_view A, std::string_view B) {
  // Byte by byte while both are in ASCII, as game files' names are; Wine's
  // folding from the first character past it.
  std::size_t At = 0;
  for (const std::size_t Common = std::min(A.size(), B.size()); At < Common; ++At) {
    const auto X = static_cast<unsigned char>(A[At]), Y = static_cast<unsigned char>(B[At]);
    if ((X | Y) >= 0x80)
      break;
    if (X != Y && ((X | 0x20) != (Y | 0x20) || !IsAsciiLetter(static_cast<char>(X))))
      return false;
  }
  std::size_t I = At;
  std::size_t J = At;
  while (I < A.size() && J < B.size()) {
    if (FoldLetter(Utf8Next(A, I)) != FoldLetter(Utf8Next(B, J)))
      return false;
  }
  return I == A.size() && J == B.size();
}

namespace {

std::string& ChosenPrefix() {
  static std::string Chosen;
  return Chosen;
}

} // namespace

std::string WithoutTrailingSlash(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  return Path;
}

void WineUsePrefix(const std::string& Prefix) {
  ChosenPrefix() = WithoutTrailingSlash(Prefix);
}

std::string WineHome() {
  if (const char* Env = std::getenv("HOME"); Env && *Env)
    return WithoutTrailingSlash(Env);
  if (const passwd* User = getpwuid(getuid()); User && User->pw_dir)
    return WithoutTrailingSlash(User->pw_dir);
  return "";
}

std::string WinePrefix() {
  if (!ChosenPrefix().empty())
    return ChosenPrefix();
  if (const char* Prefix = std::getenv("WINEPREFIX"); Prefix && *Prefix)
    return WithoutTrailingSlash(Prefix);
  return WineHome() + "/.wine";
}

std::optional<std::string> WineNativePath(const std::string& Path, const std::string& Prefix) {
  if (Path.empty() || Path.find('\0') != std::string::npos)
    return std::nullopt;
  std::string_view Rest = Path;

  // \\?\C:\... and \\.\C:\... name the same as C:\...
  bool Device = false;
  if (Rest.size() >= 4 && Rest[0] == '\\' && Rest[1] == '\\' &&
      (Rest[2] == '?' || Rest[2] == '.') && IsSeparator(Rest[3])) {
    Rest.remove_prefix(4);
    Device = true;
  }

  const bool Unc =
      Device ? Rest.size() >= 4 && WineSameName(Rest.substr(0, 3), "UNC") && IsSeparator(Rest[3])
             : Rest.size() >= 2 && Rest[0] == '\\' && IsSeparator(Rest[1]);
  if (Unc)
    Rest.remove_prefix(Device ? 4 : 2);

  std::vector<std::string> Parts;
  std::size_t Floor = 0; // ".." stops at a drive's or a share's root
  if (Unc) {
    const auto Root = ShareRoot(Prefix, Rest);
    if (!Root)
      return std::nullopt;
    Parts = SplitNative(*Root);
    Floor = Parts.size();
  } else if (Rest.size() >= 2 && IsAsciiLetter(Rest[0]) && Rest[1] == ':') {
    // "C:name" has no per-drive current folder here: it is taken from C:'s root.
    const char Letter = static_cast<char>(Rest[0] | 0x20);
    const auto Root = DriveRoot(Prefix + "/dosdevices/" + Letter + ":");
    if (!Root)
      return std::nullopt;
    Parts = SplitNative(*Root);
    Floor = Parts.size();
    Rest.remove_prefix(2);
  } else if (Device) {
    return std::nullopt; // a device that is neither a drive nor a share
  } else if (!IsSeparator(Rest[0])) {
    const auto Here = WorkingFolder();
    if (!Here)
      return std::nullopt;
    Parts = SplitNative(*Here);
  }
  const bool Trailing = !Rest.empty() && IsSeparator(Rest.back());

  // Most paths name what exists exactly as spelled: one look settles them.
  if (const auto Exact = ExactPath(Parts, Rest)) {
    struct stat Info;
    if (lstat(Exact->c_str(), &Info) == 0)
      return Trailing && *Exact != "/" ? *Exact + "/" : *Exact;
    // Often only the last name is missing or spelled otherwise.
    const std::size_t Slash = Exact->find_last_of('/');
    const std::string Parent = Exact->substr(0, Slash);
    if (Slash != std::string::npos && Parent.size() >= JoinNative(Parts).size() &&
        stat(Parent.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) {
      const std::string Name = Exact->substr(Slash + 1);
      const std::string Native = Parent + "/" + FindEntry(Parent, Name).value_or(Name);
      return Trailing ? Native + "/" : Native;
    }
  }

  // Once a component is missing, those after it cannot exist either.
  std::vector<bool> Missing(Parts.size(), false);
  std::size_t Start = 0;
  while (Start <= Rest.size()) {
    std::size_t End = Start;
    while (End < Rest.size() && !IsSeparator(Rest[End]))
      ++End;
    const std::string Name(Rest.substr(Start, End - Start));
    Start = End + 1;
    if (Name.empty() || Name == ".")
      continue;
    if (Name == "..") {
      if (Parts.size() > Floor) {
        Parts.pop_back();
        Missing.pop_back();
      }
      continue;
    }
    std::optional<std::string> Found;
    if (Missing.empty() || !Missing.back())
      Found = FindEntry(JoinNative(Parts), Name);
    Parts.push_back(Found ? *Found : Name);
    Missing.push_back(!Found);
  }

  std::string Native = JoinNative(Parts);
  if (Trailing && Native != "/")
    Native += "/";
  return Native;
}

std::optional<std::string> WineNativePath(const std::string& Path) {
  return WineNativePath(Path, WinePrefix());
}
