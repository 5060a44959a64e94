#include "host/InstallLog.h"

#include "host/Host.h"

#include <ctime>
#include <exception>

namespace {

std::string Now() {
  const std::time_t Time = std::time(nullptr);
  char Text[32] = "";
  if (const std::tm* Utc = std::gmtime(&Time))
    std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M:%SZ", Utc);
  return Text;
}

// The log's size, made empty when missing; -1 when it cannot be opened.
std::int64_t LogSize(THost& Host, const std::string& Path) {
  HostByteFile File;
  Host.OpenOwnAppending(File, Path);
  const std::int64_t Size = Host.FileLength(File);
  Host.CloseFile(File);
  return Size;
}

} // namespace

void TInstallLog::Open(const std::string& Folder) {
  FPath.clear();
  if (Folder.empty())
    return;
  try {
    THost& Host = HostInUse();
    if (!Host.MakeOwnFolders(Folder))
      return;
    const std::string Path = Folder + "install.log";
    std::int64_t Size = LogSize(Host, Path);
    if (Size > MaxSize) {
      if (!Host.ReplaceOwnFile(Path, Path + ".1"))
        Host.RemoveOwnFile(Path);
      Size = LogSize(Host, Path);
    }
    // A log that cannot be kept bounded is not written at all.
    if (Size >= 0 && Size <= MaxSize)
      FPath = Path;
  } catch (const std::exception&) {
    // No log then; the run goes on.
  }
}

void TInstallLog::Write(const std::string& Line) {
  // The log's own file work is not logged.
  if (FPath.empty() || FWriting)
    return;
  FWriting = true;
  try {
    THost& Host = HostInUse();
    const std::string Text = Now() + " " + Line + "\n";
    HostByteFile File;
    Host.OpenOwnAppending(File, FPath);
    Host.WriteBytes(File, Text.data(), static_cast<std::int64_t>(Text.size()));
    Host.CloseFile(File);
  } catch (const std::exception&) {
    // A log that cannot be written loses the line, nothing else.
  }
  FWriting = false;
}

TInstallLog& InstallLog() {
  static TInstallLog Instance;
  return Instance;
}

void HostLog(const std::string& Line) {
  InstallLog().Write(Line);
}
