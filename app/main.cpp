// The program entry: the window, its start-up, the message loop.

#include "components/TApplication.h"
#include "gui/qt/QtApplication.h"
#include "gui/qt/QtErrorBox.h"
#include "gui/qt/QtUiPump.h"
#include "gui/qt/TQtForm.h"
#include "host/Host.h"
#include "installer/TForm1.h"

int main(int argc, char** argv) {
  TQtApplication App(argc, argv);
  Application().Title =
      TApplication::TitleFromExeName(QCoreApplication::applicationFilePath().toStdString());
  InstallQtUiPump();

  TForm1 Form1(nullptr);
  TQtForm Window(Form1);
  InstallQtErrorBox(&Window);
  // The start-up runs while the window is still hidden; an error in it is
  // shown, and the window opens all the same.
  Application().Dispatch([&] { Form1.OnCreate(&Form1); });
  Window.ShowFirst();
  const int Result = App.Exec();

  HostSetUiPump(nullptr);
  Application().ShowError = nullptr;
  return Result;
}
