/*
 * Setters store the new value before calling OnChanged, so a listener reads the control already
 * updated.
 */
#include "components/Controls.h"

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Changed();
}

void TControl::SetCaption(const std::string& Value) {
  // An equal value notifies nobody, so a listener that sets the same caption again does not
  // recurse.
  if (FCaption == Value)
    return;
  FCaption = Value;
  Changed();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value)
    return;
  FEnabled = Value;
  Changed();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value)
    return;
  FVisible = Value;
  Changed();
}

bool TControl::Showing() const {
  for (const TControl* C = this; C; C = C->Parent())
    if (!C->Visible())
      return false;
  return true;
}

void TControl::SetFont(const TFont& Value) {
  FFont = Value;
  Changed();
}

void TControl::SetAlign(TAlign Value) {
  FAlign = Value;
  Changed();
}

void TControl::Click() {
  // A hidden parent stops the click, but a disabled one does not: Enabled looks at this control
  // alone.
  if (OnClick && Showing() && Enabled())
    OnClick(this);
}

void TControl::Changed() {
  if (OnChanged)
    OnChanged();
}
