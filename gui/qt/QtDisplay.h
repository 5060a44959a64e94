#pragma once

// Whether Qt can open a window here, asked before the application object is
// made: without a display Qt ends the process where it stands.

#include <functional>
#include <string>

// The environment as the program sees it: a variable's value, empty when unset.
using TQtVariable = std::function<std::string(const char* Name)>;

// Why no window can open on the platforms Qt tries (QT_QPA_PLATFORM, a list
// as Qt takes it, else Qt's own choice): "DISPLAY is not set" for xcb,
// "WAYLAND_DISPLAY is not set" for wayland. Empty when one of them can, and
// for platforms such as offscreen that need no display or that Qt judges itself.
std::string QtNoDisplayWhy(const TQtVariable& Variable);
