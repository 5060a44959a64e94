#pragma once

// The host on Linux and other POSIX systems. Paths are Windows-style or
// native and are mapped onto the Wine prefix (WinePath.h); the registry is
// the prefix's system.reg and user.reg (WineRegistry.h).

#include "host/Host.h"
#include "host/posix/PosixFolderView.h"
#include "host/posix/PosixMove.h"
#include "host/wine/WineRegistry.h"

#include <memory>
#include <optional>
#include <sys/stat.h>

class TPosixHost : public THost {
public:
  bool FileExists(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  bool RemoveFile(const std::string& Path) override;
  // Never replaces: fails, changing nothing, when To exists.
  bool RenameFile(const std::string& From, const std::string& To) override;
  bool MoveReplacing(const std::string& From, const std::string& To) override;
  THostFileInfo FileInfo(const std::string& Path) override;
  // Looks through every process's open files in /proc, skipping what it may not read.
  std::string FirstInUse(const std::vector<std::string>& Paths) override;
  // flock on the folder itself; file systems without locks go unlocked.
  std::unique_ptr<THostFolderLock> LockFolder(const std::string& Folder) override;
  // Where Path is on this machine, as its own programs write it: the
  // folders a drive letter stands for, the spelling found on disk, slashes.
  // A path that names no place here stays as it is.
  std::string DisplayPath(const std::string& Path) override;
  std::string ExeFolder() override;
  void RefreshUi() override;

  std::int64_t FindFirstSize(const std::string& Name) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& Path) override;
  std::vector<THostEntry> ListFolder(const std::string& Path) override;
  std::vector<THostDrive> Drives(const std::vector<THostPrefix>& Prefixes) override;
  std::vector<THostPrefix> WinePrefixes() override;
  std::string ExplicitPrefix() override;
  void UsePrefix(const std::string& Path) override;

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
  void UseCalls(TPosixCalls* Calls) { FCalls = Calls ? Calls : &PosixSystemCalls(); }

private:
  // Where Path is on this machine: through the view when one is open.
  std::optional<std::string> Native(const std::string& Path) { return FView.Native(Path); }
  bool StatPath(const std::string& Path, struct stat& Info);
  int OpenFile(const std::string& Path, int Flags);
  // Keeps the view current after a move; gives Done.
  bool Moved(const std::string& From, const std::string& To, bool Done);

  TPosixFolderView FView;
  std::optional<TRegistryKey> FOpenKey;
  std::string FChosen;
  TPosixCalls* FCalls = &PosixSystemCalls();
};
