#pragma once

// A part of the program kept in a shared library of its own, so that a run
// that does not need it never loads it (nor what it links).

#include <optional>
#include <string>

// Runs `int Entry(int, char**)` from the library at Relative, a path from
// the folder of the running program; nothing, with Why said, when the
// library or its entry cannot be loaded.
std::optional<int> RunLibraryEntry(const std::string& Relative, const char* Entry, int argc,
                                   char** argv, std::string& Why);
