#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A forked child that takes something (a file held open, a folder locked)
// and keeps it until the object lets it go or kills it: another process,
// as the game or a second copy of the program is.
class THoldingChild {
public:
  // Take runs in the child and tells whether it got hold; what it took stays
  // with the child until the end.
  explicit THoldingChild(const std::function<bool()>& Take);
  THoldingChild(const THoldingChild&) = delete;
  THoldingChild& operator=(const THoldingChild&) = delete;
  ~THoldingChild() { LetGo(); }
  bool Holding() const { return FHolding; }
  // The child ends of its own accord.
  void LetGo();
  // The child is ended with SIGKILL, nothing let go by hand.
  void Kill();

private:
  pid_t FChild = -1;
  int FRelease = -1;
  bool FHolding = false;
};

// The ways another program holds a file that the in-use check must catch,
// each run in a THoldingChild: a reader, a writer, a mapping whose
// descriptor is gone, a child that kept its parent's descriptor.
struct TFileHolder {
  const char* What;
  // True once the calling process (and what it started) holds Path.
  std::function<bool(const std::string& Path)> Take;
};
const std::vector<TFileHolder>& FileHolders();
