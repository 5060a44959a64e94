#pragma once

// The window's entry in the library that carries the Qt front end, which
// the program loads only when a run opens the window.

#define Q2_QT_WINDOW_ENTRY "Quelmar2czWindow"

// The window, its start-up and the message loop; the exit code.
extern "C" int Quelmar2czWindow(int argc, char** argv);
