// Qt's own command-line options reach the program, not Qt: the application
// object is made as the program entry makes it, with Qt's options given.

#include "gui/qt/QtApplication.h"
#include "gui/qt/TQtForm.h"
#include "installer/TForm1.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QStyle>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Asks Qt for another layout direction, style, platform and window geometry. The application
// object is built from this list while GoogleTest gets the real arguments, and the test then looks
// for a trace of each option in the application, the window and a check box.
std::vector<std::string> GivenArguments = {"Quelmar2cz", "-reverse", "-style",    "windows",
                                           "-platform",  "minimal",  "-geometry", "10x10+5+5"};

TEST(QtArguments, QtOptionsOnTheCommandLineDoNotAct) {
  EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_NE(QApplication::style()->name().toLower().toStdString(), "windows");

  TForm1 Form(nullptr);
  TQtForm Window(Form);
  Window.ShowFirst();
  EXPECT_EQ(Window.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Window.size(), QSize(Form.Width(), Form.Height()));
  auto* Box = Window.findChild<QCheckBox*>("CheckBox1");
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Box->geometry(), QRect(350, 112, Box->width(), Box->height()));
}

} // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which settles the platform as it is built; the final
  // 0 keeps a value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<char*> Arguments;
  for (std::string& Argument : GivenArguments)
    Arguments.push_back(Argument.data());
  // Ends the array as argv ends: 9 pointers with the null, so the count passed is 8.
  Arguments.push_back(nullptr);
  TQtApplication App(static_cast<int>(Arguments.size()) - 1, Arguments.data());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
