#pragma once

// The native Windows front end: one TForm's control models as real Win32
// controls. Model changes update the controls; user input reaches the
// models only through Application().Dispatch.

#include "components/Forms.h"
#include "gui/win32/Win32Api.h"

#include <memory>

class TWin32Form {
public:
  // Builds the window, hidden, with a control for every model (those in a
  // hidden panel when it first shows); puts in the error box and the pump
  // behind HostRefreshUi.
  explicit TWin32Form(TForm& Form);
  ~TWin32Form();
  TWin32Form(const TWin32Form&) = delete;
  TWin32Form& operator=(const TWin32Form&) = delete;

  HWND Handle() const;
  // The control that shows Control; nullptr for none, or none yet.
  HWND HandleOf(const TControl* Control) const;
  // Shows the window the first time, centred if the form asks for it.
  void ShowFirst(int CmdShow);
  // Runs the message loop until the window is closed; gives the exit code.
  int Run();

  struct TImpl;

private:
  std::unique_ptr<TImpl> F;
};
