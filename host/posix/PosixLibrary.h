#pragma once

// A part of the program kept in a shared library of its own, so that a run
// that does not need it never loads it (nor what it links).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Runs `int Entry(int, char**)` from the library at Relative, a path from
// the folder of the running program, else from Copy, the same library's
// bytes, loaded from a file in memory; nothing, with Why said, when
// neither can be loaded.
std::optional<int> RunLibraryEntry(const std::string& Relative, std::span<const std::uint8_t> Copy,
                                   const char* Entry, int argc, char** argv, std::string& Why);
