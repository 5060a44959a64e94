// Install: back up the English files, verify the backup, write the stored files.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/AccentMaps.h"
#include "installer/FolderLook.h"
#include "installer/InUse.h"
#include "installer/OneCopy.h"
#include "installer/TForm1.h"

#include <algorithm>
#include <vector>

namespace {

// How many of the named files the backup folder would lack once the
// pending moves are done: a missing file counts, and so does a set whose
// sizes do not add up to the English total.
int BackupShortfall(const TFolderLook& Look, std::int32_t OrigTotal) {
  int Missing = 0;
  int WrongSize = 0;
  std::int64_t Total = 0;
  for (const TNamedFile& File : Look.Files) {
    // A file already in the backup folder is never replaced; a link there is no copy.
    const THostFileInfo* Found = File.Backup.Exists() ? &File.Backup : &File.Game;
    if (Found->Kind != THostFileInfo::File || (Found == &File.Backup && File.BackupIsLink())) {
      ++Missing;
      continue;
    }
    Total += CountedSize(*Found);
    WrongSize += CountedSize(*Found) != File.EnglishSize;
  }
  if (Missing == 0 && static_cast<std::int32_t>(Total) != OrigTotal)
    return std::max(WrongSize, 1);
  return Missing;
}

} // namespace

std::int32_t TForm1::WriteItemToTemp(int K, const std::string& TempPath) {
  TMemoryStream& Data = *BinList1->Items()->ItemAt(K)->ItemData();
  HostWriteStreamFile(TempPath, Data, Data.Size());
  const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
  State.HeaderLen = FileSizeOf(TempPath) - Expected;
  return Expected;
}

void TForm1::Button2Click(TObject*) {
  const THostView View;
  // Before the first look at a file, and held to the handler's end.
  const auto Lock = TakeGameFolder(State.GameDataPath);
  try {
    Install();
  } catch (...) {
    // Whatever stopped it, the window shows the folders as they now are;
    // the box tells what stopped it.
    CheckFolders(State.GameDataPath, State.BackupPath);
    throw;
  }
}

void TForm1::Install() {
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

  // Everything that can be known beforehand is checked before the first move.
  TBinCollection& Items = *BinList1->Items();
  for (int K = 0; K < Items.Count(); ++K) {
    const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
    State.HeaderLen = static_cast<std::int32_t>(Items.ItemAt(K)->ItemData()->Size()) - Expected;
    if (State.HeaderLen < 0)
      return;
  }
  const TFolderLook Look(State.GameDataPath, State.BackupPath, Names, State.OrigSizes);
  if (const THostFileInfo* Unreadable = Look.Unreadable())
    throw EInOutError(Unreadable->Error);
  // Moving into a folder that links back would move nothing and then write
  // over the only English copy; where a file or a broken link has the
  // backup folder's name, none can be made.
  const THostFileInfo& BackupFolder = Look.BackupFolder();
  if (Look.LinksBack || BackupFolder.Kind == THostFileInfo::File ||
      (BackupFolder.Kind == THostFileInfo::Missing && BackupFolder.Link))
    return Refuse(static_cast<int>(Names.size()));
  // Moved into the backup folder, a link would be no copy of the game's
  // file, and a relative one would lead nowhere from there.
  for (const TNamedFile& File : Look.Files)
    if (File.Game.Kind == THostFileInfo::File && File.Game.Link)
      throw Exception(Format("Soubor %s je jen odkaz na soubor jinde, ne soubor hry. Instalace nic "
                             "nepřesunula; odkaz nahraďte souborem samotným",
                             HostDisplayPath(State.GameDataPath + File.Name).c_str()));
  RefuseWhileInUse(State.GameDataPath, State.BackupPath, Names);
  if (const int Missing = BackupShortfall(Look, State.OrigTotal()); Missing > 0)
    return Refuse(Missing);
  // The other spelling of a name would take the written file in place of
  // the one moved away, and be lost.
  if (const int Twins = CaseTwins(State.GameDataPath, Names); Twins > 0)
    return Refuse(Twins);

  // The stored files first, under their writing names: a game folder that
  // cannot take them stops the install while the English files are in place.
  std::vector<std::string> Writing;
  const auto Discard = [&] {
    for (const std::string& Path : Writing)
      HostDeleteFile(Path);
  };
  const TByteMap* Map = State.KeepDiacritics ? nullptr : &StripMap();
  for (int K = 0; K < Items.Count(); ++K) {
    const std::string Target = State.GameDataPath + Items.ItemAt(K)->binName();
    Writing.push_back(WritingName(Target));
    const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
    TMemoryStream& Data = *Items.ItemAt(K)->ItemData();
    State.HeaderLen = static_cast<std::int32_t>(Data.Size()) - Expected;
    // The stored bytes past the header, written as they are unless stripped.
    const std::uint8_t* Text = static_cast<const std::uint8_t*>(Data.Memory()) + State.HeaderLen;
    const std::int64_t Size = Expected;
    std::vector<std::uint8_t> Stripped;
    if (Map) {
      Stripped.resize(static_cast<std::size_t>(Size));
      MapBytes(*Map, Text, Stripped.size(), Stripped.data());
      Text = Stripped.data();
    }
    HostByteFile File;
    HostCreateNewFile(File, Writing.back());
    const bool Written =
        File.IsOpen() && HostWriteBytes(File, Text, Size) == Size && HostFlushFile(File);
    HostCloseFile(File);
    if (!Written) {
      Discard();
      throw EFCreateError(Format("Cannot create file %s", HostDisplayPath(Target).c_str()));
    }
  }

  if (BackupFolder.Kind == THostFileInfo::Missing && !HostCreateFolder(State.BackupPath)) {
    Discard();
    Refuse(static_cast<int>(Names.size()));
    std::string Shown = HostDisplayPath(State.BackupPath);
    Shown.pop_back();
    throw EFCreateError(Format("Unable to create directory %s", Shown.c_str()));
  }
  std::int32_t Moved = 0;
  std::vector<std::string> MovedNames;
  std::string Failed;
  for (const TNamedFile& File : Look.Files) {
    if (File.Game.Kind != THostFileInfo::File)
      continue;
    const std::string Game = State.GameDataPath + File.Name;
    bool Done;
    if (File.TwoNames())
      Done = HostDeleteFile(Game); // the move stopped halfway: finished
    else if (File.Backup.Exists())
      Done = true; // already backed up; the stored file takes its place
    else
      Done = HostMoveFile(Game, State.BackupPath + File.Name);
    if (Done && (File.TwoNames() || !File.Backup.Exists()))
      MovedNames.push_back(File.Name);
    else if (!Done && Failed.empty())
      Failed = Game;
    ++Moved;
  }
  Label5->SetCaption(Format("záloha en s.%d", Moved));
  HostRefreshUi();

  int Missing = 0;
  for (const TNamedFile& File : Look.Files) {
    const THostFileInfo Backup = HostFileInfo(State.BackupPath + File.Name);
    if (Backup.Kind != THostFileInfo::File || CountedSize(Backup) != File.EnglishSize) {
      ++Missing;
      if (Failed.empty())
        Failed = State.GameDataPath + File.Name;
    }
  }
  if (Missing > 0 || !Failed.empty()) {
    // Leave the game as it was rather than half backed up.
    for (const std::string& Name : MovedNames)
      HostMoveFile(State.BackupPath + Name, State.GameDataPath + Name);
    Discard();
    Label6->SetCaption(Format("chyba zálohy č:%d", std::max(Missing, 1)));
    throw EFCreateError(Format("Cannot move file %s", HostDisplayPath(Failed).c_str()));
  }
  Label6->SetCaption("záloha souborů OK");
  HostRefreshUi();

  std::int32_t Written = 0;
  for (int K = 0; K < Items.Count(); ++K) {
    const std::string Target = State.GameDataPath + Items.ItemAt(K)->binName();
    if (!HostReplaceFile(Writing[static_cast<std::size_t>(K)], Target)) {
      // The English set is whole in the backup: Restore is offered.
      Writing.erase(Writing.begin(), Writing.begin() + K);
      Discard();
      throw EFCreateError(Format("Cannot create file %s", HostDisplayPath(Target).c_str()));
    }
    ++Written;
  }
  if (Written == 5)
    Label5->SetCaption("CS instalována");
  CheckGameFolders();
}
