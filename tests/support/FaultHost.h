#pragma once

#include "host/Host.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class THostCall {
  FileExists,
  FolderExists,
  CreateFolder,
  DeleteFile,
  MoveFile,
  ExeFolder,
  RefreshUi,
  FindFirstSize,
  CurrentFolder,
  SetCurrentFolder,
  ListFolder,
  Drives,
  RegistryOpen,
  RegistryValueNames,
  RegistryReadString,
  RegistryClose,
  WriteStreamFile,
  OpenExisting,
  CreateFile,
  FileLength,
  Seek,
  ReadBytes,
  WriteBytes,
  CloseFile,
  WinePrefixes,
  UsePrefix,
  MoveReplacing,
  FileInfo,
  FirstInUse,
  FlushFile,
  CreateNew,
  LockFolder,
  // The system calls inside a POSIX move, seen only with a move variant (below).
  SysRenameNoReplace,
  SysRename,
  SysLink,
  SysUnlink,
  SysOpen,
  SysRead,
  SysWrite,
  SysFsync,
  SysClose,
};

// The call's name, as a report shows it.
const char* HostCallName(THostCall Kind);

// How a failing call fails.
enum class TFaultStyle {
  // Nothing happens: the boolean calls give false, the byte-file calls
  // transfer nothing, the stream file cannot be created, a folder listing
  // and a registry read raise their errors.
  Nothing,
  // The call does its work, or the first half of a transfer, and only then
  // reports the failure: a move that went through but said no, a disk that
  // filled up halfway (the stream file raises "Stream write error").
  Partway,
};

// Which way the POSIX host's moves go. Native: as the file system lets
// them, their steps unseen. The others put every system call of a move
// before the fault host as a call of its own, so each can fail or crash:
// Counted changes nothing else (for a real file system that refuses
// itself), NoReplaceUnsupported refuses RENAME_NOREPLACE as ntfs-3g does,
// CrossDevice refuses every rename and link between two folders as a
// second file system does.
enum class TMoveVariant { Native, Counted, NoReplaceUnsupported, CrossDevice };

// Wraps the platform's host and is in use for its life. It can fail the
// N-th call, or every call of one kind, the way the platform fails, or stop
// the process at the N-th call as a power cut would. It also puts the
// executable's folder where a test wants it, so that no two tests share a
// temporary file.
class TFaultHost : public THost {
public:
  explicit TFaultHost(std::string ExeFolder);
  ~TFaultHost() override;

  void FailCall(int N) { FFailAt = N; }
  void FailKind(THostCall Kind) { FFailKinds |= Bit(Kind); }
  void PassKind(THostCall Kind) { FFailKinds &= ~Bit(Kind); }
  void FailStyle(TFaultStyle Style) { FStyle = Style; }
#ifndef _WIN32
  void MoveVariant(TMoveVariant Variant);
#endif
  // Ends the process with CrashExit instead of making the N-th call;
  // nothing is flushed or cleaned up. For a forked child (RunInChild).
  void CrashAt(int N) {
    FCrashAt = N;
  }
  static constexpr int CrashExit = 86;
  int Calls() const {
    return FCalls;
  }
  int Faults() const {
    return FFaults;
  }
  // The kind of every call so far, the first at index 0.
  const std::vector<THostCall>& Log() const {
    return FLog;
  }
  // Runs before each call, with the call's number (1 on).
  std::function<void(THostCall Kind, int Number)> BeforeCall;

  bool FileExists(const std::string& Path) override;
  // Fails as FileExists does.
  bool FileExistsAsSpelled(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  bool RemoveFile(const std::string& Path) override;
  bool RenameFile(const std::string& From, const std::string& To) override;
  bool MoveReplacing(const std::string& From, const std::string& To) override;
  THostFileInfo FileInfo(const std::string& Path) override;
  THostFileInfo IdentifiedFileInfo(const std::string& Path) override;
  // FileInfo leaves out which file it is, as the Windows host does.
  void LeaveOutIdentity(bool LeaveOut) {
    FLeaveOutIdentity = LeaveOut;
  }
  std::string FirstInUse(const std::vector<std::string>& Paths) override;
  // Failing, it finds the folder held by another copy.
  std::unique_ptr<THostFolderLock> LockFolder(const std::string& Folder) override;
  std::string DisplayPath(const std::string& Path) override;
  std::string ExeFolder() override;
  void RefreshUi() override;
  // A call failed here fails as FailError says (access denied unless
  // told); the rest as the platform says.
  int LastError() override;
  void FailError(int Error) {
    FFailError = Error;
  }
  std::int64_t FindFirstSize(const std::string& Name) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& Path) override;
  std::vector<THostEntry> ListFolder(const std::string& Path) override;
  // Fails as ListFolder does.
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
  // Not calls that fail: the program's own log is no part of the work on the game.
  bool MakeOwnFolders(const std::string& Folder) override {
    return FInner.MakeOwnFolders(Folder);
  }
  void OpenOwnAppending(HostByteFile& File, const std::string& Path) override {
    FInner.OpenOwnAppending(File, Path);
  }
  bool ReplaceOwnFile(const std::string& From, const std::string& To) override {
    return FInner.ReplaceOwnFile(From, To);
  }
  bool RemoveOwnFile(const std::string& Path) override {
    return FInner.RemoveOwnFile(Path);
  }
  // Not calls that fail: what the platform's host keeps is its own affair.
  void OpenView() override {
    FInner.OpenView();
  }
  void CloseView() override {
    FInner.CloseView();
  }

private:
  class TFaultCalls;
  friend class TFaultCalls;
  static std::uint64_t Bit(THostCall Kind) {
    return std::uint64_t{1} << static_cast<unsigned>(Kind);
  }
  // Counts the call and tells whether it fails.
  bool Fails(THostCall Kind);
  bool Partway() const {
    return FStyle == TFaultStyle::Partway;
  }

  THost& FInner;
  THost* FPrevious;
  std::string FExeFolder;
  int FCalls = 0;
  int FFaults = 0;
  int FFailAt = 0;
  int FCrashAt = 0;
  std::uint64_t FFailKinds = 0;
  TFaultStyle FStyle = TFaultStyle::Nothing;
  bool FLeaveOutIdentity = false;
  bool FLastFailed = false;
  int FFailError = 5;
  std::vector<THostCall> FLog;
  std::unique_ptr<TFaultCalls> FSysCalls;
};

#ifndef _WIN32
// How a child run by RunInChild ended.
enum class TChildEnd { Finished, Crashed, Failed, Hung };

// Runs Body in a forked child and waits for it; a child still running after
// BoundSeconds is killed and counts as hung. Crashed: it ended at a
// TFaultHost's CrashAt; Failed: anything else, an escaping exception too.
TChildEnd RunInChild(const std::function<void()>& Body, unsigned BoundSeconds = 30);
#endif
