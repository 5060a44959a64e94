#include "host/posix/PosixMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

// The descriptor of one copy, closed on every way out.
class TCopyFd {
public:
  TCopyFd(TPosixCalls& Sys, int Fd) : FSys(Sys), FFd(Fd) {}
  TCopyFd(const TCopyFd&) = delete;
  TCopyFd& operator=(const TCopyFd&) = delete;
  ~TCopyFd() {
    if (FFd >= 0)
      FSys.Close(FFd);
  }
  int Get() const { return FFd; }
  bool Close() {
    const int Fd = FFd;
    FFd = -1;
    return FSys.Close(Fd) == 0;
  }

private:
  TPosixCalls& FSys;
  int FFd;
};

bool CopyAll(TPosixCalls& Sys, int Source, int Target) {
  std::vector<char> Block(BlockSize);
  for (;;) {
    ssize_t Got;
    do
      Got = Sys.Read(Source, Block.data(), Block.size());
    while (Got < 0 && errno == EINTR);
    if (Got == 0)
      return true;
    if (Got < 0)
      return false;
    for (ssize_t Done = 0; Done < Got;) {
      const ssize_t Put =
          Sys.Write(Target, Block.data() + Done, static_cast<std::size_t>(Got - Done));
      if (Put < 0 && errno == EINTR)
        continue;
      if (Put <= 0)
        return false;
      Done += Put;
    }
  }
}

// Makes the folder holding Path durable, its names included. A file system
// that cannot sync a folder (EINVAL) keeps nothing there to wait for.
bool SyncFolderOf(TPosixCalls& Sys, const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "."
                             : Slash == 0               ? "/"
                                                        : Path.substr(0, Slash);
  TCopyFd Fd(Sys, Sys.Open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  return Fd.Get() >= 0 && (Sys.Fsync(Fd.Get()) == 0 || errno == EINVAL);
}

// A move between file systems: a whole, durable copy under a temporary name
// beside To, renamed into place, and only then the source removed. Stopped
// anywhere, the source is whole and To is either absent or whole.
bool CopyAcross(TPosixCalls& Sys, const std::string& From, const std::string& To, bool Replacing) {
  const std::string Partial = PosixPartialName(To);
  // A scrap of an earlier copy that was stopped: nobody else's file.
  Sys.Unlink(Partial.c_str());
  // O_NONBLOCK: a FIFO with that name would hold the open until a writer
  // came; it is no file to copy.
  TCopyFd Source(Sys, Sys.Open(From.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
  struct stat Info;
  if (Source.Get() < 0 || fstat(Source.Get(), &Info) != 0 || !S_ISREG(Info.st_mode) ||
      fcntl(Source.Get(), F_SETFL, fcntl(Source.Get(), F_GETFL) & ~O_NONBLOCK) != 0)
    return false;
  bool Good;
  {
    // Made new, never through a link or a scrap that could not be removed.
    TCopyFd Target(Sys,
                   Sys.Open(Partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            Info.st_mode & 07777));
    if (Target.Get() < 0)
      return false;
    struct stat Copied;
    Good = CopyAll(Sys, Source.Get(), Target.Get()) && fstat(Target.Get(), &Copied) == 0 &&
           Copied.st_size == Info.st_size;
    if (Good) {
      const timespec Times[2] = {Info.st_atim, Info.st_mtim};
      futimens(Target.Get(), Times);
    }
    Good = Good && Sys.Fsync(Target.Get()) == 0;
    Good = Target.Close() && Good;
  }
  Good = Good && (Replacing ? Sys.Rename(Partial.c_str(), To.c_str()) == 0
                            : PosixMoveNoReplace(Sys, Partial, To));
  if (!Good) {
    Sys.Unlink(Partial.c_str());
    return false;
  }
  // Both copies are whole now; a source that stays is a second copy, not a
  // loss. It goes only once the copy's name is on disk too, so that a power
  // cut in between cannot take both.
  return SyncFolderOf(Sys, To) && Sys.Unlink(From.c_str()) == 0;
}

} // namespace

int TPosixCalls::RenameNoReplace(const char* From, const char* To) {
#ifdef RENAME_NOREPLACE
  return renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_NOREPLACE);
#else
  (void)From, (void)To;
  errno = EINVAL;
  return -1;
#endif
}
int TPosixCalls::Rename(const char* From, const char* To) {
  return rename(From, To);
}
int TPosixCalls::Link(const char* From, const char* To) {
  return link(From, To);
}
int TPosixCalls::Unlink(const char* Path) {
  return unlink(Path);
}
int TPosixCalls::Open(const char* Path, int Flags, mode_t Mode) {
  int Fd;
  do
    Fd = open(Path, Flags, Mode);
  while (Fd < 0 && errno == EINTR);
  return Fd;
}
ssize_t TPosixCalls::Read(int Fd, void* Buffer, std::size_t Count) {
  return read(Fd, Buffer, Count);
}
ssize_t TPosixCalls::Write(int Fd, const void* Buffer, std::size_t Count) {
  return write(Fd, Buffer, Count);
}
int TPosixCalls::Fsync(int Fd) {
  return fsync(Fd);
}
int TPosixCalls::Close(int Fd) {
  return close(Fd);
}

TPosixCalls& PosixSystemCalls() {
  static TPosixCalls Calls;
  return Calls;
}

std::string PosixPartialName(const std::string& Target) {
  return Target + ".partial";
}

bool PosixMoveNoReplace(TPosixCalls& Sys, const std::string& From, const std::string& To) {
  if (Sys.RenameNoReplace(From.c_str(), To.c_str()) == 0)
    return true;
  if (errno == EXDEV)
    return CopyAcross(Sys, From, To, false);
  // Only a file system that cannot refuse a replacement gets the fallbacks.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return false;
  if (Sys.Link(From.c_str(), To.c_str()) == 0) {
    if (Sys.Unlink(From.c_str()) == 0)
      return true;
    // Back to one name, the one just made, but only while the other is
    // still there: an unlink that said no may have been done all the same.
    struct stat Source, Target;
    if (lstat(From.c_str(), &Source) != 0)
      return errno == ENOENT;
    if (lstat(To.c_str(), &Target) == 0 && Source.st_dev == Target.st_dev &&
        Source.st_ino == Target.st_ino)
      Sys.Unlink(To.c_str());
    return false;
  }
  if (errno == EXDEV)
    return CopyAcross(Sys, From, To, false);
  // No hard links (FAT, exFAT): look, then rename. Nothing but this program
  // makes these names, and it makes one at a time.
  struct stat Info;
  if ((errno == EPERM || errno == ENOTSUP) && lstat(To.c_str(), &Info) != 0 && errno == ENOENT)
    return Sys.Rename(From.c_str(), To.c_str()) == 0;
  return false;
}

bool PosixMoveReplacing(TPosixCalls& Sys, const std::string& From, const std::string& To) {
  if (Sys.Rename(From.c_str(), To.c_str()) == 0)
    return true;
  return errno == EXDEV && CopyAcross(Sys, From, To, true);
}
