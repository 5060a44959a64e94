/*
 * Counts system calls with ptrace: a forked child runs Body while the parent resumes it from stop
 * to stop, adding each call it enters to a total and to a map by name. The child stops itself
 * before Body, so that tracing is set up first, and its exit code decides whether the count is
 * handed out. The summaries work on the finished counts alone.
 */
#include "tests/support/SyscallCount.h"

#include <algorithm>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The calls file work is made of; others are shown by number. Unused
// where no count is made (a sanitizer build).
[[maybe_unused]] std::string CallName(unsigned long long Number) {
  static const std::map<unsigned long long, const char*> Names = {
#define Q2_CALL(Name) {SYS_##Name, #Name}
#ifdef SYS_stat
      Q2_CALL(stat),       Q2_CALL(lstat),     Q2_CALL(open),      Q2_CALL(rename),
      Q2_CALL(mkdir),      Q2_CALL(unlink),    Q2_CALL(link),      Q2_CALL(access),
      Q2_CALL(readlink),
#endif
#ifdef SYS_newfstatat
      Q2_CALL(newfstatat),
#endif
      Q2_CALL(fstat),      Q2_CALL(statx),     Q2_CALL(openat),    Q2_CALL(close),
      Q2_CALL(getdents64), Q2_CALL(read),      Q2_CALL(write),     Q2_CALL(lseek),
      Q2_CALL(fsync),      Q2_CALL(fdatasync), Q2_CALL(renameat),  Q2_CALL(renameat2),
      Q2_CALL(mkdirat),    Q2_CALL(unlinkat),  Q2_CALL(linkat),    Q2_CALL(readlinkat),
      Q2_CALL(fcntl),      Q2_CALL(flock),     Q2_CALL(ftruncate), Q2_CALL(getcwd),
      Q2_CALL(chdir),      Q2_CALL(utimensat), Q2_CALL(brk),       Q2_CALL(mmap),
      Q2_CALL(munmap),     Q2_CALL(mprotect),  Q2_CALL(mremap),    Q2_CALL(madvise),
      Q2_CALL(faccessat),
#undef Q2_CALL
  };
  const auto Found = Names.find(Number);
  return Found != Names.end() ? Found->second : "#" + std::to_string(Number);
}

} // namespace

int TSyscallCount::OutsideMemory() const {
  // The names taken away must be spelled as CallName gives them. With a Total of 10, of which 3
  // are brk and 2 mmap, the result is 5.
  int Count = Total;
  for (const char* Name : {"brk", "mmap", "munmap", "mprotect", "mremap", "madvise"})
    if (const auto Found = ByName.find(Name); Found != ByName.end())
      Count -= Found->second;
  return Count;
}

std::string TSyscallCount::Summary() const {
  std::vector<std::pair<int, std::string>> Calls;
  // Counts are negated so that an ascending sort puts the largest first: 48 and 3 become -48 and
  // -3. Equal counts fall into name order.
  for (const auto& [Name, Count] : ByName)
    Calls.emplace_back(-Count, Name);
  std::sort(Calls.begin(), Calls.end());
  std::string Text;
  for (const auto& [Count, Name] : Calls)
    Text += (Text.empty() ? "" : ", ") + std::to_string(-Count) + " " + Name;
  return Text;
}

std::optional<TSyscallCount> CountSyscalls(const std::function<void()>& Body) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer makes calls of its own where it first needs them (a pipe
  // to probe memory with), so no count is exact there.
  static_cast<void>(Body);
  return std::nullopt;
#else
  const pid_t Child = fork();
  if (Child < 0)
    return std::nullopt;
  if (Child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      _exit(2);
    raise(SIGSTOP); // counting starts once the parent is ready
    try {
      Body();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int Status = 0;
  // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real SIGTRAP
  // in the loop. EXITKILL ends the child if this process dies.
  if (waitpid(Child, &Status, 0) != Child || !WIFSTOPPED(Status) ||
      ptrace(PTRACE_SETOPTIONS, Child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
    return std::nullopt;
  }
  TSyscallCount Count;
  // Zero at first, so the SIGSTOP the child raised is not delivered when it resumes.
  int Signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, Child, nullptr, Signal) != 0 || waitpid(Child, &Status, 0) != Child)
      break;
    Signal = 0;
    if (WIFEXITED(Status) || WIFSIGNALED(Status))
      break;
    if (!WIFSTOPPED(Status))
      continue;
    if (WSTOPSIG(Status) != (SIGTRAP | 0x80)) {
      Signal = WSTOPSIG(Status); // the child's own signal, handed on
      continue;
    }
    __ptrace_syscall_info Info{};
    // A call stops the child on entry and again on exit; taking entries alone counts it once.
    if (ptrace(PTRACE_GET_SYSCALL_INFO, Child, sizeof Info, &Info) <= 0 ||
        Info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    // The child's own end is not Body's.
    if (Info.entry.nr == SYS_exit_group)
      continue;
    ++Count.Total;
    ++Count.ByName[CallName(Info.entry.nr)];
  }
  // An exception from Body (exit code 1) or death by a signal makes the count worthless.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return std::nullopt;
  return Count;
#endif
}
