// The window as the user first sees it: every control where the layout puts it.

#include "gui/qt/QtFonts.h"
#include "tests/gui/WindowFixture.h"
#include "tests/support/DesignedWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string_view>

namespace {

// The Qt class that shows each kind of control, or that it derives from.
const char* QtClassOf(TDesignedKind Kind) {
  switch (Kind) {
  case TDesignedKind::Label:
  case TDesignedKind::Memo:
    return "QLabel";
  case TDesignedKind::Button:
    return "QPushButton";
  case TDesignedKind::CheckBox:
    return "QCheckBox";
  case TDesignedKind::GroupBox:
    return "QGroupBox";
  case TDesignedKind::DirectoryList:
  case TDesignedKind::FileList:
    return "QListWidget";
  case TDesignedKind::DriveCombo:
    return "QComboBox";
  }
  return "";
}

std::vector<std::string> ShownText(QWidget* Widget) {
  if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
    return {Button->text().toStdString()};
  if (auto* Box = qobject_cast<QGroupBox*>(Widget))
    return {Box->title().toStdString()};
  // A label shows one caption, a memo one line per row.
  std::vector<std::string> Lines;
  if (auto* Label = qobject_cast<QLabel*>(Widget))
    for (const QString& Line : Label->text().split('\n'))
      Lines.push_back(Line.toStdString());
  return Lines;
}

// An autosized label shows its whole caption on one row.
void ExpectFitsItsText(QLabel* Label) {
  const QFontMetrics Metrics(Label->font());
  EXPECT_GE(Label->width(), Metrics.horizontalAdvance(Label->text()))
      << Label->objectName().toStdString();
  EXPECT_GE(Label->height(), Metrics.height()) << Label->objectName().toStdString();
}

} // namespace

TEST_F(WindowTest, EveryControlIsAWidgetWhereTheLayoutPutsIt) {
  Build();
  // What lies in the hidden panel gets its widgets when the panel first shows.
  EXPECT_TRUE(Window->findChildren<QWidget*>("DirectoryListBox1").isEmpty());
  for (const TDesignedControl& Row : DesignedControls()) {
    SCOPED_TRACE(Row.Name);
    if (std::string_view(Row.Parent) == "GroupBox1")
      Form->GroupBox1->SetVisible(true);
    QWidget* Widget = Find(Row.Name);
    ASSERT_NE(Widget, nullptr);
    EXPECT_TRUE(Widget->inherits(QtClassOf(Row.Kind))) << Widget->metaObject()->className();
    ASSERT_NE(Widget->parentWidget(), nullptr);
    EXPECT_EQ(Widget->parentWidget()->objectName().toStdString(), Row.Parent);
    EXPECT_EQ(Widget->pos(), QPoint(Row.Left, Row.Top));
    if (Row.AutoSize) {
      // The layout's size is its design caption's in the design face; a
      // face of the same metrics lands within a few pixels of it.
      ExpectFitsItsText(qobject_cast<QLabel*>(Widget));
      EXPECT_EQ(Widget->height(), Row.Height);
      EXPECT_NEAR(Widget->width(), Row.Width, 4);
    } else {
      EXPECT_EQ(Widget->size(), QSize(Row.Width, Row.Height));
    }
    EXPECT_EQ(ShownText(Widget), Row.Text);
    EXPECT_EQ(!Widget->isHidden(), Row.Visible);
    EXPECT_EQ(Widget->isEnabled(), Row.Enabled);
  }
}

// A press anywhere in the rectangle the layout gives a button or the check
// box is its own, up to the corners. Let go outside, it clicks nothing.
TEST_F(WindowTest, ButtonsAndTheCheckBoxTakeAPressAllOverTheirRectangle) {
  Build();
  Show();
  const auto ExpectPressableAllOver = [](QAbstractButton* Button) {
    SCOPED_TRACE(Button->objectName().toStdString());
    const QRect Inside = Button->rect();
    for (const QPoint At :
         {Inside.topLeft(), Inside.topRight(), Inside.bottomLeft(), Inside.bottomRight()}) {
      QTest::mousePress(Button, Qt::LeftButton, Qt::NoModifier, At);
      EXPECT_TRUE(Button->isDown()) << At.x() << "," << At.y();
      QTest::mouseRelease(Button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
      EXPECT_FALSE(Button->isDown());
    }
  };
  for (const char* Name : {"Button2", "Button3", "CheckBox1"})
    ExpectPressableAllOver(Find<QAbstractButton>(Name));
  Form->GroupBox1->SetVisible(true);
  Form->GroupBox1->SetBounds(0, 0, 470, 256);
  Form->Button5->SetEnabled(true);
  for (const char* Name : {"Button4", "Button5", "Button7"})
    ExpectPressableAllOver(Find<QAbstractButton>(Name));
  // Nothing ran: the tick and the panel are as they were.
  EXPECT_TRUE(Form->CheckBox1->Checked());
  EXPECT_TRUE(Form->GroupBox1->Visible());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(WindowTest, ControlsKeepTheirDesignedLook) {
  Build();
  Form->GroupBox1->SetVisible(true);
  for (const char* Name : {"Label4", "Label8"})
    EXPECT_EQ(Find<QLabel>(Name)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << Name;
  EXPECT_EQ(Find<QLabel>("Label1")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
  for (const char* Name : {"Memo1", "Memo2", "Memo3"}) {
    auto* Memo = Find<QLabel>(Name);
    EXPECT_FALSE(Memo->isEnabled()) << Name;
    EXPECT_EQ(Memo->textFormat(), Qt::PlainText) << Name;
    // The design's face, or the program's own where the system has none.
    EXPECT_EQ(Memo->font().family(), QtFamilyFor("Times New Roman")) << Name;
    EXPECT_EQ(Memo->font().pixelSize(), 13) << Name;
    EXPECT_EQ(Memo->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black)) << Name;
  }
  for (auto* Button : Window->findChildren<QPushButton*>()) {
    EXPECT_FALSE(Button->autoDefault()) << Button->objectName().toStdString();
    EXPECT_FALSE(Button->isDefault()) << Button->objectName().toStdString();
  }
  // Rows of the folder tree and of the file list have the designed heights.
  Form->DirectoryListBox1->Show("C:\\Hry",
                                {{"C:\\", "C:\\", 0, false}, {"Hry", "C:\\Hry", 1, true}});
  Form->FileListBox1->Show("C:\\Hry", {"Quelmar2.exe"});
  auto* Folders = Find<QListWidget>("DirectoryListBox1");
  auto* Files = Find<QListWidget>("FileListBox1");
  EXPECT_EQ(Folders->visualItemRect(Folders->item(0)).height(), 16);
  EXPECT_EQ(Files->visualItemRect(Files->item(0)).height(), 15);
}

TEST_F(WindowTest, TheWindowIsFixedCentredAndTitled) {
  // The title bar shows the caption, the task-bar entry the application's title.
  Application().Title = "Čeština";
  Build();
  Application().Title.clear();
  const TDesignedWindow& Design = DesignedWindow();
  const QSize Client(Design.ClientWidth, Design.ClientHeight);
  EXPECT_TRUE(Window->isWindow());
  EXPECT_EQ(Window->windowTitle().toStdString(), Design.Caption);
  EXPECT_EQ(Window->windowIconText().toStdString(), "Čeština");
  EXPECT_EQ(Window->size(), Client);
  EXPECT_EQ(Window->minimumSize(), Client);
  EXPECT_EQ(Window->maximumSize(), Client);
  const Qt::WindowFlags Flags = Window->windowFlags();
  for (const Qt::WindowType Hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                    Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
    EXPECT_TRUE(Flags.testFlag(Hint)) << Hint;
  EXPECT_EQ(Window->font().family(), QtFamilyFor(Design.FontName));
  EXPECT_EQ(Window->font().pixelSize(), Design.FontHeight);
  EXPECT_EQ(Window->palette().color(QPalette::Window), QColor(0, 128, 128));

  Show();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->geometry().center(), Window->screen()->availableGeometry().center());
  // Closing asks nothing.
  EXPECT_TRUE(Window->close());
  EXPECT_FALSE(Window->isVisible());
}

TEST_F(WindowTest, TheStartUpShowsItsResultsInTheWidgets) {
  StartOnEnglish();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Window->palette().color(QPalette::Window), QColor(188, 92, 2));
  EXPECT_EQ(Lines("Memo1"),
            (std::vector<std::string>{"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg", "game.dlg"}));
  EXPECT_EQ(Lines("Memo2"),
            (std::vector<std::string>{"Byte:     2274", "Byte:    75790", "Byte:    12536",
                                      "Byte:     9691", "Byte:    54521", "Cnts:   154812"}));
  EXPECT_EQ(Lines("Memo3"),
            (std::vector<std::string>{"  2563", " 82944", " 14572", " 10161", " 59603", "169843"}));
  Form->GroupBox1->SetVisible(true);
  const std::pair<const char*, const char*> Captions[] = {
      {"Label1", "C:\\Hry\\Quelmar 2"},
      {"Label5", ""},
      {"Label6", "Inst:EN"},
      {"Label7", "Back:No"},
      {"Label8", ""},
  };
  for (const auto& [Name, Caption] : Captions)
    EXPECT_EQ(Text(Name), Caption) << Name;
  // The autosized labels grew or shrank with their captions, in place.
  for (const char* Name : {"Label1", "Label6", "Label7"}) {
    auto* Label = Find<QLabel>(Name);
    ExpectFitsItsText(Label);
    EXPECT_LT(Label->width(), QFontMetrics(Label->font()).horizontalAdvance(Label->text()) + 8)
        << Name;
  }
  EXPECT_EQ(Find("Label1")->pos(), QPoint(15, 15));
  EXPECT_EQ(Find("Label8")->size(), QSize(109, 15));
  EXPECT_TRUE(Find("Button2")->isEnabled());
  EXPECT_FALSE(Find("Button6")->isEnabled());
}
