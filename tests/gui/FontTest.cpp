// The window's typeface: one face wherever the layout asks for Times New
// Roman, in every widget and in the error box, whatever fonts the system
// has and whatever its density (CTest runs these again with only DejaVu or
// only an older Liberation for fontconfig to find, at 96, 120 and 144 dpi).

#include "gui/font/EmbeddedFont.h"
#include "gui/qt/QtErrorBox.h"
#include "gui/qt/QtFonts.h"
#include "tests/gui/WindowFixture.h"
#include "tests/support/DesignedWindow.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

namespace {

bool SystemHasTheDesignFace() {
  return QFontDatabase::families().contains(DesignFontName, Qt::CaseInsensitive);
}

// The face's header table: tells the program's own copy from a system face
// of the same name and another version.
QByteArray HeaderOf(const QFont& Font) {
  return QRawFont::fromFont(Font).fontTable("head");
}

QByteArray EmbeddedHeader() {
  const std::span<const std::uint8_t> Data = EmbeddedFontData();
  const QRawFont Raw(
      QByteArray(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size())),
      13);
  return Raw.fontTable("head");
}

class WindowFontTest : public WindowTest {
protected:
  // The window with the panel's widgets made too.
  void BuildAll() {
    Build();
    Form->GroupBox1->SetVisible(true);
    Show();
  }

  // Drawn in the design's face: the system's own Times New Roman, else the
  // program's Liberation Serif and no other copy of it.
  void ExpectDesignFace(QWidget* Widget) {
    SCOPED_TRACE(Widget->objectName().toStdString());
    const QFont Font = Widget->font();
    if (SystemHasTheDesignFace()) {
      EXPECT_EQ(QFontInfo(Font).family().toStdString(), DesignFontName);
      return;
    }
    // Asked for by its own name: no alias of the system's is needed to reach it.
    EXPECT_EQ(Font.family().toStdString(), EmbeddedFontName);
    EXPECT_EQ(QFontInfo(Font).family().toStdString(), EmbeddedFontName);
    EXPECT_EQ(HeaderOf(Font), EmbeddedHeader());
  }
};

} // namespace

TEST_F(WindowFontTest, EveryWidgetDrawsInTheDesignFace) {
  BuildAll();
  ExpectDesignFace(Window.get());
  for (const TDesignedControl& Row : DesignedControls())
    if (QWidget* Widget = Find(Row.Name))
      ExpectDesignFace(Widget);
}

TEST_F(WindowFontTest, TheErrorBoxSpeaksInTheDesignFace) {
  const auto Box = MakeErrorBox("Cannot create file C:\\Ftemp.txt.", "Quelmar2cz");
  const QList<QWidget*> Parts = Box->findChildren<QWidget*>("qt_msgbox_label") +
                                QList<QWidget*>{Box->button(QMessageBox::Ok)};
  for (QWidget* Part : Parts) {
    ASSERT_NE(Part, nullptr);
    ExpectDesignFace(Part);
  }
}

// Where the system has no Times New Roman, the face drawn is the program's
// own even when the system has a Liberation Serif too.
TEST_F(WindowFontTest, TheStandInIsTheProgramsOwnCopy) {
  if (SystemHasTheDesignFace())
    GTEST_SKIP() << "the system has a real Times New Roman";
  EXPECT_EQ(QtFamilyFor(DesignFontName).toStdString(), EmbeddedFontName);
  EXPECT_EQ(QtFamilyFor("Courier New").toStdString(), "Courier New");
  QFont Asked(QtFamilyFor(DesignFontName));
  Asked.setPixelSize(13);
  EXPECT_EQ(HeaderOf(Asked), EmbeddedHeader());
}
