#pragma once

#include "gui/win32/Win32Api.h"

// Makes the application's errors show in the modal error box (stop icon,
// one OK button), over Owner while it is shown.
void InstallWin32ErrorBox(HWND Owner);
// Puts the box over Owner from now on, keeping whatever else handles the errors.
void SetWin32ErrorBoxOwner(HWND Owner);
