/*
 * Ties a control model to a native child window. The constructor hooks the model's changes to
 * Sync, but only Create makes the window, so Create must come before the first Sync. A place
 * starts in layout units, is docked in the parent's inner rectangle and then scaled to pixels;
 * FPlaced keeps the result, so that an unchanged place moves nothing. MakeWin32Control picks the
 * class to build from the model's type.
 */
#include "gui/win32/TWin32Control.h"

#include "components/FileCtrl.h"
#include "components/StdCtrls.h"
#include "gui/win32/TWin32FileCtrls.h"
#include "gui/win32/TWin32StdCtrls.h"
#include "gui/win32/Win32Convert.h"

#include <stdexcept>

TWin32Control::TWin32Control(TControl& Model, TWin32Window& Window, TWin32Control* Parent, int Id)
    : FModel(Model), FWindow(Window), FParent(Parent), FId(Id) {
  FModel.OnChanged = [this] { Sync(); };
}

TWin32Control::~TWin32Control() {
  // The hook captures this, so a model that lives longer must not keep it.
  FModel.OnChanged = nullptr;
}

void TWin32Control::Create(const wchar_t* Class, DWORD Style, DWORD ExStyle,
                           const std::string& Text) {
  // A nested control needs its parent's window, so the parent must be created first.
  const HWND Container = FParent ? FParent->Handle() : FWindow.Main();
  // Made where the layout puts it: a window moved after it is made costs as
  // much again.
  const RECT Design = DesignRect();
  const SIZE Size = PlacedSize();
  // Position and size are scaled apart and then added. At one and a half times, left 10 and width
  // 80 give 15 and 120, so right is 135.
  FPlaced = {S(Design.left), S(Design.top), S(Design.left) + Size.cx, S(Design.top) + Size.cy};
  // Made shown or disabled as the model is: showing or disabling it
  // afterwards costs a round of messages each.
  if (FModel.Visible() && !FWindow.Covered(*this))
    Style |= WS_VISIBLE;
  if (!FModel.Enabled())
    Style |= WS_DISABLED;
  // For a child window the menu argument carries the control's id. The clipping style keeps
  // overlapping siblings from drawing over each other.
  FHandle = CreateWindowExW(
      ExStyle, Class, WideFromUtf8(Text).c_str(), WS_CHILD | WS_CLIPSIBLINGS | Style, FPlaced.left,
      FPlaced.top, FPlaced.right - FPlaced.left, FPlaced.bottom - FPlaced.top, Container,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(FId)), GetModuleHandleW(nullptr), this);
  // The control uses the font without owning it, so the handle must stay valid while the window
  // lives.
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FWindow.FontFor(FModel.Font())),
               FALSE);
}

DWORD TWin32Control::TabStyle() const {
  // A negative tab order takes the control out of the chain even if TabStop is set.
  return FModel.TabStop() && FModel.TabOrder() >= 0 ? WS_TABSTOP | WS_GROUP : 0;
}

void TWin32Control::Sync() {
  // Content goes first, so a PlacedSize that depends on it sees the new state. Visibility goes
  // last, so a control appears already in its new place.
  SyncContent();
  if ((IsWindowEnabled(FHandle) != FALSE) != FModel.Enabled())
    EnableWindow(FHandle, FModel.Enabled());
  SyncGeometry();
  SyncVisibility();
}

RECT TWin32Control::InnerRect() const {
  const RECT Outer = DesignRect();
  return {0, 0, Outer.right - Outer.left, Outer.bottom - Outer.top};
}

RECT TWin32Control::DesignRect() const {
  // Goes up through the parents to the window's client area. In an inner area of 400 by 300,
  // alLeft with width 120 gives 0, 0, 120, 300; the model's own left, top and height are ignored.
  const RECT Inner = FParent ? FParent->InnerRect() : FWindow.DesignClient();
  switch (FModel.Align()) {
  case TAlign::alClient:
    return Inner;
  case TAlign::alLeft:
    return {Inner.left, Inner.top, Inner.left + FModel.Width(), Inner.bottom};
  case TAlign::alNone:
    break;
  }
  return {FModel.Left(), FModel.Top(), FModel.Left() + FModel.Width(),
          FModel.Top() + FModel.Height()};
}

SIZE TWin32Control::PlacedSize() const {
  const RECT Design = DesignRect();
  return {S(Design.right - Design.left), S(Design.bottom - Design.top)};
}

void TWin32Control::SyncGeometry() {
  const RECT Design = DesignRect();
  const SIZE Size = PlacedSize();
  const RECT Wanted = {S(Design.left), S(Design.top), S(Design.left) + Size.cx,
                       S(Design.top) + Size.cy};
  // Compared in screen pixels, so a layout change that scales to the same pixels moves nothing.
  if (EqualRect(&Wanted, &FPlaced))
    return;
  FPlaced = Wanted;
  SetWindowPos(FHandle, nullptr, Wanted.left, Wanted.top, Size.cx, Size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A control under a shown panel is hidden on screen, so that it neither
// shows through the panel nor takes the focus from under it.
void TWin32Control::SyncVisibility() {
  const bool Show = FModel.Visible() && !FWindow.Covered(*this);
  // Reads the control's own style bit; IsWindowVisible would also say no when just a parent is
  // hidden.
  const bool Shown = GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_VISIBLE;
  // SW_SHOWNA shows the control without activating it.
  if (Shown != Show)
    ShowWindow(FHandle, Show ? SW_SHOWNA : SW_HIDE);
}

HBRUSH TWin32Control::Colors(HDC Context) const {
  SetTextColor(Context, ToColorRef(FModel.Font().Color));
  SetBkMode(Context, TRANSPARENT);
  SetBkColor(Context, ToColorRef(FWindow.Color()));
  // The brush stays the window's; the receiver must not delete it.
  return FWindow.Brush();
}

namespace {

template <typename TBinder, typename TModel>
std::unique_ptr<TWin32Control> MakeIf(TControl& Model, TWin32Window& Window, TWin32Control* Parent,
                                      int Id) {
  if (auto* Typed = dynamic_cast<TModel*>(&Model))
    return std::make_unique<TBinder>(*Typed, Window, Parent, Id);
  return nullptr;
}

} // namespace

std::unique_ptr<TWin32Control> MakeWin32Control(TControl& Model, TWin32Window& Window,
                                                TWin32Control* Parent, int Id) {
  using TMaker = std::unique_ptr<TWin32Control> (*)(TControl&, TWin32Window&, TWin32Control*, int);
  // The first cast that succeeds wins, so a model type derived from another listed here must stand
  // before it.
  static const TMaker Makers[] = {
      MakeIf<TWin32Label, TLabel>,
      MakeIf<TWin32Button, TButton>,
      MakeIf<TWin32Memo, TMemo>,
      MakeIf<TWin32CheckBox, TCheckBox>,
      MakeIf<TWin32GroupBox, TGroupBox>,
      MakeIf<TWin32DirectoryList, TDirectoryListBox>,
      MakeIf<TWin32DriveCombo, TDriveComboBox>,
      MakeIf<TWin32FileList, TFileListBox>,
  };
  for (const TMaker Make : Makers)
    if (auto Control = Make(Model, Window, Parent, Id))
      return Control;
  throw std::invalid_argument("no control for " + Model.Name());
}
