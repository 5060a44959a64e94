#pragma once

#include "host/Host.h"

#include <optional>
#include <string>
#include <vector>

// The game's registry value "Path" in the prefix in use, exactly that name;
// nothing when the key is missing, "" when the value is.
std::optional<std::string> ReadGamePath();

// Every prefix the host found, each marked whether it holds the game's key;
// the prefix in use stays as it was.
std::vector<THostPrefix> GamePrefixes();
