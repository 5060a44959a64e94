#pragma once

#include "components/Graphics.h"
#include "components/TComponent.h"

#include <functional>
#include <string>

enum class TAlign { alNone, alClient, alLeft };

// A control as plain state. It draws nothing; a front end renders it and
// listens to OnChanged.
class TControl : public TComponent {
public:
  using TComponent::TComponent;

  TControl* Parent() const { return FParent; }
  void SetParent(TControl* Value) { FParent = Value; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible with every parent.
  bool Showing() const;
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value) { FTabOrder = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  // What a screen reader calls a control that shows no caption of its own.
  const std::string& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(const std::string& Value) { FAccessibleName = Value; }

  // Runs OnClick, as a click does, only while the control is showing and enabled.
  virtual void Click();

  TNotifyEvent OnClick;
  std::function<void()> OnChanged;

protected:
  void Changed();

private:
  TControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  int FTabOrder = -1;
  bool FTabStop = false;
  TFont FFont;
  TAlign FAlign = TAlign::alNone;
  std::string FAccessibleName;
};
