// The window's entry on Linux and any Qt platform: the window, its
// start-up and the message loop.

#include "app/ProgramRun.h"
#include "app/QtWindowEntry.h"
#include "components/TApplication.h"
#include "gui/qt/QtApplication.h"
#include "gui/qt/QtDisplay.h"
#include "gui/qt/QtErrorBox.h"
#include "gui/qt/QtQuitWhenIdle.h"
#include "gui/qt/QtUiPump.h"
#include "gui/qt/TQtForm.h"
#include "host/Host.h"
#include "host/InstallLog.h"
#include "installer/PrefixChoice.h"
#include "installer/TForm1.h"

#include <iostream>

int Quelmar2czWindow(int argc, char** argv) {
  const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Qt would end the process where it stands.
  const std::string NoDisplay =
      QtNoDisplayWhy([](const char* Name) { return qEnvironmentVariable(Name).toStdString(); });
  if (!NoDisplay.empty()) {
    std::cerr << NoWindowMessage(NoDisplay) << std::flush;
    return ExitNoDisplay;
  }
  TForm1 Form1(nullptr);
  PrepareRun(Form1, Line);
  // Qt takes a while to start: the game is looked for meanwhile.
  LookForGameAhead(Form1);
  TQtApplication App(argc, argv, [](const std::string& Said) {
    std::cerr << NoWindowMessage("Qt: " + Said) << std::flush;
    return static_cast<int>(ExitNoDisplay);
  });
  Application().Title =
      TApplication::TitleFromExeName(QCoreApplication::applicationFilePath().toStdString());
  // The application's name is its windows' class (WM_CLASS), by which task
  // bars and docks name a program that no desktop entry describes.
  QCoreApplication::setApplicationName(QString::fromStdString(Application().Title));
  // Where the menu entry describes it (Wayland's app id), the installed entry's name.
  QGuiApplication::setDesktopFileName(Q2_APP_ID);
  InstallQtUiPump();

  // The start-up runs before the window is built, which then shows its
  // outcome at once rather than following every step; an error in it is
  // shown on its own, and the window opens all the same.
  InstallQtErrorBox(nullptr);
  StartRun(Form1);
  TQtForm Window(Form1);
  SetQtErrorBoxOwner(&Window);
  Window.ShowFirst();
  QuitWhenIdleIfAsked();
  const int Result = App.Exec();
  FinishRun(Form1, Result);

  HostSetUiPump(nullptr);
  Application().ShowError = nullptr;
  InstallLog().Close();
  return Result;
}
