/*
 * Copies the desktop entry and its icons from the share/ folder next to the program's own folder
 * into the same subfolders of the user's data folder. InstallDesktopEntry lists the files, then
 * reads and writes them one at a time; only the entry is changed on the way, so that it starts the
 * program from where it lies now. A file that fails is reported and skipped, and the result is
 * true only when all of them were written.
 */
#include "app/DesktopEntry.h"

#include "host/Host.h"
#include "host/HostEnvironment.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

const char* const AppId = Q2_APP_ID;
const char* const IconSizes[] = {"48x48", "128x128", "256x256"};

bool ReadWhole(const std::string& Path, std::string& Text) {
  HostByteFile File;
  HostOpenExisting(File, Path);
  if (!File.IsOpen())
    return false;
  // A negative length counts as 0. The text gets its full size first, as the bytes are read
  // straight into it; a short read makes the result false.
  Text.assign(static_cast<std::size_t>(std::max<std::int64_t>(HostFileLength(File), 0)), '\0');
  const std::int64_t Got = HostReadBytes(File, Text.data(), static_cast<std::int64_t>(Text.size()));
  HostCloseFile(File);
  return Got == static_cast<std::int64_t>(Text.size());
}

bool WriteWhole(const std::string& Path, const std::string& Text) {
  HostByteFile File;
  HostCreateFile(File, Path);
  if (!File.IsOpen())
    return false;
  const std::int64_t Done =
      HostWriteBytes(File, Text.data(), static_cast<std::int64_t>(Text.size()));
  HostCloseFile(File);
  return Done == static_cast<std::int64_t>(Text.size());
}

// The entry with Exec and TryExec naming the program where it lies.
std::string PointedAt(const std::string& Entry, const std::string& Program) {
  std::istringstream Lines(Entry);
  std::string Result;
  for (std::string Line; std::getline(Lines, Line);) {
    // Only a key at the very start of a line matches, and all that followed it is replaced.
    // TryExec holds a plain path, not a command line, so it gets no quotes.
    if (Line.rfind("Exec=", 0) == 0)
      Line = "Exec=" + DesktopExecQuoted(Program);
    else if (Line.rfind("TryExec=", 0) == 0)
      Line = "TryExec=" + Program;
    Result += Line + "\n";
  }
  return Result;
}

} // namespace

std::string DesktopExecQuoted(const std::string& Path) {
  // Inside quotes these four take a backslash; then the file format
  // doubles every backslash, and a field code's % is written twice.
  std::string Quoted = "\"";
  for (const char C : Path) {
    if (C == '"' || C == '`' || C == '$')
      Quoted += "\\\\";
    // Three here and the character itself below make four, while a $ ends up with two backslashes
    // before it.
    if (C == '\\')
      Quoted += "\\\\\\";
    Quoted += C == '%' ? "%%" : std::string(1, C);
  }
  return Quoted + "\"";
}

bool InstallDesktopEntry(const TPrint& Out, const TPrint& Err) {
  const std::string Data = HostDataFolder();
  const std::string Bin = HostExeFolder();
  if (Data.empty()) {
    Err("No folder for menu entries on this system.\n");
    return false;
  }
  // The tarball holds bin/ and share/ side by side.
  std::string Root = Bin.substr(0, Bin.size() > 1 ? Bin.size() - 1 : 0);
  // Bin ends in a separator, dropped above: /opt/q/bin/ becomes /opt/q/bin, and the cut after the
  // last separator left gives /opt/q/.
  Root.resize(Root.find_last_of("/\\") + 1);
  const std::string Share = Root + "share/";
  struct TCopy {
    std::string Below, Name;
    bool Entry;
  };
  std::vector<TCopy> Copies = {{"applications", std::string(AppId) + ".desktop", true},
                               {"icons/hicolor/scalable/apps", std::string(AppId) + ".svg", false}};
  for (const char* Size : IconSizes)
    Copies.push_back(
        {std::string("icons/hicolor/") + Size + "/apps", std::string(AppId) + ".png", false});

  bool Done = true;
  for (const TCopy& Copy : Copies) {
    const std::string From = Share + Copy.Below + "/" + Copy.Name;
    const std::string To = Data + Copy.Below + "/" + Copy.Name;
    std::string Text;
    if (!ReadWhole(From, Text)) {
      Err("Cannot read " + From + "\n");
      Done = false;
      continue;
    }
    if (Copy.Entry)
      Text = PointedAt(Text, Bin + Q2_EXE_NAME);
    // The folder comes first, since the file is created inside it; if that fails, no write is
    // tried.
    if (!HostCreateFolders(Data + Copy.Below + "/") || !WriteWhole(To, Text)) {
      Err("Cannot write " + To + "\n");
      Done = false;
      continue;
    }
    Out(To + "\n");
  }
  return Done;
}
