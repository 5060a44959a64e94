// The window's typeface under Windows: one face wherever the layout asks for
// Times New Roman, in every control and in the error box, the program's own
// where the system has no Times New Roman.

#include "tests/win32/WindowFixture.h"
// The models' headers before windows.h, whose macros would take their names.
#include "gui/win32/Win32ErrorBox.h"
#include "gui/win32/Win32Fonts.h"
#include "tests/support/DesignedWindow.h"
#include "tests/win32/DrawnFace.h"

#include <vector>

namespace {

void ExpectDesignFace(const std::string& Name, const TDrawnFace& Drawn) {
  SCOPED_TRACE(Name);
  EXPECT_EQ(Drawn.Name, DesignFace());
  if (DesignFace() == EmbeddedFontName) {
    EXPECT_EQ(Drawn.Header, EmbeddedHeader());
  }
}

// What the box showed, looked at from inside its own loop.
struct TBoxSeen {
  bool Closed = false;
  std::vector<std::pair<std::string, TDrawnFace>> Parts;
} BoxSeen;

BOOL CALLBACK NotePart(HWND Part, LPARAM) {
  if (!TextOf(Part).empty())
    BoxSeen.Parts.emplace_back(Utf8FromWide(TextOf(Part)), DrawnIn(Part));
  return TRUE;
}

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR, DWORD) {
  const HWND Box = FindWindowW(L"#32770", L"Quelmar2cz");
  if (!Box || BoxSeen.Closed)
    return;
  BoxSeen.Closed = true;
  EnumChildWindows(Box, NotePart, 0);
  PostMessageW(Box, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST_F(Win32WindowTest, EveryControlDrawsInTheDesignFace) {
  Build();
  Form->GroupBox1->SetVisible(true);
  for (const TDesignedControl& Row : DesignedControls())
    if (const HWND Control = Find(Row.Name))
      ExpectDesignFace(Row.Name, DrawnIn(Control));
}

TEST_F(Win32WindowTest, TheErrorBoxSpeaksInTheDesignFace) {
  Build();
  InstallWin32ErrorBox(nullptr);
  BoxSeen = {};
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, LookAtTheBox);
  Application().ShowError("Cannot create file C:\\Ftemp.txt.", "Quelmar2cz");
  KillTimer(nullptr, Timer);
  ASSERT_TRUE(BoxSeen.Closed);
  // The message and the OK button.
  ASSERT_EQ(BoxSeen.Parts.size(), 2u);
  for (const auto& [Text, Drawn] : BoxSeen.Parts)
    ExpectDesignFace(Text, Drawn);
}

// The stand-in is for Times New Roman only; another face is asked for as it is.
TEST_F(Win32WindowTest, OnlyTimesNewRomanHasAStandIn) {
  Build();
  EXPECT_EQ(Utf8FromWide(Win32FaceFor(DesignFontName)), DesignFace());
  EXPECT_EQ(Win32FaceFor("Courier New"), L"Courier New");
}
