#include "gui/win32/TWin32Form.h"

#include "components/TApplication.h"
#include "gui/win32/TWin32Control.h"
#include "gui/win32/Win32Convert.h"
#include "gui/win32/Win32ErrorBox.h"
#include "gui/win32/Win32Fonts.h"
#include "gui/win32/Win32QuitWhenIdle.h"
#include "gui/win32/Win32UiPump.h"
#include "host/Host.h"
#include "host/win32/Win32Host.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Control IDs start above the dialog manager's IDOK and IDCANCEL.
constexpr int FirstId = 100;
const wchar_t* const FormClass = L"Quelmar2czForm";
const wchar_t* const ApplicationClass = L"Quelmar2czApplication";

constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;

// Text's width in Font, and the font's text height, measured in Context.
SIZE TextSizeIn(HDC Context, HFONT Font, const std::wstring& Text) {
  const HGDIOBJ Old = SelectObject(Context, Font);
  SIZE Extent{};
  GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Extent);
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Context, &Metrics);
  SelectObject(Context, Old);
  return {Extent.cx, Metrics.tmHeight};
}

// The tab order's controls first, by it; those that take no focus keep theirs.
bool TabsBefore(const TControl& A, const TControl& B) {
  const int OrderA = A.TabOrder(), OrderB = B.TabOrder();
  if ((OrderA < 0) != (OrderB < 0))
    return OrderB < 0;
  return OrderA >= 0 && OrderA < OrderB;
}

} // namespace

struct TWin32Form::TImpl : TWin32Window {
  explicit TImpl(TForm& AForm) : Form(AForm) {}
  ~TImpl() override;

  TForm& Form;
  // The application's own window, as the class library has: it owns the
  // form, and its title is the task bar's entry.
  HWND Owner = nullptr;
  HWND Window = nullptr;
  int Dpi = 96;
  int BaseTextHeight = 15; // the form font's text height at 96 dots per inch
  int TextHeight = 15;     // and on this screen
  int ScaleBy = 1, ScaleOver = 1;
  std::map<std::tuple<std::string, int, int>, HFONT> Fonts;
  HBRUSH FormBrush = nullptr;
  HDC MeasureContext = nullptr; // a memory context of the screen's, to measure text in
  std::vector<std::unique_ptr<TWin32Control>> Controls;
  HWND SavedFocus = nullptr;
  bool CloseWanted = false;
  bool MinimisedForm = false; // hidden while the application is minimised

  HWND Main() const override { return Window; }
  int Scaled(int Length) const override { return MulDiv(Length, ScaleBy, ScaleOver); }
  HFONT FontFor(const TFont& Font) override;
  SIZE TextSize(const TFont& Font, const std::wstring& Text) override;
  TColor Color() const override { return Form.Color(); }
  HBRUSH Brush() const override { return FormBrush; }
  RECT DesignClient() const override { return {0, 0, Form.Width(), Form.Height()}; }
  void Dispatch(const std::function<void()>& Handler) override;
  void Reflow(const TWin32Control& Panel) override;
  bool Covered(const TWin32Control& Control) const override;

  HFONT MakeFont(const TFont& Font, int AtDpi) const;
  HDC Measurer();
  void MeasureScreen();
  TWin32Control* ControlOf(int Id) const;
  TWin32Control* ControlOf(HWND Handle) const;
  TWin32Control* ControlOf(const TControl* Model) const;
  void Build();
  std::vector<TWin32Control*> MakeControls();
  void OrderTabs(const TWin32Control* Parent);
  SIZE FrameSize() const;
  void SyncForm();
  void FixFocus(HWND Before);
  HWND FirstTabStop(HWND Parent) const;
  LRESULT Answer(UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK FormProc(HWND Handle, UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK ApplicationProc(HWND Handle, UINT Message, WPARAM WParam, LPARAM LParam);
};

TWin32Form::TImpl::~TImpl() {
  Form.OnChanged = nullptr;
  // The window takes its controls with it; the models let go first.
  Controls.clear();
  if (IsWindow(Window))
    DestroyWindow(Window);
  if (IsWindow(Owner))
    DestroyWindow(Owner);
  if (MeasureContext)
    DeleteDC(MeasureContext);
  for (const auto& [Key, Font] : Fonts)
    DeleteObject(Font);
  if (FormBrush)
    DeleteObject(FormBrush);
}

HFONT TWin32Form::TImpl::MakeFont(const TFont& Font, int AtDpi) const {
  return CreateFontW(-MulDiv(Font.Height, AtDpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     Font.Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     // The program's own face stands in for Times New Roman; for another
                     // face the system lacks, a serif rather than a wider sans.
                     VARIABLE_PITCH | FF_ROMAN, Win32FaceFor(Font.Name).c_str());
}

HFONT TWin32Form::TImpl::FontFor(const TFont& Font) {
  const auto Key = std::make_tuple(Font.Name, Font.Height, int{Font.Charset});
  if (const auto Found = Fonts.find(Key); Found != Fonts.end())
    return Found->second;
  return Fonts[Key] = MakeFont(Font, Dpi);
}

// One memory context of the screen's for every measure: the screen's or a
// window's own is fetched from the server each time.
HDC TWin32Form::TImpl::Measurer() {
  if (!MeasureContext)
    MeasureContext = CreateCompatibleDC(nullptr);
  return MeasureContext;
}

SIZE TWin32Form::TImpl::TextSize(const TFont& Font, const std::wstring& Text) {
  return TextSizeIn(Measurer(), FontFor(Font), Text);
}

// The font scales by the screen's density, then every length by the
// font's new text height over its text height at 96 dots per inch (15
// for Times New Roman; measured, so that a stand-in font scales right too).
void TWin32Form::TImpl::MeasureScreen() {
  Dpi = GetDeviceCaps(Measurer(), LOGPIXELSY);
  const auto HeightOf = [this](HFONT Font) {
    const LONG Height = TextSizeIn(Measurer(), Font, L"").cy;
    return Height > 0 ? static_cast<int>(Height) : 15;
  };
  const HFONT Base = MakeFont(Form.Font(), 96);
  BaseTextHeight = HeightOf(Base);
  DeleteObject(Base);
  TextHeight = HeightOf(FontFor(Form.Font()));
  // Never less than the density itself: a text height that rounds down
  // would leave the captions, grown with the density, too little room.
  if (TextHeight * 96 >= Dpi * BaseTextHeight) {
    ScaleBy = TextHeight;
    ScaleOver = BaseTextHeight;
  } else {
    ScaleBy = Dpi;
    ScaleOver = 96;
  }
}

TWin32Control* TWin32Form::TImpl::ControlOf(int Id) const {
  const int Index = Id - FirstId;
  return Index >= 0 && Index < static_cast<int>(Controls.size())
             ? Controls[static_cast<std::size_t>(Index)].get()
             : nullptr;
}

TWin32Control* TWin32Form::TImpl::ControlOf(HWND Handle) const {
  for (const auto& Control : Controls)
    if (Control->Handle() == Handle)
      return Control.get();
  return nullptr;
}

TWin32Control* TWin32Form::TImpl::ControlOf(const TControl* Model) const {
  for (const auto& Control : Controls)
    if (&Control->Model() == Model)
      return Control.get();
  return nullptr;
}

void TWin32Form::TImpl::Build() {
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The program's own icon, resource 1, in both sizes it has: Windows
  // would otherwise scale the large one down for the title bar.
  Class.hIcon = LoadIconW(Instance, MAKEINTRESOURCEW(1));
  Class.hIconSm = static_cast<HICON>(LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  Class.lpfnWndProc = FormProc;
  Class.lpszClassName = FormClass;
  RegisterClassExW(&Class);
  Class.lpfnWndProc = ApplicationProc;
  Class.lpszClassName = ApplicationClass;
  RegisterClassExW(&Class);

  InstallWin32Fonts();
  MeasureScreen();
  // Shown but of no size: on the task bar only.
  Owner = CreateWindowExW(0, ApplicationClass, WideFromUtf8(Application().Title).c_str(),
                          WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr,
                          Instance, this);
  const SIZE Frame = FrameSize();
  Window = CreateWindowExW(0, FormClass, L"", FormStyle, CW_USEDEFAULT, CW_USEDEFAULT, Frame.cx,
                           Frame.cy, Owner, nullptr, Instance, this);
  MakeControls();
  OrderTabs(nullptr);
  for (const auto& Control : Controls)
    if (Control->Covers())
      OrderTabs(Control.get());

  SyncForm();
  for (const auto& Control : Controls)
    Control->Sync();
  Form.OnChanged = [this] { SyncForm(); };
}

// A control for each model that has none yet, leaving out what lies in a
// hidden panel: most runs never open it. A window is made below its
// siblings made before it, so each container's controls are made in their
// tab order, containers before what they hold; each takes the next id.
std::vector<TWin32Control*> TWin32Form::TImpl::MakeControls() {
  const auto Depth = [this](const TControl& Model) {
    int Levels = 0;
    for (const TControl* Up = Model.Parent(); Up && Up != &Form; Up = Up->Parent())
      ++Levels;
    return Levels;
  };
  std::vector<TControl*> Pending;
  for (TControl* Model : Form.Controls())
    if (!ControlOf(Model) && !Form.InHiddenPanel(*Model))
      Pending.push_back(Model);
  std::stable_sort(Pending.begin(), Pending.end(), [&](const TControl* A, const TControl* B) {
    const int DepthA = Depth(*A), DepthB = Depth(*B);
    return DepthA != DepthB ? DepthA < DepthB : TabsBefore(*A, *B);
  });
  std::vector<TWin32Control*> Made;
  for (TControl* Model : Pending) {
    TWin32Control* Parent =
        Model->Parent() && Model->Parent() != &Form ? ControlOf(Model->Parent()) : nullptr;
    const int Id = FirstId + static_cast<int>(Controls.size());
    Controls.push_back(MakeWin32Control(*Model, *this, Parent, Id));
    Made.push_back(Controls.back().get());
  }
  return Made;
}

// The dialog manager tabs in z-order: each parent's controls in their tab
// order, then those that take no focus.
void TWin32Form::TImpl::OrderTabs(const TWin32Control* Parent) {
  std::vector<TWin32Control*> Children;
  for (const auto& Control : Controls)
    if (Control->Parent() == Parent)
      Children.push_back(Control.get());
  std::stable_sort(Children.begin(), Children.end(),
                   [](const auto* A, const auto* B) { return TabsBefore(A->Model(), B->Model()); });
  // Made in that order, they are in it already where the system puts a
  // new window below its siblings, as Windows and Wine do.
  HWND After = HWND_TOP;
  for (const TWin32Control* Child : Children) {
    if (GetWindow(Child->Handle(), GW_HWNDPREV) != (After == HWND_TOP ? nullptr : After))
      SetWindowPos(Child->Handle(), After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    After = Child->Handle();
  }
}

// The window's outer size for the form's client area on this screen.
SIZE TWin32Form::TImpl::FrameSize() const {
  RECT Frame = {0, 0, Scaled(Form.Width()), Scaled(Form.Height())};
  AdjustWindowRectEx(&Frame, FormStyle, FALSE, 0);
  return {Frame.right - Frame.left, Frame.bottom - Frame.top};
}

void TWin32Form::TImpl::SyncForm() {
  SetText(Window, Form.Caption());
  const SIZE Frame = FrameSize();
  RECT Now;
  GetWindowRect(Window, &Now);
  if (Now.right - Now.left != Frame.cx || Now.bottom - Now.top != Frame.cy)
    SetWindowPos(Window, nullptr, 0, 0, Frame.cx, Frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (FormBrush)
    DeleteObject(FormBrush);
  FormBrush = CreateSolidBrush(ToColorRef(Form.Color()));
  RedrawWindow(Window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWin32Form::TImpl::Reflow(const TWin32Control& Panel) {
  if (Panel.Model().Visible()) {
    const std::vector<TWin32Control*> Made = MakeControls();
    if (!Made.empty()) {
      OrderTabs(&Panel);
      for (TWin32Control* Control : Made)
        Control->Sync();
    }
  }
  for (const auto& Other : Controls) {
    if (Other->Parent() == &Panel)
      Other->SyncGeometry();
    else if (Other->Parent() == Panel.Parent() && Other.get() != &Panel)
      Other->SyncVisibility();
  }
}

bool TWin32Form::TImpl::Covered(const TWin32Control& Control) const {
  return Form.Covered(Control.Model());
}

void TWin32Form::TImpl::Dispatch(const std::function<void()>& Handler) {
  const HWND Before = GetFocus();
  if (!Application().Dispatch(Handler) || Application().Busy())
    return;
  if (CloseWanted) {
    DestroyWindow(Window);
    return;
  }
  FixFocus(Before);
}

// A handler that disabled or hid the focused control moves the focus on.
void TWin32Form::TImpl::FixFocus(HWND Before) {
  // Windows gives the focus of a hidden control to its parent: the window itself then.
  const HWND Focus = GetFocus();
  if (GetActiveWindow() != Window ||
      (Focus && Focus != Window && IsWindowVisible(Focus) && IsWindowEnabled(Focus)))
    return;
  HWND Next =
      Before && IsChild(Window, Before) ? GetNextDlgTabItem(Window, Before, FALSE) : nullptr;
  if (!Next || !IsWindowVisible(Next) || !IsWindowEnabled(Next))
    Next = FirstTabStop(Window);
  if (Next)
    SetFocus(Next);
}

HWND TWin32Form::TImpl::FirstTabStop(HWND Parent) const {
  for (HWND Child = GetWindow(Parent, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(Child) || !IsWindowEnabled(Child))
      continue;
    if (GetWindowLongPtrW(Child, GWL_STYLE) & WS_TABSTOP)
      return Child;
    if (GetWindowLongPtrW(Child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
      if (const HWND Inner = FirstTabStop(Child))
        return Inner;
  }
  return nullptr;
}

// What the window answers for itself and for its controls.
LRESULT TWin32Form::TImpl::Answer(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
  case WM_ERASEBKGND:
  case WM_PRINTCLIENT: {
    RECT Client;
    GetClientRect(Window, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, FormBrush);
    return Message == WM_ERASEBKGND;
  }
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN: {
    const HDC Context = reinterpret_cast<HDC>(WParam);
    if (const TWin32Control* Control = ControlOf(reinterpret_cast<HWND>(LParam)))
      return reinterpret_cast<LRESULT>(Control->Colors(Context));
    SetTextColor(Context, ToColorRef(clWindowText));
    SetBkMode(Context, TRANSPARENT);
    SetBkColor(Context, ToColorRef(Form.Color()));
    return reinterpret_cast<LRESULT>(FormBrush);
  }
  case WM_COMMAND:
    if (LParam) {
      if (TWin32Control* Control = ControlOf(LOWORD(WParam)))
        Control->Command(HIWORD(WParam));
    } else if (LOWORD(WParam) == IDOK) {
      // Enter, through the dialog manager: to the focused control.
      if (TWin32Control* Control = ControlOf(GetFocus()))
        Control->Enter();
    }
    return 0;
  case WM_DRAWITEM: {
    const auto& Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
    if (TWin32Control* Control = ControlOf(static_cast<int>(Item.CtlID)))
      Control->DrawItem(Item);
    return TRUE;
  }
  case WM_MEASUREITEM: {
    auto& Item = *reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
    if (const TWin32Control* Control = ControlOf(static_cast<int>(Item.CtlID)))
      Control->MeasureItem(Item);
    return TRUE;
  }
  case WM_ACTIVATE:
    // As a dialog box does: the focus comes back where it was.
    if (LOWORD(WParam) == WA_INACTIVE) {
      const HWND Focus = GetFocus();
      SavedFocus = Focus && IsChild(Window, Focus) ? Focus : nullptr;
    } else if (SavedFocus && IsWindow(SavedFocus) && IsWindowVisible(SavedFocus) &&
               IsWindowEnabled(SavedFocus)) {
      SetFocus(SavedFocus);
    } else if (const HWND First = FirstTabStop(Window)) {
      SetFocus(First);
    }
    return 0;
  case WM_SYSCOMMAND:
    // The form has no task bar entry of its own: minimised, it goes there
    // with the application's window.
    if ((WParam & 0xFFF0) == SC_MINIMIZE) {
      ShowWindow(Owner, SW_MINIMIZE);
      return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
  case WM_CLOSE:
    // No question; a handler still running first ends.
    if (Application().Busy())
      CloseWanted = true;
    else
      DestroyWindow(Window);
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(Window, Message, WParam, LParam);
  }
}

LRESULT CALLBACK TWin32Form::TImpl::FormProc(HWND Handle, UINT Message, WPARAM WParam,
                                             LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    auto* Self = static_cast<TImpl*>(Create->lpCreateParams);
    Self->Window = Handle;
    SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
  }
  if (auto* Self = reinterpret_cast<TImpl*>(GetWindowLongPtrW(Handle, GWLP_USERDATA)))
    return Self->Answer(Message, WParam, LParam);
  return DefWindowProcW(Handle, Message, WParam, LParam);
}

// What the task bar does to its entry reaches the form.
LRESULT CALLBACK TWin32Form::TImpl::ApplicationProc(HWND Handle, UINT Message, WPARAM WParam,
                                                    LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  auto* Self = reinterpret_cast<TImpl*>(GetWindowLongPtrW(Handle, GWLP_USERDATA));
  switch (Message) {
  case WM_ACTIVATE:
    // Chosen on the task bar, it hands on to the form; an error box over
    // the form, which keeps it disabled, is Windows' own to bring up.
    if (Self && LOWORD(WParam) != WA_INACTIVE && IsWindowVisible(Self->Window) &&
        IsWindowEnabled(Self->Window)) {
      SetActiveWindow(Self->Window);
      return 0;
    }
    break;
  case WM_CLOSE:
    // Closing the entry closes the form, as its own close button would.
    if (Self)
      PostMessageW(Self->Window, WM_CLOSE, 0, 0);
    return 0;
  case WM_SIZE:
    // Minimised, the application takes its form off the screen; restored,
    // it brings it back.
    if (Self && WParam == SIZE_MINIMIZED && IsWindowVisible(Self->Window)) {
      Self->MinimisedForm = true;
      ShowWindow(Self->Window, SW_HIDE);
    } else if (Self && WParam == SIZE_RESTORED && Self->MinimisedForm) {
      Self->MinimisedForm = false;
      ShowWindow(Self->Window, SW_SHOW);
    }
    return 0;
  default:
    break;
  }
  return DefWindowProcW(Handle, Message, WParam, LParam);
}

TWin32Form::TWin32Form(TForm& Form) : F(std::make_unique<TImpl>(Form)) {
  F->Build();
  // An error box put in before (for the start-up) is kept, now over this window.
  if (Application().ShowError)
    SetWin32ErrorBoxOwner(F->Window);
  else
    InstallWin32ErrorBox(F->Window);
  InstallWin32UiPump(F->Window);
}

TWin32Form::~TWin32Form() {
  HostSetUiPump(nullptr);
  Application().ShowError = nullptr;
}

HWND TWin32Form::Handle() const {
  return F->Window;
}

HWND TWin32Form::HandleOf(const TControl* Control) const {
  const TWin32Control* Found = F->ControlOf(Control);
  return Found ? Found->Handle() : nullptr;
}

void TWin32Form::ShowFirst(int CmdShow) {
  if (F->Form.Position() == TPosition::poScreenCenter) {
    // Centred on the screen's work area, clear of the task bar: the first
    // screen's, where the window opens.
    RECT Work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
    RECT Frame;
    GetWindowRect(F->Window, &Frame);
    const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
    SetWindowPos(F->Window, nullptr, Work.left + (Work.right - Work.left - Width) / 2,
                 Work.top + (Work.bottom - Work.top - Height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(F->Owner, SW_SHOWNA);
  ShowWindow(F->Window, CmdShow);
  UpdateWindow(F->Window);
  if (const HWND First = F->FirstTabStop(F->Window))
    SetFocus(First);
}

int TWin32Form::Run() {
  MSG Msg{};
  for (;;) {
    QuitIfIdleWhenAsked();
    if (GetMessageW(&Msg, nullptr, 0, 0) <= 0)
      break;
    TranslateFor(F->Window, Msg);
  }
  return static_cast<int>(Msg.wParam);
}
