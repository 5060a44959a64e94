// Restore: move the backed-up English files back into the game data folder.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "host/InstallLog.h"
#include "installer/FolderLook.h"
#include "installer/InUse.h"
#include "installer/InstallChecks.h"
#include "installer/OneCopy.h"
#include "installer/TForm1.h"

#include <algorithm>

namespace {

// Every English file Restore needs is in the backup, a file of the English
// size and no link, or Restore moves nothing and names what is not.
TOutcome RestoreRefusal(const TFolderLook& Look, const std::string& Backup) {
  // In a backup folder that links back, the files are the game's own: nothing to move.
  if (Look.LinksBack) {
    std::vector<std::string> Seen;
    for (const TNamedFile& File : Look.Files)
      if (HostFileExists(Backup + File.Name))
        Seen.push_back(HostDisplayPath(Backup + File.Name));
    std::string Folder = HostDisplayPath(Backup);
    Folder.pop_back();
    return TOutcome::Refused(
        "the backup folder leads back to the game folder", Seen,
        Format("Složka záloh %s vede zpět do složky hry, to, co v ní je, nejsou zálohy. Obnova "
               "nic nepřesunula; odkaz nahraďte složkou se zálohou anglických souborů",
               Folder.c_str()));
  }
  std::vector<std::string> Missing;
  std::vector<std::string> NoCopy;
  for (const TNamedFile& File : Look.Files) {
    if (File.TwoNames() || File.EnglishInBackup() || File.EnglishInGame())
      continue;
    (File.Backup.Exists() ? NoCopy : Missing).push_back(HostDisplayPath(Backup + File.Name));
  }
  if (!Missing.empty())
    return TOutcome::Refused("a backup file is missing", Missing,
                             Format("V záloze chybí anglický soubor %s. Obnova nic nepřesunula; "
                                    "vraťte ten soubor do zálohy (z disku hry) a stiskněte „Zpět "
                                    "original version“ znovu",
                                    FilesText(Missing).c_str()));
  if (!NoCopy.empty())
    return TOutcome::Refused(
        "a backup file is not the English file", NoCopy,
        Format("Soubor %s v záloze není anglický soubor hry (jiná velikost "
               "nebo jen odkaz). Obnova nic nepřesunula; dejte na jeho "
               "místo anglický soubor (z disku hry) a stiskněte „Zpět original version“ znovu",
               FilesText(NoCopy).c_str()));
  return TOutcome::Done("may go ahead");
}

// Each English file of the backup into its place; every one that would not go is named.
TOutcome MoveBack(const TFolderLook& Look, const TInstallerState& State) {
  std::vector<std::string> Failed;
  int Error = 0;
  for (const TNamedFile& File : Look.Files) {
    const std::string Backup = State.BackupPath + File.Name;
    bool Back = true; // an English file in place with no copy to bring: nothing to do
    if (File.TwoNames())
      Back = HostDeleteFile(Backup); // already back under the game's name too
    else if (File.EnglishInBackup())
      // In place of the localised file in one step: no moment without a game file.
      Back = HostReplaceFile(Backup, State.GameDataPath + File.Name);
    if (!Back) {
      if (Failed.empty())
        Error = HostLastError();
      Failed.push_back(HostDisplayPath(Backup));
    }
  }
  if (Failed.empty())
    return TOutcome::Done("restored");
  return TOutcome::Failed(
      "move back", Failed, Error,
      Format("Ze zálohy se nepodařilo vrátit %s%s. Ostatní soubory jsou zpět na místě a "
             "zálohy zůstaly celé; ukončete hru, zkontrolujte, že do složky hry smíte "
             "zapisovat, a stiskněte „Zpět original version“ znovu",
             FilesText(Failed).c_str(), BecauseText(Error).c_str()));
}

// A stopped install or move leaves its mark in the look: an English file
// still in the game folder, or a game name with no file. From a complete
// install there is no scrap to look for: each of its writes was renamed
// into place, and a copy of Restore's own across file systems removes an
// earlier one's scrap before it starts.
bool MayHoldScraps(const TFolderLook& Look) {
  return std::any_of(Look.Files.begin(), Look.Files.end(), [](const TNamedFile& File) {
    return File.Game.Kind != THostFileInfo::File || File.EnglishInGame();
  });
}

} // namespace

void TForm1::Button6Click(TObject*) {
  const THostView View;
  // Before the first look at a file, and held to the handler's end.
  const auto Lock = TakeGameFolder("restore", State.GameDataPath, Outcome);
  Outcome = TOutcome::Failed("restore", {}, 0, "");
  try {
    Outcome = Restore();
  } catch (const EFileInUse& E) {
    Outcome = TOutcome::Refused("a file is in use", {E.Path}, E.what());
  } catch (...) {
    HostLog("restore " + Outcome.Line());
    CheckFolders(State.GameDataPath, State.BackupPath);
    throw;
  }
  HostLog("restore " + Outcome.Line());
  if (Outcome.IsDone())
    return;
  CheckFolders(State.GameDataPath, State.BackupPath);
  throw EOutcome(Outcome);
}

TOutcome TForm1::Restore() {
  const std::vector<std::string> Names = Memo1->Lines().Lines();
  const TFolderLook Look(State.GameDataPath, State.BackupPath, Names, State.OrigSizes);
  if (Look.Unreadable())
    return CannotLook(Look);
  RefuseWhileInUse(State.GameDataPath, State.BackupPath, Names);
  if (TOutcome Refusal = RestoreRefusal(Look, State.BackupPath); !Refusal.IsDone())
    return Refusal;
  TOutcome Reached = MoveBack(Look, State);
  if (!Reached.IsDone())
    return Reached;
  // Every English file is in place: what a stopped install or move left goes with it.
  if (MayHoldScraps(Look)) {
    RemoveWritingScraps(State.GameDataPath, Names);
    RemoveWritingScraps(State.BackupPath, Names, false);
  }
  Button6->SetEnabled(false);
  Button2->SetEnabled(true);
  Label5->SetCaption("");
  Label6->SetCaption("Inst:EN");
  Label7->SetCaption("Back:NO");
  return Reached;
}
