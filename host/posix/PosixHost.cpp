/*
 * Answers the program's file, folder and registry requests on a POSIX system. Paths are made
 * native first, and a look that FView has just made at the same path is used instead of a second
 * one. Opening and changing files goes through FDisk, while reading, writing and seeking work
 * straight on the descriptor in a HostByteFile. LastError translates errno as it stands, so it
 * must be asked before another call changes it; WriteStreamFile and RegistryReadString throw
 * instead. The registry methods share one open key, FOpenKey.
 */
#include "host/posix/PosixHost.h"

#include "components/SysUtils.h"
#include "components/TStream.h"
#include "host/posix/PosixErrors.h"
#include "host/wine/WinePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 64 * 1024;
// One read or write call moves at most this much, whatever the caller asks.
constexpr std::int64_t MaxTransfer = 1 << 30;

// A descriptor closed on every way out.
class TFd {
public:
  // Takes over the descriptor. A negative one, from an open that failed, is accepted and not
  // closed.
  explicit TFd(int Fd) : FFd(Fd) {}
  // Two owners would close the number twice, and the second time it might already belong to
  // another file.
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (FFd >= 0)
      close(FFd);
  }
  int Get() const { return FFd; }
  bool IsOpen() const { return FFd >= 0; }
  // Closes now and tells whether the kernel took every byte.
  bool Close() {
    const int Fd = FFd;
    // Cleared before the close, so the destructor does not close it again even when this one
    // reports a failure.
    FFd = -1;
    return close(Fd) == 0;
  }

private:
  int FFd;
};

// Loops because one read may give less than was asked. End of file and an error both end it early,
// so a short count alone does not tell which it was.
std::int64_t ReadAll(int Fd, void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<std::size_t>(std::min(Count - Done, MaxTransfer));
    const ssize_t Got = read(Fd, static_cast<char*>(Buffer) + Done, Chunk);
    // A signal came before any byte was moved: the same piece is asked for again.
    if (Got < 0 && errno == EINTR)
      continue;
    if (Got <= 0)
      break;
    Done += Got;
  }
  return Done;
}

// A count below the one asked for means failure. If write takes 60 of 100 bytes, the next call
// offers the other 40 from offset 60.
std::int64_t WriteAll(int Fd, const void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<std::size_t>(std::min(Count - Done, MaxTransfer));
    const ssize_t Put = write(Fd, static_cast<const char*>(Buffer) + Done, Chunk);
    if (Put < 0 && errno == EINTR)
      continue;
    if (Put <= 0)
      break;
    Done += Put;
  }
  return Done;
}

} // namespace

// Looks at the name itself, so a link is seen as a link; StatPath is the one that follows it.
bool TPosixHost::LookAt(const std::string& Native, struct stat& Info) {
  return FView.TakeSeen(Native, Info) || lstat(Native.c_str(), &Info) == 0;
}

bool TPosixHost::StatPath(const std::string& Path, struct stat& Info) {
  const auto Native = this->Native(Path);
  if (!Native)
    return false;
  // What is no link shows the same to both looks.
  if (FView.TakeSeen(*Native, Info) && !S_ISLNK(Info.st_mode))
    return true;
  return stat(Native->c_str(), &Info) == 0;
}

// Built on the first call and shared by every caller after that.
THost& HostPlatform() {
  static TPosixHost Host;
  return Host;
}

// Whatever is no folder counts, a device or FIFO too. A link that leads nowhere does not, since
// stat fails on it.
bool TPosixHost::FileExists(const std::string& Path) {
  struct stat Info;
  return StatPath(Path, Info) && !S_ISDIR(Info.st_mode);
}

bool TPosixHost::FolderExists(const std::string& Path) {
  struct stat Info;
  return StatPath(Path, Info) && S_ISDIR(Info.st_mode);
}

// Bypasses the search for another letter case, so "save.dat" is not found when only "SAVE.DAT" is
// there.
bool TPosixHost::FileExistsAsSpelled(const std::string& Path) {
  const auto Native = FView.NativeAsSpelled(Path);
  struct stat Info;
  return Native && stat(Native->c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool TPosixHost::CreateFolder(const std::string& Path) {
  return FDisk.MakeFolder(Path);
}

bool TPosixHost::RemoveFile(const std::string& Path) {
  return FDisk.Remove(Path);
}

bool TPosixHost::RenameFile(const std::string& From, const std::string& To) {
  return FDisk.Move(From, To);
}

bool TPosixHost::MoveReplacing(const std::string& From, const std::string& To) {
  return FDisk.MoveReplacing(From, To);
}

THostFileInfo TPosixHost::FileInfo(const std::string& Path) {
  THostFileInfo Found;
  auto Native = this->Native(Path);
  struct stat Info;
  if (!Native)
    return Found;
  // What has this name, a file too: a trailing separator asks for no folder.
  while (Native->size() > 1 && Native->back() == '/')
    Native->pop_back();
  const bool Looked = LookAt(*Native, Info);
  // Must be noted before the stat below, which overwrites Info with what the link leads to; size
  // and identity then describe the target.
  Found.Link = Looked && S_ISLNK(Info.st_mode);
  if (!Looked || (Found.Link && stat(Native->c_str(), &Info) != 0)) {
    // A link that leads nowhere (or round in a loop) names nothing, and
    // neither does a name longer than any the system can hold.
    if (!Found.Link && errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) {
      // The name may well exist but could not be looked at: EACCES, for one, ends here with error
      // 5.
      Found.Kind = THostFileInfo::Unreadable;
      Found.Error = InOutCode(errno);
    }
    Found.TooLong = errno == ENAMETOOLONG;
    return Found;
  }
  Found.Kind = S_ISDIR(Info.st_mode) ? THostFileInfo::Folder : THostFileInfo::File;
  Found.Size = S_ISDIR(Info.st_mode) ? 0 : static_cast<std::int64_t>(Info.st_size);
  // Volume and Index together tell whether two paths are the same file; Names above 1 means it has
  // further hard links.
  Found.Volume = static_cast<std::uint64_t>(Info.st_dev);
  Found.Index = static_cast<std::uint64_t>(Info.st_ino);
  Found.Names = static_cast<std::uint32_t>(Info.st_nlink);
  Found.Identified = true;
  return Found;
}

// A path that cannot be mapped is shown as it was given.
std::string TPosixHost::DisplayPath(const std::string& Path) {
  return Native(Path).value_or(Path);
}

std::string TPosixHost::ExeFolder() {
  std::vector<char> Buffer(256);
  for (;;) {
    const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length < 0)
      break;
    // readlink neither ends the text with a NUL nor tells that it was cut, so a result that fills
    // the buffer counts as cut: 256 bytes in 256 means another try with 512.
    if (static_cast<std::size_t>(Length) < Buffer.size()) {
      std::string Path(Buffer.data(), static_cast<std::size_t>(Length));
      // Keeps the last separator: "/opt/game/run" gives "/opt/game/".
      return Path.substr(0, Path.rfind('/') + 1);
    }
    Buffer.resize(Buffer.size() * 2);
  }
  // No /proc: the current folder is the best guess left.
  std::string Here = CurrentFolder();
  // An empty answer stays empty, as adding the separator would turn it into the root.
  return Here.empty() || Here.back() == '/' ? Here : Here + "/";
}

int TPosixHost::LastError() {
  // Zero is kept apart because InOutCode would turn it into 31, a general failure.
  return errno == 0 ? 0 : InOutCode(errno);
}

void TPosixHost::RefreshUi() {
  HostRunUiPump();
}

// -1 means that nothing is there; 0 may be an empty file or a folder.
std::int64_t TPosixHost::FindFirstSize(const std::string& Name) {
  struct stat Info;
  if (!StatPath(Name, Info))
    return -1;
  return S_ISDIR(Info.st_mode) ? 0 : static_cast<std::int64_t>(Info.st_size);
}

std::string TPosixHost::CurrentFolder() {
  std::vector<char> Buffer(256);
  while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
    // ERANGE only says that the buffer is too small. Other failures, such as a current folder that
    // has been removed, give an empty string.
    if (errno != ERANGE)
      return "";
    Buffer.resize(Buffer.size() * 2);
  }
  return Buffer.data();
}

bool TPosixHost::SetCurrentFolder(const std::string& Path) {
  const auto Native = this->Native(Path);
  return Native && chdir(Native->c_str()) == 0;
}

bool TPosixHost::RegistryOpen(THKey Hive, const std::string& Key) {
  // The earlier key goes first, so after a failed open no key is open and its values cannot be
  // read by mistake.
  RegistryClose();
  const std::string Prefix = WinePrefix();
  // A key that was read ahead is taken when there is one; otherwise the registry is read now.
  if (auto Read = Ahead() ? FAhead->TakeKey(Prefix, Hive, Key) : std::nullopt)
    FOpenKey = std::move(*Read);
  else
    FOpenKey = WineRegistryRead(Prefix, Hive == THKey::HKEY_LOCAL_MACHINE, Key);
  return FOpenKey.has_value();
}

std::vector<std::string> TPosixHost::RegistryValueNames() {
  std::vector<std::string> Names;
  if (FOpenKey)
    for (const TRegistryValue& Value : FOpenKey->FValues)
      Names.push_back(Value.FName);
  return Names;
}

// The order of the tests matters: a missing value gives "", malformed data throws, empty data
// gives "" whatever its type, and only then must the type be a string.
std::string TPosixHost::RegistryReadString(const std::string& Name) {
  const TRegistryValue* Value = FOpenKey ? FOpenKey->Find(Name) : nullptr;
  if (!Value)
    return "";
  if (Value->FMalformed)
    throw ERegistryException(Format("Failed to get data for '%s'", Name.c_str()));
  if (Value->FData.empty())
    return "";
  if (Value->FType != TRegType::Sz && Value->FType != TRegType::ExpandSz)
    throw ERegistryException(Format("Invalid data type for '%s'", Name.c_str()));
  return Value->Text();
}

void TPosixHost::RegistryClose() {
  FOpenKey.reset();
}

// Copies exactly Count bytes from the stream's current position. EFCreateError comes before any
// data is written; after an EWriteError the file may hold only part of it.
void TPosixHost::WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) {
  const auto CannotCreate = [&] {
    throw EFCreateError(Format("Cannot create file %s", DisplayPath(Path).c_str()));
  };
  // Not O_TRUNC: the file is emptied only once it is ours. O_NONBLOCK keeps a
  // FIFO without a reader from hanging the open.
  TFd File(FDisk.Open(Path, O_WRONLY | O_CREAT | O_NONBLOCK));
  if (!File.IsOpen())
    CannotCreate();
  // Blocking again from here on: on a full FIFO a non-blocking write would fail with EAGAIN, and
  // WriteAll would stop short.
  fcntl(File.Get(), F_SETFL, fcntl(File.Get(), F_GETFL) & ~O_NONBLOCK);
  // Best effort: file systems without locks still get the file written.
  if (flock(File.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    CannotCreate();
  struct stat Info;
  // A new file needs no truncating; truncating one would also make ext4
  // flush it to disk on close, as it does for files rewritten in place.
  if (fstat(File.Get(), &Info) != 0 ||
      (S_ISREG(Info.st_mode) && Info.st_size > 0 && ftruncate(File.Get(), 0) != 0))
    CannotCreate();

  // No larger than the data needs, and empty for a negative Count, for which the loop does not
  // run. A Count of 150000 is moved as 65536, 65536 and 18928 bytes.
  std::vector<char> Block(static_cast<std::size_t>(std::clamp<std::int64_t>(Count, 0, BlockSize)));
  for (std::int64_t Left = Count; Left > 0;) {
    const std::int64_t Chunk = std::min<std::int64_t>(Left, BlockSize);
    const std::int64_t Got = Stream.Read(Block.data(), Chunk);
    // When the stream ends early, the bytes it did give are written before the next test throws.
    if (Got > 0 && Got <= Chunk && WriteAll(File.Get(), Block.data(), Got) != Got)
      throw EWriteError("Stream write error");
    if (Got != Chunk)
      throw EWriteError("Stream write error");
    Left -= Chunk;
  }
  // Closing by hand matters, as some file systems report a failed write only now and the
  // destructor would drop that answer.
  if (!File.Close())
    throw EWriteError("Stream write error");
}

// Closes what File held, or that descriptor would be lost. Whether the open worked is asked of
// File.IsOpen() afterwards.
void TPosixHost::OpenExisting(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = FDisk.Open(Path, O_RDWR);
}

void TPosixHost::CreateOrTruncate(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = FDisk.Open(Path, O_RDWR | O_CREAT | O_TRUNC);
}

void TPosixHost::CreateNew(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  // With O_EXCL the open fails when the name exists, even as a link, so the file is a new one. The
  // second try below is the last: a name that appears again in between leaves File closed.
  const int Flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  File.Handle = FDisk.Open(Path, Flags);
  // A scrap of an earlier run, or a link planted there: removed as a name.
  if (!File.IsOpen() && errno == EEXIST && RemoveFile(Path))
    File.Handle = FDisk.Open(Path, Flags);
}

std::int64_t TPosixHost::FileLength(HostByteFile& File) {
  struct stat Info;
  if (!File.IsOpen() || fstat(static_cast<int>(File.Handle), &Info) != 0)
    return -1;
  return Info.st_size;
}

// A closed file or a negative position is ignored. A position past the end is accepted, and a
// later write there leaves a gap that reads as zeros.
void TPosixHost::Seek(HostByteFile& File, std::int64_t Position) {
  if (File.IsOpen() && Position >= 0)
    lseek(static_cast<int>(File.Handle), static_cast<off_t>(Position), SEEK_SET);
}

// Fewer bytes than Count come back at the end of the file, and 0 for a closed file.
std::int64_t TPosixHost::ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  if (!File.IsOpen() || Count <= 0)
    return 0;
  return ReadAll(static_cast<int>(File.Handle), Buffer, Count);
}

std::int64_t TPosixHost::WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  if (!File.IsOpen() || Count <= 0)
    return 0;
  return WriteAll(static_cast<int>(File.Handle), Buffer, Count);
}

// Waits until the system reports the data as handed to the device, which a plain close does not
// do.
bool TPosixHost::FlushFile(HostByteFile& File) {
  return File.IsOpen() && fsync(static_cast<int>(File.Handle)) == 0;
}

bool TPosixHost::MakeOwnFolders(const std::string& Folder) {
  return FDisk.MakeOwnFolders(Folder);
}

void TPosixHost::OpenOwnAppending(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = FDisk.OpenOwnAppending(Path);
}

bool TPosixHost::ReplaceOwnFile(const std::string& From, const std::string& To) {
  return FDisk.ReplaceOwn(From, To);
}

bool TPosixHost::RemoveOwnFile(const std::string& Path) {
  return FDisk.RemoveOwn(Path);
}

// The handle is reset in every case, so a second call does nothing. The result of close is
// dropped; a caller that must know its data arrived asks FlushFile first.
void TPosixHost::CloseFile(HostByteFile& File) {
  if (File.IsOpen())
    close(static_cast<int>(File.Handle));
  File.Handle = -1;
}
