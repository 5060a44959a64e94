#pragma once

#include "components/Controls.h"
#include "components/TStrings.h"

// The browsing controls hold what they show; filling them from the file
// system is the program's job, so that every OS call stays in the host.

class TFileListBox : public TControl {
public:
  explicit TFileListBox(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }
  const std::string& Mask() const { return FMask; }
  void SetMask(const std::string& Value) { FMask = Value; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  const std::string& Directory() const { return FDirectory; }
  // The folder shown and the names of its files that match the mask.
  void Show(const std::string& Directory, std::vector<std::string> Files);
  const TStrings& Items() const { return FItems; }

private:
  std::string FMask = "*.*";
  int FItemHeight = 15;
  std::string FDirectory;
  TStrings FItems;
};

// One row of the folder tree: its name, its depth, and whether it is the
// current folder (rows above it are its parents, rows below its subfolders).
struct TDirectoryEntry {
  std::string Name;
  std::string Path;
  int Level = 0;
  bool Current = false;
  bool operator==(const TDirectoryEntry&) const = default;
};

class TDirectoryListBox : public TControl {
public:
  explicit TDirectoryListBox(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }
  // Full path, no trailing separator except at a drive's root.
  const std::string& Directory() const { return FDirectory; }
  const std::vector<TDirectoryEntry>& Entries() const { return FEntries; }
  void Show(const std::string& Directory, std::vector<TDirectoryEntry> Entries);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  TFileListBox* FileList = nullptr;
  // The user opened an entry (double-click or Enter): the path to go to.
  std::function<void(const std::string& Path)> OnOpen;

private:
  std::string FDirectory;
  std::vector<TDirectoryEntry> FEntries;
  int FItemHeight = 16;
};

struct TDriveEntry {
  std::string Root;  // what the folder list moves to
  std::string Label; // what the selector shows
  bool operator==(const TDriveEntry&) const = default;
};

class TDriveComboBox : public TControl {
public:
  explicit TDriveComboBox(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }
  const std::vector<TDriveEntry>& Drives() const { return FDrives; }
  int ItemIndex() const { return FItemIndex; }
  void Show(std::vector<TDriveEntry> Drives, int ItemIndex);
  TDirectoryListBox* DirList = nullptr;
  // The user chose the drive at this index.
  std::function<void(int Index)> OnSelect;

private:
  std::vector<TDriveEntry> FDrives;
  int FItemIndex = -1;
};
