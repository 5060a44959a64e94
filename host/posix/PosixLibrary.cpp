#include "host/posix/PosixLibrary.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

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

} // namespace

std::optional<int> RunLibraryEntry(const std::string& Relative, const char* Entry, int argc,
                                   char** argv, std::string& Why) {
  const std::string Folder = ProgramFolder(Why);
  if (Folder.empty())
    return std::nullopt;
  // Bound at once, so a library that does not fit says so here and not
  // half way through the run.
  void* Library = dlopen((Folder + Relative).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Library) {
    Why = dlerror();
    return std::nullopt;
  }
  using TEntry = int (*)(int, char**);
  const auto Run = reinterpret_cast<TEntry>(dlsym(Library, Entry));
  if (!Run) {
    Why = dlerror();
    return std::nullopt;
  }
  // Never unloaded: what it registered at exit stays valid.
  return Run(argc, argv);
}
