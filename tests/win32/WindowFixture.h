#pragma once

#include "gui/win32/TWin32Form.h"
#include "gui/win32/Win32Convert.h"
#include "gui/win32/Win32UiPump.h"
#include "installer/TForm1.h"
#include "tests/support/GameTest.h"

#include <memory>
#include <string>

// The real window over a TForm1 on a game folder, as the program entry
// builds them, with the error box's texts caught.
class Win32WindowTest : public GameTest {
public:
  ~Win32WindowTest() override {
    Window.reset();
    Form.reset();
    Drain();
    Application().Title.clear();
  }

  // The window before its start-up has run.
  void Build() {
    Window.reset();
    Form = std::make_unique<TForm1>(nullptr);
    Window = std::make_unique<TWin32Form>(*Form);
    Application().ShowError = [this](const std::string& Text, const std::string&) {
      Errors.push_back(Text);
    };
  }
  void StartOnEnglish() {
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    Build();
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
  }
  void Show() {
    Window->ShowFirst(SW_SHOWNORMAL);
    Drain();
  }
  // Every waiting message, through the dialog manager as the loop does;
  // a quit message of a window closed here ends nothing.
  void Drain() const {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE))
      if (Msg.message != WM_QUIT)
        TranslateFor(Window ? Window->Handle() : nullptr, Msg);
  }

  HWND Find(const char* Name) const {
    const HWND Found = Window->HandleOf(dynamic_cast<TControl*>(Form->FindComponent(Name)));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }

  std::unique_ptr<TForm1> Form;
  std::unique_ptr<TWin32Form> Window;
};

// How wide and high Text is in Control's font.
inline SIZE TextExtent(HWND Control, const std::wstring& Text) {
  const HDC Context = GetDC(Control);
  const HGDIOBJ Old =
      SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)));
  SIZE Extent{};
  GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Extent);
  SelectObject(Context, Old);
  ReleaseDC(Control, Context);
  return Extent;
}
