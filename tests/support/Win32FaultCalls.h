#pragma once

// The Windows host's kernel32 calls, counted, each one able to fail the way
// Windows fails it or to end the process there as a power cut would.

#include "host/win32/Win32Calls.h"

#include <vector>

enum class TWin32Call {
  CreateFile,
  CloseHandle,
  ReadFile,
  WriteFile,
  FlushFileBuffers,
  SetFilePointerEx,
  GetFileSizeEx,
  GetFileInformationByHandle,
  GetFileInformationByHandleEx,
  GetFinalPathNameByHandle,
  GetFileAttributes,
  GetFileAttributesEx,
  SetFileAttributes,
  MoveFileEx,
  CopyFile,
  DeleteFile,
  CreateDirectory,
  GetTempFileName,
  FindFirstFile,
  FindNextFile,
  FindClose,
  GetFullPathName,
  GetCurrentDirectory,
  SetCurrentDirectory,
  GetLogicalDriveStrings,
  GetDriveType,
  GetVolumeInformation,
};

// The call's name, as a report shows it.
const char* Win32CallName(TWin32Call Kind);

// The errors worth failing a call of this kind with, of what a full disk, a
// file held by another program, a refused right or another volume gives.
std::vector<DWORD> Win32CallErrors(TWin32Call Kind);
// The call can do its work and still say no (a move that went through,
// half a write).
bool Win32CallCanFailPartway(TWin32Call Kind);
// The call may change what the folders hold; the others only look.
bool Win32CallChangesFiles(TWin32Call Kind);

class TWin32FaultCalls : public TWin32Calls {
public:
  static constexpr int CrashExit = 86;

  // The N-th call (1 on) fails with Error; Partway: after doing its work.
  void FailAt(int N, DWORD Error, bool Partway) {
    FFailAt = N;
    FError = Error;
    FPartway = Partway;
  }
  // Ends the process with CrashExit instead of making the N-th call; nothing
  // is flushed or cleaned up.
  void CrashAt(int N) { FCrashAt = N; }
  // Every move between two folders is refused as one to another volume.
  void CrossVolume(bool Refused) { FCrossVolume = Refused; }
  int Calls() const { return static_cast<int>(FLog.size()); }
  int Faults() const { return FFaults; }
  // The kind of every call so far, the first at index 0.
  const std::vector<TWin32Call>& Log() const { return FLog; }

  HANDLE CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                     DWORD Flags) override;
  BOOL CloseHandle(HANDLE File) override;
  BOOL ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Got) override;
  BOOL WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Put) override;
  BOOL FlushFileBuffers(HANDLE File) override;
  BOOL SetFilePointerEx(HANDLE File, LARGE_INTEGER To) override;
  BOOL GetFileSizeEx(HANDLE File, LARGE_INTEGER* Size) override;
  BOOL GetFileInformationByHandle(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) override;
  BOOL GetFileInformationByHandleEx(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class, void* Info,
                                    DWORD Size) override;
  DWORD GetFinalPathNameByHandleW(HANDLE File, LPWSTR Path, DWORD Length) override;
  DWORD GetFileAttributesW(LPCWSTR Name) override;
  BOOL GetFileAttributesExW(LPCWSTR Name, WIN32_FILE_ATTRIBUTE_DATA* Data) override;
  BOOL SetFileAttributesW(LPCWSTR Name, DWORD Attributes) override;
  BOOL MoveFileExW(LPCWSTR From, LPCWSTR To, DWORD Flags) override;
  BOOL CopyFileW(LPCWSTR From, LPCWSTR To, BOOL FailIfExists) override;
  BOOL DeleteFileW(LPCWSTR Name) override;
  BOOL CreateDirectoryW(LPCWSTR Name) override;
  UINT GetTempFileNameW(LPCWSTR Folder, LPCWSTR Prefix, LPWSTR Name) override;
  HANDLE FindFirstFileW(LPCWSTR Pattern, WIN32_FIND_DATAW* Found) override;
  BOOL FindNextFileW(HANDLE Search, WIN32_FIND_DATAW* Found) override;
  BOOL FindClose(HANDLE Search) override;
  DWORD GetFullPathNameW(LPCWSTR Name, DWORD Length, LPWSTR Full) override;
  DWORD GetCurrentDirectoryW(DWORD Length, LPWSTR Path) override;
  BOOL SetCurrentDirectoryW(LPCWSTR Path) override;
  DWORD GetLogicalDriveStringsW(DWORD Length, LPWSTR Roots) override;
  UINT GetDriveTypeW(LPCWSTR Root) override;
  BOOL GetVolumeInformationW(LPCWSTR Root, LPWSTR Label, DWORD Length) override;

private:
  // Counts the call, ends the process at CrashAt, and tells whether it fails.
  bool Fails(TWin32Call Kind);
  // Says no with the error, as the call does: FALSE for the BOOL calls.
  BOOL Refuse() const {
    SetLastError(FError);
    return FALSE;
  }

  std::vector<TWin32Call> FLog;
  int FFailAt = 0;
  int FCrashAt = 0;
  int FFaults = 0;
  DWORD FError = ERROR_ACCESS_DENIED;
  bool FPartway = false;
  bool FCrossVolume = false;
};
