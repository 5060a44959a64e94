#include "installer/OneCopy.h"

#include "host/InstallLog.h"

std::unique_ptr<THostFolderLock> TakeGameFolder(const std::string& GameDataFolder) {
  std::unique_ptr<THostFolderLock> Lock = HostLockFolder(GameDataFolder);
  if (!Lock) {
    HostLog("refused: another copy of the program is working on " + GameDataFolder);
    throw EFolderBusy("S touto hrou právě pracuje jiná kopie instalátoru. Počkejte, až skončí");
  }
  return Lock;
}
