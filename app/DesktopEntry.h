#pragma once

// The menu entry and icons for a user without root, from the unpacked
// tarball's share/ folder into the user's own data folder.

#include <functional>
#include <string>

using TPrint = std::function<void(const std::string& Text)>;

// Copies the entry (its Exec line naming this program where it lies) and
// the icons; reports each file to Out, what failed to Err.
bool InstallDesktopEntry(const TPrint& Out, const TPrint& Err);

// A path as one quoted argument of a desktop entry's Exec line.
std::string DesktopExecQuoted(const std::string& Path);
