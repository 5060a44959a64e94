/*
 * Starts Qt while holding back its messages. The watch installs a handler before QApplication is
 * built; messages then collect in file-level state until the constructor restores the earlier
 * handler and replays them in order. A fatal message during the start runs the caller's callback
 * instead and ends the process with its result.
 */
#include "gui/qt/QtApplication.h"

#include "gui/qt/QtFonts.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Owns copies of the strings, because a message context holds only bare pointers that may not
// outlast the handler call.
struct THeldMessage {
  QtMsgType Type;
  std::string File, Function, Category;
  int Line;
  QString Text;
};

std::function<int(const std::string&)> NoPlatformRun;
QtMessageHandler Previous = nullptr;
std::vector<THeldMessage> Held;

void Pass(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Previous)
    Previous(Type, Context, Text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Text)));
}

// Qt ends a start without a platform with a fatal message, then aborts.
void WatchStart(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  // The first held message is preferred to the fatal one, which comes last. _Exit runs no
  // destructors or exit handlers, so the half-built application is not torn down.
  if (Type == QtFatalMsg && NoPlatformRun)
    std::_Exit(NoPlatformRun((Held.empty() ? Text : Held.front().Text).toStdString()));
  const auto Copy = [](const char* Name) { return std::string(Name ? Name : ""); };
  Held.push_back({Type, Copy(Context.file), Copy(Context.function), Copy(Context.category),
                  Context.line, Text});
}

} // namespace

TQtApplication::TStartWatch::TStartWatch(std::function<int(const std::string&)> NoPlatform) {
  NoPlatformRun = std::move(NoPlatform);
  Held.clear();
  Previous = qInstallMessageHandler(WatchStart);
}

// Members are built in the order the class declares them: FProgram before FArgv, which points into
// it, and FWatch before FApp, whose messages it must catch.
TQtApplication::TQtApplication(int Argc, char** Argv,
                               std::function<int(const std::string&)> NoPlatform)
    : FProgram(Argc > 0 && Argv[0] ? Argv[0] : ""), FArgv{FProgram.data(), nullptr},
      FWatch(std::move(NoPlatform)), FApp(FArgc, FArgv) {
  qInstallMessageHandler(Previous);
  NoPlatformRun = nullptr;
  for (const THeldMessage& Message : Held)
    Pass(Message.Type,
         QMessageLogContext(Message.File.empty() ? nullptr : Message.File.c_str(), Message.Line,
                            Message.Function.empty() ? nullptr : Message.Function.c_str(),
                            Message.Category.empty() ? nullptr : Message.Category.c_str()),
         Message.Text);
  Held.clear();
  InstallQtFonts();
}
