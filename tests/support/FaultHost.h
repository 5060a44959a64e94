#pragma once

#include "host/Host.h"

#include <functional>
#include <string>

enum class THostCall {
  FileExists, FolderExists, CreateFolder, DeleteFile, MoveFile, ExeFolder, RefreshUi,
  FindFirstSize, CurrentFolder, SetCurrentFolder, ListFolder, Drives, RegistryOpen, RegistryValueNames,
  RegistryReadString, RegistryClose, WriteStreamFile, OpenExisting, CreateFile, FileLength,
  Seek, ReadBytes, WriteBytes, CloseFile,
};

// Wraps the platform's host and is in use for its life. It can fail the
// N-th call, or every call of one kind, the way the platform fails: the
// boolean calls give false, the byte-file calls transfer nothing, the
// stream file and a folder listing raise their errors. It also puts the executable's folder where
// a test wants it, so that no two tests share a temporary file.
class TFaultHost : public THost {
public:
  explicit TFaultHost(std::string ExeFolder);
  ~TFaultHost() override;

  void FailCall(int N) { FFailAt = N; }
  void FailKind(THostCall Kind) { FFailKinds |= Bit(Kind); }
  void PassKind(THostCall Kind) { FFailKinds &= ~Bit(Kind); }
  int Calls() const { return FCalls; }
  int Faults() const { return FFaults; }
  // Runs before each call, with the call's number (1 on).
  std::function<void(THostCall Kind, int Number)> BeforeCall;

  bool FileExists(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  bool RemoveFile(const std::string& Path) override;
  bool RenameFile(const std::string& From, const std::string& To) override;
  std::string ExeFolder() override;
  void RefreshUi() override;
  std::int64_t FindFirstSize(const std::string& Name) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& Path) override;
  std::vector<THostEntry> ListFolder(const std::string& Path) override;
  std::vector<THostDrive> Drives() override;
  bool RegistryOpen(THKey Hive, const std::string& Key) override;
  std::vector<std::string> RegistryValueNames() override;
  std::string RegistryReadString(const std::string& Name) override;
  void RegistryClose() override;
  void WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) override;
  void OpenExisting(HostByteFile& File, const std::string& Path) override;
  void CreateOrTruncate(HostByteFile& File, const std::string& Path) override;
  std::int64_t FileLength(HostByteFile& File) override;
  void Seek(HostByteFile& File, std::int64_t Position) override;
  std::int64_t ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) override;
  std::int64_t WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) override;
  void CloseFile(HostByteFile& File) override;

private:
  static unsigned Bit(THostCall Kind) { return 1u << static_cast<unsigned>(Kind); }
  // Counts the call and tells whether it fails.
  bool Fails(THostCall Kind);

  THost& FInner;
  THost* FPrevious;
  std::string FExeFolder;
  int FCalls = 0;
  int FFaults = 0;
  int FFailAt = 0;
  unsigned FFailKinds = 0;
};
