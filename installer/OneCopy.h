#pragma once

// One copy of the program at a time on a game folder: two installs at once
// would take each other's files for scraps of their own.

#include "components/SysUtils.h"
#include "host/Host.h"

#include <memory>
#include <string>

// Raised when another copy of the program is working on the game folder.
class EFolderBusy : public Exception {
  using Exception::Exception;
};

// The rule a handler refuses by while another copy holds the game folder.
inline constexpr const char* FolderBusyRule = "another copy is working";

// Takes the game data folder for one handler, before it looks at any file,
// until the lock given is destroyed; raises EFolderBusy, having changed
// nothing, when another copy of the program holds it.
std::unique_ptr<THostFolderLock> TakeGameFolder(const std::string& GameDataFolder);
