/*
 * Passes each call straight to the Win32 function of the same name, fixing the arguments its
 * callers have no use for. Results come back untouched, so each function's own failure value and
 * GetLastError apply. The leading :: matters throughout: it picks the system function over the
 * member of the same name. Win32SystemCalls hands out the one shared object.
 */
#include "host/win32/Win32Calls.h"

// Null security attributes make a handle that child processes do not inherit. Failure is
// INVALID_HANDLE_VALUE, not null.
HANDLE TWin32Calls::CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                                DWORD Flags) {
  return ::CreateFileW(Name, Access, Share, nullptr, Disposition, Flags, nullptr);
}
BOOL TWin32Calls::CloseHandle(HANDLE File) {
  // Without the :: this would call itself without end.
  return ::CloseHandle(File);
}
BOOL TWin32Calls::ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Got) {
  // No OVERLAPPED, so Got must not be null. At the end of a file the call succeeds with a count of
  // 0.
  return ::ReadFile(File, Buffer, Count, Got, nullptr);
}
BOOL TWin32Calls::WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Put) {
  return ::WriteFile(File, Buffer, Count, Put, nullptr);
}
BOOL TWin32Calls::FlushFileBuffers(HANDLE File) {
  return ::FlushFileBuffers(File);
}
BOOL TWin32Calls::SetFilePointerEx(HANDLE File, LARGE_INTEGER To) {
  // To counts from the start of the file, whatever the position was.
  return ::SetFilePointerEx(File, To, nullptr, FILE_BEGIN);
}
BOOL TWin32Calls::GetFileSizeEx(HANDLE File, LARGE_INTEGER* Size) {
  return ::GetFileSizeEx(File, Size);
}
BOOL TWin32Calls::GetFileInformationByHandle(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info) {
  return ::GetFileInformationByHandle(File, Info);
}
BOOL TWin32Calls::GetFileInformationByHandleEx(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class,
                                               void* Info, DWORD Size) {
  return ::GetFileInformationByHandleEx(File, Class, Info, Size);
}
DWORD TWin32Calls::GetFinalPathNameByHandleW(HANDLE File, LPWSTR Path, DWORD Length) {
  return ::GetFinalPathNameByHandleW(File, Path, Length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
}
DWORD TWin32Calls::GetFileAttributesW(LPCWSTR Name) {
  return ::GetFileAttributesW(Name);
}
BOOL TWin32Calls::GetFileAttributesExW(LPCWSTR Name, WIN32_FILE_ATTRIBUTE_DATA* Data) {
  return ::GetFileAttributesExW(Name, GetFileExInfoStandard, Data);
}
BOOL TWin32Calls::SetFileAttributesW(LPCWSTR Name, DWORD Attributes) {
  return ::SetFileAttributesW(Name, Attributes);
}
BOOL TWin32Calls::MoveFileExW(LPCWSTR From, LPCWSTR To, DWORD Flags) {
  return ::MoveFileExW(From, To, Flags);
}
BOOL TWin32Calls::CopyFileW(LPCWSTR From, LPCWSTR To, BOOL FailIfExists) {
  return ::CopyFileW(From, To, FailIfExists);
}
BOOL TWin32Calls::DeleteFileW(LPCWSTR Name) {
  return ::DeleteFileW(Name);
}
BOOL TWin32Calls::CreateDirectoryW(LPCWSTR Name) {
  // Makes the last folder only; its parents must exist.
  return ::CreateDirectoryW(Name, nullptr);
}
UINT TWin32Calls::GetTempFileNameW(LPCWSTR Folder, LPCWSTR Prefix, LPWSTR Name) {
  // With 0 as the number, Windows picks an unused name and creates the empty file, which the
  // caller has to delete. Name needs room for MAX_PATH characters.
  return ::GetTempFileNameW(Folder, Prefix, 0, Name);
}
HANDLE TWin32Calls::FindFirstFileW(LPCWSTR Pattern, WIN32_FIND_DATAW* Found) {
  // The handle is ended with FindClose, not CloseHandle. Failure is INVALID_HANDLE_VALUE.
  return ::FindFirstFileW(Pattern, Found);
}
BOOL TWin32Calls::FindNextFileW(HANDLE Search, WIN32_FIND_DATAW* Found) {
  return ::FindNextFileW(Search, Found);
}
BOOL TWin32Calls::FindClose(HANDLE Search) {
  return ::FindClose(Search);
}
DWORD TWin32Calls::GetFullPathNameW(LPCWSTR Name, DWORD Length, LPWSTR Full) {
  return ::GetFullPathNameW(Name, Length, Full, nullptr);
}
DWORD TWin32Calls::GetCurrentDirectoryW(DWORD Length, LPWSTR Path) {
  return ::GetCurrentDirectoryW(Length, Path);
}
BOOL TWin32Calls::SetCurrentDirectoryW(LPCWSTR Path) {
  // Changes the folder for the whole process, so relative names on every thread are affected.
  return ::SetCurrentDirectoryW(Path);
}
DWORD TWin32Calls::GetLogicalDriveStringsW(DWORD Length, LPWSTR Roots) {
  // Fills Roots with strings that each end in a null, with one more null after the last.
  return ::GetLogicalDriveStringsW(Length, Roots);
}
UINT TWin32Calls::GetDriveTypeW(LPCWSTR Root) {
  return ::GetDriveTypeW(Root);
}
BOOL TWin32Calls::GetVolumeInformationW(LPCWSTR Root, LPWSTR Label, DWORD Length) {
  // Asks for the label alone; the null arguments skip the serial number, the flags and the file
  // system's name.
  return ::GetVolumeInformationW(Root, Label, Length, nullptr, nullptr, nullptr, nullptr, 0);
}

TWin32Calls& Win32SystemCalls() {
  // Built on the first call, which C++ makes safe across threads, and shared by all callers from
  // then on.
  static TWin32Calls Calls;
  return Calls;
}
