// One copy of the program at a time on a game folder: a mutex named by the
// folder's volume serial and file index, so that every spelling of and path
// to the folder meets it, in the Global\ namespace, so that other sessions
// and users meet it too. Windows lets go of it when the process ends.

#include "components/SysUtils.h"
#include "host/win32/Win32Host.h"

#include <windows.h>

namespace {

class TWin32FolderLock : public THostFolderLock {
public:
  explicit TWin32FolderLock(HANDLE Mutex) : FMutex(Mutex) {}
  ~TWin32FolderLock() override {
    ReleaseMutex(FMutex);
    CloseHandle(FMutex);
  }

private:
  HANDLE FMutex;
};

} // namespace

std::unique_ptr<THostFolderLock> TWin32Host::LockFolder(const std::string& Folder) {
  const THostFileInfo Info = IdentifiedFileInfo(Folder);
  // What cannot be opened the job itself finds and reports.
  if (Info.Kind != THostFileInfo::Folder || !Info.Identified)
    return std::make_unique<THostFolderLock>();
  const std::string Name = Format("Global\\Quelmar2cz.folder.%08llx.%016llx",
                                  static_cast<unsigned long long>(Info.Volume),
                                  static_cast<unsigned long long>(Info.Index));
  const HANDLE Mutex = CreateMutexW(nullptr, FALSE, WideFromUtf8(Name).c_str());
  if (!Mutex)
    // Made by another user, whose mutex this one may not open.
    return GetLastError() == ERROR_ACCESS_DENIED ? nullptr : std::make_unique<THostFolderLock>();
  // Abandoned: its holder ended without letting go, and it is this one's now.
  const DWORD Waited = WaitForSingleObject(Mutex, 0);
  if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED)
    return std::make_unique<TWin32FolderLock>(Mutex);
  CloseHandle(Mutex);
  return Waited == WAIT_TIMEOUT ? nullptr : std::make_unique<THostFolderLock>();
}
