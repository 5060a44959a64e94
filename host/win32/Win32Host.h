#pragma once

// The host on Windows: the W functions of the Win32 API, with every path and
// text converted between UTF-8 and UTF-16 at this boundary.

#include "host/Host.h"

#include <string>

class TWin32Calls;

// UTF-8 to UTF-16 and back, for the front end and the tests too.
std::wstring WideFromUtf8(const std::string& Text);
std::string Utf8FromWide(const std::wstring& Text);

class TWin32Host : public THost {
public:
  TWin32Host();
  ~TWin32Host() override;

  bool FileExists(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  // The name goes, never what a link there leads to; a read-only file too.
  bool RemoveFile(const std::string& Path) override;
  // Never replaces: fails, changing nothing, when To exists.
  bool RenameFile(const std::string& From, const std::string& To) override;
  bool MoveReplacing(const std::string& From, const std::string& To) override;
  // Attributes only: which file it is takes a handle and, under Wine, a
  // round trip to the mount manager for the volume's serial.
  THostFileInfo FileInfo(const std::string& Path) override;
  // A link is a reparse point that stands for another name (Windows), or a
  // name whose file is found elsewhere than in its folder (a Unix link under
  // Wine, which shows it as the file it leads to).
  THostFileInfo IdentifiedFileInfo(const std::string& Path) override;
  // A file that cannot be opened with share mode 0 is held by another program.
  std::string FirstInUse(const std::vector<std::string>& Paths) override;
  // A mutex in the Global\ namespace named by the folder's volume and index.
  std::unique_ptr<THostFolderLock> LockFolder(const std::string& Folder) override;
  // Backslashes only: a path put together from parts may hold forward ones.
  std::string DisplayPath(const std::string& Path) override;
  std::string ExeFolder() override;
  void RefreshUi() override;
  int LastError() override;

  std::int64_t FindFirstSize(const std::string& Name) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& Path) override;
  // Hidden entries are left out, as Explorer leaves them out.
  std::vector<THostEntry> ListFolder(const std::string& Path) override;
  std::vector<THostDrive> Drives(const std::vector<THostPrefix>& Prefixes) override;
  std::vector<THostPrefix> WinePrefixes() override;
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
  // FILE_APPEND_DATA without FILE_WRITE_DATA: the system puts each write at the end.
  void OpenOwnAppending(HostByteFile& File, const std::string& Path) override;
  bool ReplaceOwnFile(const std::string& From, const std::string& To) override;
  bool RemoveOwnFile(const std::string& Path) override;

  // The kernel32 file calls it makes; nullptr gives back the real ones.
  void UseCalls(TWin32Calls* Calls);

private:
  void* FKey = nullptr; // the open HKEY
  TWin32Calls* FCalls;
};
