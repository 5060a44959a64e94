#pragma once

#include "components/Graphics.h"
#include "gui/win32/Win32Api.h"

#include <string>

// The models hold UTF-8 text and 0x00BBGGRR colours, system colours marked.

COLORREF ToColorRef(TColor Color);
std::wstring TextOf(HWND Window);
// Only a real change reaches the control: no flicker from a caption set again.
void SetText(HWND Window, const std::string& Text);
