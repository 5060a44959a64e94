#include "tests/support/FaultHost.h"

#include "components/SysUtils.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

TFaultHost::TFaultHost(std::string ExeFolder)
    : FInner(HostPlatform()), FPrevious(HostReplace(this)), FExeFolder(std::move(ExeFolder)) {}

TFaultHost::~TFaultHost() {
  HostReplace(FPrevious);
}

const char* HostCallName(THostCall Kind) {
  static const char* const Names[] = {
      "FileExists",       "FolderExists",       "CreateFolder",
      "DeleteFile",       "MoveFile",           "ExeFolder",
      "RefreshUi",        "FindFirstSize",      "CurrentFolder",
      "SetCurrentFolder", "ListFolder",         "Drives",
      "RegistryOpen",     "RegistryValueNames", "RegistryReadString",
      "RegistryClose",    "WriteStreamFile",    "OpenExisting",
      "CreateFile",       "FileLength",         "Seek",
      "ReadBytes",        "WriteBytes",         "CloseFile",
      "WinePrefixes",     "UsePrefix",
  };
  static_assert(std::size(Names) == static_cast<std::size_t>(THostCall::UsePrefix) + 1);
  return Names[static_cast<std::size_t>(Kind)];
}

bool TFaultHost::Fails(THostCall Kind) {
  ++FCalls;
  FLog.push_back(Kind);
  if (BeforeCall)
    BeforeCall(Kind, FCalls);
  if (FCalls == FCrashAt)
    std::_Exit(CrashExit);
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
  if (Fails(THostCall::CreateFolder)) {
    if (Partway())
      FInner.CreateFolder(Path);
    return false;
  }
  return FInner.CreateFolder(Path);
}
bool TFaultHost::RemoveFile(const std::string& Path) {
  if (Fails(THostCall::DeleteFile)) {
    if (Partway())
      FInner.RemoveFile(Path);
    return false;
  }
  return FInner.RemoveFile(Path);
}
bool TFaultHost::RenameFile(const std::string& From, const std::string& To) {
  if (Fails(THostCall::MoveFile)) {
    if (Partway())
      FInner.RenameFile(From, To);
    return false;
  }
  return FInner.RenameFile(From, To);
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
  if (Fails(THostCall::SetCurrentFolder)) {
    if (Partway())
      FInner.SetCurrentFolder(Path);
    return false;
  }
  return FInner.SetCurrentFolder(Path);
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
// A failed search finds nothing; a failed choice leaves the prefix as it was.
std::vector<THostPrefix> TFaultHost::WinePrefixes() {
  if (Fails(THostCall::WinePrefixes))
    return {};
  return FInner.WinePrefixes();
}
void TFaultHost::UsePrefix(const std::string& Path) {
  if (!Fails(THostCall::UsePrefix))
    FInner.UsePrefix(Path);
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
  if (Fails(THostCall::WriteStreamFile)) {
    if (!Partway())
      throw EFCreateError(Format("Cannot create file %s", Path.c_str()));
    FInner.WriteStreamFile(Path, Stream, Count / 2);
    throw EWriteError("Stream write error");
  }
  FInner.WriteStreamFile(Path, Stream, Count);
}
void TFaultHost::OpenExisting(HostByteFile& File, const std::string& Path) {
  const bool Fail = Fails(THostCall::OpenExisting);
  if (!Fail || Partway())
    FInner.OpenExisting(File, Path);
  if (Fail)
    FInner.CloseFile(File);
}
void TFaultHost::CreateOrTruncate(HostByteFile& File, const std::string& Path) {
  const bool Fail = Fails(THostCall::CreateFile);
  if (!Fail || Partway())
    FInner.CreateOrTruncate(File, Path);
  if (Fail)
    FInner.CloseFile(File);
}
std::int64_t TFaultHost::FileLength(HostByteFile& File) {
  return Fails(THostCall::FileLength) ? -1 : FInner.FileLength(File);
}
void TFaultHost::Seek(HostByteFile& File, std::int64_t Position) {
  if (!Fails(THostCall::Seek))
    FInner.Seek(File, Position);
}
std::int64_t TFaultHost::ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  if (Fails(THostCall::ReadBytes))
    return Partway() ? FInner.ReadBytes(File, Buffer, Count / 2) : 0;
  return FInner.ReadBytes(File, Buffer, Count);
}
std::int64_t TFaultHost::WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  if (Fails(THostCall::WriteBytes))
    return Partway() ? FInner.WriteBytes(File, Buffer, Count / 2) : 0;
  return FInner.WriteBytes(File, Buffer, Count);
}
void TFaultHost::CloseFile(HostByteFile& File) {
  Fails(THostCall::CloseFile);
  FInner.CloseFile(File);
}

#ifndef _WIN32
TChildEnd RunInChild(const std::function<void()>& Body, unsigned BoundSeconds) {
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child < 0)
    return TChildEnd::Failed;
  if (Child == 0) {
    // The kernel ends a child that hangs; the parent just waits.
    alarm(BoundSeconds);
    try {
      Body();
    } catch (...) {
      std::_Exit(1);
    }
    std::_Exit(0);
  }
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0)
    if (errno != EINTR)
      return TChildEnd::Failed;
  if (WIFSIGNALED(Status))
    return WTERMSIG(Status) == SIGALRM ? TChildEnd::Hung : TChildEnd::Failed;
  if (WEXITSTATUS(Status) == TFaultHost::CrashExit)
    return TChildEnd::Crashed;
  return WEXITSTATUS(Status) == 0 ? TChildEnd::Finished : TChildEnd::Failed;
}
#endif
