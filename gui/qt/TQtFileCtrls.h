#pragma once

#include "components/FileCtrl.h"
#include "gui/qt/TQtControl.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

// A list whose rows have the model's height, indented by their level.
class TQtListWidget : public QListWidget {
public:
  explicit TQtListWidget(QWidget* Parent);
  void SetRowHeight(int Height);
  // The user opened the row (double-click, or Enter on the current row).
  std::function<void(QListWidgetItem* Item)> OnOpen;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

class TQtDirectoryList : public TQtControl {
public:
  TQtDirectoryList(TDirectoryListBox& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TDirectoryListBox& FList;
  TQtListWidget* FView;
  std::vector<TDirectoryEntry> FShown;
};

class TQtDriveCombo : public TQtControl {
public:
  TQtDriveCombo(TDriveComboBox& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TDriveComboBox& FCombo;
  QComboBox* FView;
  std::vector<TDriveEntry> FShown;
};

class TQtFileList : public TQtControl {
public:
  TQtFileList(TFileListBox& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TFileListBox& FList;
  TQtListWidget* FView;
  std::vector<std::string> FShown;
};
