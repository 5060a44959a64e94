#include "host/InstallLog.h"

#include "host/Host.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

std::string Now() {
  using namespace std::chrono;
  // Calendar arithmetic, not gmtime or strftime, which read the time zone's file for a time in UTC.
  const auto Time = floor<seconds>(system_clock::now());
  const auto Day = floor<days>(Time);
  const year_month_day Date(Day);
  const hh_mm_ss Clock(Time - Day);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02u-%02u %02d:%02d:%02dZ", static_cast<int>(Date.year()),
                static_cast<unsigned>(Date.month()), static_cast<unsigned>(Date.day()),
                static_cast<int>(Clock.hours().count()), static_cast<int>(Clock.minutes().count()),
                static_cast<int>(Clock.seconds().count()));
  return Text;
}

// The log opened for appending, made empty when missing; its size, -1 when it cannot be opened.
std::int64_t OpenLog(THost& Host, HostByteFile& File, const std::string& Path) {
  Host.OpenOwnAppending(File, Path);
  return Host.FileLength(File);
}

} // namespace

void TInstallLog::Open(const std::string& Folder) {
  Close();
  if (Folder.empty())
    return;
  try {
    THost& Host = HostInUse();
    if (!Host.MakeOwnFolders(Folder))
      return;
    const std::string Path = Folder + "install.log";
    std::int64_t Size = OpenLog(Host, FFile, Path);
    if (Size > MaxSize) {
      Host.CloseFile(FFile);
      if (!Host.ReplaceOwnFile(Path, Path + ".1"))
        Host.RemoveOwnFile(Path);
      Size = OpenLog(Host, FFile, Path);
    }
    // A log that cannot be kept bounded is not written at all.
    if (Size >= 0 && Size <= MaxSize)
      FPath = Path;
    else
      Host.CloseFile(FFile);
  } catch (const std::exception&) {
    // No log then; the run goes on.
    Close();
  }
}

void TInstallLog::Close() {
  FPath.clear();
  if (FFile.IsOpen())
    HostInUse().CloseFile(FFile);
}

void TInstallLog::Write(const std::string& Line) {
  // The log's own file work is not logged.
  if (FPath.empty() || FWriting)
    return;
  FWriting = true;
  try {
    THost& Host = HostInUse();
    const std::string Text = Now() + " " + Line + "\n";
    Host.WriteBytes(FFile, Text.data(), static_cast<std::int64_t>(Text.size()));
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
