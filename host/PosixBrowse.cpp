// What the folder panel's browsing controls need of a POSIX machine.

#include "components/SysUtils.h"
#include "host/PosixErrors.h"
#include "host/PosixHost.h"
#include "host/WinePath.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

// stat follows links, so a link to a folder counts as one; a dangling link or a path that cannot
// be reached gives false.
bool IsFolder(const std::string& Native) {
  struct stat Info {};
  return stat(Native.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// /proc/mounts writes blanks and backslashes in mount points as octal escapes.
std::string Unescape(const std::string& Field) {
  const auto IsOctal = [&](std::size_t At) { return Field[At] >= '0' && Field[At] <= '7'; };
  std::string Text;
  for (std::size_t I = 0; I < Field.size(); ++I) {
    // The bound keeps all three digits inside Field; a backslash without three octal digits after
    // it is kept as it stands. `\040` gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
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

bool IsRemovableMount(const std::string& Point) {
  // Matches at the start only, and the bases end in a slash: "/mnt/usb" counts, "/mnt" itself does
  // not.
  for (const char* Base : {"/media/", "/mnt/", "/run/media/"})
    if (Point.rfind(Base, 0) == 0)
      return true;
  return false;
}

} // namespace

std::vector<THostEntry> TPosixHost::ListFolder(const std::string& Path) {
  const auto Native = WineNativePath(Path);
  // A path that cannot name anything, such as one on a drive the prefix lacks, fails with the same
  // code as a missing folder.
  if (!Native)
    throw EInOutError(3);
  const std::unique_ptr<DIR, int (*)(DIR*)> Folder(opendir(Native->c_str()), closedir);
  // As FindFirstFile says: a folder that is not there is a path not found.
  if (!Folder)
    throw EInOutError(errno == ENOENT ? 3 : InOutCode(errno));
  const std::string Base = Native->back() == '/' ? *Native : *Native + "/";
  std::vector<THostEntry> Entries;
  while (const dirent* Entry = readdir(Folder.get())) {
    const std::string Name = Entry->d_name;
    if (Name == "." || Name == "..")
      continue;
    // Costs one stat for each name, and shows a link to a folder as a folder.
    Entries.push_back({Name, IsFolder(Base + Name)});
  }
  return Entries;
}

std::vector<THostDrive> TPosixHost::Drives() {
  std::vector<THostDrive> Drives = {{"/", "/"}};
  if (const char* Home = std::getenv("HOME"); Home && IsFolder(Home))
    Drives.push_back({Home, std::string("~ ") + Home});

  // If the mount list cannot be opened, the loop does not run and the other drives are still
  // listed.
  std::ifstream Mounts("/proc/self/mounts");
  for (std::string Line; std::getline(Mounts, Line);) {
    std::istringstream Fields(Line);
    std::string Device, Point;
    Fields >> Device >> Point;
    // Unescaped only after the line is split: a blank in the mount point would otherwise end the
    // field early.
    Point = Unescape(Point);
    if (IsRemovableMount(Point) && IsFolder(Point))
      Drives.push_back({Point, Point});
  }

  // The drive letters of the Wine prefix in use, as the game sees them.
  const std::string DosDevices = WinePrefix() + "/dosdevices/";
  // Each letter is tried in turn, so the drives come out in order and a missing dosdevices folder
  // adds none. A link "c:" that leads to a folder becomes "C:\", shown as "C: (Wine)".
  for (char Letter = 'a'; Letter <= 'z'; ++Letter) {
    if (!IsFolder(DosDevices + Letter + ":"))
      continue;
    const char Upper = static_cast<char>(Letter - 'a' + 'A');
    Drives.push_back({std::string(1, Upper) + ":\\", std::string(1, Upper) + ": (Wine)"});
  }
  return Drives;
}
