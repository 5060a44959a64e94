/*
 * Forks a child that takes hold of something and then blocks on a pipe, so another process keeps
 * it while the test goes on. One pipe brings the child's one-byte answer to the constructor;
 * closing the write end of the other ends the child, which LetGo does and Kill falls back on.
 * FileHolders lists ways of holding a file for such a child to run.
 */
#include "tests/support/HoldingChild.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

THoldingChild::THoldingChild(const std::function<bool()>& Take) {
  int Ready[2], Release[2];
  if (pipe(Ready) != 0 || pipe(Release) != 0)
    return;
  // Empties the stdio buffers first, so the child inherits no pending output that Take could write
  // a second time.
  std::fflush(nullptr);
  FChild = fork();
  if (FChild == 0) {
    close(Ready[0]);
    // Left open in the child, this end would keep its own read below from ever seeing end of file.
    close(Release[1]);
    char Byte = Take() ? 'y' : 'n';
    (void)!write(Ready[1], &Byte, 1);
    (void)!read(Release[0], &Byte, 1); // until the parent closes its end
    _exit(0);
  }
  // A child that dies without answering now gives end of file, and FHolding stays false.
  close(Ready[1]);
  close(Release[0]);
  FRelease = Release[1];
  char Byte = 'n';
  FHolding = FChild > 0 && read(Ready[0], &Byte, 1) == 1 && Byte == 'y';
  close(Ready[0]);
}

void THoldingChild::LetGo() {
  if (FRelease >= 0)
    close(FRelease);
  FRelease = -1;
  if (FChild > 0)
    waitpid(FChild, nullptr, 0);
  FChild = -1;
}

void THoldingChild::Kill() {
  if (FChild > 0)
    kill(FChild, SIGKILL);
  LetGo();
}

const std::vector<TFileHolder>& FileHolders() {
  static const std::vector<TFileHolder> List = {
      {"a reader", [](const std::string& Path) { return open(Path.c_str(), O_RDONLY) >= 0; }},
      {"a writer", [](const std::string& Path) { return open(Path.c_str(), O_WRONLY) >= 0; }},
      {"a mapping whose descriptor is closed",
       [](const std::string& Path) {
         const int Fd = open(Path.c_str(), O_RDONLY);
         const void* Map = Fd >= 0 ? mmap(nullptr, 1, PROT_READ, MAP_SHARED, Fd, 0) : MAP_FAILED;
         if (Fd >= 0)
           close(Fd);
         return Map != MAP_FAILED;
       }},
      {"a child of the opener, the opener's own descriptor closed",
       [](const std::string& Path) {
         const int Fd = open(Path.c_str(), O_RDONLY);
         int Life[2];
         if (Fd < 0 || pipe(Life) != 0)
           return false;
         if (fork() == 0) {
           // Holds the file until the opener ends.
           close(Life[1]);
           char Byte;
           (void)!read(Life[0], &Byte, 1);
           _exit(0);
         }
         close(Life[0]);
         // Life[1] stays open here, so the forked child's read ends only with this process.
         close(Fd);
         return true;
       }},
  };
  return List;
}
