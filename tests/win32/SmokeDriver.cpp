// Drives the running program from outside, as a user's clicks would, for
// smoke.sh. One step per run:
//   SmokeDriver wait CAPTION         waits for the window
//   SmokeDriver expect CAPTION TEXT… each TEXT is a visible control's text
//   SmokeDriver click CAPTION TEXT   clicks the enabled button of that text
//   SmokeDriver focus CAPTION TEXT   the focused control reads TEXT ("?": tells which it is)
//   SmokeDriver press CAPTION KEY    types tab, backtab, enter or space into the window
//   SmokeDriver close CAPTION        closes the window and waits until it is gone
// Exit code 0 when the step did what it says; otherwise it tells what it saw.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Long enough for a first start in a new Wine prefix; only a hang runs into it.
constexpr DWORD PatienceMs = 60000;

struct TSeen {
  HWND Window;
  std::wstring Class;
  std::wstring Text;
  bool Visible;
  bool Enabled;
};

BOOL CALLBACK AddControl(HWND Child, LPARAM Into) {
  wchar_t Class[64] = L"";
  GetClassNameW(Child, Class, 64);
  wchar_t Text[1024] = L"";
  GetWindowTextW(Child, Text, 1024);
  reinterpret_cast<std::vector<TSeen>*>(Into)->push_back(
      {Child, Class, Text, IsWindowVisible(Child) != FALSE, IsWindowEnabled(Child) != FALSE});
  return TRUE;
}

std::vector<TSeen> Controls(HWND Main) {
  std::vector<TSeen> Seen;
  EnumChildWindows(Main, AddControl, reinterpret_cast<LPARAM>(&Seen));
  return Seen;
}

std::string Utf8(const std::wstring& Text) {
  const int Length =
      WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string Narrow(static_cast<std::size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, Narrow.data(), Length, nullptr, nullptr);
  Narrow.resize(Narrow.size() - 1);
  return Narrow;
}

void Report(HWND Main) {
  for (const TSeen& Control : Controls(Main))
    std::printf("  %-10s %-8s %-8s \"%s\"\n", Utf8(Control.Class).c_str(),
                Control.Visible ? "visible" : "hidden", Control.Enabled ? "enabled" : "disabled",
                Utf8(Control.Text).c_str());
}

// A window shows itself and its controls in its own time: look until Done.
bool Until(const std::function<bool()>& Done) {
  for (DWORD Waited = 0; Waited < PatienceMs; Waited += 100) {
    if (Done())
      return true;
    Sleep(100);
  }
  return Done();
}

struct TSearch {
  const wchar_t* Caption;
  HWND Found;
};

// The program's own application window carries its title too, with no
// controls: the window meant is the one of that caption that has some.
BOOL CALLBACK TakeIfCaptioned(HWND Window, LPARAM Into) {
  auto& Search = *reinterpret_cast<TSearch*>(Into);
  wchar_t Text[1024] = L"";
  GetWindowTextW(Window, Text, 1024);
  if (std::wstring(Text) != Search.Caption || !GetWindow(Window, GW_CHILD))
    return TRUE;
  Search.Found = Window;
  return FALSE;
}

HWND WaitForWindow(const wchar_t* Caption) {
  TSearch Search{Caption, nullptr};
  Until([&] {
    EnumWindows(TakeIfCaptioned, reinterpret_cast<LPARAM>(&Search));
    return Search.Found != nullptr;
  });
  return Search.Found;
}

const TSeen* Find(const std::vector<TSeen>& Seen, const std::wstring& Text) {
  for (const TSeen& Control : Seen)
    if (Control.Visible && Control.Text == Text)
      return &Control;
  return nullptr;
}

} // namespace

int wmain(int Count, wchar_t** Arguments) {
  if (Count < 3) {
    std::fprintf(stderr, "usage: SmokeDriver wait|expect|click|close CAPTION [TEXT...]\n");
    return 2;
  }
  const std::wstring Step = Arguments[1];
  const HWND Main = WaitForWindow(Arguments[2]);
  if (!Main) {
    std::printf("no window \"%s\"\n", Utf8(Arguments[2]).c_str());
    return 1;
  }
  if (Step == L"wait")
    return 0;

  if (Step == L"expect") {
    std::vector<std::wstring> Missing;
    const bool Found = Until([&] {
      const std::vector<TSeen> Seen = Controls(Main);
      Missing.clear();
      for (int K = 3; K < Count; ++K)
        if (!Find(Seen, Arguments[K]))
          Missing.push_back(Arguments[K]);
      return Missing.empty();
    });
    if (Found)
      return 0;
    for (const std::wstring& Text : Missing)
      std::printf("no visible control reads \"%s\"\n", Utf8(Text).c_str());
    Report(Main);
    return 1;
  }

  if (Step == L"click" && Count == 4) {
    HWND Button = nullptr;
    Until([&] {
      const std::vector<TSeen> Seen = Controls(Main);
      const TSeen* Found = Find(Seen, Arguments[3]);
      Button = Found && Found->Class == L"Button" && Found->Enabled ? Found->Window : nullptr;
      return Button != nullptr;
    });
    if (!Button) {
      std::printf("no enabled button \"%s\"\n", Utf8(Arguments[3]).c_str());
      Report(Main);
      return 1;
    }
    // Returns once the click's handler has run: the window answers it in its own thread.
    DWORD_PTR Ignored = 0;
    if (!SendMessageTimeoutW(Button, BM_CLICK, 0, 0, SMTO_NORMAL, PatienceMs, &Ignored)) {
      std::printf("the click on \"%s\" got no answer\n", Utf8(Arguments[3]).c_str());
      return 1;
    }
    return 0;
  }

  if (Step == L"focus" && Count == 4) {
    // "?" tells where the focus is now.
    std::wstring Seen;
    const auto Focused = [&] {
      GUITHREADINFO Info{};
      Info.cbSize = sizeof Info;
      GetGUIThreadInfo(GetWindowThreadProcessId(Main, nullptr), &Info);
      wchar_t Text[1024] = L"";
      if (Info.hwndFocus)
        GetWindowTextW(Info.hwndFocus, Text, 1024);
      Seen = Info.hwndFocus ? Text : L"(nothing)";
      return Info.hwndFocus && Seen == Arguments[3];
    };
    if (std::wstring(Arguments[3]) == L"?") {
      Focused();
      std::printf("%s\n", Utf8(Seen).c_str());
      return 0;
    }
    if (Until(Focused))
      return 0;
    std::printf("the focus is on \"%s\", not on \"%s\"\n", Utf8(Seen).c_str(),
                Utf8(Arguments[3]).c_str());
    return 1;
  }

  if (Step == L"press" && Count == 4) {
    const std::wstring Key = Arguments[3];
    const WORD Code = Key == L"enter" ? VK_RETURN : Key == L"space" ? VK_SPACE : VK_TAB;
    std::vector<INPUT> Keys;
    const auto Add = [&](WORD Virtual, bool Up) {
      INPUT Input{};
      Input.type = INPUT_KEYBOARD;
      Input.ki.wVk = Virtual;
      Input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
      Keys.push_back(Input);
    };
    SetForegroundWindow(Main);
    if (Key == L"backtab")
      Add(VK_SHIFT, false);
    Add(Code, false);
    Add(Code, true);
    if (Key == L"backtab")
      Add(VK_SHIFT, true);
    return SendInput(static_cast<UINT>(Keys.size()), Keys.data(), sizeof(INPUT)) == Keys.size() ? 0
                                                                                                : 1;
  }

  if (Step == L"close") {
    PostMessageW(Main, WM_CLOSE, 0, 0);
    if (Until([&] { return !IsWindow(Main); }))
      return 0;
    std::printf("the window is still open\n");
    return 1;
  }

  std::fprintf(stderr, "unknown step\n");
  return 2;
}
