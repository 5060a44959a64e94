/*
 * Connects the host's refresh pump to Qt's pending events.
 */
#include "gui/qt/QtUiPump.h"

#include "host/Host.h"

#include <QCoreApplication>

void InstallQtUiPump() {
  HostSetUiPump([] { QCoreApplication::processEvents(); });
}
