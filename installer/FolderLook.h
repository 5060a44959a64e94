#pragma once

// What the game data folder and the backup folder hold, name by name, from
// one look at each entry (and a second where two names may be one file, on a
// host whose first look does not say): enough to tell a complete state from
// one that an interrupted install or restore left, whatever program version
// left it.

#include "host/Host.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TNamedFile {
  std::string Name;
  std::int32_t EnglishSize = -1; // the expected size; -1 for a name past the five
  THostFileInfo Game;
  THostFileInfo Backup;

  // One file under both names: a move that was stopped between its link
  // and its unlink. It is moved; only the game folder's name is left over.
  bool TwoNames() const {
    return !Game.Link && !Backup.Link && Game.Names > 1 && Game.SameAs(Backup);
  }
  // A link in the backup folder is no copy: it shows another name's file.
  // So is a name whose file has one name and is the game's all the same,
  // when the game's is no known link: one of the two is a link that the
  // host could not tell for one.
  bool BackupIsLink() const {
    return Backup.Link || (!Game.Link && Backup.Names == 1 && Backup.SameAs(Game));
  }
  bool EnglishInGame() const { return IsEnglish(Game); }
  bool EnglishInBackup() const { return !BackupIsLink() && IsEnglish(Backup); }

private:
  bool IsEnglish(const THostFileInfo& Info) const;
};

// A file's size as the folder check counts it: its low 32 bits, signed.
std::int32_t CountedSize(const THostFileInfo& Info);

class TFolderLook {
public:
  // An empty BackupFolder looks at the game folder alone.
  TFolderLook(const std::string& GameFolder, const std::string& BackupFolder,
              const std::vector<std::string>& Names, const std::array<std::int32_t, 6>& Sizes);

  std::vector<TNamedFile> Files;
  // The backup folder resolves to the game data folder itself: what it
  // seems to hold are the game's own files.
  bool LinksBack = false;

  const THostFileInfo& GameFolder() const { return FGameFolder; }
  const THostFileInfo& BackupFolder() const { return FBackupFolder; }
  std::vector<std::string> Names() const;
  // The files whose English copy is in the backup folder.
  int EnglishBackedUp() const;
  // The first entry that could not be looked at, or nullptr.
  const THostFileInfo* Unreadable() const;
  // Its path, as the handlers spell it.
  std::string UnreadablePath() const;
  std::int32_t GameTotal() const;
  // Links left out: they hold no copy.
  std::int32_t BackupTotal() const;
  // Every English file is there, by size, in one folder or the other, and
  // some only in the backup: what a stopped install or restore leaves.
  bool Interrupted() const;

private:
  std::string FGamePath;
  std::string FBackupPath;
  THostFileInfo FGameFolder;
  THostFileInfo FBackupFolder;
};
