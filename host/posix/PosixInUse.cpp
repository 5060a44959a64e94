// Whether a running program (the game, under Wine or not) holds a file open.

#include "host/posix/PosixHost.h"
#include "host/wine/WinePath.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

struct TCloseDir {
  void operator()(DIR* Dir) const { closedir(Dir); }
};
using TDir = std::unique_ptr<DIR, TCloseDir>;

bool IsNumber(const char* Name) {
  if (!*Name)
    return false;
  for (; *Name; ++Name)
    if (*Name < '0' || *Name > '9')
      return false;
  return true;
}

} // namespace

std::string TPosixHost::FirstInUse(const std::vector<std::string>& Paths) {
  std::vector<std::pair<dev_t, ino_t>> Files;
  Files.reserve(Paths.size());
  for (const std::string& Path : Paths) {
    const auto Native = this->Native(Path);
    struct stat Info;
    if (Native && stat(Native->c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
      Files.emplace_back(Info.st_dev, Info.st_ino);
    else
      Files.emplace_back(0, 0);
  }
  std::size_t First = Paths.size();
  TDir Processes(opendir("/proc"));
  if (!Processes)
    return "";
  while (const dirent* Process = readdir(Processes.get())) {
    if (!IsNumber(Process->d_name))
      continue;
    const int FdFolder =
        openat(dirfd(Processes.get()), (std::string(Process->d_name) + "/fd").c_str(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Another user's process, or one that has just ended.
    if (FdFolder < 0)
      continue;
    TDir Fds(fdopendir(FdFolder));
    if (!Fds) {
      close(FdFolder);
      continue;
    }
    while (const dirent* Fd = readdir(Fds.get())) {
      struct stat Info;
      if (!IsNumber(Fd->d_name) || fstatat(dirfd(Fds.get()), Fd->d_name, &Info, 0) != 0)
        continue;
      for (std::size_t K = 0; K < First; ++K)
        if (Files[K].second != 0 && Files[K] == std::make_pair(Info.st_dev, Info.st_ino))
          First = K;
    }
  }
  return First < Paths.size() ? Paths[First] : "";
}
