/*
 * Puts a layer between the program and the platform's host that numbers the calls passing through
 * it and, at chosen points, fails one or ends the process. A counted method asks Fails first, then
 * forwards the call in full, forwards part of it, or reports failure without forwarding. On POSIX
 * a move variant also hands the inner host a set of system calls that use the same counter, so the
 * steps inside a move share one numbering with the calls around it. RunInChild runs a body in a
 * forked process, so a crash ends only the child and the parent reads the outcome from its status.
 */
#include "tests/support/FaultHost.h"

#include "components/SysUtils.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#ifndef _WIN32
#include "host/posix/PosixHost.h"

#include <sys/wait.h>
#include <unistd.h>

// The steps of a move, each one a call of the fault host's.
class TFaultHost::TFaultCalls : public TPosixCalls {
public:
  TFaultCalls(TFaultHost& Host, TMoveVariant Variant) : FHost(Host), FVariant(Variant) {}

  int RenameNoReplace(const char* From, const char* To) override {
    return Step(THostCall::SysRenameNoReplace, [&] {
      // NoReplaceUnsupported refuses with EINVAL whatever the folders, CrossDevice with EXDEV only
      // when they differ. The refusal sits inside the step, so it takes a number but does not add
      // to Faults().
      if (FVariant == TMoveVariant::NoReplaceUnsupported || Refused(From, To))
        return Refuse(FVariant == TMoveVariant::CrossDevice ? EXDEV : EINVAL);
      return TPosixCalls::RenameNoReplace(From, To);
    });
  }
  int Rename(const char* From, const char* To) override {
    return Step(THostCall::SysRename,
                [&] { return Refused(From, To) ? Refuse(EXDEV) : TPosixCalls::Rename(From, To); });
  }
  int Link(const char* From, const char* To) override {
    return Step(THostCall::SysLink,
                [&] { return Refused(From, To) ? Refuse(EXDEV) : TPosixCalls::Link(From, To); });
  }
  int Unlink(const char* Path) override {
    return Step(THostCall::SysUnlink, [&] { return TPosixCalls::Unlink(Path); });
  }
  int Open(const char* Path, int Flags, mode_t Mode) override {
    return Step(THostCall::SysOpen, [&] { return TPosixCalls::Open(Path, Flags, Mode); });
  }
  ssize_t Read(int Fd, void* Buffer, std::size_t Count) override {
    // Partway is a short read and no error: asked for 4096 bytes, it gives at most 2048. A Count
    // of 1 halves to 0, which a caller takes for the end of the file.
    if (FHost.Fails(THostCall::SysRead))
      return FHost.Partway() ? TPosixCalls::Read(Fd, Buffer, Count / 2) : Refuse(EIO);
    return TPosixCalls::Read(Fd, Buffer, Count);
  }
  ssize_t Write(int Fd, const void* Buffer, std::size_t Count) override {
    if (FHost.Fails(THostCall::SysWrite)) {
      // The first half reaches the file, yet the caller hears that nothing was written, as on a
      // disk that fills up.
      if (FHost.Partway())
        TPosixCalls::Write(Fd, Buffer, Count / 2);
      // Set after the real write, which may change errno itself.
      return Refuse(ENOSPC);
    }
    return TPosixCalls::Write(Fd, Buffer, Count);
  }
  int Fsync(int Fd) override {
    return Step(THostCall::SysFsync, [&] { return TPosixCalls::Fsync(Fd); });
  }
  int Close(int Fd) override {
    // A close that fails has still let go of the descriptor.
    if (FHost.Fails(THostCall::SysClose)) {
      // Closed for real in both styles, so injected faults leak no descriptors. Refuse comes
      // second so that errno ends as EIO whatever the close left there.
      TPosixCalls::Close(Fd);
      return Refuse(EIO);
    }
    return TPosixCalls::Close(Fd);
  }

private:
  static int Refuse(int Error) {
    errno = Error;
    return -1;
  }
  // Between two folders on a second file system.
  bool Refused(const char* From, const char* To) const {
    // Compares the text before the last slash: /a/x to /a/y stays within /a and passes, /a/x to
    // /b/x is refused.
    const auto Folder = [](const std::string& Path) { return Path.substr(0, Path.rfind('/')); };
    return FVariant == TMoveVariant::CrossDevice && Folder(From) != Folder(To);
  }
  // Failing outright does nothing; failing partway does the step and then says no.
  int Step(THostCall Kind, const std::function<int()>& Call) {
    if (!FHost.Fails(Kind))
      return Call();
    // The outcome of the real step is dropped, so the caller gets -1 and EIO even when it
    // succeeded.
    if (FHost.Partway())
      Call();
    return Refuse(EIO);
  }

  // The counter, style and log live in the host. The host owns this object through FSysCalls, so
  // the reference stays valid.
  TFaultHost& FHost;
  TMoveVariant FVariant;
};

void TFaultHost::MoveVariant(TMoveVariant Variant) {
  // Throws std::bad_cast if the inner host is of another type, before anything has changed.
  auto& Posix = dynamic_cast<TPosixHost&>(FInner);
  FSysCalls.reset();
  if (Variant != TMoveVariant::Native)
    FSysCalls = std::make_unique<TFaultCalls>(*this, Variant);
  // Must follow the reset above before the next move, so that the inner host is not left with the
  // destroyed set. For Native the pointer passed is null.
  Posix.UseCalls(FSysCalls.get());
}
#else
class TFaultHost::TFaultCalls {};
#endif

// FInner is bound to what HostPlatform gives, not to the host being replaced, so a nested fault
// host does not pass its calls through the outer one. Nested hosts must go in reverse order of
// creation, since each puts back the one it found.
TFaultHost::TFaultHost(std::string ExeFolder)
    : FInner(HostPlatform()), FPrevious(HostReplace(this)), FExeFolder(std::move(ExeFolder)) {}

TFaultHost::~TFaultHost() {
#ifndef _WIN32
  // The inner host outlives this object and must let go of FSysCalls before the member is
  // destroyed.
  if (FSysCalls)
    MoveVariant(TMoveVariant::Native);
#endif
  HostReplace(FPrevious);
}

const char* HostCallName(THostCall Kind) {
  // Indexed by the enumerator's value, so the order must follow THostCall. RemoveFile is logged as
  // DeleteFile, RenameFile as MoveFile and CreateOrTruncate as CreateFile.
  static const char* const Names[] = {
      "FileExists",
      "FolderExists",
      "CreateFolder",
      "DeleteFile",
      "MoveFile",
      "ExeFolder",
      "RefreshUi",
      "FindFirstSize",
      "CurrentFolder",
      "SetCurrentFolder",
      "ListFolder",
      "Drives",
      "RegistryOpen",
      "RegistryValueNames",
      "RegistryReadString",
      "RegistryClose",
      "WriteStreamFile",
      "OpenExisting",
      "CreateFile",
      "FileLength",
      "Seek",
      "ReadBytes",
      "WriteBytes",
      "CloseFile",
      "WinePrefixes",
      "UsePrefix",
      "MoveReplacing",
      "FileInfo",
      "FirstInUse",
      "FlushFile",
      "CreateNew",
      "LockFolder",
      "renameat2",
      "rename",
      "link",
      "unlink",
      "open",
      "read",
      "write",
      "fsync",
      "close",
  };
  // SysClose is 40, so 41 names are needed. This catches a missing name but not two swapped ones,
  // and a new last enumerator has to take SysClose's place here.
  static_assert(std::size(Names) == static_cast<std::size_t>(THostCall::SysClose) + 1);
  return Names[static_cast<std::size_t>(Kind)];
}

bool TFaultHost::Fails(THostCall Kind) {
  // Counting before comparing makes the first call number 1, so the default 0 in FFailAt and
  // FCrashAt matches no call.
  ++FCalls;
  FLog.push_back(Kind);
  // Runs ahead of both tests below, so a hook can still choose to fail or crash the very call it
  // is told about.
  if (BeforeCall)
    BeforeCall(Kind, FCalls);
  // Tested before failure: a call set to do both crashes, with none of its work done.
  if (FCalls == FCrashAt)
    std::_Exit(CrashExit);
  // A number fails one call, a kind fails until PassKind clears it. After FailCall(3), call 4
  // works again.
  const bool Fail = FCalls == FFailAt || (FFailKinds & Bit(Kind)) != 0;
  FFaults += Fail;
  // Each counted call overwrites this, so LastError speaks for the latest one only.
  FLastFailed = Fail;
  return Fail;
}

// A failed check answers false without asking the inner host, in either style, so it looks just
// like a missing file.
bool TFaultHost::FileExists(const std::string& Path) {
  return !Fails(THostCall::FileExists) && FInner.FileExists(Path);
}
bool TFaultHost::FileExistsAsSpelled(const std::string& Path) {
  return !Fails(THostCall::FileExists) && FInner.FileExistsAsSpelled(Path);
}
bool TFaultHost::FolderExists(const std::string& Path) {
  return !Fails(THostCall::FolderExists) && FInner.FolderExists(Path);
}
bool TFaultHost::CreateFolder(const std::string& Path) {
  if (Fails(THostCall::CreateFolder)) {
    // Pattern of the boolean calls that change something: partway, the work is done and its own
    // result ignored, so the caller must cope with a change it was told did not happen.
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
bool TFaultHost::MoveReplacing(const std::string& From, const std::string& To) {
  if (Fails(THostCall::MoveReplacing)) {
    if (Partway())
      FInner.MoveReplacing(From, To);
    return false;
  }
  return FInner.MoveReplacing(From, To);
}
namespace {

THostFileInfo UnreadableInfo() {
  THostFileInfo Unreadable;
  Unreadable.Kind = THostFileInfo::Unreadable;
  // Fixed, and not changed by FailError, which governs LastError alone.
  Unreadable.Error = 5;
  return Unreadable;
}

} // namespace

THostFileInfo TFaultHost::FileInfo(const std::string& Path) {
  if (Fails(THostCall::FileInfo))
    return UnreadableInfo();
  THostFileInfo Found = FInner.FileInfo(Path);
  // Only this look loses the identity; IdentifiedFileInfo keeps it. With the numbers zeroed, two
  // different files would seem the same to code that ignores Identified.
  if (FLeaveOutIdentity) {
    Found.Identified = false;
    Found.Volume = Found.Index = 0;
  }
  return Found;
}
// Counted and failed as FileInfo: it is the same look, told in full.
THostFileInfo TFaultHost::IdentifiedFileInfo(const std::string& Path) {
  return Fails(THostCall::FileInfo) ? UnreadableInfo() : FInner.IdentifiedFileInfo(Path);
}
std::string TFaultHost::FirstInUse(const std::vector<std::string>& Paths) {
  // Fails as the real one does: what it cannot look at counts as free.
  return Fails(THostCall::FirstInUse) ? "" : FInner.FirstInUse(Paths);
}
std::unique_ptr<THostFolderLock> TFaultHost::LockFolder(const std::string& Folder) {
  return Fails(THostCall::LockFolder) ? nullptr : FInner.LockFolder(Folder);
}
// Not counted, so WriteStreamFile can use it for an error text without shifting the numbers.
std::string TFaultHost::DisplayPath(const std::string& Path) {
  return FInner.DisplayPath(Path);
}
std::string TFaultHost::ExeFolder() {
  // The answer is dropped: the call takes a number, can crash and can count as a fault, but still
  // gives the folder.
  Fails(THostCall::ExeFolder);
  return FExeFolder;
}
int TFaultHost::LastError() {
  // Does not go through Fails, which would overwrite the flag it reads.
  return FLastFailed ? FFailError : FInner.LastError();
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
std::vector<int> TFaultHost::NameCounts(const std::string& Path,
                                        const std::vector<std::string>& Names) {
  if (Fails(THostCall::ListFolder))
    throw EInOutError(5);
  return FInner.NameCounts(Path, Names);
}
std::vector<THostDrive> TFaultHost::Drives(const std::vector<THostPrefix>& Prefixes) {
  Fails(THostCall::Drives);
  return FInner.Drives(Prefixes);
}
// A failed search finds nothing; a failed choice leaves the prefix as it was.
std::vector<THostPrefix> TFaultHost::WinePrefixes() {
  if (Fails(THostCall::WinePrefixes))
    return {};
  return FInner.WinePrefixes();
}
// Reads only the environment, which cannot fail.
std::string TFaultHost::ExplicitPrefix() {
  return FInner.ExplicitPrefix();
}
void TFaultHost::UsePrefix(const std::string& Path) {
  if (!Fails(THostCall::UsePrefix))
    FInner.UsePrefix(Path);
}
// Only reads ahead what WinePrefixes and RegistryOpen then give, which fail here.
void TFaultHost::LookAhead(THKey Hive, const std::string& Key) {
  FInner.LookAhead(Hive, Key);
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
    // Either nothing is touched and creation fails, or the first half is written, 500 bytes of
    // 1000, and the write error follows.
    if (!Partway())
      throw EFCreateError(Format("Cannot create file %s", DisplayPath(Path).c_str()));
    FInner.WriteStreamFile(Path, Stream, Count / 2);
    throw EWriteError("Stream write error");
  }
  FInner.WriteStreamFile(Path, Stream, Count);
}
// There is no result to return, so a failure shows as a File left closed, even if it was opened
// for a moment. The close goes to the inner host directly and takes no number.
void TFaultHost::OpenExisting(HostByteFile& File, const std::string& Path) {
  const bool Fail = Fails(THostCall::OpenExisting);
  if (!Fail || Partway())
    FInner.OpenExisting(File, Path);
  if (Fail)
    FInner.CloseFile(File);
}
void TFaultHost::CreateOrTruncate(HostByteFile& File, const std::string& Path) {
  const bool Fail = Fails(THostCall::CreateFile);
  // Partway, what the inner call did on disk stays, although File is closed again.
  if (!Fail || Partway())
    FInner.CreateOrTruncate(File, Path);
  if (Fail)
    FInner.CloseFile(File);
}
void TFaultHost::CreateNew(HostByteFile& File, const std::string& Path) {
  const bool Fail = Fails(THostCall::CreateNew);
  if (!Fail || Partway())
    FInner.CreateNew(File, Path);
  if (Fail)
    FInner.CloseFile(File);
}
std::int64_t TFaultHost::FileLength(HostByteFile& File) {
  return Fails(THostCall::FileLength) ? -1 : FInner.FileLength(File);
}
void TFaultHost::Seek(HostByteFile& File, std::int64_t Position) {
  // A skipped seek leaves the position as it was; only LastError tells of it.
  if (!Fails(THostCall::Seek))
    FInner.Seek(File, Position);
}
std::int64_t TFaultHost::ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  if (Fails(THostCall::ReadBytes))
    return Partway() ? FInner.ReadBytes(File, Buffer, Count / 2) : 0;
  return FInner.ReadBytes(File, Buffer, Count);
}
std::int64_t TFaultHost::WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  // Unlike the system call's Write, this reports the half that was written, so the caller can see
  // how far it got.
  if (Fails(THostCall::WriteBytes))
    return Partway() ? FInner.WriteBytes(File, Buffer, Count / 2) : 0;
  return FInner.WriteBytes(File, Buffer, Count);
}
void TFaultHost::CloseFile(HostByteFile& File) {
  // A fault here is only counted; the file is closed regardless.
  Fails(THostCall::CloseFile);
  FInner.CloseFile(File);
}

bool TFaultHost::FlushFile(HostByteFile& File) {
  if (Fails(THostCall::FlushFile)) {
    if (Partway())
      FInner.FlushFile(File);
    return false;
  }
  return FInner.FlushFile(File);
}

#ifndef _WIN32
TChildEnd RunInChild(const std::function<void()>& Body, unsigned BoundSeconds) {
  // Text still buffered would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child < 0)
    return TChildEnd::Failed;
  if (Child == 0) {
    // The kernel ends a child that hangs; the parent just waits.
    alarm(BoundSeconds);
    // An exception leaving the child would unwind into the parent's code and run it a second time;
    // _Exit likewise keeps the child from returning there.
    try {
      Body();
    } catch (...) {
      std::_Exit(1);
    }
    std::_Exit(0);
  }
  int Status = 0;
  // A signal may interrupt the wait, which is then taken up again.
  while (waitpid(Child, &Status, 0) < 0)
    if (errno != EINTR)
      return TChildEnd::Failed;
  // Asked first, because an exit status means something only for a child that exited by itself.
  if (WIFSIGNALED(Status))
    return WTERMSIG(Status) == SIGALRM ? TChildEnd::Hung : TChildEnd::Failed;
  if (WEXITSTATUS(Status) == TFaultHost::CrashExit)
    return TChildEnd::Crashed;
  return WEXITSTATUS(Status) == 0 ? TChildEnd::Finished : TChildEnd::Failed;
}
#endif
