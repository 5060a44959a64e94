#pragma once

// Moves on POSIX file systems that never lose a file, whatever the file
// system refuses and wherever the process is stopped.

#include <cstddef>
#include <string>
#include <sys/types.h>

// The system calls a move is made of, behind one seam, so that a test can
// fail every step of a fallback path or make a file system refuse what a
// real one refuses (RENAME_NOREPLACE on ntfs-3g, a rename across devices);
// the folder lock's flock too, for a file system that keeps no locks, and
// the in-use check's lease, for one that refuses leases.
// Each gives what the system call gives, errno included.
class TPosixCalls {
public:
  virtual ~TPosixCalls() = default;
  // renameat2 with RENAME_NOREPLACE; EINVAL where the system has none.
  virtual int RenameNoReplace(const char* From, const char* To);
  virtual int Rename(const char* From, const char* To);
  virtual int Link(const char* From, const char* To);
  virtual int Unlink(const char* Path);
  virtual int Open(const char* Path, int Flags, mode_t Mode);
  virtual ssize_t Read(int Fd, void* Buffer, std::size_t Count);
  virtual ssize_t Write(int Fd, const void* Buffer, std::size_t Count);
  virtual int Fsync(int Fd);
  virtual int Close(int Fd);
  virtual int Flock(int Fd, int Operation);
  // fcntl F_SETLEASE.
  virtual int Lease(int Fd, int Type);
};

TPosixCalls& PosixSystemCalls();

// The name a copy across devices is made under, beside its target: never
// one of the game's names, so an unfinished copy is never taken for a file.
std::string PosixPartialName(const std::string& Target);

// Moves a file between native paths, never replacing To. Where the file
// system cannot refuse a replacement, the file is linked to To and then
// unlinked from From: stopped in between it has both names, one file.
bool PosixMoveNoReplace(TPosixCalls& Sys, const std::string& From, const std::string& To);
// Moves a file between native paths, putting it in To's place in one step.
bool PosixMoveReplacing(TPosixCalls& Sys, const std::string& From, const std::string& To);
