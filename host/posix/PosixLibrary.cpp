#include "host/posix/PosixLibrary.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using TEntry = int (*)(int, char**);

// The folder of the running program, with '/' at its end; the link
// resolved, so a program started through a link finds its own files.
// Unlike HostExeFolder, never a guess from the current folder: code is
// loaded from here.
std::string ProgramFolder(std::string& Why) {
  std::string Path(4096, '\0');
  const ssize_t Length = readlink("/proc/self/exe", Path.data(), Path.size());
  if (Length <= 0 || static_cast<std::size_t>(Length) >= Path.size()) {
    Why = std::string("where the program lies is unknown (/proc/self/exe: ") +
          (Length < 0 ? std::strerror(errno) : "too long") + ")";
    return "";
  }
  Path.resize(static_cast<std::size_t>(Length));
  return Path.substr(0, Path.rfind('/') + 1);
}

// Entry of the library at Path; nothing, with Why said, when it cannot be loaded.
TEntry Load(const std::string& Path, const char* Entry, std::string& Why) {
  // The window's library is linked to be bound at once, so one that does
  // not fit says so here and not half way through the run; what it brings
  // binds as each was linked, as at a program's start, not all at once.
  // Never unloaded: what it registered at exit stays valid.
  void* Library = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!Library) {
    Why = dlerror();
    return nullptr;
  }
  const auto Run = reinterpret_cast<TEntry>(dlsym(Library, Entry));
  if (!Run)
    Why = dlerror();
  return Run;
}

// Copy written to a file that lives in memory only, and loaded from there.
TEntry LoadCopy(std::span<const std::uint8_t> Copy, const char* Entry, std::string& Why) {
  const int File = memfd_create("Quelmar2cz-window", MFD_CLOEXEC);
  if (File < 0) {
    Why = std::string("no file in memory for it: ") + std::strerror(errno);
    return nullptr;
  }
  for (std::size_t Done = 0; Done < Copy.size();) {
    const ssize_t Wrote = write(File, Copy.data() + Done, Copy.size() - Done);
    if (Wrote < 0 && errno == EINTR)
      continue;
    if (Wrote <= 0) {
      Why = std::string("cannot write it to memory: ") + std::strerror(errno);
      close(File);
      return nullptr;
    }
    Done += static_cast<std::size_t>(Wrote);
  }
  // The loader keeps its own mapping; the descriptor goes.
  TEntry Run = Load("/proc/self/fd/" + std::to_string(File), Entry, Why);
  close(File);
  return Run;
}

} // namespace

std::optional<int> RunLibraryEntry(const std::string& Relative, std::span<const std::uint8_t> Copy,
                                   const char* Entry, int argc, char** argv, std::string& Why) {
  const std::string Folder = ProgramFolder(Why);
  if (Folder.empty())
    return std::nullopt;
  TEntry Run = Load(Folder + Relative, Entry, Why);
  if (!Run && !Copy.empty()) {
    std::string CopyWhy;
    Run = LoadCopy(Copy, Entry, CopyWhy);
    if (!Run)
      Why += "; its own copy: " + CopyWhy;
  }
  if (!Run)
    return std::nullopt;
  return Run(argc, argv);
}
