#pragma once

// Windows-style paths on a POSIX machine, resolved the way Wine resolves
// them: drive letters through the prefix's dosdevices/ links, `\` and `/`
// both separators, and names matched without regard to letter case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The Wine prefix in use: $WINEPREFIX, else $HOME/.wine; no trailing `/`.
std::string WinePrefix();

// The native path that Path names. Existing components take the spelling
// found on disk (exact match first, then the first case-insensitive match in
// sorted order); missing ones keep the caller's spelling, so a file or folder
// made there gets it. A trailing separator is kept. Nothing when Path cannot
// name anything: empty, an embedded NUL, a drive the prefix lacks, a UNC path.
std::optional<std::string> WineNativePath(const std::string& Path, const std::string& Prefix);
std::optional<std::string> WineNativePath(const std::string& Path);

// Whether two UTF-8 names are equal ignoring letter case, as Windows compares
// file and key names: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// letters fold; bytes that are not UTF-8 compare as themselves.
bool WineSameName(std::string_view A, std::string_view B);

// A byte that does not start a valid UTF-8 sequence decodes to NotUtf8 plus
// the byte, past every code point, so it stays distinct from all of them.
constexpr char32_t NotUtf8 = 0x110000;

// The code point of the UTF-8 sequence at At (< Text.size()), moving At past
// it; an invalid byte moves At by one.
char32_t Utf8Next(std::string_view Text, std::size_t& At);
