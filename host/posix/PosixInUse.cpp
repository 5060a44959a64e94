// Whether a running program (the game, under Wine or not) holds a file open.
// A write lease is refused while anyone else has the file open, mapped
// included, so one attempt per file answers whatever the machine runs; only
// where the system refuses leases (not the file's owner, NFS, some FUSE file
// systems) are every process's open files and mappings looked through.

#include "host/posix/PosixHost.h"
#include "host/wine/WinePath.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

struct TCloseDir {
  void operator()(DIR* Dir) const { closedir(Dir); }
};
using TDir = std::unique_ptr<DIR, TCloseDir>;
using TFileId = std::pair<dev_t, ino_t>;

bool IsNumber(const char* Name) {
  if (!*Name)
    return false;
  for (; *Name; ++Name)
    if (*Name < '0' || *Name > '9')
      return false;
  return true;
}

enum class TUse { Free, Held, Unknown };

// A lease break is signalled to the holder with SIGIO, whose default ends
// the process: ignored for the moments a lease is held.
class TIgnoredSigio {
public:
  TIgnoredSigio() {
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    FSaved = sigaction(SIGIO, &Ignore, &FOld) == 0;
  }
  ~TIgnoredSigio() {
    if (FSaved)
      sigaction(SIGIO, &FOld, nullptr);
  }
  TIgnoredSigio(const TIgnoredSigio&) = delete;
  TIgnoredSigio& operator=(const TIgnoredSigio&) = delete;

private:
  struct sigaction FOld {};
  bool FSaved = false;
};

// One attempt at a write lease on a descriptor of this call's own, given
// back at once. The attempt breaks nobody's lease; the open for reading
// would break only a write lease, which another holder keeps no longer
// than this one does. File is the file looked at, or, where none was, the
// one the open found; a name that is no plain file now is no file in use.
TUse LeaseTest(TPosixCalls& Calls, const std::string& Native, TFileId& File) {
  const int Fd = Calls.Open(Native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  struct stat Info;
  if (Fd < 0) {
    if (errno == EWOULDBLOCK)
      return TUse::Held;
    // What cannot be opened is looked at instead, for the search to know it by.
    if (File.second == 0 && stat(Native.c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
      File = TFileId(Info.st_dev, Info.st_ino);
    return TUse::Unknown;
  }
  TUse Use = TUse::Unknown;
  if (fstat(Fd, &Info) == 0) {
    const TFileId Opened(Info.st_dev, Info.st_ino);
    if (File.second == 0 && !S_ISREG(Info.st_mode)) {
      Use = TUse::Free;
    } else {
      if (File.second == 0)
        File = Opened;
      // Another file than the one looked at has the name now: the search decides.
      if (Opened == File) {
        // Closing the descriptor gives a lease taken back.
        if (Calls.Lease(Fd, F_WRLCK) == 0)
          Use = TUse::Free;
        else if (errno == EAGAIN)
          Use = TUse::Held;
      }
    }
  }
  close(Fd);
  return Use;
}

// "major:minor inode" of a line of /proc/<pid>/maps, as the file id it names.
bool MapsLineNames(const char* Line, const std::vector<TFileId>& Files, std::size_t& First) {
  unsigned Major = 0, Minor = 0;
  unsigned long long Inode = 0;
  if (std::sscanf(Line, "%*s %*s %*s %x:%x %llu", &Major, &Minor, &Inode) != 3 || Inode == 0)
    return false;
  const TFileId Id(makedev(Major, Minor), static_cast<ino_t>(Inode));
  bool Found = false;
  for (std::size_t K = 0; K < First; ++K)
    if (Files[K].second != 0 && Files[K] == Id) {
      First = K;
      Found = true;
    }
  return Found;
}

// The first of Files that some process has open or mapped, past those
// that cannot be looked into; Files.size() when none.
std::size_t SearchProcesses(const std::vector<TFileId>& Files) {
  std::size_t First = Files.size();
  TDir Processes(opendir("/proc"));
  if (!Processes)
    return First;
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
        if (Files[K].second != 0 && Files[K] == TFileId(Info.st_dev, Info.st_ino))
          First = K;
    }
    // A file mapped and its descriptor closed is held all the same.
    const int MapsFd =
        openat(dirfd(Processes.get()), (std::string(Process->d_name) + "/maps").c_str(),
               O_RDONLY | O_CLOEXEC);
    if (MapsFd < 0)
      continue;
    if (FILE* Maps = fdopen(MapsFd, "r")) {
      char Line[4096];
      while (std::fgets(Line, sizeof Line, Maps)) {
        MapsLineNames(Line, Files, First);
        // The rest of a line longer than the buffer is no new line.
        while (!std::strchr(Line, '\n') && std::fgets(Line, sizeof Line, Maps)) {
        }
      }
      std::fclose(Maps);
    } else {
      close(MapsFd);
    }
  }
  return First;
}

} // namespace

int TPosixCalls::Lease(int Fd, int Type) {
  return fcntl(Fd, F_SETLEASE, Type);
}

std::string TPosixHost::FirstInUse(const std::vector<std::string>& Paths) {
  std::vector<TFileId> Files(Paths.size(), TFileId(0, 0));
  std::vector<std::string> Natives(Paths.size());
  for (std::size_t K = 0; K < Paths.size(); ++K) {
    const auto Native = this->Native(Paths[K]);
    struct stat Info;
    // Nothing but a plain file is ever opened: a name the view has just
    // seen as one needs no look of its own, the open's tells which file it is.
    if (Native && FView.PlainFile(Paths[K])) {
      Natives[K] = *Native;
    } else if (Native && stat(Native->c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) {
      Files[K] = TFileId(Info.st_dev, Info.st_ino);
      Natives[K] = *Native;
    }
  }
  // Where leases answer, the machine's processes need no look; they are
  // searched only for the files before the first one a lease finds held.
  std::size_t First = Paths.size();
  std::vector<TFileId> Unanswered(Files.size(), TFileId(0, 0));
  bool Search = false;
  {
    const TIgnoredSigio Ignored;
    for (std::size_t K = 0; K < Files.size() && First == Paths.size(); ++K) {
      if (Natives[K].empty())
        continue;
      const TUse Use = LeaseTest(FDisk.Calls(), Natives[K], Files[K]);
      if (Use == TUse::Held)
        First = K;
      else if (Use == TUse::Unknown) {
        Unanswered[K] = Files[K];
        Search = true;
      }
    }
  }
  if (Search)
    First = std::min(First, SearchProcesses(Unanswered));
  return First < Paths.size() ? Paths[First] : "";
}
