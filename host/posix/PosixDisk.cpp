/*
 * Makes changes on disk and keeps the folder view in step with them. Callers' paths are mapped by
 * FView.Native first, and one that names nothing fails before any system call. The view is told of
 * a change only once the call has returned, and a failed removal or move makes it forget the
 * folders involved. The functions for the program's own files skip the mapping and report with
 * ChangedAt instead. A failed system call comes back as false or -1.
 */
#include "host/posix/PosixDisk.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TPosixDisk::MakeFolder(const std::string& Path) {
  const auto Native = FView.Native(Path);
  if (!Native || mkdir(Native->c_str(), 0777) != 0)
    return false;
  // FolderMade records an empty listing, which holds only for a folder just made; one that already
  // existed fails mkdir and leaves the view alone.
  FView.FolderMade(Path);
  return true;
}

bool TPosixDisk::Remove(const std::string& Path) {
  const auto Native = FView.Native(Path);
  struct stat Info;
  // lstat looks at the link itself, so a link to a folder passes this test and is unlinked.
  if (!Native || lstat(Native->c_str(), &Info) != 0 || S_ISDIR(Info.st_mode))
    return false;
  if (unlink(Native->c_str()) != 0) {
    FView.Forget(Path);
    return false;
  }
  FView.Removed(Path);
  return true;
}

bool TPosixDisk::Moved(const std::string& From, const std::string& To, bool Done) {
  if (Done) {
    FView.Moved(From, To);
  } else {
    // Stopped halfway, a move may have left a name on either side.
    FView.Forget(From);
    FView.Forget(To);
  }
  return Done;
}

bool TPosixDisk::Move(const std::string& From, const std::string& To) {
  const auto Source = FView.Native(From);
  const auto Target = FView.Native(To);
  // A missing source fails the move's first call.
  return Source && Target && Moved(From, To, PosixMoveNoReplace(*FCalls, *Source, *Target));
}

bool TPosixDisk::MoveReplacing(const std::string& From, const std::string& To) {
  const auto Source = FView.Native(From);
  const auto Target = FView.Native(To);
  // A file the view knows needs no look.
  struct stat Info;
  // PlainFile is asked first to save the lstat; false from it may only mean not known, so the disk
  // then decides. To may be missing.
  if (!Source || !Target ||
      (!FView.PlainFile(From) && (lstat(Source->c_str(), &Info) != 0 || S_ISDIR(Info.st_mode))))
    return false;
  return Moved(From, To, PosixMoveReplacing(*FCalls, *Source, *Target));
}

int TPosixDisk::Open(const std::string& Path, int Flags) {
  const auto Native = FView.Native(Path);
  if (!Native)
    return -1;
  int Fd;
  do
    Fd = open(Native->c_str(), Flags | O_CLOEXEC, 0666);
  while (Fd < 0 && errno == EINTR);
  // Without O_EXCL, O_CREAT also succeeds on a file that was there, and Created is called then
  // too.
  if (Fd >= 0 && (Flags & O_CREAT))
    FView.Created(Path);
  return Fd;
}

bool TPosixDisk::MakeOwnFolders(const std::string& Folder) {
  struct stat Info;
  if (stat(Folder.c_str(), &Info) != 0) {
    // Starts at 1 to skip the root's slash: "/a/b/c" makes "/a" and "/a/b" here and the last
    // folder below. Parents that exist fail mkdir, which is ignored.
    for (std::size_t At = Folder.find('/', 1); At != std::string::npos;
         At = Folder.find('/', At + 1))
      if (mkdir(Folder.substr(0, At).c_str(), 0777) == 0)
        FView.ChangedAt(Folder.substr(0, At));
    if (mkdir(Folder.c_str(), 0777) == 0)
      FView.ChangedAt(Folder);
  }
  // The outcome is read from the disk, so a folder made meanwhile by another process counts as
  // success and a file in its place does not.
  return stat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

int TPosixDisk::OpenOwnAppending(const std::string& Path) {
  // O_NONBLOCK: a FIFO in the file's place fails the open, or a write,
  // rather than hanging the run.
  int Fd;
  do
    Fd = open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  while (Fd < 0 && errno == EINTR);
  if (Fd >= 0)
    FView.ChangedAt(Path);
  return Fd;
}

bool TPosixDisk::ReplaceOwn(const std::string& From, const std::string& To) {
  // rename puts From in the place of an existing To in one step. The view is told of both names
  // even on failure, which costs only a fresh read.
  const bool Done = rename(From.c_str(), To.c_str()) == 0;
  FView.ChangedAt(From);
  FView.ChangedAt(To);
  return Done;
}

bool TPosixDisk::RemoveOwn(const std::string& Path) {
  const bool Done = unlink(Path.c_str()) == 0;
  FView.ChangedAt(Path);
  return Done;
}
