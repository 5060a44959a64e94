/*
 * Gives five form controls their Win32 side. Each class keeps a reference to its model and is
 * built with a window, a parent and an id. All of them override SyncContent, the button and the
 * check box also override Command, and the group box, which can hold other controls, supplies its
 * own InnerRect.
 */
#pragma once

#include "components/StdCtrls.h"
#include "gui/win32/TWin32Control.h"

class TWin32Label : public TWin32Control {
public:
  TWin32Label(TLabel& Model, TWin32Window& Window, TWin32Control* Parent, int Id);

protected:
  void SyncContent() override;
  SIZE PlacedSize() const override;

private:
  // Bound for the object's whole life, so the model has to outlive this control.
  TLabel& FLabel;
};

class TWin32Button : public TWin32Control {
public:
  TWin32Button(TButton& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  void Command(int Code) override;
  void Enter() override;

protected:
  void SyncContent() override;

private:
  TButton& FButton;
};

class TWin32Memo : public TWin32Control {
public:
  TWin32Memo(TMemo& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  HBRUSH Colors(HDC Context) const override;

protected:
  void SyncContent() override;

private:
  TMemo& FMemo;
};

class TWin32CheckBox : public TWin32Control {
public:
  TWin32CheckBox(TCheckBox& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  void Command(int Code) override;

protected:
  void SyncContent() override;

private:
  TCheckBox& FCheckBox;
};

// A panel of controls with a group box's frame and caption; the dialog
// manager tabs into it.
class TWin32GroupBox : public TWin32Control {
public:
  TWin32GroupBox(TGroupBox& Model, TWin32Window& Window, TWin32Control* Parent, int Id);
  void Sync() override;
  RECT InnerRect() const override;
  bool Covers() const override { return true; }

protected:
  void SyncContent() override;

private:
  void Paint(HDC Context) const;
  // Static, as Windows calls a window procedure without an object, so the control has to be found
  // from Handle.
  static LRESULT CALLBACK PanelProc(HWND Handle, UINT Message, WPARAM WParam, LPARAM LParam);

  TGroupBox& FGroupBox;
};
