#pragma once

// The host on Linux and other POSIX systems. Paths are Windows-style or
// native and are mapped onto the Wine prefix (WinePath.h); the registry is
// the prefix's system.reg and user.reg (WineRegistry.h).

#include "host/Host.h"
#include "host/posix/PosixDisk.h"
#include "host/posix/PosixFolderView.h"
#include "host/posix/PosixMove.h"
#include "host/prefixes/PrefixLookAhead.h"
#include "host/wine/WineRegistry.h"

#include <memory>
#include <optional>
#include <sys/stat.h>

class TPosixHost : public THost {
public:
  bool FileExists(const std::string& Path) override;
  bool FileExistsAsSpelled(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  bool RemoveFile(const std::string& Path) override;
  // Never replaces: fails, changing nothing, when To exists.
  bool RenameFile(const std::string& From, const std::string& To) override;
  bool MoveReplacing(const std::string& From, const std::string& To) override;
  THostFileInfo FileInfo(const std::string& Path) override;
  // A write lease tried on each file; where the system refuses one, every
  // process's open files and mappings in /proc, skipping what it may not read.
  std::string FirstInUse(const std::vector<std::string>& Paths) override;
  // flock on the folder itself; file systems without locks go unlocked.
  std::unique_ptr<THostFolderLock> LockFolder(const std::string& Folder) override;
  // Where Path is on this machine, as its own programs write it: the
  // folders a drive letter stands for, the spelling found on disk, slashes.
  // A path that names no place here stays as it is.
  std::string DisplayPath(const std::string& Path) override;
  std::string ExeFolder() override;
  void RefreshUi() override;
  int LastError() override;

  std::int64_t FindFirstSize(const std::string& Name) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& Path) override;
  std::vector<THostEntry> ListFolder(const std::string& Path) override;
  // In one pass over the view's listing, where it holds the folder.
  std::vector<int> NameCounts(const std::string& Path,
                              const std::vector<std::string>& Names) override;
  std::vector<THostDrive> Drives(const std::vector<THostPrefix>& Prefixes) override;
  std::vector<THostPrefix> WinePrefixes() override;
  std::string ExplicitPrefix() override;
  void UsePrefix(const std::string& Path) override;
  void LookAhead(THKey Hive, const std::string& Key) override;

  bool RegistryOpen(THKey Hive, const std::string& Key) override;
  std::vector<std::string> RegistryValueNames() override;
  std::string RegistryReadString(const std::string& Name) override;
  void RegistryClose() override;

  void WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) override;

  void OpenExisting(HostByteFile& File, const std::string& Path) override;
  void CreateOrTruncate(HostByteFile& File, const std::string& Path) override;
  void CreateNew(HostByteFile& File, const std::string& Path) override;
  std::int64_t FileLength(HostByteFile& File) override;
  void Seek(HostByteFile& File, std::int64_t Position) override;
  std::int64_t ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) override;
  std::int64_t WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) override;
  void CloseFile(HostByteFile& File) override;
  bool FlushFile(HostByteFile& File) override;

  bool MakeOwnFolders(const std::string& Folder) override;
  void OpenOwnAppending(HostByteFile& File, const std::string& Path) override;
  bool ReplaceOwnFile(const std::string& From, const std::string& To) override;
  bool RemoveOwnFile(const std::string& Path) override;

  void OpenView() override { FView.Open(); }
  void CloseView() override { FView.Close(); }

  // The system calls moves go through; nullptr gives back the real ones.
  void UseCalls(TPosixCalls* Calls) { FDisk.UseCalls(Calls); }

private:
  // Where Path is on this machine: through the view when one is open.
  std::optional<std::string> Native(const std::string& Path) { return FView.Native(Path); }
  bool StatPath(const std::string& Path, struct stat& Info);
  // lstat of Native, which the view may just have made.
  bool LookAt(const std::string& Native, struct stat& Info);
  // The look-ahead, its reading ended: the program has come to need it.
  TPrefixLookAhead* Ahead() {
    if (FAhead)
      FAhead->Stop();
    return FAhead.get();
  }

  TPosixFolderView FView;
  TPosixDisk FDisk{FView};
  std::optional<TRegistryKey> FOpenKey;
  std::string FChosen;
  std::unique_ptr<TPrefixLookAhead> FAhead;
};
