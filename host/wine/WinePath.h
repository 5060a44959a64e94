#pragma once

// Windows-style paths on a POSIX machine, resolved the way Wine resolves
// them: drive letters through the prefix's dosdevices/ links, `\` and `/`
// both separators, and names matched without regard to letter case.

#include <optional>
#include <string>
#include <string_view>

// The Wine prefix in use: the one chosen with WineUsePrefix, else
// $WINEPREFIX, else $HOME/.wine; no trailing `/`.
std::string WinePrefix();
// Chooses the prefix in use; "" goes back to $WINEPREFIX or $HOME/.wine.
void WineUsePrefix(const std::string& Prefix);
// $HOME, else the user's home from the password database; no trailing `/`.
std::string WineHome();
// Path without the `/` at its end, but "/" itself.
std::string WithoutTrailingSlash(std::string Path);

// The native path that Path names. Existing components take the spelling
// found on disk (exact match first, then the first case-insensitive match in
// sorted order); missing ones keep the caller's spelling, so a file or folder
// made there gets it. A trailing separator is kept. A network share
// \\server\share is the folder the prefix's dosdevices/unc/server/share leads
// to, as in Wine. Nothing when Path cannot name anything: empty, an embedded
// NUL, a drive or a share the prefix lacks, another device.
std::optional<std::string> WineNativePath(const std::string& Path, const std::string& Prefix);
std::optional<std::string> WineNativePath(const std::string& Path);

// Whether two UTF-8 names are equal ignoring letter case, as Windows compares
// file and key names: capitals fold to their small letters as LowerLetter
// says, but for the dotted capital I; bytes that are not UTF-8 compare as themselves.
bool WineSameName(std::string_view A, std::string_view B);
