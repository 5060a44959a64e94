// Restore: move the backed-up English files back into the game data folder.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/FolderLook.h"
#include "installer/InUse.h"
#include "installer/OneCopy.h"
#include "installer/TForm1.h"

void TForm1::Button6Click(TObject*) {
  const THostView View;
  // Before the first look at a file, and held to the handler's end.
  const auto Lock = TakeGameFolder(State.GameDataPath);
  try {
    Restore();
  } catch (...) {
    CheckFolders(State.GameDataPath, State.BackupPath);
    throw;
  }
}

void TForm1::Restore() {
  const std::vector<std::string> Names = Memo1->Lines().Lines();
  const TFolderLook Look(State.GameDataPath, State.BackupPath, Names, State.OrigSizes);
  if (const THostFileInfo* Unreadable = Look.Unreadable())
    throw EInOutError(Unreadable->Error);
  std::string Failed;
  const auto Fail = [&](const std::string& Name) {
    Failed += (Failed.empty() ? "" : "\n") +
              Format("Cannot move file %s back", HostDisplayPath(State.BackupPath + Name).c_str());
  };
  // In a backup folder that links back, the files are the game's own: nothing to move.
  if (Look.LinksBack) {
    for (const std::string& Name : Names)
      if (HostFileExists(State.BackupPath + Name))
        Fail(Name);
    throw EFCreateError(Failed.empty() ? "Cannot move file back" : Failed);
  }
  RefuseWhileInUse(State.GameDataPath, State.BackupPath, Names);

  std::int32_t Restored = 0;
  for (const TNamedFile& File : Look.Files) {
    if (File.Backup.Kind != THostFileInfo::File)
      continue;
    const std::string Backup = State.BackupPath + File.Name;
    const std::string Game = State.GameDataPath + File.Name;
    bool Back;
    if (File.TwoNames())
      Back = HostDeleteFile(Backup); // already back under the game's name too
    else if (File.EnglishInBackup())
      // In place of the localised file in one step: no moment without a game file.
      Back = HostReplaceFile(Backup, Game);
    else
      // Not an English file (a scrap, a link): left alone, and only a loss
      // when the English file is not in place either.
      Back = File.EnglishInGame();
    if (Back)
      ++Restored;
    else
      Fail(File.Name);
  }
  if (Restored == 5) {
    // What a stopped install wrote and never put in place goes with it.
    RemoveWritingScraps(State.GameDataPath, Names);
    Button6->SetEnabled(false);
    Button2->SetEnabled(true);
    Label5->SetCaption("");
    Label6->SetCaption("Inst:EN");
    Label7->SetCaption("Back:NO");
  } else if (Failed.empty()) {
    // Part of the set was back in place already: the window shows what there is now.
    CheckGameFolders();
  }
  if (!Failed.empty())
    throw EFCreateError(Failed);
}
