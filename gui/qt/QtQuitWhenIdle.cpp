#include "gui/qt/QtQuitWhenIdle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

namespace {

// Waits for the first paint of any widget, then for the loop to go idle.
class TFirstIdle : public QObject {
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && !FPainted) {
      FPainted = true;
      // Leaves at once: tearing down is not start-up.
      connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
              [] { std::_Exit(0); });
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  bool FPainted = false;
};

} // namespace

void QuitWhenIdleIfAsked() {
  if (std::getenv("QUELMAR2CZ_QUIT_WHEN_IDLE"))
    QCoreApplication::instance()->installEventFilter(new TFirstIdle);
}
