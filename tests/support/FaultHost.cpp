#include "tests/support/FaultHost.h"

#include "components/SysUtils.h"

TFaultHost::TFaultHost(std::string ExeFolder)
    : FInner(HostPlatform()), FPrevious(HostReplace(this)), FExeFolder(std::move(ExeFolder)) {}

TFaultHost::~TFaultHost() { HostReplace(FPrevious); }

bool TFaultHost::Fails(THostCall Kind) {
  ++FCalls;
  if (BeforeCall)
    BeforeCall(Kind, FCalls);
  const bool Fail = FCalls == FFailAt || (FFailKinds & Bit(Kind)) != 0;
  FFaults += Fail;
  return Fail;
}

bool TFaultHost::FileExists(const std::string& Path) {
  return !Fails(THostCall::FileExists) && FInner.FileExists(Path);
}
bool TFaultHost::FolderExists(const std::string& Path) {
  return !Fails(THostCall::FolderExists) && FInner.FolderExists(Path);
}
bool TFaultHost::CreateFolder(const std::string& Path) {
  return !Fails(THostCall::CreateFolder) && FInner.CreateFolder(Path);
}
bool TFaultHost::RemoveFile(const std::string& Path) {
  return !Fails(THostCall::DeleteFile) && FInner.RemoveFile(Path);
}
bool TFaultHost::RenameFile(const std::string& From, const std::string& To) {
  return !Fails(THostCall::MoveFile) && FInner.RenameFile(From, To);
}
std::string TFaultHost::ExeFolder() {
  Fails(THostCall::ExeFolder);
  return FExeFolder;
}
void TFaultHost::RefreshUi() {
  if (!Fails(THostCall::RefreshUi))
    FInner.RefreshUi();
}
std::int64_t TFaultHost::FindFirstSize(const std::string& Name) {
  return Fails(THostCall::FindFirstSize) ? -1 : FInner.FindFirstSize(Name);
}
std::string TFaultHost::CurrentFolder() {
  Fails(THostCall::CurrentFolder);
  return FInner.CurrentFolder();
}
bool TFaultHost::SetCurrentFolder(const std::string& Path) {
  return !Fails(THostCall::SetCurrentFolder) && FInner.SetCurrentFolder(Path);
}
std::vector<THostEntry> TFaultHost::ListFolder(const std::string& Path) {
  if (Fails(THostCall::ListFolder))
    throw EInOutError(5);
  return FInner.ListFolder(Path);
}
std::vector<THostDrive> TFaultHost::Drives() {
  Fails(THostCall::Drives);
  return FInner.Drives();
}
bool TFaultHost::RegistryOpen(THKey Hive, const std::string& Key) {
  return !Fails(THostCall::RegistryOpen) && FInner.RegistryOpen(Hive, Key);
}
std::vector<std::string> TFaultHost::RegistryValueNames() {
  if (Fails(THostCall::RegistryValueNames))
    return {};
  return FInner.RegistryValueNames();
}
std::string TFaultHost::RegistryReadString(const std::string& Name) {
  if (Fails(THostCall::RegistryReadString))
    throw ERegistryException(Format("Failed to get data for '%s'", Name.c_str()));
  return FInner.RegistryReadString(Name);
}
void TFaultHost::RegistryClose() {
  Fails(THostCall::RegistryClose);
  FInner.RegistryClose();
}
void TFaultHost::WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) {
  if (Fails(THostCall::WriteStreamFile))
    throw EFCreateError(Format("Cannot create file %s", Path.c_str()));
  FInner.WriteStreamFile(Path, Stream, Count);
}
void TFaultHost::OpenExisting(HostByteFile& File, const std::string& Path) {
  if (!Fails(THostCall::OpenExisting))
    FInner.OpenExisting(File, Path);
}
void TFaultHost::CreateOrTruncate(HostByteFile& File, const std::string& Path) {
  if (!Fails(THostCall::CreateFile))
    FInner.CreateOrTruncate(File, Path);
}
std::int64_t TFaultHost::FileLength(HostByteFile& File) {
  return Fails(THostCall::FileLength) ? -1 : FInner.FileLength(File);
}
void TFaultHost::Seek(HostByteFile& File, std::int64_t Position) {
  if (!Fails(THostCall::Seek))
    FInner.Seek(File, Position);
}
std::int64_t TFaultHost::ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  return Fails(THostCall::ReadBytes) ? 0 : FInner.ReadBytes(File, Buffer, Count);
}
std::int64_t TFaultHost::WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  return Fails(THostCall::WriteBytes) ? 0 : FInner.WriteBytes(File, Buffer, Count);
}
void TFaultHost::CloseFile(HostByteFile& File) {
  Fails(THostCall::CloseFile);
  FInner.CloseFile(File);
}
