/*
 * Forwards the free Host functions to whichever host is in use at the moment of the call, and adds
 * log lines for the calls that change files or folders. A file made through the create functions
 * is entered in a table by its handle, the writes add to its byte count, and closing it logs the
 * total and drops the entry. The host pointer, the pump and that table are plain globals without a
 * lock, so calls that touch them must not overlap between threads.
 */
#include "host/Host.h"

#include "components/SysUtils.h"
#include "host/InstallLog.h"

#include <map>

namespace {

// Null stands for the platform's own host. The pointer is not owned: whoever sets it keeps the
// object alive while it is in use.
THost* Current = nullptr;
std::function<void()> UiPump;

// Files made through HostCreateFile, logged with their size once closed.
struct TWritten {
  std::string Path;
  std::int64_t Bytes = 0;
};
std::map<std::intptr_t, TWritten> Written;

std::string Bytes(std::int64_t Count) {
  return Format("%lld bytes", static_cast<long long>(Count));
}

// Runs right after the host's create call, while File tells whether that worked. Assigning a fresh
// entry starts the count at 0 even if the handle's number was used before.
void LogCreated(HostByteFile& File, const std::string& Path) {
  if (InstallLog().IsOpen()) {
    if (File.IsOpen())
      Written[File.Handle] = {Path};
    else
      HostLog("could not create " + Path);
  }
}

} // namespace

// Lists the folder once for all names, and an error raised by ListFolder passes through. Entries
// "Data" and "DATA" with Names {"data", "x"} give {2, 0}; a name given twice is counted in both
// places.
std::vector<int> THost::NameCounts(const std::string& Path, const std::vector<std::string>& Names) {
  std::vector<int> Counts(Names.size(), 0);
  for (const THostEntry& Entry : ListFolder(Path))
    for (std::size_t K = 0; K < Names.size(); ++K)
      Counts[K] += SameText(Entry.Name, Names[K]);
  return Counts;
}

HostByteFile::~HostByteFile() {
  if (IsOpen())
    HostCloseFile(*this);
}

// Opening and closing each ask for the host in use, so the host must stay the same during a view's
// life, or the close reaches another one.
THostView::THostView() {
  HostInUse().OpenView();
}
THostView::~THostView() {
  HostInUse().CloseView();
}

THost& HostInUse() {
  return Current ? *Current : HostPlatform();
}

// The result may be nullptr; passing it back later restores the earlier state either way.
THost* HostReplace(THost* Replacement) {
  THost* Previous = Current;
  Current = Replacement;
  return Previous;
}

void HostSetUiPump(std::function<void()> Pump) {
  UiPump = std::move(Pump);
}

void HostRunUiPump() {
  // Calling an empty std::function would throw, so without a pump this does nothing.
  if (UiPump)
    UiPump();
}

bool HostFileExists(const std::string& Path) {
  return HostInUse().FileExists(Path);
}
bool HostFileExistsAsSpelled(const std::string& Path) {
  return HostInUse().FileExistsAsSpelled(Path);
}
bool HostFolderExists(const std::string& Path) {
  return HostInUse().FolderExists(Path);
}
bool HostCreateFolder(const std::string& Path) {
  const bool Made = HostInUse().CreateFolder(Path);
  HostLog((Made ? "created folder " : "could not create folder ") + Path);
  return Made;
}
// Works from the top down, as each level needs its parent: "C:/Games/Q" skips "C:", then tries
// "C:/Games" and the whole path. Starting at 1 keeps Level from being empty at a leading slash. A
// failed level does not stop the loop; the last check alone decides the result.
bool HostCreateFolders(const std::string& Folder) {
  THost& Host = HostInUse();
  for (std::size_t At = 1; At <= Folder.size(); ++At) {
    if (At < Folder.size() && Folder[At] != '/' && Folder[At] != '\\')
      continue;
    // A drive ("C:") is no folder to make.
    const std::string Level = Folder.substr(0, At);
    if (Level.back() != ':' && !Host.FolderExists(Level))
      Host.CreateFolder(Level);
  }
  return Host.FolderExists(Folder);
}
bool HostDeleteFile(const std::string& Path) {
  const bool Deleted = HostInUse().RemoveFile(Path);
  HostLog((Deleted ? "deleted " : "could not delete ") + Path);
  return Deleted;
}
bool HostMoveFile(const std::string& From, const std::string& To) {
  const bool Moved = HostInUse().RenameFile(From, To);
  // Without an open log, the size lookup below is spared.
  if (!InstallLog().IsOpen())
    return Moved;
  // The size is read at To, since From no longer names the file after a successful move.
  if (Moved)
    HostLog("moved " + From + " -> " + To + " (" + Bytes(HostInUse().FindFirstSize(To)) + ")");
  else
    HostLog("could not move " + From + " -> " + To);
  return Moved;
}
bool HostReplaceFile(const std::string& From, const std::string& To) {
  const bool Replaced = HostInUse().MoveReplacing(From, To);
  HostLog((Replaced ? "put " : "could not put ") + From + " in place of " + To);
  return Replaced;
}
THostFileInfo HostFileInfo(const std::string& Path) {
  return HostInUse().FileInfo(Path);
}
THostFileInfo HostIdentifiedFileInfo(const std::string& Path) {
  return HostInUse().IdentifiedFileInfo(Path);
}
std::string HostFirstInUse(const std::vector<std::string>& Paths) {
  return HostInUse().FirstInUse(Paths);
}
std::unique_ptr<THostFolderLock> HostLockFolder(const std::string& Folder) {
  return HostInUse().LockFolder(Folder);
}
std::string HostDisplayPath(const std::string& Path) {
  return HostInUse().DisplayPath(Path);
}
std::string HostExeFolder() {
  return HostInUse().ExeFolder();
}
void HostRefreshUi() {
  HostInUse().RefreshUi();
}
int HostLastError() {
  return HostInUse().LastError();
}
std::int64_t HostFindFirstSize(const std::string& Name) {
  return HostInUse().FindFirstSize(Name);
}
std::string HostCurrentFolder() {
  return HostInUse().CurrentFolder();
}
bool HostSetCurrentFolder(const std::string& Path) {
  return HostInUse().SetCurrentFolder(Path);
}
std::vector<THostEntry> HostListFolder(const std::string& Path) {
  return HostInUse().ListFolder(Path);
}
std::vector<int> HostNameCounts(const std::string& Path, const std::vector<std::string>& Names) {
  return HostInUse().NameCounts(Path, Names);
}
std::vector<THostDrive> HostDrives(const std::vector<THostPrefix>& Prefixes) {
  return HostInUse().Drives(Prefixes);
}
std::vector<THostPrefix> HostWinePrefixes() {
  return HostInUse().WinePrefixes();
}
std::string HostExplicitPrefix() {
  return HostInUse().ExplicitPrefix();
}
void HostUsePrefix(const std::string& Path) {
  HostInUse().UsePrefix(Path);
}
void HostLookAhead(THKey Hive, const std::string& Key) {
  HostInUse().LookAhead(Hive, Key);
}

bool HostRegistryOpen(THKey Hive, const std::string& Key) {
  return HostInUse().RegistryOpen(Hive, Key);
}
std::vector<std::string> HostRegistryValueNames() {
  return HostInUse().RegistryValueNames();
}
std::string HostRegistryReadString(const std::string& Name) {
  return HostInUse().RegistryReadString(Name);
}
void HostRegistryClose() {
  HostInUse().RegistryClose();
}

// The size logged is the Count asked for, and the line is reached only if the host's write raises
// nothing.
void HostWriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) {
  HostInUse().WriteStreamFile(Path, Stream, Count);
  HostLog("wrote " + Path + " (" + Bytes(Count) + ")");
}

// Makes no entry in Written, so closing a file opened this way logs no size.
void HostOpenExisting(HostByteFile& File, const std::string& Path) {
  HostInUse().OpenExisting(File, Path);
}
void HostCreateFile(HostByteFile& File, const std::string& Path) {
  HostInUse().CreateOrTruncate(File, Path);
  LogCreated(File, Path);
}
void HostCreateNewFile(HostByteFile& File, const std::string& Path) {
  HostInUse().CreateNew(File, Path);
  LogCreated(File, Path);
}
std::int64_t HostFileLength(HostByteFile& File) {
  return HostInUse().FileLength(File);
}
void HostSeek(HostByteFile& File, std::int64_t Position) {
  HostInUse().Seek(File, Position);
}
std::int64_t HostReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  return HostInUse().ReadBytes(File, Buffer, Count);
}
std::int64_t HostWriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  const std::int64_t Done = HostInUse().WriteBytes(File, Buffer, Count);
  // Only bytes the host reports as written count, so a failed or empty write leaves the total
  // alone. Asked for 100 with 60 done, it adds 60.
  if (const auto Found = Written.find(File.Handle); Found != Written.end() && Done > 0)
    Found->second.Bytes += Done;
  return Done;
}
void HostCloseFile(HostByteFile& File) {
  // Looked up before the close, as CloseFile gets File by reference and may change its Handle.
  const auto Found = Written.find(File.Handle);
  HostInUse().CloseFile(File);
  if (Found != Written.end()) {
    HostLog("wrote " + Found->second.Path + " (" + Bytes(Found->second.Bytes) + ")");
    // Handle values can be used again, so a closed file's entry must not stay behind for the next
    // one.
    Written.erase(Found);
  }
}
bool HostFlushFile(HostByteFile& File) {
  return HostInUse().FlushFile(File);
}
