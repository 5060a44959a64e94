#pragma once

// What the machine says about the user: the folders a program keeps its
// files in, and (on POSIX) the Wine prefix the game's paths and registry
// come from.

#include <string>

// Where a program keeps state such as logs: $XDG_STATE_HOME, else
// ~/.local/state; on Windows %LOCALAPPDATA%. Ends in a separator; empty
// when the machine names none.
std::string HostStateFolder();
// Where a user's own menu entries and icons go: $XDG_DATA_HOME, else
// ~/.local/share. Ends in a separator; empty on Windows.
std::string HostDataFolder();
// The Wine prefix in use and what chose it; empty on Windows.
std::string HostPrefixInUse();
