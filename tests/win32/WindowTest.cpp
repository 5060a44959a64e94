// The Windows window against the layout, and where the layout says nothing,
// doing what the Qt window does.

#include "host/win32/Win32Host.h"
#include "tests/support/DesignedWindow.h"
#include "tests/win32/WindowFixture.h"
// After the models' headers: windows.h's macros would take their names.
#include "gui/win32/Win32Fonts.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

const wchar_t* ClassOf(TDesignedKind Kind) {
  switch (Kind) {
  case TDesignedKind::Label:
    return L"Static";
  case TDesignedKind::Button:
  case TDesignedKind::CheckBox:
    return L"Button";
  case TDesignedKind::Memo:
    return L"Edit";
  case TDesignedKind::GroupBox:
    return L"Quelmar2czPanel";
  case TDesignedKind::DirectoryList:
  case TDesignedKind::FileList:
    return L"ListBox";
  case TDesignedKind::DriveCombo:
    return L"ComboBox";
  }
  return L"";
}

std::string ClassName(HWND Control) {
  wchar_t Name[64] = L"";
  GetClassNameW(Control, Name, 64);
  return Utf8FromWide(Name);
}

// Lists show rows, not a caption.
std::vector<std::string> ShownText(HWND Control, TDesignedKind Kind) {
  const std::string Text = Utf8FromWide(TextOf(Control));
  if (Kind == TDesignedKind::DirectoryList || Kind == TDesignedKind::FileList ||
      Kind == TDesignedKind::DriveCombo)
    return {};
  if (Kind != TDesignedKind::Memo)
    return {Text};
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Lines.push_back(Text.substr(Start, End - Start));
  Lines.push_back(Text.substr(Start));
  return Lines;
}

// Where the control lies in its parent's client area.
RECT PlaceOf(HWND Control) {
  RECT Place;
  GetWindowRect(Control, &Place);
  MapWindowPoints(nullptr, GetParent(Control), reinterpret_cast<POINT*>(&Place), 2);
  return Place;
}

bool Visible(HWND Control) {
  return GetWindowLongPtrW(Control, GWL_STYLE) & WS_VISIBLE;
}

} // namespace

TEST_F(Win32WindowTest, EveryControlIsWhereTheLayoutPutsIt) {
  const HDC Screen = GetDC(nullptr);
  const int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  ASSERT_EQ(Dpi, 96) << "the layout's pixels are those of a 96 dpi screen";
  Build();
  // What lies in the hidden panel gets its controls when the panel first shows.
  EXPECT_EQ(Window->HandleOf(Form->DirectoryListBox1), nullptr);
  for (const TDesignedControl& Row : DesignedControls()) {
    SCOPED_TRACE(Row.Name);
    if (std::string_view(Row.Parent) == "GroupBox1")
      Form->GroupBox1->SetVisible(true);
    const HWND Control = Find(Row.Name);
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(ClassName(Control), Utf8FromWide(ClassOf(Row.Kind)));
    const std::string Parent = Row.Parent;
    EXPECT_EQ(GetParent(Control), Parent == "Form1" ? Window->Handle() : Find(Row.Parent));
    const RECT Place = PlaceOf(Control);
    EXPECT_EQ(Place.left, Row.Left);
    EXPECT_EQ(Place.top, Row.Top);
    const int Width = Place.right - Place.left, Height = Place.bottom - Place.top;
    if (Row.AutoSize) {
      // The layout's size is its design caption's in the design face; a
      // face of the same metrics lands within a few pixels of it.
      const SIZE Text = TextExtent(Control, TextOf(Control));
      EXPECT_GE(Width, Text.cx);
      EXPECT_EQ(Height, Row.Height);
      EXPECT_NEAR(Width, Row.Width, 4);
    } else {
      EXPECT_EQ(Width, Row.Width);
      // Windows gives a drop-down list's field the height of its font.
      if (Row.Kind != TDesignedKind::DriveCombo) {
        EXPECT_EQ(Height, Row.Height);
      }
    }
    EXPECT_EQ(ShownText(Control, Row.Kind), Row.Text);
    EXPECT_EQ(Visible(Control), Row.Visible);
    EXPECT_EQ(IsWindowEnabled(Control) != FALSE, Row.Enabled);
  }
}

TEST_F(Win32WindowTest, TheWindowIsFixedTitledAndInItsFont) {
  Build();
  const TDesignedWindow& Design = DesignedWindow();
  EXPECT_EQ(Utf8FromWide(TextOf(Window->Handle())), Design.Caption);
  RECT Client;
  GetClientRect(Window->Handle(), &Client);
  EXPECT_EQ(Client.right, Design.ClientWidth);
  EXPECT_EQ(Client.bottom, Design.ClientHeight);
  const LONG_PTR Style = GetWindowLongPtrW(Window->Handle(), GWL_STYLE);
  EXPECT_FALSE(Style & WS_THICKFRAME);
  for (const LONG_PTR Bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(Style & Bit, Bit);
  LOGFONTW Font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Find("Label2"), WM_GETFONT, 0, 0)), sizeof Font,
             &Font);
  // The design's face, or the program's own where the system has none.
  EXPECT_EQ(Font.lfFaceName, Win32FaceFor(Design.FontName));
  EXPECT_EQ(-Font.lfHeight, Design.FontHeight);
}

TEST_F(Win32WindowTest, OpensCentredOnTheWorkArea) {
  // A task bar along the top and one along the right, so that the work
  // area's centre is not the screen's.
  RECT Saved;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Saved, 0);
  RECT Work = {0, 60, GetSystemMetrics(SM_CXSCREEN) - 100, GetSystemMetrics(SM_CYSCREEN)};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &Work, 0));
  Build();
  Show();
  RECT Frame;
  GetWindowRect(Window->Handle(), &Frame);
  const bool Centred = std::abs((Frame.left + Frame.right) - (Work.left + Work.right)) <= 1 &&
                       std::abs((Frame.top + Frame.bottom) - (Work.top + Work.bottom)) <= 1;
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &Saved, 0);
  EXPECT_EQ(Centred, DesignedWindow().CentredOnWorkArea)
      << Frame.left << "," << Frame.top << " " << Frame.right << "," << Frame.bottom;
}

TEST_F(Win32WindowTest, MemosCutALongLineOnOneRow) {
  Build();
  for (TMemo* Memo : {Form->Memo1, Form->Memo2, Form->Memo3})
    Memo->Lines().Assign({"Cnts:   154812154812154812", "2"});
  Show();
  for (const char* Name : {"Memo1", "Memo2", "Memo3"}) {
    const auto Rows = SendMessageW(Find(Name), EM_GETLINECOUNT, 0, 0);
    EXPECT_EQ(Rows > 2, DesignedWindow().MemosWrap) << Name << " shows " << Rows << " rows";
  }
}

TEST_F(Win32WindowTest, ACloseDuringAHandlerComesAfterIt) {
  StartOnEnglish();
  Show();
  const HWND Main = Window->Handle();
  bool ShownInHandler = false;
  Form->Button2->OnClick = [&](TObject*) {
    SendMessageW(Main, WM_CLOSE, 0, 0);
    ShownInHandler = IsWindow(Main) && IsWindowVisible(Main);
  };
  SendMessageW(Find("Button2"), BM_CLICK, 0, 0);
  EXPECT_EQ(ShownInHandler, DesignedWindow().CloseWaitsForTheHandler);
  EXPECT_FALSE(IsWindow(Main));
}

TEST_F(Win32WindowTest, ArrowKeysLeaveTheFocusWhereItIs) {
  StartOnEnglish();
  Show();
  for (const char* Name : {"Button2", "Button3", "CheckBox1"}) {
    const HWND Control = Find(Name);
    for (const WPARAM Key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
      SetFocus(Control);
      ASSERT_EQ(GetFocus(), Control) << Name;
      PostMessageW(Control, WM_KEYDOWN, Key, 0);
      PostMessageW(Control, WM_KEYUP, Key, 0xC0000000);
      Drain();
      EXPECT_EQ(GetFocus() != Control, DesignedWindow().ArrowKeysMoveFocus)
          << Name << " key " << Key;
    }
  }
}

// As the class library has it: the task bar shows the application's title
// through a window of its own that owns the form, not the form's caption.
TEST_F(Win32WindowTest, TheTaskBarEntryCarriesTheApplicationTitle) {
  Application().Title = "Čeština";
  StartOnEnglish();
  Show();
  const HWND Main = Window->Handle();
  const HWND Owner = GetWindow(Main, GW_OWNER);
  ASSERT_NE(Owner, nullptr);
  EXPECT_EQ(Utf8FromWide(TextOf(Owner)), "Čeština");
  // On the task bar: shown, owned by no one, no tool window; and no size on screen.
  EXPECT_TRUE(IsWindowVisible(Owner));
  EXPECT_EQ(GetWindow(Owner, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(Owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT Frame;
  GetWindowRect(Owner, &Frame);
  EXPECT_TRUE(IsRectEmpty(&Frame));
  // The form has no entry of its own.
  EXPECT_FALSE(GetWindowLongPtrW(Main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // Chosen there, the entry hands on to the form.
  SetActiveWindow(Owner);
  Drain();
  EXPECT_EQ(GetActiveWindow(), Main);

  // Its minimise button puts the whole program on the task bar, and back.
  SendMessageW(Main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Drain();
  EXPECT_TRUE(IsIconic(Owner));
  EXPECT_FALSE(IsWindowVisible(Main));
  ShowWindow(Owner, SW_RESTORE);
  Drain();
  EXPECT_TRUE(IsWindowVisible(Main));
  EXPECT_FALSE(IsIconic(Main));
}
