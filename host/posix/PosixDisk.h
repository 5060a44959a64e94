#pragma once

// The one way the POSIX host changes the disk: every folder made, file
// opened or made, removal and move goes through here, maps its paths
// through the view, makes its system calls (a move's through the
// replaceable table) and tells the view what changed, so the view stays
// what the disk holds without any caller having to say so.

#include "host/posix/PosixFolderView.h"
#include "host/posix/PosixMove.h"

#include <string>

class TPosixDisk {
public:
  explicit TPosixDisk(TPosixFolderView& View) : FView(View) {}

  // The system calls moves go through; nullptr gives back the real ones.
  void UseCalls(TPosixCalls* Calls) { FCalls = Calls ? Calls : &PosixSystemCalls(); }
  TPosixCalls& Calls() { return *FCalls; }

  // One folder whose parent exists.
  bool MakeFolder(const std::string& Path);
  // One name that is no folder: a link goes, not what it leads to.
  bool Remove(const std::string& Path);
  // Never replaces: fails, changing nothing, when To exists.
  bool Move(const std::string& From, const std::string& To);
  // From in To's place in one step; no folder takes a file's place.
  bool MoveReplacing(const std::string& From, const std::string& To);
  // open(2) of what Path names; a name that O_CREAT made is a new file.
  int Open(const std::string& Path, int Flags);

  // The program's own files, at native paths taken as they are; what the
  // view held of their folders is read afresh.
  bool MakeOwnFolders(const std::string& Folder);
  // For appending, made when missing; a descriptor, or -1.
  int OpenOwnAppending(const std::string& Path);
  bool ReplaceOwn(const std::string& From, const std::string& To);
  bool RemoveOwn(const std::string& Path);

private:
  // Tells the view what a move did; gives Done.
  bool Moved(const std::string& From, const std::string& To, bool Done);

  TPosixFolderView& FView;
  TPosixCalls* FCalls = &PosixSystemCalls();
};
