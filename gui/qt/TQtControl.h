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

protected:
  // What only this kind of control has: caption, lines, tick, rows.
  virtual void SyncContent() {}
  virtual void SyncGeometry();
  // Runs Action as a user's input: one handler at a time, errors to the box.
  // The widget is then set from the model again, so input that the model
  // refused is undone.
  void UserAction(const std::function<void()>& Action);

private:
  TControl& FModel;
  QWidget* FWidget;
};

// The widget for Model's kind, made as a child of Parent and already in step.
std::unique_ptr<TQtControl> MakeQtControl(TControl& Model, QWidget* Parent);
