#pragma once

// One copy of the program at a time on a game folder: two installs at once
// would take each other's files for scraps of their own.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/Outcome.h"

#include <memory>
#include <string>

// The rule a handler refuses by while another copy holds the game folder.
inline constexpr const char* FolderBusyRule = "another copy is working";

// Takes the game data folder for the handler of Action ("install"), before
// it looks at any file, until the lock given is destroyed. Where another
// copy of the program holds it, nothing has changed: Outcome becomes that
// refusal, the log says so, and EOutcome raises it.
std::unique_ptr<THostFolderLock>
TakeGameFolder(const std::string& Action, const std::string& GameDataFolder, TOutcome& Outcome);
