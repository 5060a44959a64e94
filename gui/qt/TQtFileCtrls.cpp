/*
 * Shows the models of a folder list, a drive box and a file list in Qt widgets. Each SyncContent
 * compares the model's rows with FShown, the copy last put in the widget, and refills only when
 * they differ, so a sync that changes no rows leaves them alone. Input runs the other way: an
 * opened folder or a picked drive is queued on the event loop and then reaches the model's handler
 * through UserAction.
 */
#include "gui/qt/TQtFileCtrls.h"

#include "gui/qt/QtConvert.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int PathRole = Qt::UserRole;
// Only the folder list sets this. A file row has no such data, so toInt gives 0 and the row is not
// shifted.
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int IndentStep = 10;

// Rows of one fixed height; a folder's depth shifts it right.
class TRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int RowHeight = 16;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    QStyleOptionViewItem Shifted = Option;
    // Only the left edge moves: a row at level 2 starts 20 pixels further in and ends where it
    // did.
    Shifted.rect.setLeft(Option.rect.left() + Indent(Index));
    QStyledItemDelegate::paint(Painter, Shifted, Index);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width() + Indent(Index), RowHeight};
  }

private:
  static int Indent(const QModelIndex& Index) { return Index.data(LevelRole).toInt() * IndentStep; }
};

} // namespace

TQtListWidget::TQtListWidget(QWidget* Parent) : QListWidget(Parent) {
  // SetRowHeight casts the delegate back to TRowDelegate unchecked, so no other kind may replace
  // it.
  setItemDelegate(new TRowDelegate(this));
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    if (OnOpen && Item)
      OnOpen(Item);
  });
}

void TQtListWidget::SetRowHeight(int Height) {
  auto* Delegate = static_cast<TRowDelegate*>(itemDelegate());
  if (Delegate->RowHeight == Height)
    return;
  Delegate->RowHeight = Height;
  // The view keeps the positions it has worked out, so a new height needs a new layout.
  scheduleDelayedItemsLayout();
}

void TQtListWidget::keyPressEvent(QKeyEvent* Event) {
  // Without a handler or a current row, Enter falls through to the base class.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && OnOpen &&
      currentItem()) {
    OnOpen(currentItem());
    return;
  }
  QListWidget::keyPressEvent(Event);
}

TQtDirectoryList::TQtDirectoryList(TDirectoryListBox& Model, QWidget* Parent)
    : TQtControl(Model, new TQtListWidget(Parent)), FList(Model),
      FView(static_cast<TQtListWidget*>(Widget())) {
  FView->OnOpen = [this](QListWidgetItem* Item) {
    // Opening refills the list; that waits until the list's own handling
    // of the click or key is over.
    QMetaObject::invokeMethod(
        FView,
        [this, Path = ToStdString(Item->data(PathRole).toString())] {
          // Path was copied out of the item before queueing, as a refill may delete the item
          // before this runs. FView as the context drops the call if the widget goes first.
          UserAction([this, &Path] {
            if (FList.OnOpen)
              FList.OnOpen(Path);
          });
        },
        Qt::QueuedConnection);
  };
}

void TQtDirectoryList::SyncContent() {
  // Ahead of the comparison, because the height can change while the entries stay the same.
  FView->SetRowHeight(FList.ItemHeight());
  if (FList.Entries() == FShown)
    return;
  FShown = FList.Entries();
  FView->clear();
  const QIcon Open = FView->style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon Closed = FView->style()->standardIcon(QStyle::SP_DirClosedIcon);
  bool Below = false; // past the current folder: its subfolders
  for (const TDirectoryEntry& Entry : FShown) {
    // Below turns true only after the current folder's item is made. With the third of five
    // entries current, the first three get the open icon and the last two the closed one.
    auto* Item = new QListWidgetItem(Below ? Closed : Open, ToQString(Entry.Name), FView);
    Item->setData(PathRole, ToQString(Entry.Path));
    Item->setData(LevelRole, Entry.Level);
    if (Entry.Current) {
      FView->setCurrentItem(Item);
      Below = true;
    }
  }
}

TQtDriveCombo::TQtDriveCombo(TDriveComboBox& Model, QWidget* Parent)
    : TQtControl(Model, new QComboBox(Parent)), FCombo(Model),
      FView(static_cast<QComboBox*>(Widget())) {
  // activated comes from the user only, never from setCurrentIndex.
  QObject::connect(FView, &QComboBox::activated, FView, [this](int Index) {
    QMetaObject::invokeMethod(
        FView,
        [this, Index] {
          UserAction([this, Index] {
            if (FCombo.OnSelect)
              FCombo.OnSelect(Index);
          });
        },
        Qt::QueuedConnection);
  });
}

void TQtDriveCombo::SyncContent() {
  if (FCombo.Drives() != FShown) {
    FShown = FCombo.Drives();
    FView->clear();
    for (const TDriveEntry& Drive : FShown) {
      FView->addItem(ToQString(Drive.Label), ToQString(Drive.Root));
      // A prefix's label can be wider than the box: the tip says it whole, and where it leads.
      FView->setItemData(FView->count() - 1, ToQString(Drive.Label + "\n" + Drive.Root),
                         Qt::ToolTipRole);
    }
  }
  // Also run when the drives are unchanged, since the model's index can change alone.
  FView->setCurrentIndex(FCombo.ItemIndex());
  // With no current item the data is empty, which clears the box's tip.
  FView->setToolTip(FView->currentData(Qt::ToolTipRole).toString());
}

TQtFileList::TQtFileList(TFileListBox& Model, QWidget* Parent)
    : TQtControl(Model, new TQtListWidget(Parent)), FList(Model),
      FView(static_cast<TQtListWidget*>(Widget())) {}

void TQtFileList::SyncContent() {
  FView->SetRowHeight(FList.ItemHeight());
  // The order counts too: the same names sorted differently refill the list.
  if (FList.Items().Lines() == FShown)
    return;
  FShown = FList.Items().Lines();
  FView->clear();
  for (const std::string& Name : FShown)
    FView->addItem(ToQString(Name));
}
