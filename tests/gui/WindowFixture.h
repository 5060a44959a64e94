#pragma once

#include "gui/qt/TQtForm.h"
#include "installer/TForm1.h"
#include "tests/support/GameTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The real window over a TForm1 on a game prefix, as the program entry builds them.
class WindowTest : public GameTest {
public:
  ~WindowTest() override {
    Window.reset();
    Form.reset();
  }

  // The window before its start-up has run.
  void Build() {
    Window.reset();
    Form = std::make_unique<TForm1>(nullptr);
    Window = std::make_unique<TQtForm>(*Form);
  }
  void Start() {
    Build();
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  }
  void StartOnEnglish() {
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    Start();
  }
  void Show() {
    Window->ShowFirst();
    Window->activateWindow();
    QApplication::processEvents();
  }

  // The one widget of that name.
  template <typename T = QWidget> T* Find(const char* Name) const {
    const QList<T*> Found = Window->findChildren<T*>(Name);
    EXPECT_EQ(Found.size(), 1) << Name;
    return Found.isEmpty() ? nullptr : Found.front();
  }
  void BrowseToTheGame();
  std::string Text(const char* Name) const;
  std::vector<std::string> Lines(const char* Name) const;

  std::unique_ptr<TForm1> Form;
  std::unique_ptr<TQtForm> Window;
};

inline std::string WindowTest::Text(const char* Name) const {
  QWidget* Widget = Find(Name);
  if (auto* Label = qobject_cast<QLabel*>(Widget))
    return Label->text().toStdString();
  if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
    return Button->text().toStdString();
  ADD_FAILURE() << Name << " shows no caption";
  return {};
}

inline std::vector<std::string> WindowTest::Lines(const char* Name) const {
  std::vector<std::string> Result;
  for (const QString& Line : Find<QLabel>(Name)->text().split('\n'))
    Result.push_back(Line.toStdString());
  return Result;
}

// Waits, through the event loop, for the next modal message box, notes what
// it shows and presses its OK button.
class TBoxWatcher {
public:
  TBoxWatcher() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box)
        return;
      FTimer.stop();
      ++Shown;
      Icon = Box->icon();
      Buttons = Box->standardButtons();
      Title = Box->windowTitle().toStdString();
      Text = Box->text().toStdString();
      HadParent = Box->parentWidget() != nullptr;
      if (QAccessibleInterface* Face = QAccessible::queryAccessibleInterface(Box)) {
        Role = Face->role();
        Description = Face->text(QAccessible::Description).toStdString();
      }
      if (QAbstractButton* Ok = Box->button(QMessageBox::Ok))
        Ok->click();
      else
        Box->reject();
    });
    FTimer.start(0);
  }

  int Shown = 0;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  std::string Title;
  std::string Text;
  bool HadParent = false;
  // What a screen reader is told as the box opens.
  QAccessible::Role Role = QAccessible::NoRole;
  std::string Description;

private:
  QTimer FTimer;
};
