#pragma once

#include "app/ProgramRun.h"

// Where a command-line action writes. The program stays a GUI-subsystem
// exe: its standard handles are set only when the caller redirected them;
// otherwise it writes to the console of the process that started it (a
// command prompt), attached for the purpose.
TConsole Win32Console();
