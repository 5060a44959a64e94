/*
 * Looks a program up in the folders of PATH and reads from the environment whether a missing one
 * counts as a failure.
 */
#include "tests/support/RequiredTool.h"

#include <cstdlib>
#include <unistd.h>

std::optional<std::string> FindProgram(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  const std::string Folders = Path ? Path : "/usr/bin:/bin";
  std::size_t Start = 0;
  while (Start <= Folders.size()) {
    std::size_t End = Folders.find(':', Start);
    if (End == std::string::npos)
      End = Folders.size();
    const std::string Candidate = Folders.substr(Start, End - Start) + "/" + Name;
    // An empty entry, as in "/bin::/usr/bin", is passed over.
    if (End > Start && access(Candidate.c_str(), X_OK) == 0)
      return Candidate;
    Start = End + 1;
  }
  return std::nullopt;
}

bool ToolsRequired() {
  const char* Value = std::getenv("Q2_REQUIRE_TOOLS");
  // Unset, empty and "0" all mean no.
  return Value && *Value && std::string(Value) != "0";
}
