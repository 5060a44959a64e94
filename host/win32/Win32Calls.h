#pragma once

// The kernel32 file calls of the Windows host, behind one seam, so that a
// test can fail any of them the way Windows fails it, or stop the process
// there. Each member is named after the call it makes and gives what that
// call gives, GetLastError included.

#include <windows.h>

class TWin32Calls {
public:
  virtual ~TWin32Calls() = default;

  virtual HANDLE CreateFileW(LPCWSTR Name, DWORD Access, DWORD Share, DWORD Disposition,
                             DWORD Flags);
  virtual BOOL CloseHandle(HANDLE File);
  virtual BOOL ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Got);
  virtual BOOL WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Put);
  virtual BOOL FlushFileBuffers(HANDLE File);
  virtual BOOL SetFilePointerEx(HANDLE File, LARGE_INTEGER To);
  virtual BOOL GetFileSizeEx(HANDLE File, LARGE_INTEGER* Size);
  virtual BOOL GetFileInformationByHandle(HANDLE File, BY_HANDLE_FILE_INFORMATION* Info);
  virtual BOOL GetFileInformationByHandleEx(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class,
                                            void* Info, DWORD Size);
  virtual DWORD GetFinalPathNameByHandleW(HANDLE File, LPWSTR Path, DWORD Length);

  virtual DWORD GetFileAttributesW(LPCWSTR Name);
  virtual BOOL GetFileAttributesExW(LPCWSTR Name, WIN32_FILE_ATTRIBUTE_DATA* Data);
  virtual BOOL SetFileAttributesW(LPCWSTR Name, DWORD Attributes);
  virtual BOOL MoveFileExW(LPCWSTR From, LPCWSTR To, DWORD Flags);
  virtual BOOL CopyFileW(LPCWSTR From, LPCWSTR To, BOOL FailIfExists);
  virtual BOOL DeleteFileW(LPCWSTR Name);
  virtual BOOL CreateDirectoryW(LPCWSTR Name);
  virtual UINT GetTempFileNameW(LPCWSTR Folder, LPCWSTR Prefix, LPWSTR Name);

  virtual HANDLE FindFirstFileW(LPCWSTR Pattern, WIN32_FIND_DATAW* Found);
  virtual BOOL FindNextFileW(HANDLE Search, WIN32_FIND_DATAW* Found);
  virtual BOOL FindClose(HANDLE Search);

  virtual DWORD GetFullPathNameW(LPCWSTR Name, DWORD Length, LPWSTR Full);
  virtual DWORD GetCurrentDirectoryW(DWORD Length, LPWSTR Path);
  virtual BOOL SetCurrentDirectoryW(LPCWSTR Path);
  virtual DWORD GetLogicalDriveStringsW(DWORD Length, LPWSTR Roots);
  virtual UINT GetDriveTypeW(LPCWSTR Root);
  virtual BOOL GetVolumeInformationW(LPCWSTR Root, LPWSTR Label, DWORD Length);
};

TWin32Calls& Win32SystemCalls();
