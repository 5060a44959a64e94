#pragma once

#include "components/Forms.h"
#include "gui/qt/TQtControl.h"

#include <QWidget>
#include <memory>
#include <vector>

// One form as a top-level window: a widget for every control, kept in step
// with the models for the window's life. What lies in a hidden panel gets
// its widget when the panel first shows.
class TQtForm : public QWidget {
public:
  explicit TQtForm(TForm& Form);
  ~TQtForm() override;

  // The widget that shows Control; nullptr for none, or none yet.
  QWidget* WidgetOf(const TControl* Control) const;
  // Shows the window where the form's position says, the focus on the
  // first control in tab order that can take it.
  void ShowFirst();
  // Closes the window now if a close was asked for while a handler ran.
  void CloseIfAsked();

protected:
  // No question; a handler still running first ends.
  void closeEvent(QCloseEvent* Event) override;

private:
  void Sync();
  void MakeControls();
  void SyncPanel(TQtControl& Panel);
  void SyncCovered();
  void SyncInheritors(const TControl* Parent);
  void ChainTabOrder();
  void AppendTabOrder(const TControl* Parent, std::vector<QWidget*>& Chain) const;

  TForm& FForm;
  std::vector<std::unique_ptr<TQtControl>> FControls;
  std::vector<QWidget*> FTabChain;
  bool FCloseWanted = false;
};
