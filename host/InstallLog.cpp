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

} // namespace

void TInstallLog::Open(const std::string& Folder) {
  FPath.clear();
  if (Folder.empty())
    return;
  try {
    THost& Host = HostInUse();
    if (!HostCreateFolders(Folder))
      return;
    const std::string Path = Folder + "install.log";
    if (Host.FindFirstSize(Path) > MaxSize) {
      Host.RemoveFile(Path + ".1");
      Host.RenameFile(Path, Path + ".1");
    }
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
    Host.OpenExisting(File, FPath);
    if (!File.IsOpen())
      Host.CreateOrTruncate(File, FPath);
    if (File.IsOpen()) {
      Host.Seek(File, Host.FileLength(File));
      Host.WriteBytes(File, Text.data(), static_cast<std::int64_t>(Text.size()));
      Host.CloseFile(File);
    }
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
