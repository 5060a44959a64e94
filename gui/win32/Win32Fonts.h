#pragma once

#include "gui/win32/Win32Api.h"

#include <string>

// Puts the program's own face in for Times New Roman where the system has
// none, private to this process: once, before the first font is made.
void InstallWin32Fonts();

// The face that draws the one a control asks for.
std::wstring Win32FaceFor(const std::string& Name);
