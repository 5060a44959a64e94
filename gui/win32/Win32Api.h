#pragma once

// windows.h for the front end, after the host's headers: its registry macros
// would otherwise replace the host's key names.
#include "host/win32/Win32Host.h"

#include <windows.h>
