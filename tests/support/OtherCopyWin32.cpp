/*
 * Starts the helper program on a game folder and keeps it running until it is let go or killed.
 * Two pipes join the processes: the helper's output tells the constructor whether it holds the
 * folder, and closing the write end of its input tells it to end. Kill ends the process first and
 * leaves the handles to LetGo.
 */
#include "host/win32/Win32Host.h"
#include "tests/support/OtherCopy.h"

#include <windows.h>

namespace {

// The helper is built beside the test programs that start it.
std::wstring HelperPath() {
  std::wstring Path(MAX_PATH, L'\0');
  // The returned length leaves out the ending null, so the buffer shrinks to the path itself.
  Path.resize(GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size())));
  return Path.substr(0, Path.find_last_of(L'\\') + 1) + L"Win32LockHolder.exe";
}

} // namespace

TOtherCopy::TOtherCopy(const std::string& Folder) {
  SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE SaidRead, SaidWrite, ReleaseRead, ReleaseWrite;
  if (!CreatePipe(&SaidRead, &SaidWrite, &Inherited, 0))
    return;
  if (!CreatePipe(&ReleaseRead, &ReleaseWrite, &Inherited, 0)) {
    CloseHandle(SaidRead);
    CloseHandle(SaidWrite);
    return;
  }
  SetHandleInformation(SaidRead, HANDLE_FLAG_INHERIT, 0);
  // A copy of this end inherited by the helper would keep its input open after LetGo closes ours.
  SetHandleInformation(ReleaseWrite, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW Start{};
  Start.cb = sizeof Start;
  Start.dwFlags = STARTF_USESTDHANDLES;
  Start.hStdInput = ReleaseRead;
  Start.hStdOutput = SaidWrite;
  Start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // A backslash before the closing quote would escape it.
  std::wstring Argument = WideFromUtf8(Folder);
  while (!Argument.empty() && Argument.back() == L'\\')
    Argument.pop_back();
  std::wstring Command = L"\"" + HelperPath() + L"\" \"" + Argument + L"\"";
  PROCESS_INFORMATION Started{};
  if (CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Start,
                     &Started)) {
    FProcess = Started.hProcess;
    CloseHandle(Started.hThread);
  }
  // With our copy still open, ReadFile below would wait on even after the helper had ended.
  CloseHandle(SaidWrite);
  CloseHandle(ReleaseRead);
  FRelease = ReleaseWrite;
  // "held" once it holds the folder; anything else, or nothing, when not.
  std::string Said;
  char Part[8];
  DWORD Got = 0;
  // A pipe may deliver the word in pieces, so "he" and then "ld" are joined before the check.
  while (FProcess && Said.size() < 4 && ReadFile(SaidRead, Part, sizeof Part, &Got, nullptr) &&
         Got > 0)
    Said.append(Part, Got);
  CloseHandle(SaidRead);
  FHolding = Said.rfind("held", 0) == 0;
}

TOtherCopy::~TOtherCopy() {
  LetGo();
}

void TOtherCopy::LetGo() {
  if (FRelease)
    CloseHandle(FRelease);
  FRelease = nullptr;
  if (FProcess) {
    WaitForSingleObject(FProcess, 30000);
    CloseHandle(FProcess);
  }
  FProcess = nullptr;
}

void TOtherCopy::Kill() {
  if (FProcess)
    TerminateProcess(FProcess, 9);
  LetGo();
}
