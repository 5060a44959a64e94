// Install: back up the English files, verify the backup, write the stored files.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/ByteCopy.h"
#include "installer/TForm1.h"

#include <algorithm>
#include <vector>

std::int32_t TForm1::WriteItemToTemp(int K, const std::string& TempPath) {
  TMemoryStream& Data = *BinList1->Items()->ItemAt(K)->ItemData();
  HostWriteStreamFile(TempPath, Data, Data.Size());
  const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
  State.HeaderLen = FileSizeOf(TempPath) - Expected;
  return Expected;
}

// How many of the named files the backup folder would lack once the
// pending moves are done (Pending) or now: a missing file counts, and so
// does a set whose sizes do not add up to the English total.
int TForm1::BackupShortfall(bool Pending) {
  const std::vector<std::string>& Names = Memo1->Lines().Lines();
  int Missing = 0;
  int WrongSize = 0;
  std::int64_t Total = 0;
  for (std::size_t K = 0; K < Names.size(); ++K) {
    std::string Found = State.BackupPath + Names[K];
    if (!HostFileExists(Found) && Pending)
      Found = State.GameDataPath + Names[K];
    if (!HostFileExists(Found)) {
      ++Missing;
      continue;
    }
    const std::int32_t Size = FileSizeOf(Found);
    Total += Size;
    if (K >= 5 || Size != State.OrigSizes[K])
      ++WrongSize;
  }
  if (Missing == 0 && static_cast<std::int32_t>(Total) != State.OrigTotal())
    return std::max(WrongSize, 1);
  return Missing;
}

void TForm1::Button2Click(TObject*) {
  Button2->SetEnabled(false);
  for (TLabel* Label : {Label5, Label6, Label7})
    Label->SetCaption("");

  const std::vector<std::string> Names = Memo1->Lines().Lines();
  // Refused before anything moves, in the words of a failed backup.
  const auto Refuse = [&](int Missing) {
    Label5->SetCaption("záloha en s.0");
    Label6->SetCaption(Format("chyba zálohy č:%d", Missing));
  };
  // With no names nothing would be backed up before the write phase.
  if (Names.empty())
    return Refuse(BinList1->Items()->Count());
  // Moving into a folder that links back would move nothing and then write
  // over the only English copy.
  if (LinksBack(State.BackupPath))
    return Refuse(static_cast<int>(Names.size()));
  // A file already in the backup folder is never replaced, so a stale one
  // there would leave no English copy.
  if (const int Missing = BackupShortfall(true); Missing > 0)
    return Refuse(Missing);
  // The other spelling of a name would take the written file in place of
  // the one moved away, and be lost.
  if (const int Twins = CaseTwins(State.GameDataPath, Names); Twins > 0)
    return Refuse(Twins);

  if (!HostFolderExists(State.BackupPath))
    HostCreateFolder(State.BackupPath);
  std::int32_t Moved = 0;
  std::vector<std::string> MovedNames;
  for (const std::string& Name : Names) {
    if (!HostFileExists(State.GameDataPath + Name))
      continue;
    if (HostMoveFile(State.GameDataPath + Name, State.BackupPath + Name))
      MovedNames.push_back(Name);
    ++Moved;
  }
  Label5->SetCaption(Format("záloha en s.%d", Moved));
  HostRefreshUi();

  if (const int Missing = BackupShortfall(false); Missing > 0) {
    // Leave the game as it was rather than half backed up.
    for (const std::string& Name : MovedNames)
      HostMoveFile(State.BackupPath + Name, State.GameDataPath + Name);
    Label6->SetCaption(Format("chyba zálohy č:%d", Missing));
    return;
  }
  Label6->SetCaption("záloha souborů OK");
  HostRefreshUi();

  const std::string TempPath = HostExeFolder() + "Ftemp.txt";
  const TByteMap* Map = State.KeepDiacritics ? nullptr : &StripMap();
  TBinCollection& Items = *BinList1->Items();
  std::int32_t Written = 0;
  for (int K = 0; K < Items.Count(); ++K) {
    const std::int32_t Expected = WriteItemToTemp(K, TempPath);
    if (State.HeaderLen < 0)
      return;

    const std::string Target = State.GameDataPath + Items.ItemAt(K)->binName();
    std::int64_t Copied = 0;
    {
      HostByteFile Source;
      HostByteFile Destination;
      HostOpenExisting(Source, TempPath);
      HostCreateFile(Destination, Target);
      Copied = CopyBytes(Source, Destination, Map, State.HeaderLen);
      HostCloseFile(Source);
      HostCloseFile(Destination);
    }
    HostDeleteFile(TempPath);
    // A target that did not take every byte (read-only, held open by the
    // game, disk full) is not written: say which, with the window showing
    // the folders as they now are. The English set is safe in the backup.
    if (Copied != Expected) {
      Button2->SetEnabled(CheckFolder(State.GameDataPath, 0));
      Button6->SetEnabled(CheckFolder(State.BackupPath, 1));
      throw EFCreateError(Format("Cannot create file %s", Target.c_str()));
    }
    ++Written;
  }
  if (Written == 5)
    Label5->SetCaption("CS instalována");
  Button2->SetEnabled(CheckFolder(State.GameDataPath, 0));
  Button6->SetEnabled(CheckFolder(State.BackupPath, 1));
}
