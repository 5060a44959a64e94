#include "tests/support/HoldingChild.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

THoldingChild::THoldingChild(const std::function<bool()>& Take) {
  int Ready[2], Release[2];
  if (pipe(Ready) != 0 || pipe(Release) != 0)
    return;
  std::fflush(nullptr);
  FChild = fork();
  if (FChild == 0) {
    close(Ready[0]);
    close(Release[1]);
    char Byte = Take() ? 'y' : 'n';
    (void)!write(Ready[1], &Byte, 1);
    (void)!read(Release[0], &Byte, 1); // until the parent closes its end
    _exit(0);
  }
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
