// Restore: move the backed-up English files back into the game data folder.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"

void TForm1::Button6Click(TObject*) {
  std::int32_t Restored = 0;
  std::string Failed;
  // In a backup folder that links back, deleting a game file would delete its only copy.
  const bool LoopsBack = LinksBack(State.BackupPath);
  for (const std::string& Name : Memo1->Lines().Lines()) {
    const std::string Backup = State.BackupPath + Name;
    const std::string Game = State.GameDataPath + Name;
    if (!HostFileExists(Backup))
      continue;
    if (!LoopsBack) {
      if (HostFileExists(Game))
        HostDeleteFile(Game);
      HostMoveFile(Backup, Game);
    }
    // Counted only when it is really back: a localised file held open by
    // the game cannot be deleted, and then the English one stays backed up
    // (and in a folder that links back it never left).
    if (HostFileExists(Game) && !HostFileExists(Backup))
      ++Restored;
    else
      Failed += (Failed.empty() ? "" : "\n") + Format("Cannot create file %s", Game.c_str());
  }
  if (Restored == 5) {
    Button6->SetEnabled(false);
    Button2->SetEnabled(true);
    Label5->SetCaption("");
    Label6->SetCaption("Inst:EN");
    Label7->SetCaption("Back:NO");
  }
  if (!Failed.empty())
    throw EFCreateError(Failed);
}
