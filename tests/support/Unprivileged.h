#pragma once

#include <cstdlib>
#include <unistd.h>

// Root is not stopped by read-only files or folders; for as long as this
// lives the process acts as nobody, so they bite again.
class TUnprivileged {
public:
  static constexpr uid_t Nobody = 65534;
  TUnprivileged() : FWasRoot(geteuid() == 0) {
    if (FWasRoot)
      FDropped = seteuid(Nobody) == 0;
  }
  // A process that cannot be root again would run its later tests as
  // nobody and judge them wrongly: it stops instead.
  ~TUnprivileged() {
    if (FWasRoot && FDropped && seteuid(0) != 0)
      std::abort();
  }
  TUnprivileged(const TUnprivileged&) = delete;
  TUnprivileged& operator=(const TUnprivileged&) = delete;
  bool Ready() const { return !FWasRoot || FDropped; }

private:
  bool FWasRoot;
  bool FDropped = false;
};
