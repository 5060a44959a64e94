#pragma once

#include "gui/win32/Win32Api.h"

// One message of the loop: the dialog manager's keys (Tab, Enter, the space
// bar) for Dialog first.
void TranslateFor(HWND Dialog, MSG& Msg);

// The pump behind HostRefreshUi: every waiting message, paint and input
// alike. Handlers refuse to start while another runs, so input that gets
// through during an install is dropped.
void InstallWin32UiPump(HWND Dialog);
