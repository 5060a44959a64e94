#pragma once

// What Install looks at before anything moves, shared with the folder
// check, so that a press certain to be refused is known for one beforehand.

#include "installer/FolderLook.h"
#include "installer/InstallerState.h"
#include "installer/Outcome.h"

#include <string>
#include <vector>

class TBinCollection;

// Refused with the rule and every file it concerns, or Done ("may go
// ahead"). A running game is not looked for here: that changes by the
// minute. Second spellings of the names only with Twins, as that lists
// the whole game folder.
TOutcome InstallRefusal(const TFolderLook& Look, const std::string& GameFolder,
                        const std::string& BackupFolder, const TInstallerState& State,
                        TBinCollection& Items, bool Twins);

// Failed, for a look that could not read Look's UnreadablePath.
TOutcome CannotLook(const TFolderLook& Look);

// How many of the named files a refused install would have left without a
// backup, as its failed backup's word counts them: all of them where the
// backup folder itself is refused.
int UnbackedFiles(const TOutcome& Refusal, const TFolderLook& Look);

// A file in the backup folder under a game file's name that is no English
// copy (empty, cut short, another version), while the English file is
// whole in the game folder: Install moves it out of the way, never deletes it.
bool IsSetAside(const TNamedFile& File);
// The name it is moved to: Path with SetAsideEnding, then a number from 2
// on where an earlier one took that name already.
std::string SetAsideName(const std::string& Path, int Attempt);
inline constexpr const char* SetAsideEnding = ".odlozeny";
