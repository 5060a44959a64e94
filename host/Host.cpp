#include "host/Host.h"

namespace {

THost* Current = nullptr;
std::function<void()> UiPump;

} // namespace

HostByteFile::~HostByteFile() {
  if (IsOpen())
    HostCloseFile(*this);
}

THost& HostInUse() {
  return Current ? *Current : HostPlatform();
}

THost* HostReplace(THost* Replacement) {
  THost* Previous = Current;
  Current = Replacement;
  return Previous;
}

void HostSetUiPump(std::function<void()> Pump) {
  UiPump = std::move(Pump);
}

void HostRunUiPump() {
  if (UiPump)
    UiPump();
}

bool HostFileExists(const std::string& Path) {
  return HostInUse().FileExists(Path);
}
bool HostFolderExists(const std::string& Path) {
  return HostInUse().FolderExists(Path);
}
bool HostCreateFolder(const std::string& Path) {
  return HostInUse().CreateFolder(Path);
}
bool HostDeleteFile(const std::string& Path) {
  return HostInUse().RemoveFile(Path);
}
bool HostMoveFile(const std::string& From, const std::string& To) {
  return HostInUse().RenameFile(From, To);
}
std::string HostExeFolder() {
  return HostInUse().ExeFolder();
}
void HostRefreshUi() {
  HostInUse().RefreshUi();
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
std::vector<THostDrive> HostDrives() {
  return HostInUse().Drives();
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

void HostWriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) {
  HostInUse().WriteStreamFile(Path, Stream, Count);
}

void HostOpenExisting(HostByteFile& File, const std::string& Path) {
  HostInUse().OpenExisting(File, Path);
}
void HostCreateFile(HostByteFile& File, const std::string& Path) {
  HostInUse().CreateOrTruncate(File, Path);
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
  return HostInUse().WriteBytes(File, Buffer, Count);
}
void HostCloseFile(HostByteFile& File) {
  HostInUse().CloseFile(File);
}
