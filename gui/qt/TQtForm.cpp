#include "gui/qt/TQtForm.h"

#include "components/StdCtrls.h"
#include "components/TApplication.h"
#include "gui/qt/QtConvert.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

// The layout names no parent for the window's own controls.
const TControl* ParentOf(const TControl& Control, const TForm& Form) {
  return Control.Parent() == &Form ? nullptr : Control.Parent();
}

Qt::WindowFlags FormFlags(const TForm& Form) {
  Qt::WindowFlags Flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Form.MinimizeBox)
    Flags |= Qt::WindowMinimizeButtonHint;
  if (Form.MaximizeBox)
    Flags |= Qt::WindowMaximizeButtonHint;
  return Flags;
}

// The form is a window of its own to a screen reader (a frame), not a
// pane inside another.
QAccessibleInterface* FormAccessible(const QString&, QObject* Object) {
  if (auto* Form = dynamic_cast<TQtForm*>(Object))
    return new QAccessibleWidget(Form, QAccessible::Window);
  return nullptr;
}

} // namespace

TQtForm::TQtForm(TForm& Form) : QWidget(nullptr, FormFlags(Form)), FForm(Form) {
  static const bool Installed = (QAccessible::installFactory(FormAccessible), true);
  (void)Installed;
  setObjectName(ToQString(FForm.Name()));
  setAutoFillBackground(true);
  Sync();
  MakeControls();
  FForm.OnChanged = [this] { Sync(); };
}

TQtForm::~TQtForm() {
  FForm.OnChanged = nullptr;
  // Before Qt deletes the widgets, so that no model reaches one.
  FControls.clear();
}

QWidget* TQtForm::WidgetOf(const TControl* Control) const {
  for (const auto& Bound : FControls)
    if (&Bound->Model() == Control)
      return Bound->Widget();
  return nullptr;
}

// A widget for each control that has none yet, leaving out what lies in a
// hidden panel; Controls() lists a panel before what it holds.
void TQtForm::MakeControls() {
  bool Made = false;
  for (TControl* Control : FForm.Controls()) {
    if (WidgetOf(Control) || FForm.InHiddenPanel(*Control))
      continue;
    QWidget* Parent = WidgetOf(ParentOf(*Control, FForm));
    FControls.push_back(MakeQtControl(*Control, Parent ? Parent : this));
    TQtControl* Bound = FControls.back().get();
    Bound->Covered = [this, Control] { return FForm.Covered(*Control); };
    if (dynamic_cast<const TGroupBox*>(Control))
      Control->OnChanged = [this, Bound] { SyncPanel(*Bound); };
    Made = true;
  }
  if (Made)
    ChainTabOrder();
}

void TQtForm::ShowFirst() {
  if (FForm.Position() == TPosition::poScreenCenter) {
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), Screen->availableGeometry()));
  }
  show();
  for (QWidget* Widget : FTabChain) {
    if (Widget->isVisibleTo(this) && Widget->isEnabled()) {
      Widget->setFocus(Qt::ActiveWindowFocusReason);
      break;
    }
  }
}

void TQtForm::closeEvent(QCloseEvent* Event) {
  if (Application().Busy()) {
    FCloseWanted = true;
    Event->ignore();
    return;
  }
  QWidget::closeEvent(Event);
}

void TQtForm::CloseIfAsked() {
  if (!FCloseWanted || Application().Busy())
    return;
  FCloseWanted = false;
  close();
}

void TQtForm::Sync() {
  setWindowTitle(ToQString(FForm.Caption()));
  // The title bar shows the caption, the task-bar entry the application's
  // title: the window's icon text (_NET_WM_ICON_NAME), which task lists
  // label their buttons with.
  setWindowIconText(ToQString(Application().Title));
  if (FForm.BorderStyle() == TFormBorderStyle::bsSingle)
    setFixedSize(FForm.Width(), FForm.Height());
  else
    resize(FForm.Width(), FForm.Height());
  const QFont Font = ToQFont(FForm.Font());
  if (font() != Font) {
    setFont(Font);
    SyncInheritors(nullptr);
  }
  QPalette Palette = palette();
  if (const auto Color = ToQColor(FForm.Color()))
    Palette.setColor(QPalette::Window, *Color);
  else
    Palette.setColor(QPalette::Window, style()->standardPalette().color(QPalette::Window));
  setPalette(Palette);
}

// What a panel covers is hidden once the panel is there and shown before it
// goes, so that the focus, moving off a control that disappears, lands on
// one the user can reach.
void TQtForm::SyncPanel(TQtControl& Panel) {
  const bool Shown = Panel.Model().Visible();
  if (Shown)
    MakeControls();
  else
    SyncCovered();
  const QFont Before = Panel.Widget()->font();
  Panel.Sync();
  if (Panel.Widget()->font() != Before)
    SyncInheritors(&Panel.Model());
  if (Shown)
    SyncCovered();
}

// Parent's controls, and theirs, after Parent's font changed: those that
// took their font from it take their own again.
void TQtForm::SyncInheritors(const TControl* Parent) {
  for (const auto& Bound : FControls) {
    if (ParentOf(Bound->Model(), FForm) != Parent)
      continue;
    Bound->Sync();
    SyncInheritors(&Bound->Model());
  }
}

void TQtForm::SyncCovered() {
  for (const auto& Bound : FControls)
    Bound->SyncVisible();
}

// Tab goes through each parent's controls in their tab order, into a panel
// at the panel's place. Qt skips what is hidden or disabled as it goes.
void TQtForm::ChainTabOrder() {
  FTabChain.clear();
  AppendTabOrder(nullptr, FTabChain);
  for (std::size_t K = 1; K < FTabChain.size(); ++K)
    setTabOrder(FTabChain[K - 1], FTabChain[K]);
}

void TQtForm::AppendTabOrder(const TControl* Parent, std::vector<QWidget*>& Chain) const {
  std::vector<const TQtControl*> Children;
  for (const auto& Bound : FControls)
    if (ParentOf(Bound->Model(), FForm) == Parent && Bound->Model().TabOrder() >= 0)
      Children.push_back(Bound.get());
  std::stable_sort(Children.begin(), Children.end(), [](const auto* A, const auto* B) {
    return A->Model().TabOrder() < B->Model().TabOrder();
  });
  for (const TQtControl* Child : Children) {
    if (Child->Widget()->focusPolicy() & Qt::TabFocus)
      Chain.push_back(Child->Widget());
    AppendTabOrder(&Child->Model(), Chain);
  }
}
