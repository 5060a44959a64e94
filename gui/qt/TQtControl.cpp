/*
 * Ties control models to Qt widgets in both directions. A change in a model fires OnChanged, and
 * Sync then sets the whole widget from it. User input goes the other way, through UserAction,
 * which dispatches the handler and syncs again. MakeQtControl picks the binder by the model's
 * dynamic type and runs the first Sync.
 */
#include "gui/qt/TQtControl.h"

#include "components/FileCtrl.h"
#include "components/StdCtrls.h"
#include "components/TApplication.h"
#include "gui/qt/QtConvert.h"
#include "gui/qt/TQtFileCtrls.h"
#include "gui/qt/TQtForm.h"
#include "gui/qt/TQtStdCtrls.h"

#include <QPalette>
#include <stdexcept>

TQtControl::TQtControl(TControl& Model, QWidget* Widget) : FModel(Model), FWidget(Widget) {
  FWidget->setObjectName(ToQString(FModel.Name()));
  if (!FModel.AccessibleName().empty())
    FWidget->setAccessibleName(ToQString(FModel.AccessibleName()));
  // A negative tab order takes the widget out of focus altogether, by click as well as by Tab.
  if (FModel.TabOrder() < 0)
    FWidget->setFocusPolicy(Qt::NoFocus);
  // The first Sync is left to MakeQtControl: called from here, the virtual SyncContent would not
  // yet reach the derived class.
  FModel.OnChanged = [this] { Sync(); };
}

TQtControl::~TQtControl() {
  // The callback captures this, so it must not outlive the binder. The model must still exist at
  // this point.
  FModel.OnChanged = nullptr;
}

void TQtControl::Sync() {
  // Font first: an autosized label measures its text in it. Only where it
  // differs from what the widget inherits: each font set costs a round of
  // events, and the form syncs a container's controls again when its font
  // changes.
  const QFont Font = ToQFont(FModel.Font());
  if (FWidget->font() != Font)
    FWidget->setFont(Font);
  QPalette Palette = FWidget->palette();
  if (const auto Color = ToQColor(FModel.Font().Color)) {
    for (const QPalette::ColorRole Role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      // The Disabled group is left alone, so a disabled control keeps the style's greyed text.
      Palette.setColor(QPalette::Active, Role, *Color);
      Palette.setColor(QPalette::Inactive, Role, *Color);
    }
    FWidget->setPalette(Palette);
  }
  SyncContent();
  SyncGeometry();
  FWidget->setEnabled(FModel.Enabled());
  SyncVisible();
}

void TQtControl::SyncVisible() {
  // Without a Covered callback the control counts as uncovered.
  FWidget->setVisible(FModel.Visible() && !(Covered && Covered()));
}

void TQtControl::SyncGeometry() {
  FWidget->setGeometry(FModel.Left(), FModel.Top(), FModel.Width(), FModel.Height());
}

void TQtControl::UserAction(const std::function<void()>& Action) {
  if (FWidget->isVisible())
    Application().Dispatch(Action);
  // Runs even when the action was not dispatched, to bring the widget back to the model.
  Sync();
  // Comes after the Sync, so a requested close finds the widget in step; a widget in another kind
  // of window skips it.
  if (auto* Form = dynamic_cast<TQtForm*>(FWidget->window()))
    Form->CloseIfAsked();
}

namespace {

template <typename TBinder, typename TModel>
std::unique_ptr<TQtControl> MakeIf(TControl& Model, QWidget* Parent) {
  if (auto* Typed = dynamic_cast<TModel*>(&Model))
    return std::make_unique<TBinder>(*Typed, Parent);
  return nullptr;
}

} // namespace

std::unique_ptr<TQtControl> MakeQtControl(TControl& Model, QWidget* Parent) {
  using TMaker = std::unique_ptr<TQtControl> (*)(TControl&, QWidget*);
  // The first match wins, so a model type derived from another one listed here has to stand before
  // its base.
  static const TMaker Makers[] = {
      MakeIf<TQtLabel, TLabel>,
      MakeIf<TQtButton, TButton>,
      MakeIf<TQtMemo, TMemo>,
      MakeIf<TQtCheckBox, TCheckBox>,
      MakeIf<TQtGroupBox, TGroupBox>,
      MakeIf<TQtDirectoryList, TDirectoryListBox>,
      MakeIf<TQtDriveCombo, TDriveComboBox>,
      MakeIf<TQtFileList, TFileListBox>,
  };
  for (const TMaker Make : Makers) {
    if (auto Control = Make(Model, Parent)) {
      Control->Sync();
      return Control;
    }
  }
  throw std::invalid_argument("no widget for the control " + Model.Name());
}
