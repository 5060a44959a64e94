#pragma once

#include "components/Controls.h"

#include <QWidget>
#include <functional>
#include <memory>

// Keeps one widget in step with one control model: every change of the
// model brings the whole widget to the model's state again.
class TQtControl {
public:
  TQtControl(TControl& Model, QWidget* Widget);
  virtual ~TQtControl();
  TQtControl(const TQtControl&) = delete;
  TQtControl& operator=(const TQtControl&) = delete;

  TControl& Model() const { return FModel; }
  QWidget* Widget() const { return FWidget; }
  void Sync();
  // Shows the widget while the model is visible and nothing covers it.
  void SyncVisible();

  // Whether a shown panel lies over the control (the form knows its
  // panels); a covered control is hidden on screen, so that it takes
  // neither the focus nor keys from under the panel.
  std::function<bool()> Covered;

protected:
  // What only this kind of control has: caption, lines, tick, rows.
  virtual void SyncContent() {}
  virtual void SyncGeometry();
  // Runs Action as a user's input: one handler at a time, errors to the box,
  // and only from a widget on screen (nothing reaches one the user cannot
  // see). The widget is then set from the model again, so input that was
  // refused is undone.
  void UserAction(const std::function<void()>& Action);

private:
  TControl& FModel;
  QWidget* FWidget;
};

// The widget for Model's kind, made as a child of Parent and already in step.
std::unique_ptr<TQtControl> MakeQtControl(TControl& Model, QWidget* Parent);
