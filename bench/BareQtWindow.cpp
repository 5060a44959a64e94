// The start-up benchmark's baseline: a window of the installer's size
// holding one label, and nothing else.

#include "gui/qt/QtQuitWhenIdle.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QWidget Window;
  Window.setFixedSize(470, 256);
  QLabel Label("Quelmar 2 : Vestorina", &Window);
  Label.move(15, 15);
  Window.show();
  QuitWhenIdleIfAsked();
  return App.exec();
}
