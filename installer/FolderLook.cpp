/*
 * Looks at the game folder and the backup folder once, in the constructor, and answers the later
 * questions from what it stored, without asking the host again. The constructor first settles
 * whether the backup folder leads back to its parent, because that decides whether its entries are
 * looked at, and then fills Files name by name. The counts, the totals and Interrupted() are
 * worked out from Files at each call.
 */
#include "installer/FolderLook.h"

namespace {

// Added as unsigned because signed overflow is undefined: 2147483647 and 1 give -2147483648.
std::int32_t AddWrapping(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) + static_cast<std::uint32_t>(B));
}

// The folder holding Folder (which ends in a separator).
std::string Parent(const std::string& Folder) {
  // "/g/data/old/" gives "/g/data/", with the separator kept so that it can be compared with
  // GameFolder. A path without a folder above it gives an empty string.
  std::string Path = Folder;
  while (!Path.empty() && (Path.back() == '\\' || Path.back() == '/'))
    Path.pop_back();
  return Path.substr(0, Path.find_last_of("\\/") + 1);
}

// Info, told in full where the first look left out which file it is: asked
// only where two names are compared, as that costs more on some hosts.
THostFileInfo Identified(const THostFileInfo& Info, const std::string& Path) {
  return Info.Identified || !Info.Exists() ? Info : HostIdentifiedFileInfo(Path);
}

} // namespace

std::int32_t CountedSize(const THostFileInfo& Info) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Info.Size & 0xFFFFFFFF));
}

bool TNamedFile::IsEnglish(const THostFileInfo& Info) const {
  // A file of 4294967295 bytes counts as -1, so without the check for a negative EnglishSize it
  // would match a name that has no expected size.
  return Info.Kind == THostFileInfo::File && EnglishSize >= 0 && CountedSize(Info) == EnglishSize;
}

// Both folders must end in a separator: the names are appended to them as they stand.
TFolderLook::TFolderLook(const std::string& GameFolder, const std::string& BackupFolder,
                         const std::vector<std::string>& Names,
                         const std::array<std::int32_t, 6>& Sizes)
    : FGamePath(GameFolder), FBackupPath(BackupFolder), FGameFolder(HostFileInfo(GameFolder)),
      FBackupFolder(BackupFolder.empty() ? THostFileInfo{} : HostFileInfo(BackupFolder)) {
  // The backup folder is the game data folder's own child; a link there
  // that leads back to its parent is spotted by what it leads to.
  if (FBackupFolder.Kind == THostFileInfo::Folder) {
    FBackupFolder = Identified(FBackupFolder, BackupFolder);
    const bool InGameFolder = Parent(BackupFolder) == GameFolder;
    // When the parent is GameFolder by spelling, its stored look is completed and used again;
    // otherwise the parent is looked at separately.
    if (InGameFolder)
      FGameFolder = Identified(FGameFolder, GameFolder);
    const THostFileInfo Holder =
        InGameFolder ? FGameFolder : HostIdentifiedFileInfo(Parent(BackupFolder));
    LinksBack = FBackupFolder.SameAs(Holder);
  }
  const bool InGame = FGameFolder.Kind == THostFileInfo::Folder;
  // With LinksBack set, the Backup entries stay as constructed, so the game's own files are not
  // taken for backup copies.
  const bool InBackup = FBackupFolder.Kind == THostFileInfo::Folder && !LinksBack;
  Files.reserve(Names.size());
  for (std::size_t K = 0; K < Names.size(); ++K) {
    TNamedFile File;
    File.Name = Names[K];
    File.EnglishSize = K < 5 ? Sizes[K] : -1;
    if (InGame)
      File.Game = HostFileInfo(GameFolder + Names[K]);
    if (InBackup)
      File.Backup = HostFileInfo(BackupFolder + Names[K]);
    // One file under both names has one size.
    if (File.Game.Exists() && File.Backup.Exists() && File.Game.Size == File.Backup.Size) {
      // SameAs needs to know which file each entry is. Different sizes already rule out one file,
      // which spares the second look.
      File.Game = Identified(File.Game, GameFolder + Names[K]);
      File.Backup = Identified(File.Backup, BackupFolder + Names[K]);
    }
    Files.push_back(std::move(File));
  }
}

const THostFileInfo* TFolderLook::Unreadable() const {
  for (const THostFileInfo* Info : {&FGameFolder, &FBackupFolder})
    if (Info->Kind == THostFileInfo::Unreadable)
      return Info;
  for (const TNamedFile& File : Files)
    for (const THostFileInfo* Info : {&File.Game, &File.Backup})
      if (Info->Kind == THostFileInfo::Unreadable)
        return Info;
  return nullptr;
}

// Walks in the same order as Unreadable(), folders first and then game before backup for each
// name, so the path belongs to the entry returned there. Change both together.
std::string TFolderLook::UnreadablePath() const {
  if (FGameFolder.Kind == THostFileInfo::Unreadable)
    return FGamePath;
  if (FBackupFolder.Kind == THostFileInfo::Unreadable)
    return FBackupPath;
  for (const TNamedFile& File : Files) {
    if (File.Game.Kind == THostFileInfo::Unreadable)
      return FGamePath + File.Name;
    if (File.Backup.Kind == THostFileInfo::Unreadable)
      return FBackupPath + File.Name;
  }
  return {};
}

std::vector<std::string> TFolderLook::Names() const {
  std::vector<std::string> Names;
  for (const TNamedFile& File : Files)
    Names.push_back(File.Name);
  return Names;
}

int TFolderLook::EnglishBackedUp() const {
  int Count = 0;
  for (const TNamedFile& File : Files)
    Count += File.EnglishInBackup();
  return Count;
}

std::int32_t TFolderLook::GameTotal() const {
  std::int32_t Total = 0;
  for (const TNamedFile& File : Files)
    if (File.Game.Kind == THostFileInfo::File)
      Total = AddWrapping(Total, CountedSize(File.Game));
  return Total;
}

std::int32_t TFolderLook::BackupTotal() const {
  std::int32_t Total = 0;
  for (const TNamedFile& File : Files)
    if (File.Backup.Kind == THostFileInfo::File && !File.BackupIsLink())
      Total = AddWrapping(Total, CountedSize(File.Backup));
  return Total;
}

// A file that is English in both folders counts as in the game. One name that is English in
// neither makes the answer false, and so does any name past the fifth, which has no expected size.
// With no files it is false too.
bool TFolderLook::Interrupted() const {
  bool SomeOnlyBackedUp = false;
  for (const TNamedFile& File : Files) {
    if (!File.EnglishInGame() && !File.EnglishInBackup())
      return false;
    SomeOnlyBackedUp = SomeOnlyBackedUp || !File.EnglishInGame();
  }
  return SomeOnlyBackedUp;
}
