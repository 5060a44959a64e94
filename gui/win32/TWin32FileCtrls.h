#pragma once

#include "components/FileCtrl.h"
#include "gui/win32/TWin32Control.h"

#include <string>
#include <vector>

// The folder tree: owner-drawn rows, each indented by its level.
class TWin32DirectoryList : public TWin32Control {
public:
  TWin32DirectoryList(TDirectoryListBox& Model, TWin32Window& Window, TWin32Control* Parent,
                      int Id);
  void Command(int Code) override;
  void Enter() override;
  void DrawItem(const DRAWITEMSTRUCT& Item) override;
  void MeasureItem(MEASUREITEMSTRUCT& Item) const override;

protected:
  void SyncContent() override;

private:
  TDirectoryListBox& FList;
  // What the list shows now, so that a change elsewhere does not refill it.
  std::vector<std::string> FShown;
};

class TWin32DriveCombo : public TWin32Control {
public:
  TWin32DriveCombo(TDriveComboBox& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  void Command(int Code) override;

protected:
  void SyncContent() override;
  SIZE PlacedSize() const override;

private:
  TDriveComboBox& FCombo;
  std::vector<std::string> FShown;
};

class TWin32FileList : public TWin32Control {
public:
  TWin32FileList(TFileListBox& Model, TWin32Window& Window, TWin32Control* Parent, int Id);

protected:
  void SyncContent() override;

private:
  TFileListBox& FList;
  std::vector<std::string> FShown;
};
