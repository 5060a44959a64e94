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
#include <sstream>
#include <sys/stat.h>
#include <system_error>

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

// The letters of a prefix's dosdevices/ that lead to a folder, in order.
std::vector<char> DriveLetters(const std::string& Prefix) {
  std::vector<char> Letters;
  const std::string Devices = Prefix + "/dosdevices";
  const std::unique_ptr<DIR, int (*)(DIR*)> Dir(opendir(Devices.c_str()), closedir);
  while (Dir) {
    const dirent* Entry = readdir(Dir.get());
    if (!Entry)
      break;
    const std::string Name = Entry->d_name;
    if (Name.size() == 2 && Name[0] >= 'a' && Name[0] <= 'z' && Name[1] == ':' &&
        IsFolder(Devices + "/" + Name))
      Letters.push_back(static_cast<char>(Name[0] - 'a' + 'A'));
  }
  std::sort(Letters.begin(), Letters.end());
  return Letters;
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
  if (const auto Held = FView.Entries(Path)) {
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

std::vector<int> TPosixHost::NameCounts(const std::string& Path,
                                        const std::vector<std::string>& Names) {
  std::vector<int> Counts(Names.size(), 0);
  const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
  const auto Same = [&](std::string_view A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [&](char X, char Y) { return Lower(X) == Lower(Y); });
  };
  if (FView.VisitEntries(Path, [&](std::string_view Name) {
        for (std::size_t K = 0; K < Names.size(); ++K)
          Counts[K] += Same(Name, Names[K]);
      }))
    return Counts;
  return THost::NameCounts(Path, Names);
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

  // The drive letters of the Wine prefix in use, as the game sees them.
  const std::string InUse = WinePrefix();
  std::string InUseLabel = "Wine";
  for (const THostPrefix& Prefix : Prefixes)
    if (Prefix.Path == InUse)
      InUseLabel = Prefix.Label;
  for (const char Letter : DriveLetters(InUse))
    Drives.push_back(
        {std::string(1, Letter) + ":\\", std::string(1, Letter) + ": (" + InUseLabel + ")"});
  // Then the C: drive of every other prefix found. A home may hold
  // thousands: where each link leads is left to the opening of the drive,
  // so that the list costs no look at any of them.
  for (const THostPrefix& Prefix : Prefixes)
    if (Prefix.Path != InUse)
      Drives.push_back({Prefix.Path + "/dosdevices/c:", "C: (" + Prefix.Label + ")"});
  return Drives;
}

std::vector<THostPrefix> TPosixHost::WinePrefixes() {
  const TPrefixPlaces Places = TPrefixPlaces::FromEnvironment(FChosen);
  if (auto Found = Ahead() ? FAhead->TakePrefixes(Places) : std::nullopt)
    return std::move(*Found);
  return DiscoverWinePrefixes(Places);
}

void TPosixHost::LookAhead(THKey Hive, const std::string& Key) {
  FAhead.reset();
  const TPrefixPlaces Places = TPrefixPlaces::FromEnvironment(FChosen);
  if (!Places.Chosen.empty())
    return;
  try {
    FAhead = std::make_unique<TPrefixLookAhead>(Places, Hive, Key);
  } catch (const std::system_error&) {
    // No thread: the search runs when it is asked for.
  }
}

std::string TPosixHost::ExplicitPrefix() {
  return TPrefixPlaces::ChosenFrom(FChosen);
}

void TPosixHost::UsePrefix(const std::string& Path) {
  FChosen = Path;
  WineUsePrefix(Path);
}
