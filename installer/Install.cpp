// Install: back up the English files, verify the backup, write the stored files.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "host/InstallLog.h"
#include "installer/AccentMaps.h"
#include "installer/FolderLook.h"
#include "installer/InUse.h"
#include "installer/InstallChecks.h"
#include "installer/OneCopy.h"
#include "installer/TForm1.h"

#include <utility>
#include <vector>

namespace {

std::string Shown(const std::string& Path) {
  return HostDisplayPath(Path);
}

// One install on the folders as Look found them, step by step; each step
// yields Done or what stopped it, and undoes its own part when it stops.
class TInstallRun {
public:
  TInstallRun(TForm1& Form, TFolderLook Look)
      : FForm(Form), FState(Form.State), FLook(std::move(Look)) {}

  // The stored files first, under their writing names: a game folder that
  // cannot take them stops the install while the English files are in place.
  TOutcome Stage() {
    TBinCollection& Items = *FForm.BinList1->Items();
    const TByteMap* Map = FState.KeepDiacritics ? nullptr : &StripMap();
    for (int K = 0; K < Items.Count(); ++K) {
      const std::string Target = FState.GameDataPath + Items.ItemAt(K)->binName();
      FWriting.push_back(WritingName(Target));
      const std::int32_t Expected = K < 6 ? FState.CsSizes[static_cast<std::size_t>(K)] : 0;
      TMemoryStream& Data = *Items.ItemAt(K)->ItemData();
      FState.HeaderLen = static_cast<std::int32_t>(Data.Size()) - Expected;
      // The stored bytes past the header, written as they are unless stripped.
      const std::uint8_t* Text =
          static_cast<const std::uint8_t*>(std::as_const(Data).Memory()) + FState.HeaderLen;
      std::vector<std::uint8_t> Stripped;
      if (Map) {
        Stripped.resize(static_cast<std::size_t>(Expected));
        MapBytes(*Map, Text, Stripped.size(), Stripped.data());
        Text = Stripped.data();
      }
      HostByteFile File;
      HostCreateNewFile(File, FWriting.back());
      bool Written = File.IsOpen() && HostWriteBytes(File, Text, Expected) == Expected;
      Written = Written && HostFlushFile(File);
      const int Error = Written ? 0 : HostLastError();
      HostCloseFile(File);
      if (!Written) {
        Discard();
        const std::vector<std::string> Files{Shown(Target)};
        if (Error == DiskFull || Error == QuotaExceeded)
          return TOutcome::Refused(
              "no room", Files,
              Format("Na disku hry není místo pro soubor %s. Nic se nezměnilo; uvolněte na disku "
                     "místo a spusťte instalaci znovu",
                     Files[0].c_str()));
        return TOutcome::Failed(
            "write", Files, Error,
            Format("Soubor %s se nepodařilo zapsat%s. Nic se nezměnilo, hra zůstává anglická; "
                   "zkontrolujte, že do složky hry smíte zapisovat, a spusťte instalaci znovu",
                   Files[0].c_str(), BecauseText(Error).c_str()));
      }
    }
    return TOutcome::Done("staged");
  }

  // A file in the backup folder that is no English copy is moved out of
  // the way under a name of its own, never deleted.
  TOutcome SetAside() {
    for (TNamedFile& File : FLook.Files) {
      if (!IsSetAside(File))
        continue;
      const std::string Path = FState.BackupPath + File.Name;
      // One set aside by an earlier install keeps its name.
      int Attempt = 1;
      while (Attempt < 100 && HostFileInfo(SetAsideName(Path, Attempt)).Exists())
        ++Attempt;
      const std::string Aside = SetAsideName(Path, Attempt);
      if (!HostMoveFile(Path, Aside)) {
        const int Error = HostLastError();
        Discard();
        return TOutcome::Failed(
            "set aside", {Shown(Path)}, Error,
            Format("Soubor %s, který není anglický soubor hry, se nepodařilo odložit stranou%s. "
                   "Hra zůstává anglická; zkontrolujte, že do složky záloh smíte zapisovat, a "
                   "spusťte instalaci znovu",
                   Shown(Path).c_str(), BecauseText(Error).c_str()));
      }
      FSetAside.push_back(Aside);
      HostLog(Format("set aside %s (%d bytes, not the English file) as %s", Path.c_str(),
                     CountedSize(File.Backup), Aside.c_str()));
      File.Backup = THostFileInfo{};
    }
    return TOutcome::Done("set aside");
  }

  TOutcome BackUp() {
    const THostFileInfo& Folder = FLook.BackupFolder();
    if (Folder.Kind == THostFileInfo::Missing && !HostCreateFolder(FState.BackupPath)) {
      const int Error = HostLastError();
      Discard();
      std::string Shown = HostDisplayPath(FState.BackupPath);
      Shown.pop_back();
      FForm.Label5->SetCaption("záloha en s.0");
      return TOutcome::Failed(
          "create folder", {Shown}, Error,
          Format("Složku záloh %s se nepodařilo vytvořit%s. Nic se nezměnilo, hra zůstává "
                 "anglická; zkontrolujte, že do složky hry smíte zapisovat, a spusťte instalaci "
                 "znovu",
                 Shown.c_str(), BecauseText(Error).c_str()));
    }
    std::vector<std::string> Failed;
    int Error = 0;
    for (const TNamedFile& File : FLook.Files) {
      if (File.Game.Kind != THostFileInfo::File)
        continue;
      const std::string Game = FState.GameDataPath + File.Name;
      bool Done;
      if (File.TwoNames())
        Done = HostDeleteFile(Game); // the move stopped halfway: finished
      else if (File.Backup.Exists())
        Done = true; // already backed up; the stored file takes its place
      else
        Done = HostMoveFile(Game, FState.BackupPath + File.Name);
      if (!Done && Failed.empty())
        Error = HostLastError();
      if (Done && (File.TwoNames() || !File.Backup.Exists()))
        FMovedNames.push_back(File.Name);
      else if (!Done)
        Failed.push_back(Shown(Game));
    }
    if (!Failed.empty()) {
      Undo();
      return Unmoved("move", Failed, Error);
    }
    return TOutcome::Done("backed up");
  }

  // Every English file is in the backup now, by size, or nothing is written over.
  TOutcome CheckBackup() {
    std::vector<std::string> Missing;
    for (const TNamedFile& File : FLook.Files) {
      const THostFileInfo Backup = HostFileInfo(FState.BackupPath + File.Name);
      if (Backup.Kind != THostFileInfo::File || CountedSize(Backup) != File.EnglishSize)
        Missing.push_back(Shown(FState.BackupPath + File.Name));
    }
    if (!Missing.empty()) {
      Undo();
      return Unmoved("check the backup", Missing, 0);
    }
    return TOutcome::Done("checked the backup");
  }

  TOutcome PutInPlace() {
    TBinCollection& Items = *FForm.BinList1->Items();
    for (int K = 0; K < Items.Count(); ++K) {
      const std::string Target = FState.GameDataPath + Items.ItemAt(K)->binName();
      if (!HostReplaceFile(FWriting[static_cast<std::size_t>(K)], Target)) {
        const int Error = HostLastError();
        // The English set is whole in the backup: Restore is offered.
        FWriting.erase(FWriting.begin(), FWriting.begin() + K);
        Discard();
        return TOutcome::Failed(
            "put in place", {Shown(Target)}, Error,
            Format("Soubor %s se nepodařilo nahradit českým%s. Anglické soubory jsou celé v "
                   "záloze; stiskněte „Zpět original version“ a hra bude opět anglická",
                   Shown(Target).c_str(), BecauseText(Error).c_str()));
      }
    }
    return TOutcome::Done("installed");
  }

  // What was set aside, for the player to find.
  std::vector<std::string> Notes() const {
    std::vector<std::string> Notes;
    for (const std::string& Name : FSetAside)
      Notes.push_back("set aside as " + Shown(Name));
    return Notes;
  }

private:
  static constexpr int DiskFull = 112;
  static constexpr int QuotaExceeded = 1295;

  // The backup phase stopped with Files not backed up, each named.
  TOutcome Unmoved(const char* Call, const std::vector<std::string>& Files, int Error) {
    FForm.Label5->SetCaption("záloha en s.0");
    FForm.Label6->SetCaption(Format("chyba zálohy č:%d", static_cast<int>(Files.size())));
    return TOutcome::Failed(
        Call, Files, Error,
        Format("Do zálohy se nepodařilo přesunout %s%s. Instalace vrátila přesunuté soubory "
               "zpět, hra zůstává anglická; zkontrolujte, že do složky záloh smíte zapisovat, "
               "a spusťte instalaci znovu",
               FilesText(Files).c_str(), BecauseText(Error).c_str()));
  }

  void Discard() {
    for (const std::string& Path : FWriting)
      HostDeleteFile(Path);
    FWriting.clear();
  }
  // Leave the game as it was rather than half backed up.
  void Undo() {
    for (const std::string& Name : FMovedNames)
      HostMoveFile(FState.BackupPath + Name, FState.GameDataPath + Name);
    FMovedNames.clear();
    Discard();
  }

  TForm1& FForm;
  TInstallerState& FState;
  TFolderLook FLook;
  std::vector<std::string> FWriting;
  std::vector<std::string> FMovedNames;
  std::vector<std::string> FSetAside;
};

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
  const auto Lock = TakeGameFolder("install", State.GameDataPath, Outcome);
  // Whatever else stops it is a failure.
  Outcome = TOutcome::Failed("install", {}, 0, "");
  bool Judged = false; // the window already shows why
  try {
    Outcome = Install(Judged);
  } catch (const EFileInUse& E) {
    Outcome = TOutcome::Refused("a file is in use", {E.Path}, E.what());
  } catch (const EInOutError&) {
    // The last check, once the install is done, could not read a folder.
    Outcome = Checked;
  } catch (...) {
    HostLog("install " + Outcome.Line());
    CheckFolders(State.GameDataPath, State.BackupPath);
    throw;
  }
  HostLog("install " + Outcome.Line());
  if (Outcome.IsDone())
    return;
  if (!Judged) {
    // The window shows the folders as they now are; the box tells what stopped it.
    CheckFolders(State.GameDataPath, State.BackupPath);
    // No word says files are backed up that are not.
    if (Label5->Caption().rfind("záloha en s.", 0) == 0)
      Label5->SetCaption(Format("záloha en s.%d", BackedUpFiles));
  }
  throw EOutcome(Outcome);
}

TOutcome TForm1::Install(bool& Judged) {
  Button2->SetEnabled(false);
  for (TLabel* Label : {Label5, Label6, Label7})
    Label->SetCaption("");
  const std::vector<std::string> Names = Memo1->Lines().Lines();
  const TFolderLook Look(State.GameDataPath, State.BackupPath, Names, State.OrigSizes);
  if (Look.Unreadable())
    return CannotLook(Look);
  // Everything that can be known beforehand is checked before the first move.
  if (TOutcome Refusal = InstallRefusal(Look, State.GameDataPath, State.BackupPath, State,
                                        *BinList1->Items(), true);
      !Refusal.IsDone()) {
    Judged = true;
    Label5->SetCaption(Format("záloha en s.%d", Look.EnglishBackedUp()));
    Label6->SetCaption(Format("chyba zálohy č:%d", UnbackedFiles(Refusal, Look)));
    return Refusal;
  }
  RefuseWhileInUse(State.GameDataPath, State.BackupPath, Names);

  TInstallRun Run(*this, Look);
  TOutcome Reached = Run.Stage();
  if (Reached.IsDone())
    Reached = Run.SetAside();
  if (Reached.IsDone())
    Reached = Run.BackUp();
  if (Reached.IsDone()) {
    // Every name is in the backup now: moved there, or there already.
    Label5->SetCaption(Format("záloha en s.%d", static_cast<int>(Names.size())));
    HostRefreshUi();
    Reached = Run.CheckBackup();
  }
  if (Reached.IsDone()) {
    Label6->SetCaption("záloha souborů OK");
    HostRefreshUi();
    Reached = Run.PutInPlace();
  }
  Reached.Notes = Run.Notes();
  if (!Reached.IsDone())
    return Reached;
  if (BinList1->Items()->Count() == 5)
    Label5->SetCaption("CS instalována");
  CheckGameFolders();
  return Reached;
}
