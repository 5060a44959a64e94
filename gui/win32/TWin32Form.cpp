#include "gui/win32/TWin32Form.h"

#include "components/FileCtrl.h"
#include "components/StdCtrls.h"
#include "components/TApplication.h"
#include "host/Host.h"
#include "host/Win32Host.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>
#include <windows.h>
// Built on windows.h.
#include <uxtheme.h>
#include <vssym32.h>

namespace {

enum class TKind { Label, Button, CheckBox, Memo, GroupBox, DirectoryList, DriveCombo, FileList };

// Control IDs start above the dialog manager's IDOK and IDCANCEL.
constexpr int FirstId = 100;
const wchar_t* const FormClass = L"Quelmar2czForm";
const wchar_t* const PanelClass = L"Quelmar2czPanel";

constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;

TKind KindOf(const TControl& Control) {
  if (dynamic_cast<const TCheckBox*>(&Control))
    return TKind::CheckBox;
  if (dynamic_cast<const TButton*>(&Control))
    return TKind::Button;
  if (dynamic_cast<const TMemo*>(&Control))
    return TKind::Memo;
  if (dynamic_cast<const TGroupBox*>(&Control))
    return TKind::GroupBox;
  if (dynamic_cast<const TDirectoryListBox*>(&Control))
    return TKind::DirectoryList;
  if (dynamic_cast<const TDriveComboBox*>(&Control))
    return TKind::DriveCombo;
  if (dynamic_cast<const TFileListBox*>(&Control))
    return TKind::FileList;
  return TKind::Label;
}

COLORREF ColorOf(TColor Color) {
  // The class library's system colours are 0x80 and the index of GetSysColor.
  if ((Color & 0xFF000000) == 0x80000000)
    return GetSysColor(static_cast<int>(Color & 0xFF));
  return Color & 0xFFFFFF;
}

std::wstring TextOf(HWND Window) {
  std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  Text.resize(
      static_cast<std::size_t>(GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
  return Text;
}

// Only a real change reaches the control: no flicker from a caption set again.
void SetText(HWND Window, const std::string& Text) {
  const std::wstring Wide = WideFromUtf8(Text);
  if (TextOf(Window) != Wide)
    SetWindowTextW(Window, Wide.c_str());
}

std::string MemoText(const TMemo& Memo) {
  std::string Text;
  for (std::size_t K = 0; K < Memo.Lines().Lines().size(); ++K)
    Text += (K ? "\r\n" : "") + Memo.Lines().Lines()[K];
  return Text;
}

struct TView {
  TControl* Model;
  TKind Kind;
  int Id;
  TView* Parent = nullptr; // nullptr: the window itself
  HWND Window = nullptr;   // for a group box, the container of its controls
  // What a list shows now, so that a change elsewhere does not refill it.
  std::vector<std::string> Shown;
};

} // namespace

struct TWin32Form::TImpl {
  explicit TImpl(TForm& AForm) : Form(AForm) {}

  TForm& Form;
  HWND Main = nullptr;
  int Dpi = 96;
  int BaseTextHeight = 15; // the form font's text height at 96 dots per inch
  int TextHeight = 15;     // and on this screen
  std::map<std::tuple<std::string, int, int>, HFONT> Fonts;
  HBRUSH FormBrush = nullptr;
  std::vector<std::unique_ptr<TView>> Views;
  HWND SavedFocus = nullptr;
  bool CloseWanted = false;

  int S(int Length) const { return MulDiv(Length, TextHeight, BaseTextHeight); }

  HFONT MakeFont(const TFont& Font, int AtDpi) const {
    return CreateFontW(-MulDiv(Font.Height, AtDpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       Font.Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, WideFromUtf8(Font.Name).c_str());
  }

  HFONT FontFor(const TFont& Font) {
    const auto Key = std::make_tuple(Font.Name, Font.Height, int{Font.Charset});
    if (const auto Found = Fonts.find(Key); Found != Fonts.end())
      return Found->second;
    return Fonts[Key] = MakeFont(Font, Dpi);
  }

  static int TextHeightOf(HFONT Font) {
    const HDC Screen = GetDC(nullptr);
    const HGDIOBJ Old = SelectObject(Screen, Font);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Screen, &Metrics);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    return Metrics.tmHeight > 0 ? static_cast<int>(Metrics.tmHeight) : 15;
  }

  // The font scales by the screen's density, then every length by the
  // font's new text height over its text height at 96 dots per inch (15
  // for Times New Roman; measured, so that a stand-in font scales right too).
  void MeasureScreen() {
    const HDC Screen = GetDC(nullptr);
    Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    const HFONT Base = MakeFont(Form.Font(), 96);
    BaseTextHeight = TextHeightOf(Base);
    DeleteObject(Base);
    TextHeight = TextHeightOf(FontFor(Form.Font()));
  }

  TView* ViewOf(int Id) {
    const int Index = Id - FirstId;
    return Index >= 0 && Index < static_cast<int>(Views.size())
               ? Views[static_cast<std::size_t>(Index)].get()
               : nullptr;
  }
  TView* ViewOf(HWND Window) {
    for (const auto& View : Views)
      if (View->Window == Window)
        return View.get();
    return nullptr;
  }
  TView* ViewOf(const TControl* Model) {
    for (const auto& View : Views)
      if (View->Model == Model)
        return View.get();
    return nullptr;
  }

  void Build();
  void CreateView(TControl& Model);
  void OrderTabs(const TView* Parent);
  void SyncForm();
  void Sync(TView& View);
  void SyncContent(TView& View);
  void SyncGeometry(TView& View);
  void SyncVisibility(TView& View);
  RECT DesignRect(const TView& View) const;
  RECT InnerRect(const TView* Parent) const;
  bool Covered(const TView& View) const;
  void FillList(TView& View, std::vector<std::string> Items, bool Combo);

  void Dispatch(const std::function<void()>& Handler);
  void FixFocus(HWND Before);
  HWND FirstTabStop(HWND Parent) const;
  void Translate(MSG& Msg);
  void Pump();
  void ShowError(const std::string& Text, const std::string& Title) const;

  LRESULT Shared(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, bool& Handled);
  void Command(int Id, int Code);
  void DrawFolderRow(const DRAWITEMSTRUCT& Item);
  void PaintPanel(HWND Window, HDC Context);
  static LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK PanelProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
};

void TWin32Form::TImpl::Build() {
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The generic application icon: the program has none of its own.
  Class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  Class.lpfnWndProc = FormProc;
  Class.lpszClassName = FormClass;
  RegisterClassExW(&Class);
  Class.lpfnWndProc = PanelProc;
  Class.lpszClassName = PanelClass;
  Class.hIcon = nullptr;
  RegisterClassExW(&Class);

  MeasureScreen();
  Main = CreateWindowExW(0, FormClass, L"", FormStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                         nullptr, nullptr, Instance, this);
  // Controls() lists a panel before what it holds.
  for (TControl* Model : Form.Controls())
    CreateView(*Model);
  OrderTabs(nullptr);
  for (const auto& View : Views)
    if (View->Kind == TKind::GroupBox)
      OrderTabs(View.get());

  SyncForm();
  for (const auto& View : Views)
    Sync(*View);
  Form.OnChanged = [this] { SyncForm(); };
  for (const auto& View : Views)
    View->Model->OnChanged = [this, Raw = View.get()] { Sync(*Raw); };
}

void TWin32Form::TImpl::CreateView(TControl& Model) {
  auto View = std::make_unique<TView>();
  View->Model = &Model;
  View->Kind = KindOf(Model);
  View->Id = FirstId + static_cast<int>(Views.size());
  View->Parent = Model.Parent() && Model.Parent() != &Form ? ViewOf(Model.Parent()) : nullptr;
  const HWND Parent = View->Parent ? View->Parent->Window : Main;

  DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD ExStyle = 0;
  const wchar_t* Class = L"BUTTON";
  int Extra = 0; // a drop-down list's height below its field
  if (Model.TabStop() && Model.TabOrder() >= 0)
    Style |= WS_TABSTOP | WS_GROUP; // each its own group: the arrow keys move no focus
  switch (View->Kind) {
  case TKind::Label:
    Class = L"STATIC";
    Style |= SS_NOPREFIX | SS_LEFTNOWORDWRAP;
    break;
  case TKind::Button:
    Style |= BS_PUSHBUTTON;
    break;
  case TKind::CheckBox:
    Style |= BS_AUTOCHECKBOX;
    break;
  case TKind::Memo:
    Class = L"EDIT";
    // No wrapping: a total too wide for its column is cut, not split over two lines.
    Style |= ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL;
    ExStyle |= WS_EX_CLIENTEDGE;
    break;
  case TKind::GroupBox:
    Class = PanelClass;
    Style = (Style & ~(WS_TABSTOP | WS_GROUP)) | WS_CLIPCHILDREN;
    ExStyle |= WS_EX_CONTROLPARENT;
    break;
  case TKind::DirectoryList:
    Class = L"LISTBOX";
    Style |= LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    ExStyle |= WS_EX_CLIENTEDGE;
    break;
  case TKind::DriveCombo:
    Class = L"COMBOBOX";
    Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
    Extra = S(160);
    break;
  case TKind::FileList:
    Class = L"LISTBOX";
    Style |= LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    ExStyle |= WS_EX_CLIENTEDGE;
    break;
  }
  TView& Made = *View;
  Views.push_back(std::move(View));
  Made.Window = CreateWindowExW(ExStyle, Class, L"", Style, 0, 0, 0, Extra, Parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(Made.Id)),
                                GetModuleHandleW(nullptr), this);
  const HFONT Font = FontFor(Model.Font());
  SendMessageW(Made.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
  if (Made.Kind == TKind::Memo) // the font set the margins; the columns are narrow
    SendMessageW(Made.Window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
  if (const auto* Tree = dynamic_cast<const TDirectoryListBox*>(&Model)) {
    SendMessageW(Made.Window, LB_SETITEMHEIGHT, 0, S(Tree->ItemHeight()));
  } else if (const auto* Files = dynamic_cast<const TFileListBox*>(&Model)) {
    SendMessageW(Made.Window, LB_SETITEMHEIGHT, 0, S(Files->ItemHeight()));
  }
}

// The dialog manager tabs in z-order: each parent's controls in their tab
// order, then those that take no focus.
void TWin32Form::TImpl::OrderTabs(const TView* Parent) {
  std::vector<TView*> Children;
  for (const auto& View : Views)
    if (View->Parent == Parent)
      Children.push_back(View.get());
  std::stable_sort(Children.begin(), Children.end(), [](const TView* A, const TView* B) {
    const int OrderA = A->Model->TabOrder(), OrderB = B->Model->TabOrder();
    if ((OrderA < 0) != (OrderB < 0))
      return OrderB < 0;
    return OrderA >= 0 && OrderA < OrderB;
  });
  HWND After = HWND_TOP;
  for (const TView* Child : Children) {
    SetWindowPos(Child->Window, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    After = Child->Window;
  }
}

void TWin32Form::TImpl::SyncForm() {
  SetText(Main, Form.Caption());
  RECT Frame = {0, 0, S(Form.Width()), S(Form.Height())};
  AdjustWindowRectEx(&Frame, FormStyle, FALSE, 0);
  SetWindowPos(Main, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (FormBrush)
    DeleteObject(FormBrush);
  FormBrush = CreateSolidBrush(ColorOf(Form.Color()));
  RedrawWindow(Main, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWin32Form::TImpl::Sync(TView& View) {
  SyncContent(View);
  EnableWindow(View.Window, View.Model->Enabled());
  SyncGeometry(View);
  SyncVisibility(View);
  if (View.Kind != TKind::GroupBox)
    return;
  // A panel's size moves what is docked in it; where it lies hides what it covers.
  for (const auto& Other : Views) {
    if (Other->Parent == &View)
      SyncGeometry(*Other);
    else if (Other->Parent == View.Parent && Other.get() != &View)
      SyncVisibility(*Other);
  }
}

void TWin32Form::TImpl::SyncContent(TView& View) {
  TControl& Model = *View.Model;
  switch (View.Kind) {
  case TKind::Label: {
    const auto& Label = static_cast<const TLabel&>(Model);
    const LONG_PTR Style = GetWindowLongPtrW(View.Window, GWL_STYLE);
    LONG_PTR Align = SS_LEFTNOWORDWRAP;
    if (Label.Alignment() == TAlignment::taCenter)
      Align = SS_CENTER;
    else if (Label.Alignment() == TAlignment::taRightJustify)
      Align = SS_RIGHT;
    if ((Style & SS_TYPEMASK) != Align) {
      SetWindowLongPtrW(View.Window, GWL_STYLE, (Style & ~SS_TYPEMASK) | Align);
      InvalidateRect(View.Window, nullptr, TRUE);
    }
    SetText(View.Window, Model.Caption());
    break;
  }
  case TKind::Button:
    SetText(View.Window, Model.Caption());
    break;
  case TKind::CheckBox:
    SetText(View.Window, Model.Caption());
    SendMessageW(View.Window, BM_SETCHECK,
                 static_cast<const TCheckBox&>(Model).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    break;
  case TKind::Memo:
    SetText(View.Window, MemoText(static_cast<const TMemo&>(Model)));
    break;
  case TKind::GroupBox:
    if (TextOf(View.Window) != WideFromUtf8(Model.Caption())) {
      SetText(View.Window, Model.Caption());
      InvalidateRect(View.Window, nullptr, TRUE);
    }
    break;
  case TKind::DirectoryList: {
    const auto& Tree = static_cast<const TDirectoryListBox&>(Model);
    std::vector<std::string> Names;
    int Current = -1;
    for (const TDirectoryEntry& Entry : Tree.Entries()) {
      if (Entry.Current)
        Current = static_cast<int>(Names.size());
      // The level rides along, so that a change of depth alone redraws the rows.
      Names.push_back(std::to_string(Entry.Level) + ":" + Entry.Name);
    }
    FillList(View, std::move(Names), false);
    SendMessageW(View.Window, LB_SETCURSEL, static_cast<WPARAM>(Current), 0);
    break;
  }
  case TKind::DriveCombo: {
    const auto& Drives = static_cast<const TDriveComboBox&>(Model);
    std::vector<std::string> Labels;
    for (const TDriveEntry& Drive : Drives.Drives())
      Labels.push_back(Drive.Label);
    FillList(View, std::move(Labels), true);
    SendMessageW(View.Window, CB_SETCURSEL, static_cast<WPARAM>(Drives.ItemIndex()), 0);
    break;
  }
  case TKind::FileList:
    FillList(View, static_cast<const TFileListBox&>(Model).Items().Lines(), false);
    break;
  }
}

void TWin32Form::TImpl::FillList(TView& View, std::vector<std::string> Items, bool Combo) {
  if (Items == View.Shown)
    return;
  SendMessageW(View.Window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(View.Window, Combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  const bool Tree = View.Kind == TKind::DirectoryList;
  for (const std::string& Item : Items) {
    // The tree keeps only the name as the row's text.
    const std::wstring Text = WideFromUtf8(Tree ? Item.substr(Item.find(':') + 1) : Item);
    SendMessageW(View.Window, Combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Text.c_str()));
  }
  SendMessageW(View.Window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(View.Window, nullptr, TRUE);
  View.Shown = std::move(Items);
}

RECT TWin32Form::TImpl::InnerRect(const TView* Parent) const {
  if (!Parent)
    return {0, 0, Form.Width(), Form.Height()};
  const RECT Outer = DesignRect(*Parent);
  // Inside a group box's frame and below its caption, as the class library docks.
  return {2, 17, Outer.right - Outer.left - 2, Outer.bottom - Outer.top - 2};
}

RECT TWin32Form::TImpl::DesignRect(const TView& View) const {
  const TControl& M = *View.Model;
  const RECT Inner = InnerRect(View.Parent);
  switch (M.Align()) {
  case TAlign::alClient:
    return Inner;
  case TAlign::alLeft:
    return {Inner.left, Inner.top, Inner.left + M.Width(), Inner.bottom};
  case TAlign::alNone:
    break;
  }
  return {M.Left(), M.Top(), M.Left() + M.Width(), M.Top() + M.Height()};
}

void TWin32Form::TImpl::SyncGeometry(TView& View) {
  const RECT Design = DesignRect(View);
  int Width = S(Design.right - Design.left);
  int Height = S(Design.bottom - Design.top);
  if (View.Kind == TKind::Label && static_cast<const TLabel&>(*View.Model).AutoSize()) {
    // Sized to its caption, as the class library's label does.
    const std::wstring Text = WideFromUtf8(View.Model->Caption());
    const HDC Context = GetDC(View.Window);
    const HGDIOBJ Old = SelectObject(Context, FontFor(View.Model->Font()));
    SIZE Extent{};
    GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Extent);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Context, &Metrics);
    SelectObject(Context, Old);
    ReleaseDC(View.Window, Context);
    Width = Extent.cx;
    Height = Metrics.tmHeight;
  }
  if (View.Kind == TKind::DriveCombo)
    Height += S(160);
  SetWindowPos(View.Window, nullptr, S(Design.left), S(Design.top), Width, Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A control wholly under a shown panel of its parent is hidden on screen, so
// that it neither shows through the panel nor takes the focus from under it.
bool TWin32Form::TImpl::Covered(const TView& View) const {
  const RECT Mine = DesignRect(View);
  for (const auto& Other : Views) {
    if (Other.get() == &View || Other->Parent != View.Parent || Other->Kind != TKind::GroupBox ||
        !Other->Model->Visible())
      continue;
    const RECT Panel = DesignRect(*Other);
    if (Mine.left >= Panel.left && Mine.top >= Panel.top && Mine.right <= Panel.right &&
        Mine.bottom <= Panel.bottom)
      return true;
  }
  return false;
}

void TWin32Form::TImpl::SyncVisibility(TView& View) {
  const bool Show = View.Model->Visible() && !Covered(View);
  const bool Shown = GetWindowLongPtrW(View.Window, GWL_STYLE) & WS_VISIBLE;
  if (Shown != Show)
    ShowWindow(View.Window, Show ? SW_SHOWNA : SW_HIDE);
}

void TWin32Form::TImpl::Dispatch(const std::function<void()>& Handler) {
  const HWND Before = GetFocus();
  if (!Application().Dispatch(Handler) || Application().Busy())
    return;
  if (CloseWanted) {
    DestroyWindow(Main);
    return;
  }
  FixFocus(Before);
}

// A handler that disabled or hid the focused control moves the focus on.
void TWin32Form::TImpl::FixFocus(HWND Before) {
  // Windows gives the focus of a hidden control to its parent: the window itself then.
  const HWND Focus = GetFocus();
  if (GetActiveWindow() != Main ||
      (Focus && Focus != Main && IsWindowVisible(Focus) && IsWindowEnabled(Focus)))
    return;
  HWND Next = Before && IsChild(Main, Before) ? GetNextDlgTabItem(Main, Before, FALSE) : nullptr;
  if (!Next || !IsWindowVisible(Next) || !IsWindowEnabled(Next))
    Next = FirstTabStop(Main);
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

void TWin32Form::TImpl::Translate(MSG& Msg) {
  if (IsWindow(Main) && IsDialogMessageW(Main, &Msg))
    return;
  TranslateMessage(&Msg);
  DispatchMessageW(&Msg);
}

// Behind HostRefreshUi: every waiting message, paint and input alike. A
// click that runs a handler here is refused by Dispatch, as one runs already.
void TWin32Form::TImpl::Pump() {
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    if (Msg.message == WM_QUIT) {
      // For the message loop, once the handler is done.
      PostQuitMessage(static_cast<int>(Msg.wParam));
      return;
    }
    Translate(Msg);
  }
}

void TWin32Form::TImpl::ShowError(const std::string& Text, const std::string& Title) const {
  const HWND Owner = IsWindow(Main) && IsWindowVisible(Main) ? Main : nullptr;
  MessageBoxW(Owner, WideFromUtf8(Text).c_str(), WideFromUtf8(Title).c_str(), MB_ICONSTOP | MB_OK);
}

void TWin32Form::TImpl::Command(int Id, int Code) {
  TView* View = ViewOf(Id);
  if (!View)
    return;
  switch (View->Kind) {
  case TKind::Button:
    if (Code == BN_CLICKED)
      Dispatch([&] { View->Model->Click(); });
    break;
  case TKind::CheckBox:
    if (Code == BN_CLICKED) {
      Dispatch([&] { View->Model->Click(); });
      // The box ticks itself; the model has the last word.
      SyncContent(*View);
    }
    break;
  case TKind::DirectoryList:
    if (Code == LBN_DBLCLK) {
      auto& Tree = static_cast<TDirectoryListBox&>(*View->Model);
      const auto Row = SendMessageW(View->Window, LB_GETCURSEL, 0, 0);
      if (Row >= 0 && Row < static_cast<LRESULT>(Tree.Entries().size()) && Tree.OnOpen) {
        const std::string Path = Tree.Entries()[static_cast<std::size_t>(Row)].Path;
        Dispatch([&] { Tree.OnOpen(Path); });
      }
      SyncContent(*View);
    }
    break;
  case TKind::DriveCombo:
    if (Code == CBN_SELCHANGE) {
      auto& Drives = static_cast<TDriveComboBox&>(*View->Model);
      const int Index = static_cast<int>(SendMessageW(View->Window, CB_GETCURSEL, 0, 0));
      if (Index >= 0 && Drives.OnSelect)
        Dispatch([&] { Drives.OnSelect(Index); });
      SyncContent(*View);
    }
    break;
  default:
    break;
  }
}

void TWin32Form::TImpl::DrawFolderRow(const DRAWITEMSTRUCT& Item) {
  const TView* View = ViewOf(static_cast<int>(Item.CtlID));
  if (!View || View->Kind != TKind::DirectoryList)
    return;
  const auto& Entries = static_cast<const TDirectoryListBox&>(*View->Model).Entries();
  const HDC Context = Item.hDC;
  const bool Selected = Item.itemState & ODS_SELECTED;
  FillRect(Context, &Item.rcItem, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (Item.itemID < Entries.size()) {
    const TDirectoryEntry& Entry = Entries[Item.itemID];
    const int Middle = (Item.rcItem.top + Item.rcItem.bottom) / 2;
    const int Left = Item.rcItem.left + S(3) + Entry.Level * S(10);
    // A small folder: open on the way down to the current one, shut below it.
    bool Open = false;
    for (std::size_t K = Item.itemID; K < Entries.size() && !Open; ++K)
      Open = Entries[K].Current;
    const HBRUSH Fill = CreateSolidBrush(Open ? RGB(255, 226, 128) : RGB(230, 180, 60));
    const HGDIOBJ OldBrush = SelectObject(Context, Fill);
    const HGDIOBJ OldPen = SelectObject(Context, GetStockObject(BLACK_PEN));
    Rectangle(Context, Left, Middle - S(4), Left + S(6), Middle - S(2));
    Rectangle(Context, Left, Middle - S(3), Left + S(13), Middle + S(5));
    SelectObject(Context, OldPen);
    SelectObject(Context, OldBrush);
    DeleteObject(Fill);

    RECT Text = Item.rcItem;
    Text.left = Left + S(17);
    SetBkMode(Context, TRANSPARENT);
    SetTextColor(Context, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring Name = WideFromUtf8(Entry.Name);
    DrawTextW(Context, Name.c_str(), static_cast<int>(Name.size()), &Text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (Item.itemState & ODS_FOCUS)
    DrawFocusRect(Context, &Item.rcItem);
}

// What the window and a panel both answer: colours, commands, drawing.
LRESULT TWin32Form::TImpl::Shared(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                                  bool& Handled) {
  Handled = true;
  switch (Message) {
  case WM_ERASEBKGND: {
    RECT Client;
    GetClientRect(Window, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, FormBrush);
    return 1;
  }
  case WM_PRINTCLIENT: {
    RECT Client;
    GetClientRect(Window, &Client);
    FillRect(reinterpret_cast<HDC>(WParam), &Client, FormBrush);
    return 0;
  }
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN: {
    const HDC Context = reinterpret_cast<HDC>(WParam);
    const HWND Control = reinterpret_cast<HWND>(LParam);
    const TView* View = ViewOf(Control);
    const TColor Text = View ? View->Model->Font().Color : clWindowText;
    SetTextColor(Context, ColorOf(Text));
    if (View && View->Kind == TKind::Memo) {
      // A read-only memo keeps the white of a text field.
      SetBkColor(Context, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetBkMode(Context, TRANSPARENT);
    SetBkColor(Context, ColorOf(Form.Color()));
    return reinterpret_cast<LRESULT>(FormBrush);
  }
  case WM_COMMAND:
    if (LParam)
      Command(LOWORD(WParam), HIWORD(WParam));
    if (LOWORD(WParam) == IDOK) {
      // Enter, through the dialog manager: the focused button, or the focused tree row.
      const HWND Focus = GetFocus();
      TView* View = ViewOf(Focus);
      if (View && View->Kind == TKind::Button)
        Command(View->Id, BN_CLICKED);
      else if (View && View->Kind == TKind::DirectoryList)
        Command(View->Id, LBN_DBLCLK);
    }
    return 0;
  case WM_DRAWITEM:
    DrawFolderRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
    return TRUE;
  case WM_MEASUREITEM: {
    auto& Item = *reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
    const TView* View = ViewOf(static_cast<int>(Item.CtlID));
    if (const auto* Tree = View ? dynamic_cast<const TDirectoryListBox*>(View->Model) : nullptr)
      Item.itemHeight = static_cast<UINT>(S(Tree->ItemHeight()));
    return TRUE;
  }
  default:
    Handled = false;
    return 0;
  }
}

LRESULT CALLBACK TWin32Form::TImpl::FormProc(HWND Window, UINT Message, WPARAM WParam,
                                             LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  auto* Self = reinterpret_cast<TImpl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (!Self)
    return DefWindowProcW(Window, Message, WParam, LParam);
  bool Handled = false;
  const LRESULT Result = Self->Shared(Window, Message, WParam, LParam, Handled);
  if (Handled)
    return Result;
  switch (Message) {
  case WM_ACTIVATE:
    // As a dialog box does: the focus comes back where it was.
    if (LOWORD(WParam) == WA_INACTIVE) {
      const HWND Focus = GetFocus();
      Self->SavedFocus = Focus && IsChild(Window, Focus) ? Focus : nullptr;
    } else {
      const HWND Saved = Self->SavedFocus;
      if (Saved && IsWindow(Saved) && IsWindowVisible(Saved) && IsWindowEnabled(Saved))
        SetFocus(Saved);
      else if (const HWND First = Self->FirstTabStop(Window))
        SetFocus(First);
    }
    return 0;
  case WM_CLOSE:
    // No question; a handler still running first ends.
    if (Application().Busy())
      Self->CloseWanted = true;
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

// A group box's frame and caption, drawn as the class library's group box
// draws them: the line through the middle of the caption's height.
void TWin32Form::TImpl::PaintPanel(HWND Window, HDC Context) {
  const TView* View = ViewOf(Window);
  if (!View)
    return;
  RECT Client;
  GetClientRect(Window, &Client);
  const HGDIOBJ OldFont = SelectObject(Context, FontFor(View->Model->Font()));
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Context, &Metrics);
  const int Height = static_cast<int>(Metrics.tmHeight);
  RECT Line = {0, Height / 2 - 1, Client.right, Client.bottom};
  const HTHEME Theme = IsAppThemed() ? OpenThemeData(Window, L"BUTTON") : nullptr;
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
  const std::wstring Caption = WideFromUtf8(View->Model->Caption());
  if (!Caption.empty()) {
    RECT Text = {S(8), 0, Client.right, Height};
    DrawTextW(Context, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SetBkMode(Context, OPAQUE);
    SetBkColor(Context, ColorOf(Form.Color()));
    SetTextColor(Context, ColorOf(View->Model->Font().Color));
    DrawTextW(Context, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
              DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(Context, OldFont);
}

LRESULT CALLBACK TWin32Form::TImpl::PanelProc(HWND Window, UINT Message, WPARAM WParam,
                                              LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  if (auto* Self = reinterpret_cast<TImpl*>(GetWindowLongPtrW(Window, GWLP_USERDATA))) {
    if (Message == WM_PAINT) {
      PAINTSTRUCT Paint;
      const HDC Context = BeginPaint(Window, &Paint);
      Self->PaintPanel(Window, Context);
      EndPaint(Window, &Paint);
      return 0;
    }
    bool Handled = false;
    const LRESULT Result = Self->Shared(Window, Message, WParam, LParam, Handled);
    if (Handled)
      return Result;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

TWin32Form::TWin32Form(TForm& Form) : F(std::make_unique<TImpl>(Form)) {
  F->Build();
  Application().ShowError = [this](const std::string& Text, const std::string& Title) {
    F->ShowError(Text, Title);
  };
  HostSetUiPump([this] { F->Pump(); });
}

TWin32Form::~TWin32Form() {
  HostSetUiPump(nullptr);
  Application().ShowError = nullptr;
  F->Form.OnChanged = nullptr;
  for (const auto& View : F->Views)
    View->Model->OnChanged = nullptr;
  if (IsWindow(F->Main))
    DestroyWindow(F->Main);
  for (const auto& [Key, Font] : F->Fonts)
    DeleteObject(Font);
  if (F->FormBrush)
    DeleteObject(F->FormBrush);
}

void TWin32Form::ShowFirst(int CmdShow) {
  if (F->Form.Position() == TPosition::poScreenCenter) {
    RECT Frame;
    GetWindowRect(F->Main, &Frame);
    const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
    SetWindowPos(F->Main, nullptr, (GetSystemMetrics(SM_CXSCREEN) - Width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - Height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(F->Main, CmdShow);
  UpdateWindow(F->Main);
  if (const HWND First = F->FirstTabStop(F->Main))
    SetFocus(First);
}

int TWin32Form::Run() {
  MSG Msg{};
  while (GetMessageW(&Msg, nullptr, 0, 0) > 0)
    F->Translate(Msg);
  return static_cast<int>(Msg.wParam);
}
