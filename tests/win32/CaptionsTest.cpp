// Every caption fits its control in the face that stands in for Times New
// Roman, the program's own, at 96, 120 and 144 dots per inch; CTest runs it
// again with only DejaVu for Wine to find through fontconfig. The density
// is the system's, read once by a process at its start: each is measured in
// a process of its own.

#include "tests/win32/CaptionsTest.h"

#include "components/TApplication.h"
#include "gui/win32/TWin32Form.h"
#include "host/win32/Win32Host.h"
#include "installer/TForm1.h"
#include "tests/support/DesignedWindow.h"
#include "tests/support/GamePrefix.h"
#include "tests/win32/DrawnFace.h"
#include "tests/win32/WindowFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const wchar_t* const DesktopKey = L"Control Panel\\Desktop";

RECT ScreenRect(HWND Control) {
  RECT Rect;
  GetWindowRect(Control, &Rect);
  return Rect;
}

// The width that a kind of control leaves its caption: a button its
// frame, a check box its box, a group box the indent before its caption.
int RoomFor(HWND Control, TDesignedKind Kind, int GroupIndent) {
  RECT Client;
  GetClientRect(Control, &Client);
  switch (Kind) {
  case TDesignedKind::Button:
    return Client.right - 2; // inside the frame's line
  case TDesignedKind::CheckBox:
    return Client.right - GetSystemMetrics(SM_CXMENUCHECK) - 4;
  case TDesignedKind::GroupBox:
    return Client.right - GroupIndent;
  default:
    return Client.right;
  }
}

class TMeasure {
public:
  TMeasure(TForm1& Form, TWin32Form& Window, std::ostream& Report)
      : FForm(Form), FWindow(Window), FReport(Report) {
    RECT Client;
    GetClientRect(Window.Handle(), &Client);
    FClientWidth = Client.right;
  }

  // Each shown control of the table whose parent is Parent.
  void Captions(const std::string& Parent) {
    for (const TDesignedControl& Row : DesignedControls())
      if (Row.Parent == Parent || Row.Name == Parent)
        if (const HWND Control = HandleOf(Row.Name); Control && IsWindowVisible(Control))
          Caption(Row, Control);
  }

private:
  HWND HandleOf(const char* Name) const {
    return FWindow.HandleOf(dynamic_cast<TControl*>(FForm.FindComponent(Name)));
  }
  int Scale(int Length) const { return MulDiv(Length, FClientWidth, DesignedWindow().ClientWidth); }

  void Caption(const TDesignedControl& Row, HWND Control) {
    const std::wstring Text = TextOf(Control);
    if (Row.Kind == TDesignedKind::Memo) {
      RECT Format{};
      SendMessageW(Control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Format));
      std::wistringstream Lines(Text);
      for (std::wstring Line; std::getline(Lines, Line);) {
        if (!Line.empty() && Line.back() == L'\r')
          Line.pop_back();
        Expect(Row.Name, Line, TextExtent(Control, Line).cx, Format.right - Format.left);
      }
      return;
    }
    if (Row.Kind == TDesignedKind::DirectoryList || Row.Kind == TDesignedKind::FileList ||
        Row.Kind == TDesignedKind::DriveCombo)
      return;
    Expect(Row.Name, Text, TextExtent(Control, Text).cx, RoomFor(Control, Row.Kind, Scale(8)));
    if (Row.AutoSize)
      Overlaps(Row.Name, Control);
  }

  void Expect(const char* Name, const std::wstring& Text, int Width, int Room) {
    if (Width > Room)
      FReport << Name << ": \"" << Utf8FromWide(Text) << "\" is " << Width << " px wide in " << Room
              << " px\n";
  }

  // An autosized label grows over its neighbour rather than clipping.
  void Overlaps(const char* Name, HWND Label) {
    const RECT Mine = ScreenRect(Label);
    for (HWND Other = GetWindow(GetParent(Label), GW_CHILD); Other;
         Other = GetWindow(Other, GW_HWNDNEXT)) {
      if (Other == Label || !IsWindowVisible(Other))
        continue;
      RECT Common;
      const RECT Theirs = ScreenRect(Other);
      // Rows of labels one pixel into each other are the layout's own.
      if (IntersectRect(&Common, &Mine, &Theirs) && Common.right - Common.left > 1 &&
          Common.bottom - Common.top > 1)
        FReport << Name << " runs into \"" << Utf8FromWide(TextOf(Other)) << "\"\n";
    }
  }

  TForm1& FForm;
  TWin32Form& FWindow;
  std::ostream& FReport;
  int FClientWidth = 0;
};

// The system density for the processes started while it lives.
class TSystemDpi {
public:
  explicit TSystemDpi(DWORD Dpi) {
    DWORD Size = sizeof FSaved;
    FHad = RegGetValueW(HKEY_CURRENT_USER, DesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                        &FSaved, &Size) == ERROR_SUCCESS;
    Set(Dpi);
  }
  ~TSystemDpi() {
    if (FHad)
      Set(FSaved);
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, DesktopKey, L"LogPixels");
  }
  TSystemDpi(const TSystemDpi&) = delete;
  TSystemDpi& operator=(const TSystemDpi&) = delete;

private:
  static void Set(DWORD Dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, DesktopKey, L"LogPixels", REG_DWORD, &Dpi, sizeof Dpi);
  }
  DWORD FSaved = 0;
  bool FHad = false;
};

std::string MeasureInAProcess(int Dpi) {
  wchar_t Exe[MAX_PATH];
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  wchar_t Folder[MAX_PATH];
  GetTempPathW(MAX_PATH, Folder);
  wchar_t Report[MAX_PATH];
  GetTempFileNameW(Folder, L"cap", 0, Report);
  std::wstring Command = std::wstring(L"\"") + Exe + L"\" " + MeasureCaptionsSwitch + L" " +
                         std::to_wstring(Dpi) + L" \"" + Report + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!CreateProcessW(Exe, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                      &Process))
    return "the measuring process did not start";
  WaitForSingleObject(Process.hProcess, INFINITE);
  DWORD Code = 0;
  GetExitCodeProcess(Process.hProcess, &Code);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  std::ifstream In(Report);
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  In.close();
  DeleteFileW(Report);
  if (Code != 0 && Text.empty())
    return "the measuring process ended with " + std::to_string(Code);
  return Text;
}

} // namespace

int MeasureCaptions(int Dpi, const wchar_t* ReportPath) {
  std::ostringstream Report;
  const HDC Screen = GetDC(nullptr);
  const int ScreenDpi = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  if (ScreenDpi != Dpi)
    Report << "the screen has " << ScreenDpi << " dpi\n";
  {
    GamePrefix Prefix;
    Prefix.RegisterGame();
    Prefix.PutEnglish();
    TForm1 Form(nullptr);
    TWin32Form Window(Form);
    Application().ShowError = [&](const std::string& Text, const std::string&) {
      Report << "error box: " << Text << "\n";
    };
    Application().Dispatch([&] { Form.OnCreate(&Form); });
    TMeasure Measure(Form, Window, Report);

    // The face that stands in for Times New Roman is the program's own.
    const std::string Face = DrawnIn(Window.HandleOf(Form.Label2)).Name;
    if (Face != DesignFace())
      Report << "the window's face is " << Face << ", not " << DesignFace() << "\n";

    Window.ShowFirst(SW_SHOWNOACTIVATE);
    Measure.Captions("Form1");
    Application().Dispatch([&] { Form.Button3->Click(); });
    Measure.Captions("GroupBox1");
    Application().ShowError = nullptr;
  }
  std::ofstream(ReportPath) << Report.str();
  return 0;
}

TEST(CaptionsTest, FitTheirControlsInTheStandInFaceAtEveryDensity) {
  for (const int Dpi : {96, 120, 144}) {
    const TSystemDpi Density(static_cast<DWORD>(Dpi));
    EXPECT_EQ(MeasureInAProcess(Dpi), "") << "at " << Dpi << " dpi";
  }
}
