#include "tests/support/Win32Links.h"

#include "host/Host.h"
#include "host/win32/Win32Calls.h"
#include "host/win32/Win32Host.h"

#include <algorithm>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

class TNoFinalPaths : public TWin32Calls {
public:
  DWORD GetFinalPathNameByHandleW(HANDLE, LPWSTR, DWORD) override {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
};

bool IsReparsePoint(const fs::path& Path) {
  const DWORD Attributes = GetFileAttributesW(Path.wstring().c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Runs a shell command through the Unix side of Wine, in Folder. A Unix
// program started this way gives no handles (what Wine leaves there is no
// handle of ours to close): it leaves a mark when done.
bool RunUnix(const fs::path& Folder, const std::wstring& Command) {
  const std::wstring Mark = L"q2-unix-done";
  std::wstring Line = L"sh -c \"" + Command + L" && : > '" + Mark + L"'\"";
  STARTUPINFOW Start{};
  Start.cb = sizeof Start;
  PROCESS_INFORMATION Started{};
  if (!CreateProcessW(L"Z:\\bin\\sh", Line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Folder.wstring().c_str(), &Start, &Started))
    return false;
  const std::wstring Done = (Folder / Mark).wstring();
  for (int Wait = 0; Wait < 2000; ++Wait) {
    if (DeleteFileW(Done.c_str()))
      return true;
    Sleep(5);
  }
  return false;
}

} // namespace

TLink::TLink(fs::path Link, const std::string& Target, bool Folder)
    : FLink(std::move(Link)), FFolder(Folder) {
  const DWORD Flags =
      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (Folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  // Wine says yes and makes nothing: only a reparse point there counts.
  if (CreateSymbolicLinkW(FLink.wstring().c_str(), fs::path(Target).wstring().c_str(), Flags) &&
      IsReparsePoint(FLink)) {
    FMade = TLinkMade::Reparse;
    return;
  }
  std::string Unix = Target;
  std::replace(Unix.begin(), Unix.end(), '\\', '/');
  if (RunUnix(FLink.parent_path(),
              L"ln -s '" + fs::path(Unix).wstring() + L"' '" + FLink.filename().wstring() + L"'"))
    FMade = TLinkMade::Unix;
}

TLink::~TLink() {
  // Windows removes a reparse point itself; Wine would remove what it leads to.
  if (FMade == TLinkMade::Reparse && IsReparsePoint(FLink))
    FFolder ? RemoveDirectoryW(FLink.wstring().c_str()) : DeleteFileW(FLink.wstring().c_str());
  else if (FMade == TLinkMade::Unix)
    RunUnix(FLink.parent_path(), L"rm -f '" + FLink.filename().wstring() + L"'");
}

TFinalPathsUnknown::TFinalPathsUnknown() : FCalls(std::make_unique<TNoFinalPaths>()) {
  dynamic_cast<TWin32Host&>(HostPlatform()).UseCalls(FCalls.get());
}

TFinalPathsUnknown::~TFinalPathsUnknown() {
  dynamic_cast<TWin32Host&>(HostPlatform()).UseCalls(nullptr);
}
