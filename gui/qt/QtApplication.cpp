#include "gui/qt/QtApplication.h"

TQtApplication::TQtApplication(int Argc, char** Argv)
    : FProgram(Argc > 0 && Argv[0] ? Argv[0] : ""), FArgv{FProgram.data(), nullptr},
      FApp(FArgc, FArgv) {}
