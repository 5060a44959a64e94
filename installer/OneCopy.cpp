/*
 * Takes the lock on a game data folder, or turns a null lock into a refusal that is logged and
 * thrown.
 */
#include "installer/OneCopy.h"

#include "host/InstallLog.h"

std::unique_ptr<THostFolderLock>
TakeGameFolder(const std::string& Action, const std::string& GameDataFolder, TOutcome& Outcome) {
  std::unique_ptr<THostFolderLock> Lock = HostLockFolder(GameDataFolder);
  if (!Lock) {
    HostLog("refused: another copy of the program is working on " + GameDataFolder);
    // Set before the throw, so the caller's own Outcome matches the exception.
    Outcome =
        TOutcome::Refused(FolderBusyRule, {HostDisplayPath(GameDataFolder)},
                          "S touto hrou právě pracuje jiná kopie instalátoru. Počkejte, až skončí");
    HostLog(Action + " " + Outcome.Line());
    throw EOutcome(Outcome);
  }
  return Lock;
}
