#pragma once

#include "components/Controls.h"
#include "gui/win32/Win32Api.h"

#include <functional>
#include <memory>
#include <string>

class TWin32Control;

// What a control asks of the window it lies on.
class TWin32Window {
public:
  virtual ~TWin32Window() = default;
  virtual HWND Main() const = 0;
  // A length of the layout (pixels at 96 dots per inch) on this screen.
  virtual int Scaled(int Length) const = 0;
  virtual HFONT FontFor(const TFont& Font) = 0;
  // Text's width in Font, and the font's text height.
  virtual SIZE TextSize(const TFont& Font, const std::wstring& Text) = 0;
  // The window's colour and the brush that paints it.
  virtual TColor Color() const = 0;
  virtual HBRUSH Brush() const = 0;
  // The window's client area in the layout.
  virtual RECT DesignClient() const = 0;
  // Runs a user's input: one handler at a time, errors to the box, then
  // the focus moves on from what the handler disabled or hid.
  virtual void Dispatch(const std::function<void()>& Handler) = 0;
  // A panel moved or showed: what is docked in it and what it covers follow.
  virtual void Reflow(const TWin32Control& Panel) = 0;
  // Whether a shown panel covers Control wholly.
  virtual bool Covered(const TWin32Control& Control) const = 0;
};

// Keeps one native control in step with one control model: every change of
// the model brings the whole control to the model's state again.
class TWin32Control {
public:
  TWin32Control(TControl& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  virtual ~TWin32Control();
  TWin32Control(const TWin32Control&) = delete;
  TWin32Control& operator=(const TWin32Control&) = delete;

  TControl& Model() const { return FModel; }
  HWND Handle() const { return FHandle; }
  // nullptr: the window itself.
  TWin32Control* Parent() const { return FParent; }
  int Id() const { return FId; }

  virtual void Sync();
  void SyncGeometry();
  void SyncVisibility();
  // Where the layout puts the control, docking settled, in its parent's
  // client area at 96 dots per inch.
  RECT DesignRect() const;
  // The part of the control that docked children fill.
  virtual RECT InnerRect() const;
  // A panel, shown, hides what lies wholly under it.
  virtual bool Covers() const { return false; }

  // A notification from the control (BN_CLICKED, LBN_DBLCLK, ...).
  virtual void Command(int /*Code*/) {}
  // Enter while the control has the focus, through the dialog manager.
  virtual void Enter() {}
  // WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: the text on the window's colour.
  virtual HBRUSH Colors(HDC Context) const;
  virtual void DrawItem(const DRAWITEMSTRUCT& /*Item*/) {}
  virtual void MeasureItem(MEASUREITEMSTRUCT& /*Item*/) const {}

protected:
  // Makes the native control as a child of the parent's, shown and enabled
  // as the model is, where the layout puts it and with its text already in:
  // each of those set after costs a round of messages again.
  void Create(const wchar_t* Class, DWORD Style, DWORD ExStyle, const std::string& Text = {});
  // WS_TABSTOP for a control in the tab order, each its own group: the
  // arrow keys move no focus.
  DWORD TabStyle() const;
  // What only this kind of control has: caption, lines, tick, rows.
  virtual void SyncContent() {}
  // The control's size on this screen: the layout's, or what its kind makes of it.
  virtual SIZE PlacedSize() const;
  TWin32Window& Window() const { return FWindow; }
  int S(int Length) const { return FWindow.Scaled(Length); }

private:
  TControl& FModel;
  TWin32Window& FWindow;
  TWin32Control* FParent;
  int FId;
  HWND FHandle = nullptr;
  RECT FPlaced{}; // where the control was last put, in this screen's pixels
};

// The control for Model's kind, made as a child of Parent (nullptr: the
// window itself); Sync brings it in step.
std::unique_ptr<TWin32Control> MakeWin32Control(TControl& Model, TWin32Window& Window,
                                                TWin32Control* Parent, int Id);
