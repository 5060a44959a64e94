#include "gui/win32/TWin32StdCtrls.h"

#include "gui/win32/Win32Convert.h"
#include "host/win32/Win32Host.h"

// Built on windows.h.
#include <uxtheme.h>
#include <vssym32.h>

namespace {

const wchar_t* const PanelClass = L"Quelmar2czPanel";

std::string MemoText(const TMemo& Memo) {
  std::string Text;
  for (std::size_t K = 0; K < Memo.Lines().Lines().size(); ++K)
    Text += (K ? "\r\n" : "") + Memo.Lines().Lines()[K];
  return Text;
}

} // namespace

TWin32Label::TWin32Label(TLabel& Model, TWin32Window& Window, TWin32Control* Parent, int Id)
    : TWin32Control(Model, Window, Parent, Id), FLabel(Model) {
  Create(L"STATIC", TabStyle() | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, FLabel.Caption());
}

void TWin32Label::SyncContent() {
  const LONG_PTR Style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  LONG_PTR Align = SS_LEFTNOWORDWRAP;
  if (FLabel.Alignment() == TAlignment::taCenter)
    Align = SS_CENTER;
  else if (FLabel.Alignment() == TAlignment::taRightJustify)
    Align = SS_RIGHT;
  if ((Style & SS_TYPEMASK) != Align) {
    SetWindowLongPtrW(Handle(), GWL_STYLE, (Style & ~SS_TYPEMASK) | Align);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  SetText(Handle(), FLabel.Caption());
}

void TWin32Label::SyncGeometry() {
  if (!FLabel.AutoSize()) {
    TWin32Control::SyncGeometry();
    return;
  }
  // Sized to its caption, as the class library's label does.
  const SIZE Size = Window().TextSize(FLabel.Font(), WideFromUtf8(FLabel.Caption()));
  Place(Size.cx, Size.cy);
}

TWin32Button::TWin32Button(TButton& Model, TWin32Window& Window, TWin32Control* Parent, int Id)
    : TWin32Control(Model, Window, Parent, Id), FButton(Model) {
  Create(L"BUTTON", TabStyle() | BS_PUSHBUTTON, 0, FButton.Caption());
}

void TWin32Button::SyncContent() {
  SetText(Handle(), FButton.Caption());
}

void TWin32Button::Command(int Code) {
  if (Code == BN_CLICKED)
    Window().Dispatch([this] { FButton.Click(); });
}

void TWin32Button::Enter() {
  Command(BN_CLICKED);
}

TWin32Memo::TWin32Memo(TMemo& Model, TWin32Window& Window, TWin32Control* Parent, int Id)
    : TWin32Control(Model, Window, Parent, Id), FMemo(Model) {
  // No wrapping: a total too wide for its column is cut, not split over two lines.
  Create(L"EDIT", TabStyle() | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
         MemoText(FMemo));
  // The font set the margins; the columns are narrow.
  SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
}

void TWin32Memo::SyncContent() {
  SetText(Handle(), MemoText(FMemo));
}

HBRUSH TWin32Memo::Colors(HDC Context) const {
  // A read-only memo keeps the white of a text field.
  SetTextColor(Context, ToColorRef(FMemo.Font().Color));
  SetBkColor(Context, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

TWin32CheckBox::TWin32CheckBox(TCheckBox& Model, TWin32Window& Window, TWin32Control* Parent,
                               int Id)
    : TWin32Control(Model, Window, Parent, Id), FCheckBox(Model) {
  Create(L"BUTTON", TabStyle() | BS_AUTOCHECKBOX, 0, FCheckBox.Caption());
}

void TWin32CheckBox::SyncContent() {
  SetText(Handle(), FCheckBox.Caption());
  SendMessageW(Handle(), BM_SETCHECK, FCheckBox.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TWin32CheckBox::Command(int Code) {
  if (Code != BN_CLICKED)
    return;
  Window().Dispatch([this] { FCheckBox.Click(); });
  // The box ticks itself; the model has the last word.
  SyncContent();
}

TWin32GroupBox::TWin32GroupBox(TGroupBox& Model, TWin32Window& Window, TWin32Control* Parent,
                               int Id)
    : TWin32Control(Model, Window, Parent, Id), FGroupBox(Model) {
  static const bool Registered = [] {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    Class.lpfnWndProc = PanelProc;
    Class.lpszClassName = PanelClass;
    return RegisterClassExW(&Class) != 0;
  }();
  (void)Registered;
  Create(PanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, FGroupBox.Caption());
}

void TWin32GroupBox::SyncContent() {
  if (TextOf(Handle()) != WideFromUtf8(FGroupBox.Caption())) {
    SetText(Handle(), FGroupBox.Caption());
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

void TWin32GroupBox::Sync() {
  TWin32Control::Sync();
  Window().Reflow(*this);
}

RECT TWin32GroupBox::InnerRect() const {
  const RECT Outer = DesignRect();
  // Inside the frame and below the caption, as the class library docks.
  return {2, 17, Outer.right - Outer.left - 2, Outer.bottom - Outer.top - 2};
}

// The frame and caption as the class library's group box draws them: the
// line through the middle of the caption's height.
void TWin32GroupBox::Paint(HDC Context) const {
  RECT Client;
  GetClientRect(Handle(), &Client);
  const HGDIOBJ OldFont = SelectObject(Context, Window().FontFor(FGroupBox.Font()));
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Context, &Metrics);
  const int Height = static_cast<int>(Metrics.tmHeight);
  RECT Line = {0, Height / 2 - 1, Client.right, Client.bottom};
  const HTHEME Theme = IsAppThemed() ? OpenThemeData(Handle(), L"BUTTON") : nullptr;
  if (Theme) {
    DrawThemeBackground(Theme, Context, BP_GROUPBOX, GBS_NORMAL, &Line, nullptr);
    CloseThemeData(Theme);
  } else {
    // The highlight one pixel right and down of the shadow: an etched line.
    OffsetRect(&Line, 1, 1);
    FrameRect(Context, &Line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    OffsetRect(&Line, -1, -1);
    Line.right -= 1;
    Line.bottom -= 1;
    FrameRect(Context, &Line, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  const std::wstring Caption = WideFromUtf8(FGroupBox.Caption());
  if (!Caption.empty()) {
    RECT Text = {S(8), 0, Client.right, Height};
    DrawTextW(Context, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SetBkMode(Context, OPAQUE);
    SetBkColor(Context, ToColorRef(Window().Color()));
    SetTextColor(Context, ToColorRef(FGroupBox.Font().Color));
    DrawTextW(Context, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
              DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(Context, OldFont);
}

LRESULT CALLBACK TWin32GroupBox::PanelProc(HWND Handle, UINT Message, WPARAM WParam,
                                           LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  // The control made the panel with itself as the creation parameter.
  const auto* Self = static_cast<const TWin32GroupBox*>(
      reinterpret_cast<const TWin32Control*>(GetWindowLongPtrW(Handle, GWLP_USERDATA)));
  if (!Self)
    return DefWindowProcW(Handle, Message, WParam, LParam);
  switch (Message) {
  case WM_PAINT: {
    PAINTSTRUCT Paint;
    const HDC Context = BeginPaint(Handle, &Paint);
    Self->Paint(Context);
    EndPaint(Handle, &Paint);
    return 0;
  }
  case WM_ERASEBKGND:
  case WM_PRINTCLIENT: {
    RECT Client;
    GetClientRect(Handle, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, Self->Window().Brush());
    return Message == WM_ERASEBKGND;
  }
  case WM_GETFONT:
    // The one its caption is drawn in, as a system group box answers.
    return reinterpret_cast<LRESULT>(Self->Window().FontFor(Self->FGroupBox.Font()));
  case WM_COMMAND:
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN:
  case WM_DRAWITEM:
  case WM_MEASUREITEM:
    // What the controls in the panel tell, the window answers.
    return SendMessageW(GetParent(Handle), Message, WParam, LParam);
  default:
    return DefWindowProcW(Handle, Message, WParam, LParam);
  }
}
