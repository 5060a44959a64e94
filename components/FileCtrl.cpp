/*
 * Each Show replaces the whole content and notifies once at the end, so a listener never sees a
 * new folder with old rows.
 */
#include "components/FileCtrl.h"

void TFileListBox::Show(const std::string& Directory, std::vector<std::string> Files) {
  FDirectory = Directory;
  FItems.Assign(std::move(Files));
  Changed();
}

void TDirectoryListBox::Show(const std::string& Directory, std::vector<TDirectoryEntry> Entries) {
  FDirectory = Directory;
  FEntries = std::move(Entries);
  Changed();
}

void TDriveComboBox::Show(std::vector<TDriveEntry> Drives, int ItemIndex) {
  FDrives = std::move(Drives);
  FItemIndex = ItemIndex;
  Changed();
}
