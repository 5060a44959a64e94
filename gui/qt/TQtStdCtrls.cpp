#include "gui/qt/TQtStdCtrls.h"

#include "gui/qt/QtConvert.h"

#include <QAccessibleWidget>
#include <QKeyEvent>

namespace {

Qt::Alignment ToQtAlignment(TAlignment Alignment) {
  switch (Alignment) {
  case TAlignment::taRightJustify:
    return Qt::AlignRight | Qt::AlignTop;
  case TAlignment::taCenter:
    return Qt::AlignHCenter | Qt::AlignTop;
  case TAlignment::taLeftJustify:
    break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

// A check box that takes a click anywhere in the rectangle the layout gives
// it, not only on its mark and text.
class TQtCheckBoxView : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};

// As the class library's buttons: the arrow keys move no focus.
class TArrowKeysStay : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress)
      return QObject::eventFilter(Watched, Event);
    switch (static_cast<QKeyEvent*>(Event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
    }
  }
};

void KeepFocusOnArrowKeys(QWidget* Button) {
  Button->installEventFilter(new TArrowKeysStay(Button));
}

// A screen reader reads a memo's lines as it read them from the editor the
// memos once were: as read-only text, by offsets, one row per line.
class TQtMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TQtMemoAccessible(QLabel* View) : QAccessibleWidget(View, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }
  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    State.readOnly = true;
    State.multiLine = true;
    return State;
  }
  QString text(QAccessible::Text Kind) const override {
    if (Kind == QAccessible::Value)
      return View()->text();
    return QAccessibleWidget::text(Kind);
  }

  void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int Start, int End) const override { return View()->text().mid(Start, End - Start); }
  int characterCount() const override { return int(View()->text().size()); }
  QRect characterRect(int Offset) const override {
    const QString Text = View()->text();
    if (Offset < 0 || Offset >= Text.size())
      return {};
    const int LineStart = Offset == 0 ? 0 : int(Text.lastIndexOf('\n', Offset - 1)) + 1;
    const int Row = int(Text.left(LineStart).count('\n'));
    const QFontMetrics Metrics(View()->font());
    const QRect Content = View()->contentsRect().adjusted(View()->margin(), View()->margin(), 0, 0);
    const QPoint Corner(Content.left() +
                            Metrics.horizontalAdvance(Text.mid(LineStart, Offset - LineStart)),
                        Content.top() + Row * Metrics.lineSpacing());
    const int Width = Text[Offset] == '\n' ? 1 : Metrics.horizontalAdvance(Text[Offset]);
    return QRect(View()->mapToGlobal(Corner), QSize(Width, Metrics.height()));
  }
  int offsetAtPoint(const QPoint& Point) const override {
    for (int Offset = 0; Offset < characterCount(); ++Offset)
      if (characterRect(Offset).contains(Point))
        return Offset;
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* Start, int* End) const override {
    *Start = *End = 0;
    return {};
  }

private:
  QLabel* View() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* MemoAccessible(const QString&, QObject* Object) {
  if (auto* View = dynamic_cast<TQtMemoView*>(Object))
    return new TQtMemoAccessible(View);
  return nullptr;
}

// A push button as a screen reader knows it, offered to focus only while it
// can take the focus: a disabled one cannot.
class TQtButtonAccessible : public QAccessibleWidget {
public:
  explicit TQtButtonAccessible(QPushButton* View) : QAccessibleWidget(View, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State State = QAccessibleWidget::state();
    if (!View()->isEnabled())
      State.focusable = false;
    State.pressed = View()->isDown();
    return State;
  }
  // Named by its caption: the widget's default would take the panel's title.
  QString text(QAccessible::Text Kind) const override {
    if (Kind != QAccessible::Name)
      return QAccessibleWidget::text(Kind);
    return View()->accessibleName().isEmpty() ? View()->text() : View()->accessibleName();
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& Action) override {
    if (Action == pressAction())
      View()->click(); // refused by the button itself while disabled
    else
      QAccessibleWidget::doAction(Action);
  }

private:
  QPushButton* View() const { return static_cast<QPushButton*>(widget()); }
};

QAccessibleInterface* ButtonAccessible(const QString&, QObject* Object) {
  if (auto* View = dynamic_cast<TQtPushButton*>(Object))
    return new TQtButtonAccessible(View);
  return nullptr;
}

} // namespace

TQtLabel::TQtLabel(TLabel& Model, QWidget* Parent)
    : TQtControl(Model, new QLabel(Parent)), FLabel(Model), FView(static_cast<QLabel*>(Widget())) {
  FView->setTextFormat(Qt::PlainText);
}

void TQtLabel::SyncContent() {
  FView->setText(ToQString(FLabel.Caption()));
  FView->setAlignment(ToQtAlignment(FLabel.Alignment()));
}

void TQtLabel::SyncGeometry() {
  if (!FLabel.AutoSize()) {
    TQtControl::SyncGeometry();
    return;
  }
  FView->move(FLabel.Left(), FLabel.Top());
  FView->adjustSize();
}

void TQtPushButton::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
      Event->modifiers() == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}

TQtButton::TQtButton(TButton& Model, QWidget* Parent)
    : TQtControl(Model, new TQtPushButton(Parent)), FButton(Model),
      FView(static_cast<TQtPushButton*>(Widget())) {
  static const bool Installed = (QAccessible::installFactory(ButtonAccessible), true);
  (void)Installed;
  FView->setAutoDefault(false);
  FView->setDefault(false);
  KeepFocusOnArrowKeys(FView);
  QObject::connect(FView, &QPushButton::clicked, FView,
                   [this] { UserAction([this] { FButton.Click(); }); });
}

void TQtButton::SyncContent() {
  FView->setText(ToQString(FButton.Caption()));
}

TQtMemoView::TQtMemoView(QWidget* Parent) : QLabel(Parent) {
  static const bool Installed = (QAccessible::installFactory(MemoAccessible), true);
  (void)Installed;
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  // A total too wide for its column is cut, not split over two rows.
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The size columns are narrow: six digits must fit on one row.
  setIndent(0);
  setMargin(2);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  // Always disabled, the columns must still read well: grey text on the
  // field's own white, as a disabled edit field shows it.
  QPalette Palette = palette();
  Palette.setColor(QPalette::Disabled, QPalette::Base,
                   Palette.color(QPalette::Active, QPalette::Base));
  Palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
  setPalette(Palette);
}

TQtMemo::TQtMemo(TMemo& Model, QWidget* Parent)
    : TQtControl(Model, new TQtMemoView(Parent)), FMemo(Model),
      FView(static_cast<TQtMemoView*>(Widget())) {}

void TQtMemo::SyncContent() {
  QStringList Lines;
  for (const std::string& Line : FMemo.Lines().Lines())
    Lines.append(ToQString(Line));
  FView->setText(Lines.join('\n'));
}

TQtCheckBox::TQtCheckBox(TCheckBox& Model, QWidget* Parent)
    : TQtControl(Model, new TQtCheckBoxView(Parent)), FCheckBox(Model),
      FView(static_cast<QCheckBox*>(Widget())) {
  KeepFocusOnArrowKeys(FView);
  // A tick that no longer matches the model's is the user's, whatever flipped
  // it: a click, the space bar, an assistive tool's toggle action. The model
  // flips its own and runs the handler, then the widget shows whatever the
  // model holds; the model's own changes leave the two alike.
  QObject::connect(FView, &QCheckBox::toggled, FView, [this](bool Ticked) {
    if (Ticked != FCheckBox.Checked())
      UserAction([this] { FCheckBox.Click(); });
  });
}

void TQtCheckBox::SyncContent() {
  FView->setText(ToQString(FCheckBox.Caption()));
  FView->setChecked(FCheckBox.Checked());
}

TQtGroupBox::TQtGroupBox(TGroupBox& Model, QWidget* Parent)
    : TQtControl(Model, new QGroupBox(Parent)), FGroupBox(Model),
      FView(static_cast<QGroupBox*>(Widget())) {
  // Shown, the panel covers the window's other controls.
  FView->setAutoFillBackground(true);
}

void TQtGroupBox::SyncContent() {
  FView->setTitle(ToQString(FGroupBox.Caption()));
}
