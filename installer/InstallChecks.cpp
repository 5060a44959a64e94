// Install's refusals, in the order it meets them.

#include "installer/InstallChecks.h"

#include "host/Host.h"
#include "installer/TForm1.h"

namespace {

std::string Shown(const std::string& Path) {
  return HostDisplayPath(Path);
}

// The files of Look for which Bad holds, as the host shows them in Folder.
template <class TBad>
std::vector<std::string> Where(const TFolderLook& Look, const std::string& Folder, TBad Bad) {
  // Folder and name are joined as they stand, so Folder must end in a separator. The result keeps
  // Look's order, and an empty one means that no file is bad.
  std::vector<std::string> Files;
  for (const TNamedFile& File : Look.Files)
    if (Bad(File))
      Files.push_back(Shown(Folder + File.Name));
  return Files;
}

// UnbackedFiles tells these two rules from the rest by comparing What, so InstallRefusal must pass
// these same constants.
const char* const LinksBackRule = "the backup folder leads back to the game folder";
const char* const NoFolderRule = "not a folder where the backup folder goes";

} // namespace

TOutcome CannotLook(const TFolderLook& Look) {
  const THostFileInfo* Unreadable = Look.Unreadable();
  const int Error = Unreadable ? Unreadable->Error : 0;
  std::string Path = HostDisplayPath(Look.UnreadablePath());
  // Drops the closing separator of a folder path. The test for empty comes first because back() on
  // an empty string is undefined.
  if (!Path.empty() && (Path.back() == '\\' || Path.back() == '/'))
    Path.pop_back();
  return TOutcome::Failed("look", {Path}, Error,
                          Format("%s se nepodařilo přečíst%s. Okno proto netvrdí, co složky hry "
                                 "obsahují; až bude disk opět dostupný, spusťte instalátor znovu",
                                 Path.c_str(), BecauseText(Error).c_str()));
}

// The number Install shows as backup errors. The two folder rules name only the backup folder in
// Files, which would count as 1, yet then no file can be backed up: with five names the answer is
// 5. A refusal without files counts the whole list too, and 5 stands in when the list itself is
// empty.
int UnbackedFiles(const TOutcome& Refusal, const TFolderLook& Look) {
  if (Refusal.What == LinksBackRule || Refusal.What == NoFolderRule || Refusal.Files.empty())
    return static_cast<int>(Look.Files.empty() ? 5 : Look.Files.size());
  return static_cast<int>(Refusal.Files.size());
}

// True for a plain backup file that is not the English one while the game folder still has the
// English file, itself no link. SetAside moves such a file away so that BackUp can move the game's
// file to the freed name. A file with TwoNames is left out, since BackUp finishes that one by
// deleting the game's name.
bool IsSetAside(const TNamedFile& File) {
  return File.Backup.Kind == THostFileInfo::File && !File.BackupIsLink() && !File.TwoNames() &&
         !File.EnglishInBackup() && File.EnglishInGame() && !File.Game.Link;
}

// Attempt 1 gives the bare ending, 2 adds "2" to it, 3 adds "3". SetAside counts up from 1 while
// the name is taken.
std::string SetAsideName(const std::string& Path, int Attempt) {
  return Path + SetAsideEnding + (Attempt < 2 ? std::string() : Format("%d", Attempt));
}

// Returns the first rule that is broken, or Done when none is. The order matters, as later rules
// rely on what earlier ones have ruled out. Both folders must end in a separator, because names
// are appended to them directly.
TOutcome InstallRefusal(const TFolderLook& Look, const std::string& Game, const std::string& Backup,
                        const TInstallerState& State, TBinCollection& Items, bool Twins) {
  // With no names every check on files below would find nothing wrong and let the install through.
  if (Look.Files.empty())
    return TOutcome::Refused("no file names", {},
                             "Seznam souborů hry je prázdný, instalace nemá co zálohovat. "
                             "Nic se nezměnilo; spusťte instalátor znovu");
  for (int K = 0; K < Items.Count(); ++K) {
    // Sizes are looked up for the first six items; a later one expects 0 and passes. Stage takes
    // the stream's size less this one as the header's length, so 900 stored bytes against 1000
    // expected would make it -100 and start the read before the data.
    const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
    if (Items.ItemAt(K)->ItemData()->Size() < Expected) {
      const std::string File = Shown(Game + Items.ItemAt(K)->binName());
      return TOutcome::Refused("stored file shorter than its size", {File},
                               Format("Uložený soubor pro %s je kratší, než říká tabulka "
                                      "velikostí. Nic se nezměnilo; tento instalátor je poškozený",
                                      File.c_str()));
    }
  }
  std::string Folder = Shown(Backup);
  Folder.pop_back();
  if (Look.LinksBack)
    return TOutcome::Refused(LinksBackRule, {Folder},
                             Format("Složka záloh %s vede zpět do složky hry, záloha by nebyla "
                                    "kopií. Nic se nezměnilo; odkaz nahraďte skutečnou složkou",
                                    Folder.c_str()));
  // A folder that is plainly missing passes, since BackUp creates it.
  const THostFileInfo& BackupFolder = Look.BackupFolder();
  if (BackupFolder.Kind == THostFileInfo::File ||
      (BackupFolder.Kind == THostFileInfo::Missing && BackupFolder.Link))
    return TOutcome::Refused(NoFolderRule, {Folder},
                             Format("Na místě složky záloh stojí soubor %s. Nic se nezměnilo; "
                                    "soubor přejmenujte nebo přesuňte jinam a spusťte instalaci "
                                    "znovu",
                                    Folder.c_str()));
  // Moved into the backup folder, a link would be no copy of the game's
  // file, and a relative one would lead nowhere from there.
  if (const auto Links = Where(
          Look, Game,
          [](const TNamedFile& F) { return F.Game.Kind == THostFileInfo::File && F.Game.Link; });
      !Links.empty())
    return TOutcome::Refused("a game file is a link", Links,
                             Format("Soubor %s je jen odkaz na soubor jinde, ne soubor hry. "
                                    "Instalace nic nepřesunula; odkaz nahraďte souborem samotným",
                                    FilesText(Links).c_str()));
  // A file already in the backup folder is never replaced; a link there is no copy.
  if (const auto Links = Where(
          Look, Backup, [](const TNamedFile& F) { return F.Backup.Exists() && F.BackupIsLink(); });
      !Links.empty())
    return TOutcome::Refused("a link in the backup folder", Links,
                             Format("Soubor %s ve složce záloh je jen odkaz, ne kopie. Nic se "
                                    "nezměnilo; odkaz odstraňte a spusťte instalaci znovu",
                                    FilesText(Links).c_str()));
  // Refused even when the English file is whole in the game folder: IsSetAside accepts only plain
  // files, so a folder would keep the name that the move needs.
  if (const auto Folders = Where(
          Look, Backup, [](const TNamedFile& F) { return F.Backup.Kind == THostFileInfo::Folder; });
      !Folders.empty())
    return TOutcome::Refused("a folder in the backup folder", Folders,
                             Format("Ve složce záloh je složka %s se jménem souboru hry. Nic se "
                                    "nezměnilo; přesuňte ji jinam a spusťte instalaci znovu",
                                    FilesText(Folders).c_str()));
  // Each name needs its English file whole in one folder or the other.
  const auto Whole = [](const TNamedFile& F) {
    // An English file in the game folder is enough, whatever plain file the backup holds under
    // that name, because SetAside clears that away.
    return F.TwoNames() || F.EnglishInBackup() || F.EnglishInGame();
  };
  // These files would match the next rule as well, so they are picked out first to be reported as
  // missing, not as the wrong size.
  if (const auto Missing = Where(
          Look, Game,
          [&](const TNamedFile& F) { return !Whole(F) && !F.Game.Exists() && !F.Backup.Exists(); });
      !Missing.empty())
    return TOutcome::Refused("an English file is missing", Missing,
                             Format("Anglický soubor %s chybí ve složce hry i v záloze. Nic se "
                                    "nezměnilo; vraťte soubor hry na místo (z disku hry) a "
                                    "spusťte instalaci znovu",
                                    FilesText(Missing).c_str()));
  // What is left here exists in at least one folder, but in neither as the English file. The game
  // folder's path is shown even if only the backup has the file.
  if (const auto Wrong = Where(Look, Game, [&](const TNamedFile& F) { return !Whole(F); });
      !Wrong.empty())
    return TOutcome::Refused("not the English size", Wrong,
                             Format("Soubor %s nemá velikost anglického souboru a jeho anglická "
                                    "verze není ani v záloze. Nic se nezměnilo; vraťte na místo "
                                    "anglický soubor hry (z disku hry) a spusťte instalaci znovu",
                                    FilesText(Wrong).c_str()));
  // The other spelling of a name would take the written file in place of
  // the one moved away, and be lost.
  if (Twins && CaseTwins(Game, Look.Names()) > 0) {
    // The call above covers the whole list at once; asking again with one name at a time finds
    // which ones to report.
    const auto Twins =
        Where(Look, Game, [&](const TNamedFile& F) { return CaseTwins(Game, {F.Name}) > 0; });
    return TOutcome::Refused("two names differing only in case", Twins,
                             Format("Ve složce hry je soubor %s ještě jednou, jinak psaný "
                                    "(velká a malá písmena). Nic se nezměnilo; ten druhý "
                                    "přesuňte jinam a spusťte instalaci znovu",
                                    FilesText(Twins).c_str()));
  }
  return TOutcome::Done("may go ahead");
}
