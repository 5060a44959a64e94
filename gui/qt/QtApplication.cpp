#include "gui/qt/QtApplication.h"

#include "gui/qt/QtFonts.h"

TQtApplication::TQtApplication(int Argc, char** Argv)
    : FProgram(Argc > 0 && Argv[0] ? Argv[0] : ""), FArgv{FProgram.data(), nullptr},
      FApp(FArgc, FArgv) {
  InstallQtFonts();
}
