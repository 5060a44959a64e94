#pragma once

#include "components/StdCtrls.h"
#include "gui/qt/TQtControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class TQtLabel : public TQtControl {
public:
  TQtLabel(TLabel& Model, QWidget* Parent);

protected:
  void SyncContent() override;
  void SyncGeometry() override;

private:
  TLabel& FLabel;
  QLabel* FView;
};

// A push button that Enter clicks too while it has the focus, as Space does,
// without being anyone's default button.
class TQtPushButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

class TQtButton : public TQtControl {
public:
  TQtButton(TButton& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TButton& FButton;
  TQtPushButton* FView;
};

// The memos only ever show lines, read-only and disabled: a label in an edit
// field's frame draws them one per row, cut at the right edge, for far less
// than an editor costs at start-up.
class TQtMemoView : public QLabel {
public:
  explicit TQtMemoView(QWidget* Parent);
};

class TQtMemo : public TQtControl {
public:
  TQtMemo(TMemo& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TMemo& FMemo;
  TQtMemoView* FView;
};

class TQtCheckBox : public TQtControl {
public:
  TQtCheckBox(TCheckBox& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TCheckBox& FCheckBox;
  QCheckBox* FView;
};

class TQtGroupBox : public TQtControl {
public:
  TQtGroupBox(TGroupBox& Model, QWidget* Parent);

protected:
  void SyncContent() override;

private:
  TGroupBox& FGroupBox;
  QGroupBox* FView;
};
