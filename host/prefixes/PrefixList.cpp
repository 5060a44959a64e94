/*
 * Gathers the prefixes of every source into one list without repeats, and holds the file and
 * folder helpers the sources share. DiscoverWinePrefixes runs the sources in a fixed order over
 * one TPrefixList, whose Add keeps a folder only when it finds a system.reg there that it has not
 * met before. The first source to reach a prefix therefore gives it its label. The chosen prefix
 * then goes to the front and takes the place of its own entry, matched by the same file identity.
 */
#include "host/prefixes/PrefixList.h"

#include "host/wine/WinePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Launcher files are a few kilobytes; anything far bigger is not one.
constexpr off_t MaxSize = 4 << 20;

// A variable naming a folder counts only when it is absolute, as the XDG
// rules say of theirs.
std::string FromEnvironment(const char* Name, const std::string& Otherwise) {
  const char* Value = std::getenv(Name);
  // An empty value ends here too: its first character is the terminator, not a slash.
  if (!Value || *Value != '/')
    return Otherwise;
  return WithoutTrailingSlash(Value);
}

// Follows links, so a linked file counts. Info means something to the caller only when this
// returns true.
bool IsRegularFile(const std::string& Path, struct stat& Info) {
  return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// Both numbers are needed: an inode is unique only within its own device.
TFileId IdOf(const struct stat& Info) {
  return {static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)};
}

// Keep is given each name with its d_type, which some file systems leave at DT_UNKNOWN, so a Keep
// that uses the type must cope with that.
template <typename TKeep> std::vector<std::string> Entries(const std::string& Folder, TKeep Keep) {
  std::vector<std::string> Names;
  // Closes the folder on every way out, an exception from Keep included; a null pointer is never
  // handed to closedir.
  const std::unique_ptr<DIR, int (*)(DIR*)> Dir(opendir(Folder.c_str()), closedir);
  if (!Dir)
    return Names;
  while (const dirent* Entry = readdir(Dir.get())) {
    const std::string Name = Entry->d_name;
    if (Name != "." && Name != ".." && Keep(Name, Entry->d_type))
      Names.push_back(Name);
  }
  // readdir promises no order; sorting keeps results alike from run to run. It goes by bytes, so
  // "10" comes before "9".
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace

TPrefixPlaces TPrefixPlaces::FromEnvironment(const std::string& Explicit) {
  TPrefixPlaces Places;
  Places.Home = WineHome();
  // The leading :: reaches the helper above; the bare name would find this member. Home has to be
  // set before this, and DataHome before WinePrefixes, since the defaults build on them: with Home
  // /home/player and no variables set, WinePrefixes is /home/player/.local/share/wineprefixes.
  Places.DataHome = ::FromEnvironment("XDG_DATA_HOME", Places.Home + "/.local/share");
  Places.ConfigHome = ::FromEnvironment("XDG_CONFIG_HOME", Places.Home + "/.config");
  Places.WinePrefixes = ::FromEnvironment("WINE_PREFIXES", Places.DataHome + "/wineprefixes");
  Places.SteamDir = ::FromEnvironment("STEAM_DIR", "");
  Places.Chosen = ChosenFrom(Explicit);
  return Places;
}

std::string TPrefixPlaces::ChosenFrom(const std::string& Explicit) {
  // Wine takes any WINEPREFIX, so it is the choice however it is written.
  const char* WinePrefix = std::getenv("WINEPREFIX");
  // A WINEPREFIX that is set but empty counts as unset.
  return !Explicit.empty()           ? Explicit
         : WinePrefix && *WinePrefix ? WithoutTrailingSlash(WinePrefix)
                                     : "";
}

// With only /g/570/pfx/system.reg there, the folder /g/570 is stored as /g/570/pfx.
bool TPrefixList::Add(const std::string& Folder, const std::string& Label) {
  if (Folder.empty() || Folder[0] != '/')
    return false;
  struct stat Info;
  std::string Prefix = WithoutTrailingSlash(Folder);
  if (!IsRegularFile(Prefix + "/system.reg", Info)) {
    Prefix += "/pfx";
    if (!IsRegularFile(Prefix + "/system.reg", Info))
      return false;
  }
  // A prefix reached again by another path keeps its first path and label, and the answer is still
  // true, so a caller does not go on to try another folder.
  if (FSeen.insert(IdOf(Info)).second) {
    // Found and Registries grow together, as DiscoverWinePrefixes pairs them by index. OnFound
    // comes after both; its reference may dangle once Found grows, so a listener copies what it
    // wants to keep.
    Found.push_back({Prefix, Label, false, static_cast<std::int64_t>(Info.st_mtim.tv_sec), false});
    Registries.push_back(IdOf(Info));
    if (OnFound)
      OnFound(Found.back());
  }
  return true;
}

std::vector<THostPrefix>
DiscoverWinePrefixes(const TPrefixPlaces& Places,
                     const std::function<void(const THostPrefix&)>& Found) {
  TPrefixList List;
  List.OnFound = Found;
  FindWinePrefixes(Places, List);
  FindSteamPrefixes(Places, List);
  FindLutrisPrefixes(Places, List);
  FindBottlesPrefixes(Places, List);
  FindHeroicPrefixes(Places, List);
  FindFolderPrefixes(Places, List);
  if (Places.Chosen.empty())
    return List.Found;

  // The explicit choice is used as it was given, as Wine uses WINEPREFIX,
  // with the label of the launcher it belongs to, if any.
  THostPrefix Chosen{Places.Chosen, "Wine", false, 0, true};
  struct stat Info;
  // Stays empty when the choice has no system.reg yet. An empty optional equals no file id, so
  // nothing is merged below.
  std::optional<TFileId> Registry;
  if (IsRegularFile(Chosen.Path + "/system.reg", Info)) {
    Chosen.Modified = static_cast<std::int64_t>(Info.st_mtim.tv_sec);
    Registry = IdOf(Info);
  }
  std::vector<THostPrefix> Prefixes = {Chosen};
  for (std::size_t K = 0; K < List.Found.size(); ++K) {
    // Same file, same prefix, even when the choice is a link to it. Of three found with the second
    // matching, the result is the choice, the first and the third.
    if (Registry == List.Registries[K])
      Prefixes.front().Label = List.Found[K].Label;
    else
      Prefixes.push_back(List.Found[K]);
  }
  return Prefixes;
}

std::optional<std::string> ReadLauncherFile(const std::string& Path) {
  // O_NONBLOCK: a FIFO in a launcher's folder must not hang the start-up.
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0)
    return std::nullopt;
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } Closer{Fd};
  struct stat Info;
  // Asks the open descriptor, not the path, so the answer is about the very file read below, even
  // if the name is replaced meanwhile. Exactly 4194304 bytes still passes.
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size > MaxSize)
    return std::nullopt;
  std::string Text(static_cast<std::size_t>(Info.st_size), '\0');
  std::size_t Done = 0;
  // read may give less than asked for, so it is repeated until the measured size is reached; a
  // file that grows meanwhile is read only up to that size.
  while (Done < Text.size()) {
    const ssize_t Got = read(Fd, Text.data() + Done, Text.size() - Done);
    if (Got < 0 && errno == EINTR)
      continue;
    if (Got <= 0)
      break;
    Done += static_cast<std::size_t>(Got);
  }
  // Cuts the zero bytes left over when the file ended sooner than its size said.
  Text.resize(Done);
  return Text;
}

std::vector<std::string> SubFolders(const std::string& Folder) {
  // A home may hold thousands of prefixes: no look at what the listing tells.
  return Entries(Folder, [&](const std::string& Name, unsigned char Type) {
    // Only links, unknown types and other special entries cost a stat.
    return Type == DT_DIR || (Type != DT_REG && IsFolderPath(Folder + "/" + Name));
  });
}

std::vector<std::string> FilesEnding(const std::string& Folder, const std::string& Suffix) {
  return Entries(Folder, [&](const std::string& Name, unsigned char) {
    struct stat Info;
    // The size test guards the subtraction and leaves out a file named by the suffix alone, such
    // as ".yml". The stat comes last, so only matching names pay for it.
    return Name.size() > Suffix.size() &&
           Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0 &&
           IsRegularFile(Folder + "/" + Name, Info);
  });
}

std::optional<std::string> RealPath(const std::string& Path) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> Real(realpath(Path.c_str(), nullptr),
                                                         &std::free);
  if (!Real)
    return std::nullopt;
  return std::string(Real.get());
}

bool IsFolderPath(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

std::string ExpandHome(const std::string& Path, const std::string& Home) {
  if (Path == "~")
    return Home;
  // Keeps the slash: "~/Games" becomes "/home/player/Games". "~other/x" is not expanded.
  if (Path.rfind("~/", 0) == 0)
    return Home + Path.substr(1);
  return Path;
}
