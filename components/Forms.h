#pragma once

#include "components/Controls.h"

enum class TFormBorderStyle { bsSizeable, bsSingle };
enum class TPosition { poDesigned, poScreenCenter };

// The window itself: Width and Height are its client area.
class TForm : public TControl {
public:
  using TControl::TControl;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool MinimizeBox = true;
  bool MaximizeBox = true;

  // Every control of the window and of its panels, in creation order.
  std::vector<TControl*> Controls() const;
  // Whether Control lies wholly under a visible group box of its own parent:
  // a panel shown over the window's controls hides them from the user.
  bool Covered(const TControl& Control) const;
  // Whether Control lies in a panel that is hidden: a front end may make its
  // widget when the panel first shows, as most runs never open it.
  bool InHiddenPanel(const TControl& Control) const;

private:
  TColor FColor = clBtnFace;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TPosition FPosition = TPosition::poDesigned;
};
