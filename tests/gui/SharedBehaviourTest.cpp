// Where the layout says nothing, the Qt window does what the Windows one does.

#include "tests/gui/WindowFixture.h"
#include "tests/support/DesignedWindow.h"

#include <QAccessible>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

// Rows of text on screen: runs of pixel rows inside the frame holding ink.
int ShownRows(QLabel* Memo) {
  const QImage Image = Memo->grab(Memo->contentsRect()).toImage();
  // The corner pixel serves as the background colour, so no text may reach it; any pixel that
  // differs counts as ink.
  const QRgb Paper = Image.pixel(0, 0);
  int Rows = 0;
  bool InRow = false;
  for (int Y = 0; Y < Image.height(); ++Y) {
    bool Ink = false;
    for (int X = 0; X < Image.width() && !Ink; ++X)
      Ink = Image.pixel(X, Y) != Paper;
    // Counts a row only where ink follows a blank line of pixels: blank, ink, ink, blank, ink
    // gives 2.
    Rows += Ink && !InRow;
    InRow = Ink;
  }
  return Rows;
}

} // namespace

TEST_F(WindowTest, MemosCutALongLineOnOneRow) {
  Build();
  for (TMemo* Memo : {Form->Memo1, Form->Memo2, Form->Memo3})
    Memo->Lines().Assign({"Cnts:   154812154812154812", "2"});
  Show();
  for (const char* Name : {"Memo1", "Memo2", "Memo3"}) {
    auto* Memo = Find<QLabel>(Name);
    // Two lines were given, so more than two rows means the long one was wrapped. Comparing with
    // the flag tests both ways: where it is false, wrapping is a failure.
    EXPECT_EQ(ShownRows(Memo) > 2, DesignedWindow().MemosWrap) << Name;
    EXPECT_GE(ShownRows(Memo), 2) << Name;
  }
}

// A screen reader reads each memo's lines as text, by offsets, read-only.
TEST_F(WindowTest, MemosReadTheirLinesToAScreenReader) {
  StartOnEnglish();
  Show();
  for (const char* Name : {"Memo1", "Memo2", "Memo3"}) {
    SCOPED_TRACE(Name);
    QAccessibleInterface* Memo = QAccessible::queryAccessibleInterface(Find(Name));
    ASSERT_NE(Memo, nullptr);
    EXPECT_TRUE(Memo->state().readOnly);
    QAccessibleTextInterface* Text = Memo->textInterface();
    ASSERT_NE(Text, nullptr);
    const QString All = Text->text(0, Text->characterCount());
    std::vector<std::string> Read;
    for (const QString& Line : All.split('\n'))
      Read.push_back(Line.toStdString());
    EXPECT_EQ(Read, Lines(Name));
    EXPECT_EQ(Memo->text(QAccessible::Value), All);
    // Line by line, as a reader steps through the rows.
    int Start = 0, End = 0;
    // The line may come back with its line break, which Lines has already split away.
    EXPECT_EQ(
        Text->textAtOffset(0, QAccessible::LineBoundary, &Start, &End).remove('\n').toStdString(),
        Lines(Name).front());
    // The second row lies below the first.
    const int Second = int(All.indexOf('\n')) + 1;
    // Second is the offset just after the first line break. Without a break it would be 0, and
    // this comparison would fail.
    EXPECT_GT(Text->characterRect(Second).top(), Text->characterRect(0).top());
    EXPECT_EQ(Text->offsetAtPoint(Text->characterRect(Second).center()), Second);
  }
}

TEST_F(WindowTest, OpensCentredOnTheWorkArea) {
  Build();
  Show();
  const QRect Work = Window->screen()->availableGeometry();
  // Where the flag is false, a window that opens centred fails too.
  EXPECT_EQ(Window->geometry().center() == Work.center(), DesignedWindow().CentredOnWorkArea);
}

TEST_F(WindowTest, ACloseDuringAHandlerComesAfterIt) {
  StartOnEnglish();
  Show();
  bool ShownInHandler = false;
  Form->Button2->OnClick = [&](TObject*) {
    Window->close();
    // Gives a close that was put off the chance to act while the handler still runs; only then
    // does the visibility tell whether it waits.
    QApplication::processEvents();
    ShownInHandler = Window->isVisible();
  };
  Find<QAbstractButton>("Button2")->click();
  EXPECT_EQ(ShownInHandler, DesignedWindow().CloseWaitsForTheHandler);
  EXPECT_FALSE(Window->isVisible());
}

TEST_F(WindowTest, ArrowKeysLeaveTheFocusWhereItIs) {
  StartOnEnglish();
  Show();
  for (const char* Name : {"Button2", "Button3", "CheckBox1"}) {
    QWidget* Control = Find(Name);
    for (const Qt::Key Key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
      // Put back before each key, so that a key that moves the focus does not spoil the check of
      // the next.
      Control->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), Control) << Name;
      QTest::keyClick(Control, Key);
      EXPECT_EQ(QApplication::focusWidget() != Control, DesignedWindow().ArrowKeysMoveFocus)
          << Name << " key " << Key;
    }
  }
}
