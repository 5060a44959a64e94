#pragma once

#include <string>
#include <vector>

// Raises the error that stops Install or Restore before anything moves when
// a running program, the game most likely, holds one of the named files
// open in either folder: moving or replacing it then would fail halfway.
void RefuseWhileInUse(const std::string& GameFolder, const std::string& BackupFolder,
                      const std::vector<std::string>& Names);
