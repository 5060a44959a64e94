// What the folder panel's browsing controls need of a POSIX machine.

#include "components/SysUtils.h"
#include "host/posix/PosixErrors.h"
#include "host/posix/PosixHost.h"
#include "host/prefixes/PrefixList.h"
#include "host/wine/WinePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& Native) {
  struct stat Info {};
  return stat(Native.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// /proc/mounts writes blanks and backslashes in mount points as octal escapes.
std::string Unescape(const std::string& Field) {
  const auto IsOctal = [&](std::size_t At) { return Field[At] >= '0' && Field[At] <= '7'; };
  std::string Text;
  for (std::size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] == '\\' && I + 3 < Field.size() && IsOctal(I + 1) && IsOctal(I + 2) &&
        IsOctal(I + 3)) {
      Text += static_cast<char>((Field[I + 1] - '0') * 64 + (Field[I + 2] - '0') * 8 +
                                (Field[I + 3] - '0'));
      I += 3;
    } else {
      Text += Field[I];
    }
  }
  return Text;
}

std::optional<TFileId> FolderId(const std::string& Path) {
  struct stat Info {};
  if (stat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))
    return std::nullopt;
  return TFileId{static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)};
}

// Where the drive link Link (named Name, in the prefix's dosdevices/ at
// Devices) leads, without a look at every folder on the way where Wine's
// own links say it: "../drive_c" is the prefix's drive_c, "/" is the root.
std::optional<std::string> DriveTarget(const std::string& Devices, const std::string& Link) {
  std::vector<char> Buffer(4096);
  const ssize_t Length = readlink(Link.c_str(), Buffer.data(), Buffer.size());
  if (Length <= 0 || static_cast<std::size_t>(Length) >= Buffer.size())
    return RealPath(Link);
  const std::string Target(Buffer.data(), static_cast<std::size_t>(Length));
  if (Target[0] == '/')
    return WithoutTrailingSlash(Target);
  const std::string Name = Target.rfind("../", 0) == 0 ? Target.substr(3) : "";
  if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos)
    return RealPath(Link);
  return Devices.substr(0, Devices.rfind('/')) + "/" + Name;
}

bool IsRemovableMount(const std::string& Point) {
  for (const char* Base : {"/media/", "/mnt/", "/run/media/"})
    if (Point.rfind(Base, 0) == 0)
      return true;
  return false;
}

} // namespace

std::vector<THostEntry> TPosixHost::ListFolder(const std::string& Path) {
  const auto Native = this->Native(Path);
  if (!Native)
    throw EInOutError(3);
  const std::string Base = Native->back() == '/' ? *Native : *Native + "/";
  std::vector<THostEntry> Entries;
  // A handler's view answers for the folders it has read; a link is followed.
  if (const auto* Held = FView.Entries(WithoutTrailingSlash(*Native))) {
    using TKind = TPosixFolderView::TKind;
    for (const auto& [Name, Kind] : *Held)
      Entries.push_back(
          {Name, Kind == TKind::Other ? IsFolder(Base + Name) : Kind == TKind::Folder});
    return Entries;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> Folder(opendir(Native->c_str()), closedir);
  // As FindFirstFile says: a folder that is not there is a path not found.
  if (!Folder)
    throw EInOutError(errno == ENOENT ? 3 : InOutCode(errno));
  while (const dirent* Entry = readdir(Folder.get())) {
    const std::string Name = Entry->d_name;
    if (Name == "." || Name == "..")
      continue;
    // The entry's own type where the file system gives it; a link is followed.
    const bool Known = Entry->d_type == DT_DIR || Entry->d_type == DT_REG;
    Entries.push_back({Name, Known ? Entry->d_type == DT_DIR : IsFolder(Base + Name)});
  }
  return Entries;
}

std::vector<THostDrive> TPosixHost::Drives(const std::vector<THostPrefix>& Prefixes) {
  std::vector<THostDrive> Drives = {{"/", "/"}};
  if (const char* Home = std::getenv("HOME"); Home && IsFolder(Home))
    Drives.push_back({Home, std::string("~ ") + Home});

  std::ifstream Mounts("/proc/self/mounts");
  for (std::string Line; std::getline(Mounts, Line);) {
    std::istringstream Fields(Line);
    std::string Device, Point;
    Fields >> Device >> Point;
    Point = Unescape(Point);
    if (IsRemovableMount(Point) && IsFolder(Point))
      Drives.push_back({Point, Point});
  }

  // The drive letters of the Wine prefix in use, as the game sees them,
  // then those of every other prefix found, as the folders they lead to;
  // a folder offered once is not offered again.
  std::set<TFileId> Offered;
  for (const THostDrive& Drive : Drives)
    if (const auto Id = FolderId(Drive.Root))
      Offered.insert(*Id);
  const TPrefixDrives& InUse = PrefixDrives(WinePrefix());
  const auto IsInUse = [&](const TPrefixDrives& Other) {
    return InUse.Devices && Other.Devices == InUse.Devices;
  };
  std::string InUseLabel = "Wine";
  for (const THostPrefix& Prefix : Prefixes)
    if (IsInUse(PrefixDrives(Prefix.Path)))
      InUseLabel = Prefix.Label;
  for (const TDriveLetter& Drive : InUse.Letters) {
    const std::string Letter(1, Drive.Letter);
    Drives.push_back({Letter + ":\\", Letter + ": (" + InUseLabel + ")"});
    Offered.insert(Drive.Id);
  }
  for (const THostPrefix& Prefix : Prefixes) {
    const TPrefixDrives& Other = PrefixDrives(Prefix.Path);
    if (IsInUse(Other))
      continue;
    for (const TDriveLetter& Drive : Other.Letters)
      if (Offered.insert(Drive.Id).second)
        Drives.push_back({Drive.Root, std::string(1, Drive.Letter) + ": (" + Prefix.Label + ")"});
  }
  return Drives;
}

const TPosixHost::TPrefixDrives& TPosixHost::PrefixDrives(const std::string& Prefix) {
  const std::string Devices = Prefix + "/dosdevices";
  struct stat Info {};
  TPrefixDrives& Known = FPrefixDrives[Prefix];
  if (stat(Devices.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
    Known = {};
    return Known;
  }
  // A drive link made, removed or put elsewhere changes the folder.
  const TFileId Id{static_cast<std::uint64_t>(Info.st_dev), static_cast<std::uint64_t>(Info.st_ino)};
  if (Known.Devices == Id && Known.Changed.tv_sec == Info.st_mtim.tv_sec &&
      Known.Changed.tv_nsec == Info.st_mtim.tv_nsec)
    return Known;
  Known = {Id, Info.st_mtim, {}};
  struct stat Link {};
  // Relative links lead from where the folder really is.
  const auto Folder =
      lstat(Devices.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode) ? RealPath(Devices) : Devices;
  const std::unique_ptr<DIR, int (*)(DIR*)> Dir(Folder ? opendir(Folder->c_str()) : nullptr,
                                                closedir);
  while (Dir) {
    const dirent* Entry = readdir(Dir.get());
    if (!Entry)
      break;
    const std::string Name = Entry->d_name;
    if (Name.size() != 2 || Name[0] < 'a' || Name[0] > 'z' || Name[1] != ':')
      continue;
    const auto Root = DriveTarget(*Folder, *Folder + "/" + Name);
    if (const auto RootId = Root ? FolderId(*Root) : std::nullopt)
      Known.Letters.push_back({static_cast<char>(Name[0] - 'a' + 'A'), *Root, *RootId});
  }
  std::sort(Known.Letters.begin(), Known.Letters.end(),
            [](const TDriveLetter& A, const TDriveLetter& B) { return A.Letter < B.Letter; });
  return Known;
}

std::vector<THostPrefix> TPosixHost::WinePrefixes() {
  return DiscoverWinePrefixes(TPrefixPlaces::FromEnvironment(FChosen));
}

std::string TPosixHost::ExplicitPrefix() {
  return TPrefixPlaces::ChosenFrom(FChosen);
}

void TPosixHost::UsePrefix(const std::string& Path) {
  FChosen = Path;
  WineUsePrefix(Path);
}
