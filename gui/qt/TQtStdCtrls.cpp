#include "gui/qt/TQtStdCtrls.h"

#include "gui/qt/QtConvert.h"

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
  FView->setAutoDefault(false);
  FView->setDefault(false);
  KeepFocusOnArrowKeys(FView);
  QObject::connect(FView, &QPushButton::clicked, FView,
                   [this] { UserAction([this] { FButton.Click(); }); });
}

void TQtButton::SyncContent() {
  FView->setText(ToQString(FButton.Caption()));
}

TQtMemo::TQtMemo(TMemo& Model, QWidget* Parent)
    : TQtControl(Model, new QPlainTextEdit(Parent)), FMemo(Model),
      FView(static_cast<QPlainTextEdit*>(Widget())) {
  FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setTabChangesFocus(true);
  // A total too wide for its column is cut, not split over two rows.
  FView->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The size columns are narrow: six digits must fit on one row.
  FView->document()->setDocumentMargin(2);
  // Always disabled, the columns must still read well: grey text on the
  // field's own white, as a disabled edit field shows it.
  QPalette Palette = FView->palette();
  Palette.setColor(QPalette::Disabled, QPalette::Base,
                   Palette.color(QPalette::Active, QPalette::Base));
  Palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
  FView->setPalette(Palette);
}

void TQtMemo::SyncContent() {
  QStringList Lines;
  for (const std::string& Line : FMemo.Lines().Lines())
    Lines.append(ToQString(Line));
  const QString Text = Lines.join('\n');
  if (FView->toPlainText() != Text)
    FView->setPlainText(Text);
  FView->setReadOnly(FMemo.ReadOnly());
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
