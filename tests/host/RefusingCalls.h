#pragma once

// The system calls of a POSIX move as a test wants them: what the file system
// refuses, the way it refuses, and one call that fails as a disk or a driver
// fails. Every call is logged as "<call> <path below Root>", a descriptor by
// the path it was opened for.

#include "host/posix/PosixMove.h"

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TRefusingCalls : public TPosixCalls {
public:
  bool NoReplace = true;         // RENAME_NOREPLACE known
  int NoReplaceRefusal = EINVAL; // else what renameat2 says
  bool HardLinks = true;         // else link says LinkRefusal
  int LinkRefusal = EPERM;       // as FAT through FUSE says it
  bool OneDevice = true;         // renames and links between folders work
  std::string Root;              // the folder the logged paths are shown below
  std::string Fail;              // the first call logged so fails
  // The failing call does its work first: a write half of it, a read none,
  // as at an end that comes before the file's.
  bool FailDone = false;
  std::function<void()> OnFail; // what another program does just then
  std::vector<std::string> Log;

  int RenameNoReplace(const char* From, const char* To) override {
    return Step("renameat2", From, To, [&] {
      if (!NoReplace)
        return Refuse(NoReplaceRefusal);
      return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::RenameNoReplace(From, To);
    });
  }
  int Rename(const char* From, const char* To) override {
    return Step("rename", From, To,
                [&] { return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::Rename(From, To); });
  }
  int Link(const char* From, const char* To) override {
    return Step("link", From, To, [&] {
      if (!HardLinks)
        return Refuse(LinkRefusal);
      return Across(From, To) ? Refuse(EXDEV) : TPosixCalls::Link(From, To);
    });
  }
  int Unlink(const char* Path) override {
    return Step("unlink", Path, "", [&] { return TPosixCalls::Unlink(Path); });
  }
  int Open(const char* Path, int Flags, mode_t Mode) override {
    const int Fd = Step("open", Path, "", [&] { return TPosixCalls::Open(Path, Flags, Mode); });
    if (Fd >= 0)
      FOpened[Fd] = Path;
    return Fd;
  }
  ssize_t Read(int Fd, void* Buffer, std::size_t Count) override {
    if (Failing("read", FOpened[Fd], ""))
      return FailDone ? 0 : Refuse(EIO);
    return TPosixCalls::Read(Fd, Buffer, Count);
  }
  ssize_t Write(int Fd, const void* Buffer, std::size_t Count) override {
    if (!Failing("write", FOpened[Fd], ""))
      return TPosixCalls::Write(Fd, Buffer, Count);
    // The disk fills up halfway.
    if (FailDone)
      TPosixCalls::Write(Fd, Buffer, Count / 2);
    return Refuse(ENOSPC);
  }
  int Fsync(int Fd) override {
    return Step("fsync", FOpened[Fd], "", [&] { return TPosixCalls::Fsync(Fd); });
  }
  int Close(int Fd) override {
    const std::string Path = FOpened[Fd];
    FOpened.erase(Fd);
    // A close that fails has still let go of the descriptor.
    const int Closed = TPosixCalls::Close(Fd);
    return Failing("close", Path, "") ? Refuse(EIO) : Closed;
  }

private:
  static int Refuse(int Error) {
    errno = Error;
    return -1;
  }
  bool Across(const std::string& From, const std::string& To) const {
    return !OneDevice && From.substr(0, From.rfind('/')) != To.substr(0, To.rfind('/'));
  }
  std::string Shown(const std::string& Path) const {
    return !Root.empty() && Path.rfind(Root + "/", 0) == 0 ? Path.substr(Root.size() + 1) : Path;
  }
  // Logs the call and tells whether it is the one that fails.
  bool Failing(const char* Call, const std::string& First, const std::string& Second) {
    Log.push_back(std::string(Call) + " " + Shown(First) +
                  (Second.empty() ? "" : " " + Shown(Second)));
    if (Fail.empty() || Log.back() != Fail)
      return false;
    Fail.clear();
    if (OnFail)
      OnFail();
    return true;
  }
  int Step(const char* Call, const std::string& First, const std::string& Second,
           const std::function<int()>& Do) {
    if (!Failing(Call, First, Second))
      return Do();
    if (FailDone)
      Do();
    return Refuse(EIO);
  }

  std::map<int, std::string> FOpened;
};
