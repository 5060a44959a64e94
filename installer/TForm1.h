#pragma once

#include "components/FileCtrl.h"
#include "components/Forms.h"
#include "components/StdCtrls.h"
#include "installer/FolderLook.h"
#include "installer/InstallerState.h"
#include "installer/Outcome.h"
#include "installer/PrefixChoice.h"
#include "store/uLoadFileList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The installer's one window. The controls are built from the layout table
// (app/); the handlers are defined in installer/, one file per concern.
class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  TButton* Button1;
  TMemo* Memo1;
  TBinList* BinList1;
  TButton* Button2;
  TMemo* Memo2;
  TLabel* Label1;
  TButton* Button3;
  TLabel* Label2;
  TLabel* Label3;
  TMemo* Memo3;
  TCheckBox* CheckBox1;
  TLabel* Label4;
  TButton* Button6;
  TGroupBox* GroupBox1;
  TDirectoryListBox* DirectoryListBox1;
  TDriveComboBox* DriveComboBox1;
  TButton* Button4;
  TButton* Button5;
  TButton* Button7;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label7;
  TFileListBox* FileListBox1;
  TLabel* Label8;
  TButton* Button8;

  void Button1Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button8Click(TObject* Sender);

  TNotifyEvent OnCreate;
  TInstallerState State;
  TRunPrefixes Prefixes;

  // What the last start-up, Install or Restore came to.
  TOutcome Outcome;
  // What the last folder check came to: Done, or Failed where a folder
  // could not be read.
  TOutcome Checked;
  // What Install would meet on the folders as last checked, but for second
  // spellings of names: Refused with the rule and the files, else Done.
  TOutcome InstallForecast;
  // The English files the backup folder held at the last check.
  int BackedUpFiles = 0;
  // What the last folder check saw, for the reports; null before one.
  std::shared_ptr<const TFolderLook> Looked;

  // Folder check: mode 0 a game data folder (Label6), mode 1 a backup folder (Label7).
  bool CheckFolder(const std::string& Folder, std::uint8_t Mode);
  // What the check adds up: the sizes of the named files Folder holds,
  // each also written to Found when given.
  std::int32_t FolderTotal(const std::string& Folder, std::uint8_t Mode,
                           std::string* Found = nullptr);

  // The game folder the registry names, in the prefix chosen for it, which
  // becomes the one in use; "" when no prefix holds it.
  std::string FindGamePath();
  // Both checks on a game data folder and its backup folder, Install and
  // Restore enabled by them; where a stopped install or restore left the
  // English files split between the two, the labels say so and Restore
  // is offered to finish the job. Gives 0, or the I/O error number of what
  // could not be read: then neither folder is judged, nothing is called
  // missing, and Restore stays at hand, as it looks again before it moves.
  int CheckFolders(const std::string& GameFolder, const std::string& BackupFolder);
  // CheckFolders on the folders in use, raising the read error it met.
  void CheckGameFolders();
  // InstallForecast on the folders in use, second spellings of the names
  // included, which the check leaves to Install as they cost a listing.
  TOutcome ForecastInstall();

  // Writes item K's whole data to TempPath and sets HeaderLen from the
  // file's size; gives the size the item is expected to install with.
  std::int32_t WriteItemToTemp(int K, const std::string& TempPath);

  // Moves the folder panel's browsing controls to Folder, which becomes
  // the process's current folder; raises EInOutError when it cannot be entered.
  // What the folder holds is listed only once the panel has been shown.
  void ShowFolder(const std::string& Folder);
  bool FolderPanelListed = false;
  // Moves them to the last folder shown on that drive, or to its root.
  void ShowDrive(int Index);
  std::map<std::string, std::string> DriveFolders;

private:
  // Judged: the labels already say why it was refused.
  TOutcome Install(bool& Judged);
  TOutcome Restore();
};

// The status words for English files split between the two folders.
inline constexpr const char* InterruptedGameWord = "Inst:přerušena";
inline constexpr const char* InterruptedBackupWord = "Back:část";

// How many of Names Folder holds under more than one spelling (Qm2.dei beside
// a file or a folder QM2.DEI), as only a file system that tells case apart allows.
int CaseTwins(const std::string& Folder, const std::vector<std::string>& Names);

// A stored file is written under this name beside its own and renamed into
// place whole, so the game's name never holds part of a file.
std::string WritingName(const std::string& Target);
// Removes from Folder the program's own scraps for Names, and only those:
// the copies a stopped move across file systems left (".partial") and,
// where Written, the files a stopped install wrote and never put in place.
void RemoveWritingScraps(const std::string& Folder, const std::vector<std::string>& Names,
                         bool Written = true);

// Size of the first entry matching Name, as a signed 32-bit number; -1 when none.
std::int32_t FileSizeOf(const std::string& Name);
