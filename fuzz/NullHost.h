/*
 * Answers host calls with fixed values and touches nothing outside the process. Queries find
 * nothing, actions that return a bool report failure, and those that return nothing simply return.
 * No call keeps state, so one object can serve a whole fuzz run, and the result for an input does
 * not depend on the inputs before it.
 */
#pragma once

#include "host/Host.h"

// A machine with nothing on it: no registry, no files, no folders. Keeps a
// fuzz target off the real disk.
class TNullHost : public THost {
public:
  bool FileExists(const std::string&) override { return false; }
  bool FolderExists(const std::string&) override { return false; }
  bool CreateFolder(const std::string&) override { return false; }
  bool RemoveFile(const std::string&) override { return false; }
  bool RenameFile(const std::string&, const std::string&) override { return false; }
  bool MoveReplacing(const std::string&, const std::string&) override { return false; }
  THostFileInfo FileInfo(const std::string&) override { return {}; }
  std::string FirstInUse(const std::vector<std::string>&) override { return ""; }
  std::unique_ptr<THostFolderLock> LockFolder(const std::string&) override {
    // Not null, unlike the empty answers around it: a caller gets a real lock object that it owns
    // and may hold until its scope ends.
    return std::make_unique<THostFolderLock>();
  }
  std::string DisplayPath(const std::string& Path) override { return Path; }
  std::string ExeFolder() override { return ""; }
  void RefreshUi() override {}
  // -1 cannot be mistaken for the size of an empty file, which is 0; FileLength answers the same
  // way.
  std::int64_t FindFirstSize(const std::string&) override { return -1; }
  std::string CurrentFolder() override { return ""; }
  bool SetCurrentFolder(const std::string&) override { return false; }
  std::vector<THostEntry> ListFolder(const std::string&) override { return {}; }
  std::vector<THostDrive> Drives(const std::vector<THostPrefix>&) override { return {}; }
  std::vector<THostPrefix> WinePrefixes() override { return {}; }
  void UsePrefix(const std::string&) override {}
  bool RegistryOpen(THKey, const std::string&) override { return false; }
  std::vector<std::string> RegistryValueNames() override { return {}; }
  std::string RegistryReadString(const std::string&) override { return ""; }
  void RegistryClose() override {}
  // Returns without reading the stream, so its position stays where the caller left it and no
  // error is raised.
  void WriteStreamFile(const std::string&, TStream&, std::int64_t) override {}
  // The three opening calls leave the file's Handle as the caller passed it.
  void OpenExisting(HostByteFile&, const std::string&) override {}
  void CreateOrTruncate(HostByteFile&, const std::string&) override {}
  void CreateNew(HostByteFile&, const std::string&) override {}
  std::int64_t FileLength(HostByteFile&) override { return -1; }
  void Seek(HostByteFile&, std::int64_t) override {}
  // Zero bytes moved and the buffer left unwritten: the caller must not use its contents.
  std::int64_t ReadBytes(HostByteFile&, void*, std::int64_t) override { return 0; }
  std::int64_t WriteBytes(HostByteFile&, const void*, std::int64_t) override { return 0; }
  // The one call that changes its argument: the handle ends as -1 whatever it was.
  void CloseFile(HostByteFile& File) override { File.Handle = -1; }
  bool FlushFile(HostByteFile&) override { return false; }
  bool MakeOwnFolders(const std::string&) override { return false; }
  void OpenOwnAppending(HostByteFile&, const std::string&) override {}
  bool ReplaceOwnFile(const std::string&, const std::string&) override { return false; }
  bool RemoveOwnFile(const std::string&) override { return false; }
};
