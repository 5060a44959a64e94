/*
 * Lays faults over the Win32 file calls: one chosen call fails, or the process ends at it. Each
 * override first asks Fails, which logs the call and checks whether its turn has come; a call not
 * chosen goes on to the TWin32Calls base. A chosen one answers in the way its Win32 call reports
 * failure, and with FPartway set the calls that change files do some or all of their work before
 * that. The free functions describe each kind of call: its name, the errors to try and whether it
 * can fail partway.
 */
#include "tests/support/Win32FaultCalls.h"

#include <iterator>
#include <string_view>

const char* Win32CallName(TWin32Call Kind) {
  static const char* const Names[] = {
      "CreateFileW",
      "CloseHandle",
      "ReadFile",
      "WriteFile",
      "FlushFileBuffers",
      "SetFilePointerEx",
      "GetFileSizeEx",
      "GetFileInformationByHandle",
      "GetFileInformationByHandleEx",
      "GetFinalPathNameByHandleW",
      "GetFileAttributesW",
      "GetFileAttributesExW",
      "SetFileAttributesW",
      "MoveFileExW",
      "CopyFileW",
      "DeleteFileW",
      "CreateDirectoryW",
      "GetTempFileNameW",
      "FindFirstFileW",
      "FindNextFileW",
      "FindClose",
      "GetFullPathNameW",
      "GetCurrentDirectoryW",
      "SetCurrentDirectoryW",
      "GetLogicalDriveStringsW",
      "GetDriveTypeW",
      "GetVolumeInformationW",
  };
  // The table is indexed by the enum's value. This catches a wrong length as long as
  // GetVolumeInformation comes last in the enum, but not two names swapped, so keep both in the
  // same order.
  static_assert(std::size(Names) == static_cast<std::size_t>(TWin32Call::GetVolumeInformation) + 1);
  return Names[static_cast<std::size_t>(Kind)];
}

// Only errors the host answers differently are worth a run each: a move to
// another volume is copied, a file another program holds is one in use.
std::vector<DWORD> Win32CallErrors(TWin32Call Kind) {
  switch (Kind) {
  case TWin32Call::WriteFile:
  case TWin32Call::FlushFileBuffers:
  case TWin32Call::CopyFile:
    return {ERROR_HANDLE_DISK_FULL};
  case TWin32Call::MoveFileEx:
    return {ERROR_ACCESS_DENIED, ERROR_NOT_SAME_DEVICE};
  case TWin32Call::CreateFile:
    return {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION};
  // A kind not named above, a newly added one included, is tried with this one error.
  default:
    return {ERROR_ACCESS_DENIED};
  }
}

bool Win32CallChangesFiles(TWin32Call Kind) {
  // Reading is the one kind on the partway list that leaves the disk as it was. CreateFile gives
  // true here, GetFileSizeEx false.
  return Kind != TWin32Call::ReadFile && Win32CallCanFailPartway(Kind);
}

bool Win32CallCanFailPartway(TWin32Call Kind) {
  // These are the kinds whose overrides look at FPartway, and CloseHandle, which lets go of the
  // handle either way. An override that gains an FPartway branch belongs here too.
  switch (Kind) {
  case TWin32Call::CreateFile:
  case TWin32Call::CloseHandle:
  case TWin32Call::ReadFile:
  case TWin32Call::WriteFile:
  case TWin32Call::FlushFileBuffers:
  case TWin32Call::SetFileAttributes:
  case TWin32Call::MoveFileEx:
  case TWin32Call::CopyFile:
  case TWin32Call::DeleteFile:
  case TWin32Call::CreateDirectory:
  case TWin32Call::GetTempFileName:
    return true;
  default:
    return false;
  }
}

bool TWin32FaultCalls::Fails(TWin32Call Kind) {
  // Logged before the checks, so a call that is made to fail has its entry as well.
  FLog.push_back(Kind);
  // The process ends before the call has done anything, with no destructors run. If both numbers
  // name the same call, the crash comes first.
  if (Calls() == FCrashAt)
    TerminateProcess(GetCurrentProcess(), CrashExit);
  const bool Fail = Calls() == FFailAt;
  // Only faults chosen by number are counted; a move refused for FCrossVolume is not.
  FFaults += Fail;
  return Fail;
}

HANDLE TWin32FaultCalls::CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                                     DWORD Flags) {
  if (!Fails(TWin32Call::CreateFile))
    return TWin32Calls::CreateFileW(Name, Access, Share, Disposition, Flags);
  // Partway: the file is made, or emptied, and the handle lost.
  if (FPartway) {
    const HANDLE Made = TWin32Calls::CreateFileW(Name, Access, Share, Disposition, Flags);
    if (Made != INVALID_HANDLE_VALUE)
      TWin32Calls::CloseHandle(Made);
  }
  // Set last, because the base calls above can change the last error themselves.
  SetLastError(FError);
  return INVALID_HANDLE_VALUE;
}
BOOL TWin32FaultCalls::CloseHandle(HANDLE File) {
  // A close that fails has still let go of the handle, partway or not.
  if (!Fails(TWin32Call::CloseHandle))
    return TWin32Calls::CloseHandle(File);
  TWin32Calls::CloseHandle(File);
  return Refuse();
}
BOOL TWin32FaultCalls::ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Got) {
  if (!Fails(TWin32Call::ReadFile))
    return TWin32Calls::ReadFile(File, Buffer, Count, Got);
  // Partway, a read is short rather than failed: a request for 100 bytes asks for 50, and FError
  // plays no part.
  if (FPartway)
    return TWin32Calls::ReadFile(File, Buffer, Count / 2, Got);
  *Got = 0;
  return Refuse();
}
BOOL TWin32FaultCalls::WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Put) {
  if (!Fails(TWin32Call::WriteFile))
    return TWin32Calls::WriteFile(File, Buffer, Count, Put);
  *Put = 0;
  // Half the bytes go to the file although the answer is failure: of 4096, 2048 are asked for, and
  // Put receives the count.
  if (FPartway)
    TWin32Calls::WriteFile(File, Buffer, Count / 2, Put);
  return Refuse();
}
BOOL TWin32FaultCalls::FlushFileBuffers(HANDLE File) {
  if (!Fails(TWin32Call::FlushFileBuffers))
    return TWin32Calls::FlushFileBuffers(File);
  // The data is flushed and the caller still told that it was not.
  if (FPartway)
    TWin32Calls::FlushFileBuffers(File);
  return Refuse();
}
BOOL TWin32FaultCalls::SetFilePointerEx(HANDLE File, LARGE_INTEGER To) {
  return Fails(TWin32Call::SetFilePointerEx) ? Refuse() : TWin32Calls::SetFilePointerEx(File, To);
}
BOOL TWin32FaultCalls::GetFileSizeEx(HANDLE File, LARGE_INTEGER* Size) {
  return Fails(TWin32Call::GetFileSizeEx) ? Refuse() : TWin32Calls::GetFileSizeEx(File, Size);
}
BOOL TWin32FaultCalls::GetFileInformationByHandle(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) {
  return Fails(TWin32Call::GetFileInformationByHandle)
             ? Refuse()
             : TWin32Calls::GetFileInformationByHandle(File, Info);
}
BOOL TWin32FaultCalls::GetFileInformationByHandleEx(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class,
                                                    void* Info, DWORD Size) {
  return Fails(TWin32Call::GetFileInformationByHandleEx)
             ? Refuse()
             : TWin32Calls::GetFileInformationByHandleEx(File, Class, Info, Size);
}
DWORD TWin32FaultCalls::GetFinalPathNameByHandleW(HANDLE File, LPWSTR Path, DWORD Length) {
  if (!Fails(TWin32Call::GetFinalPathNameByHandle))
    return TWin32Calls::GetFinalPathNameByHandleW(File, Path, Length);
  // This call reports failure as a length of 0, so the result of Refuse is not passed on.
  Refuse();
  return 0;
}
DWORD TWin32FaultCalls::GetFileAttributesW(LPCWSTR Name) {
  if (!Fails(TWin32Call::GetFileAttributes))
    return TWin32Calls::GetFileAttributesW(Name);
  Refuse();
  // Failure has a value of its own here; a 0 would read as a set of attributes.
  return INVALID_FILE_ATTRIBUTES;
}
BOOL TWin32FaultCalls::GetFileAttributesExW(LPCWSTR Name, WIN32_FILE_ATTRIBUTE_DATA* Data) {
  return Fails(TWin32Call::GetFileAttributesEx) ? Refuse()
                                                : TWin32Calls::GetFileAttributesExW(Name, Data);
}
BOOL TWin32FaultCalls::SetFileAttributesW(LPCWSTR Name, DWORD Attributes) {
  if (!Fails(TWin32Call::SetFileAttributes))
    return TWin32Calls::SetFileAttributesW(Name, Attributes);
  if (FPartway)
    TWin32Calls::SetFileAttributesW(Name, Attributes);
  return Refuse();
}
BOOL TWin32FaultCalls::MoveFileExW(LPCWSTR From, LPCWSTR To, DWORD Flags) {
  // Cuts a path at its last backslash, so C:\Game\a.txt gives C:\Game. Without a backslash rfind
  // gives npos and the whole path comes back.
  const auto Folder = [](std::wstring_view Path) { return Path.substr(0, Path.rfind(L'\\')); };
  if (Fails(TWin32Call::MoveFileEx)) {
    // The move is really made, so a caller that tries again no longer finds the file under From.
    if (FPartway)
      TWin32Calls::MoveFileExW(From, To, Flags);
    return Refuse();
  }
  // Any move between two different folders is refused as if they lay on separate volumes, while a
  // rename within one folder goes through. Case is ignored in the comparison, as C:\Game and
  // c:\game are the same folder.
  if (FCrossVolume &&
      CompareStringOrdinal(Folder(From).data(), Folder(From).size(), Folder(To).data(),
                           Folder(To).size(), TRUE) != CSTR_EQUAL) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
  }
  return TWin32Calls::MoveFileExW(From, To, Flags);
}
BOOL TWin32FaultCalls::CopyFileW(LPCWSTR From, LPCWSTR To, BOOL FailIfExists) {
  if (!Fails(TWin32Call::CopyFile))
    return TWin32Calls::CopyFileW(From, To, FailIfExists);
  // The whole copy is made before the failure is reported, so To can exist although the caller was
  // told otherwise.
  if (FPartway)
    TWin32Calls::CopyFileW(From, To, FailIfExists);
  return Refuse();
}
BOOL TWin32FaultCalls::DeleteFileW(LPCWSTR Name) {
  if (!Fails(TWin32Call::DeleteFile))
    return TWin32Calls::DeleteFileW(Name);
  // The file is gone by the time the caller hears of a failure, so a second try finds nothing to
  // delete.
  if (FPartway)
    TWin32Calls::DeleteFileW(Name);
  return Refuse();
}
BOOL TWin32FaultCalls::CreateDirectoryW(LPCWSTR Name) {
  if (!Fails(TWin32Call::CreateDirectory))
    return TWin32Calls::CreateDirectoryW(Name);
  // The folder is there afterwards, and a second try meets it.
  if (FPartway)
    TWin32Calls::CreateDirectoryW(Name);
  return Refuse();
}
UINT TWin32FaultCalls::GetTempFileNameW(LPCWSTR Folder, LPCWSTR Prefix, LPWSTR Name) {
  if (!Fails(TWin32Call::GetTempFileName))
    return TWin32Calls::GetTempFileNameW(Folder, Prefix, Name);
  // What the base call makes stays behind, as the caller is given 0 and no success to clean up
  // after.
  if (FPartway)
    TWin32Calls::GetTempFileNameW(Folder, Prefix, Name);
  Refuse();
  return 0;
}
HANDLE TWin32FaultCalls::FindFirstFileW(LPCWSTR Pattern, WIN32_FIND_DATAW* Found) {
  if (!Fails(TWin32Call::FindFirstFile))
    return TWin32Calls::FindFirstFileW(Pattern, Found);
  // No search is started, so there is no handle for the caller to close.
  Refuse();
  return INVALID_HANDLE_VALUE;
}
BOOL TWin32FaultCalls::FindNextFileW(HANDLE Search, WIN32_FIND_DATAW* Found) {
  // The end of a listing is FALSE as well; the last error alone tells a fault from
  // ERROR_NO_MORE_FILES.
  return Fails(TWin32Call::FindNextFile) ? Refuse() : TWin32Calls::FindNextFileW(Search, Found);
}
BOOL TWin32FaultCalls::FindClose(HANDLE Search) {
  if (!Fails(TWin32Call::FindClose))
    return TWin32Calls::FindClose(Search);
  // The search is closed even when a failure is reported, or each such fault would leak a handle.
  TWin32Calls::FindClose(Search);
  return Refuse();
}
DWORD TWin32FaultCalls::GetFullPathNameW(LPCWSTR Name, DWORD Length, LPWSTR Full) {
  if (!Fails(TWin32Call::GetFullPathName))
    return TWin32Calls::GetFullPathNameW(Name, Length, Full);
  Refuse();
  return 0;
}
DWORD TWin32FaultCalls::GetCurrentDirectoryW(DWORD Length, LPWSTR Path) {
  if (!Fails(TWin32Call::GetCurrentDirectory))
    return TWin32Calls::GetCurrentDirectoryW(Length, Path);
  Refuse();
  return 0;
}
BOOL TWin32FaultCalls::SetCurrentDirectoryW(LPCWSTR Path) {
  // On a fault the base is not called, and the process keeps its current folder.
  return Fails(TWin32Call::SetCurrentDirectory) ? Refuse()
                                                : TWin32Calls::SetCurrentDirectoryW(Path);
}
DWORD TWin32FaultCalls::GetLogicalDriveStringsW(DWORD Length, LPWSTR Roots) {
  if (!Fails(TWin32Call::GetLogicalDriveStrings))
    return TWin32Calls::GetLogicalDriveStringsW(Length, Roots);
  Refuse();
  return 0;
}
UINT TWin32FaultCalls::GetDriveTypeW(LPCWSTR Root) {
  // This call answers with a drive type and not with success or failure, so a fault shows as
  // DRIVE_UNKNOWN and Refuse is left out.
  return Fails(TWin32Call::GetDriveType) ? DRIVE_UNKNOWN : TWin32Calls::GetDriveTypeW(Root);
}
BOOL TWin32FaultCalls::GetVolumeInformationW(LPCWSTR Root, LPWSTR Label, DWORD Length) {
  // On a fault Label is not written, so its content then means nothing.
  return Fails(TWin32Call::GetVolumeInformation)
             ? Refuse()
             : TWin32Calls::GetVolumeInformationW(Root, Label, Length);
}
