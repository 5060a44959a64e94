/*
 * Asks the host in one call whether a named file is open in either folder and throws for the one
 * it reports, so Install can stop before Stage writes.
 */
#include "installer/InUse.h"

#include "components/SysUtils.h"
#include "host/Host.h"

void RefuseWhileInUse(const std::string& GameFolder, const std::string& BackupFolder,
                      const std::vector<std::string>& Names) {
  std::vector<std::string> Paths;
  Paths.reserve(2 * Names.size());
  for (const std::string& Name : Names)
    Paths.push_back(GameFolder + Name);
  for (const std::string& Name : Names)
    Paths.push_back(BackupFolder + Name);
  // An empty path means that nothing is held.
  const std::string Held = HostFirstInUse(Paths);
  if (!Held.empty())
    throw EFileInUse(Format("Soubor %s má otevřený jiný program, nejspíš hra. Hru nejprve ukončete",
                            HostDisplayPath(Held).c_str()),
                     HostDisplayPath(Held));
}
