#pragma once

#include "components/SysUtils.h"

#include <string>
#include <utility>
#include <vector>

// Raised with the file that a running program holds open.
class EFileInUse : public Exception {
public:
  EFileInUse(const std::string& Message, std::string Held)
      : Exception(Message), Path(std::move(Held)) {}
  std::string Path; // as the host shows it
};

// Raises the error that stops Install or Restore before anything moves when
// a running program, the game most likely, holds one of the named files
// open in either folder: moving or replacing it then would fail halfway.
void RefuseWhileInUse(const std::string& GameFolder, const std::string& BackupFolder,
                      const std::vector<std::string>& Names);
