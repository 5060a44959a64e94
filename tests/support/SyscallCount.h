#pragma once

// Counts the system calls a piece of code makes, exactly: the code runs in
// a forked child that this process traces, stopping at every call. For
// benchmarks and tests that check how much file work a handler does.

#include <functional>
#include <map>
#include <optional>
#include <string>

struct TSyscallCount {
  int Total = 0;
  // By the call's name ("newfstatat", "renameat2", ...), or its number.
  std::map<std::string, int> ByName;
  // The calls, most made first: "348 newfstatat, 48 getdents64, ...".
  std::string Summary() const;
  // Total but for the memory allocator's calls, which follow how the
  // program is built (a sanitizer's allocator makes its own).
  int OutsideMemory() const;
};

// The calls Body makes in a forked child, nothing before or after it; none
// when the system refuses to trace (a sandbox without ptrace), in a build
// with AddressSanitizer (whose own calls come where it first needs them),
// or when Body fails.
std::optional<TSyscallCount> CountSyscalls(const std::function<void()>& Body);
