#pragma once

#include <memory>
#include <string>

#ifndef _WIN32
class THoldingChild;
#endif

// Another process holding a game folder through the host, as a second copy
// of the program at work does, until it is let go or killed: a forked child
// on POSIX, on Windows the helper program beside the test's own.
class TOtherCopy {
public:
  explicit TOtherCopy(const std::string& Folder);
  TOtherCopy(const TOtherCopy&) = delete;
  TOtherCopy& operator=(const TOtherCopy&) = delete;
  ~TOtherCopy();
  bool Holding() const { return FHolding; }
  // It ends of its own accord.
  void LetGo();
  // It is killed, letting go of nothing by hand.
  void Kill();

private:
  bool FHolding = false;
#ifdef _WIN32
  void* FProcess = nullptr;
  void* FRelease = nullptr; // its standard input: closed, it ends
#else
  std::unique_ptr<THoldingChild> FChild;
#endif
};
