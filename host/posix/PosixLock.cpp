// One copy of the program at a time on a game folder: flock on the folder
// itself, which the kernel lets go when the process ends, however it ends.

#include "host/posix/PosixHost.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class TPosixFolderLock : public THostFolderLock {
public:
  explicit TPosixFolderLock(int Fd) : FFd(Fd) {}
  ~TPosixFolderLock() override { close(FFd); }

private:
  int FFd;
};

} // namespace

int TPosixCalls::Flock(int Fd, int Operation) {
  return flock(Fd, Operation);
}

std::unique_ptr<THostFolderLock> TPosixHost::LockFolder(const std::string& Folder) {
  const auto Native = this->Native(Folder);
  int Fd = -1;
  if (Native)
    do
      Fd = open(Native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (Fd < 0 && errno == EINTR);
  // What cannot be opened the job itself finds and reports.
  if (Fd < 0)
    return std::make_unique<THostFolderLock>();
  int Locked;
  do
    Locked = FDisk.Calls().Flock(Fd, LOCK_EX | LOCK_NB);
  while (Locked != 0 && errno == EINTR);
  if (Locked == 0)
    return std::make_unique<TPosixFolderLock>(Fd);
  const int Error = errno;
  close(Fd);
  if (Error == EWOULDBLOCK)
    return nullptr;
  // ENOLCK, EINVAL, EOPNOTSUPP: a file system without locks (some network
  // and FUSE ones) is no reason to refuse the job.
  return std::make_unique<THostFolderLock>();
}
