#pragma once

// Every operating-system service the installer uses. The free Host*
// functions forward to the host in use, so tests can put a fault-injecting
// host in its place.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;

enum class THKey { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };

struct THostEntry {
  std::string Name;
  bool Folder = false;
  bool operator==(const THostEntry&) const = default;
};

// A place the folder panel's drive selector offers: where it leads and what it shows.
struct THostDrive {
  std::string Root;
  std::string Label;
  bool operator==(const THostDrive&) const = default;
};

// A Wine prefix found on the machine: the folder holding its system.reg,
// and where it came from ("Lutris: quelmar-2", "Steam 3365930464").
struct THostPrefix {
  std::string Path;
  std::string Label;
  // The game's key is in its registry. The host cannot tell (it does not
  // know the key): the start-up marks it once it has looked.
  bool HoldsGame = false;
  // When system.reg last changed, seconds since the epoch; newer is more likely in use.
  std::int64_t Modified = 0;
  // Chosen by the user (UsePrefix or $WINEPREFIX): it alone is looked in.
  bool Explicit = false;
  bool operator==(const THostPrefix&) const = default;
};

// What one look at a path tells: what is there, its size, and which file
// it is (where Identified), so that two names of one file (or a folder and a
// link to it) are known for one.
struct THostFileInfo {
  enum TKind { Missing, File, Folder, Unreadable };
  TKind Kind = Missing;
  std::int64_t Size = 0;
  // Device and inode on POSIX, volume serial and file index on Windows.
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  bool Identified = false;
  // How many names the file has (its hard links), where Identified.
  std::uint32_t Names = 0;
  // The name is a symbolic link: what it shows is another name's file.
  bool Link = false;
  int Error = 0; // when Unreadable: why, as an I/O error number (Windows' numbering)
  // Nothing is there as the name is longer than the system takes.
  bool TooLong = false;

  bool Exists() const { return Kind == File || Kind == Folder; }
  bool SameAs(const THostFileInfo& Other) const {
    return Exists() && Other.Exists() && Identified && Other.Identified && Volume == Other.Volume &&
           Index == Other.Index;
  }
};

// An open or closed byte file; the host decides what Handle means.
class HostByteFile {
public:
  HostByteFile() = default;
  HostByteFile(const HostByteFile&) = delete;
  HostByteFile& operator=(const HostByteFile&) = delete;
  ~HostByteFile(); // closes a file still open, so no handler leaks one
  bool IsOpen() const { return Handle != -1; }
  std::intptr_t Handle = -1;
};

// A folder taken by one process for a while (THost::LockFolder); let go when
// destroyed. This base holds nothing: where the system keeps no locks, the
// work goes on unlocked.
class THostFolderLock {
public:
  THostFolderLock() = default;
  THostFolderLock(const THostFolderLock&) = delete;
  THostFolderLock& operator=(const THostFolderLock&) = delete;
  virtual ~THostFolderLock() = default;
};

// Method names keep clear of the Win32 A/W macros (DeleteFile, MoveFile, CreateFile).
class THost {
public:
  virtual ~THost() = default;

  virtual bool FileExists(const std::string& Path) = 0;
  // A file has Path's last name spelled just so, never in other letters,
  // where the file system tells them apart; elsewhere as FileExists.
  virtual bool FileExistsAsSpelled(const std::string& Path) { return FileExists(Path); }
  virtual bool FolderExists(const std::string& Path) = 0;
  virtual bool CreateFolder(const std::string& Path) = 0;
  virtual bool RemoveFile(const std::string& Path) = 0;
  // Never replaces. Across file systems the file is copied under a
  // temporary name beside To, made durable, renamed into place, and only
  // then is From removed.
  virtual bool RenameFile(const std::string& From, const std::string& To) = 0;
  // Puts From in To's place in one step, a file there included.
  virtual bool MoveReplacing(const std::string& From, const std::string& To) = 0;
  // What Path names and its size; which file it is as well only where the
  // host learns that at no extra cost.
  virtual THostFileInfo FileInfo(const std::string& Path) = 0;
  // The same and always which file it is, for telling two names apart.
  virtual THostFileInfo IdentifiedFileInfo(const std::string& Path) { return FileInfo(Path); }
  // The first of Paths that a running program holds open; empty when none.
  virtual std::string FirstInUse(const std::vector<std::string>& Paths) = 0;
  // Takes Folder for this process, against every process of every user and
  // session, whatever name they reach it by, until the lock is destroyed or
  // the process ends, killed too; nullptr when another holds it. A folder
  // the system cannot lock, or cannot open, gives a lock that holds nothing.
  virtual std::unique_ptr<THostFolderLock> LockFolder(const std::string& Folder) = 0;
  // Path the way the user's system writes it, for messages: on Windows
  // with backslashes, on POSIX the folder it is in on this machine.
  virtual std::string DisplayPath(const std::string& Path) = 0;
  virtual std::string ExeFolder() = 0;
  virtual void RefreshUi() = 0;
  // Why the last call that failed did, as an I/O error number (Windows'
  // numbering); 0 when the host cannot tell. Asked at once after the call.
  virtual int LastError() { return 0; }

  // Size of the first directory entry matching Name (expanded against the
  // current folder), any kind of entry, a folder giving 0; -1 when none.
  virtual std::int64_t FindFirstSize(const std::string& Name) = 0;
  virtual std::string CurrentFolder() = 0;
  virtual bool SetCurrentFolder(const std::string& Path) = 0;
  // The entries of one folder without "." and ".."; raises EInOutError
  // with the system's error number when the folder cannot be entered.
  virtual std::vector<THostEntry> ListFolder(const std::string& Path) = 0;
  // For each of Names, how many entries of the folder Path (folders too)
  // have it in any letter case, ASCII's as SameText compares them; raises
  // as ListFolder does.
  virtual std::vector<int> NameCounts(const std::string& Path,
                                      const std::vector<std::string>& Names);
  // What the drive selector offers: the machine's drives, the drive letters
  // of the prefix in use, then the C: drive of each other of Prefixes (those
  // a run found), as its drive link; none of those is looked at.
  virtual std::vector<THostDrive> Drives(const std::vector<THostPrefix>& Prefixes) = 0;

  // The Wine prefixes of the launchers found, without repeats, the prefix
  // chosen explicitly (UsePrefix, else $WINEPREFIX) first; none on Windows.
  // Every launcher is read: a run asks once.
  virtual std::vector<THostPrefix> WinePrefixes() = 0;
  // The prefix chosen explicitly (UsePrefix, else $WINEPREFIX), without a
  // look at any launcher; "" when none, and on Windows.
  virtual std::string ExplicitPrefix() { return ""; }
  // Makes Path the prefix that drive letters and the registry go through,
  // as $WINEPREFIX does; "" goes back to $WINEPREFIX, else ~/.wine.
  virtual void UsePrefix(const std::string& Path) = 0;
  // Where no prefix is chosen explicitly, starts finding the launchers'
  // prefixes and reading Key of Hive in each, on threads that touch
  // nothing else, while the program goes on starting; WinePrefixes and
  // RegistryOpen then take what was found and read (each once), and the
  // first of them ends the reading. For the start of a window, whose
  // toolkit takes longer to start than the search.
  virtual void LookAhead(THKey, const std::string&) {}

  virtual bool RegistryOpen(THKey Hive, const std::string& Key) = 0;
  virtual std::vector<std::string> RegistryValueNames() = 0;
  virtual std::string RegistryReadString(const std::string& Name) = 0;
  virtual void RegistryClose() = 0;

  virtual void WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) = 0;

  virtual void OpenExisting(HostByteFile& File, const std::string& Path) = 0;
  virtual void CreateOrTruncate(HostByteFile& File, const std::string& Path) = 0;
  // Makes Path a new file, never writing through a link: what has the name
  // already (a link too, not what it leads to) is removed first.
  virtual void CreateNew(HostByteFile& File, const std::string& Path) = 0;
  virtual std::int64_t FileLength(HostByteFile& File) = 0;
  virtual void Seek(HostByteFile& File, std::int64_t Position) = 0;
  virtual std::int64_t ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) = 0;
  virtual void CloseFile(HostByteFile& File) = 0;
  // Makes what was written to File durable before it is renamed into place.
  virtual bool FlushFile(HostByteFile& File) = 0;

  // The program's own files (its log), at this machine's own paths taken
  // as they are: no drive letter mapped, no name matched ignoring case.
  // Makes Folder and each missing folder above it; whether Folder is one then.
  virtual bool MakeOwnFolders(const std::string& Folder) = 0;
  // Opens Path for appending, making it a file when missing: each write
  // lands whole at its end, whoever else appends meanwhile.
  virtual void OpenOwnAppending(HostByteFile& File, const std::string& Path) = 0;
  // Puts From in To's place, a file there included; nothing else there gives way.
  virtual bool ReplaceOwnFile(const std::string& From, const std::string& To) = 0;
  virtual bool RemoveOwnFile(const std::string& Path) = 0;

  // Between these the host may keep what it has read of the folders it is
  // asked about, and keeps it current through its own changes; a host that
  // maps nothing keeps nothing.
  virtual void OpenView() {}
  virtual void CloseView() {}
};

// The platform's own host, made on first use.
THost& HostPlatform();
THost& HostInUse();
// Puts Replacement in use (nullptr: the platform's own) and gives back the previous one.
THost* HostReplace(THost* Replacement);

// The front end's pump behind HostRefreshUi; none by default.
void HostSetUiPump(std::function<void()> Pump);
void HostRunUiPump();

// For a handler's life: each folder it works in is resolved once, and the
// names found there are used until it ends. Nothing else changes the
// folders meanwhile, but the host's own calls.
class THostView {
public:
  THostView();
  THostView(const THostView&) = delete;
  THostView& operator=(const THostView&) = delete;
  ~THostView();
};

bool HostFileExists(const std::string& Path);
bool HostFileExistsAsSpelled(const std::string& Path);
bool HostFolderExists(const std::string& Path);
bool HostCreateFolder(const std::string& Path);
// Makes Folder and each missing folder above it; whether Folder exists then.
bool HostCreateFolders(const std::string& Folder);
bool HostDeleteFile(const std::string& Path);
bool HostMoveFile(const std::string& From, const std::string& To);
bool HostReplaceFile(const std::string& From, const std::string& To);
THostFileInfo HostFileInfo(const std::string& Path);
THostFileInfo HostIdentifiedFileInfo(const std::string& Path);
std::string HostFirstInUse(const std::vector<std::string>& Paths);
std::unique_ptr<THostFolderLock> HostLockFolder(const std::string& Folder);
std::string HostDisplayPath(const std::string& Path);
std::string HostExeFolder();
void HostRefreshUi();
int HostLastError();
std::int64_t HostFindFirstSize(const std::string& Name);
std::string HostCurrentFolder();
bool HostSetCurrentFolder(const std::string& Path);
std::vector<THostEntry> HostListFolder(const std::string& Path);
std::vector<int> HostNameCounts(const std::string& Path, const std::vector<std::string>& Names);
std::vector<THostDrive> HostDrives(const std::vector<THostPrefix>& Prefixes);
std::vector<THostPrefix> HostWinePrefixes();
std::string HostExplicitPrefix();
void HostUsePrefix(const std::string& Path);
void HostLookAhead(THKey Hive, const std::string& Key);

bool HostRegistryOpen(THKey Hive, const std::string& Key);
std::vector<std::string> HostRegistryValueNames();
std::string HostRegistryReadString(const std::string& Name);
void HostRegistryClose();

void HostWriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count);

void HostOpenExisting(HostByteFile& File, const std::string& Path);
void HostCreateFile(HostByteFile& File, const std::string& Path);
void HostCreateNewFile(HostByteFile& File, const std::string& Path);
std::int64_t HostFileLength(HostByteFile& File);
void HostSeek(HostByteFile& File, std::int64_t Position);
std::int64_t HostReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count);
std::int64_t HostWriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count);
void HostCloseFile(HostByteFile& File);
bool HostFlushFile(HostByteFile& File);
