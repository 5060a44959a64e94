#pragma once

// The support log: every run appends what it found and did, so that a
// player can send it to whoever helps them. Writing it never stops the
// work: whatever fails here is dropped.

#include "host/Host.h"

#include <cstdint>
#include <string>

class TInstallLog {
public:
  TInstallLog() = default;
  // At exit the host may be gone already; the system closes the file.
  ~TInstallLog() { FFile.Handle = -1; }
  TInstallLog(const TInstallLog&) = delete;
  TInstallLog& operator=(const TInstallLog&) = delete;

  // A log grown past this makes way for a new one when a run opens it: it
  // becomes the ".1" log (replacing the older one), or goes where something
  // else has that name, so the log never grows on past it.
  static constexpr std::int64_t MaxSize = 256 * 1024;

  // Logs from now on to Folder + "install.log", making the folder and its
  // missing parents, at exactly that path; nothing when Folder is empty.
  void Open(const std::string& Folder);
  void Close();
  bool IsOpen() const { return !FPath.empty(); }
  const std::string& Path() const { return FPath; }

  // Appends one line, the time before it, in one write to the file kept
  // open since Open: lines of runs at the same time stay whole.
  void Write(const std::string& Line);

private:
  std::string FPath;
  HostByteFile FFile;
  bool FWriting = false;
};

TInstallLog& InstallLog();

// Appends Line to the log when one is open.
void HostLog(const std::string& Line);
