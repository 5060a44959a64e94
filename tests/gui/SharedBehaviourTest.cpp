// Where the layout says nothing, the Qt window does what the Windows one does.

#include "tests/gui/WindowFixture.h"
#include "tests/support/DesignedWindow.h"

#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Rows on screen, against lines in the text.
int ShownRows(QPlainTextEdit* Memo) {
  int Rows = 0;
  for (QTextBlock Block = Memo->document()->begin(); Block.isValid(); Block = Block.next())
    Rows += Block.layout()->lineCount();
  return Rows;
}

} // namespace

TEST_F(WindowTest, MemosCutALongLineOnOneRow) {
  Build();
  for (TMemo* Memo : {Form->Memo1, Form->Memo2, Form->Memo3})
    Memo->Lines().Assign({"Cnts:   154812154812154812", "2"});
  Show();
  for (const char* Name : {"Memo1", "Memo2", "Memo3"}) {
    auto* Memo = Find<QPlainTextEdit>(Name);
    EXPECT_EQ(ShownRows(Memo) > Memo->document()->blockCount(), DesignedWindow().MemosWrap) << Name;
  }
}

TEST_F(WindowTest, OpensCentredOnTheWorkArea) {
  Build();
  Show();
  const QRect Work = Window->screen()->availableGeometry();
  EXPECT_EQ(Window->geometry().center() == Work.center(), DesignedWindow().CentredOnWorkArea);
}

TEST_F(WindowTest, ACloseDuringAHandlerComesAfterIt) {
  StartOnEnglish();
  Show();
  bool ShownInHandler = false;
  Form->Button2->OnClick = [&](TObject*) {
    Window->close();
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
      Control->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), Control) << Name;
      QTest::keyClick(Control, Key);
      EXPECT_EQ(QApplication::focusWidget() != Control, DesignedWindow().ArrowKeysMoveFocus)
          << Name << " key " << Key;
    }
  }
}
