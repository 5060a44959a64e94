/*
 * State changes in these controls are reported through the inherited Changed.
 */
#include "components/StdCtrls.h"

void TLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed();
}

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(true);
  FLines.OnChange = [this] { Changed(); };
}

void TCheckBox::SetChecked(bool Value) {
  if (FChecked == Value)
    return;
  FChecked = Value;
  Changed();
}

void TCheckBox::Click() {
  if (!Showing() || !Enabled())
    return;
  // The tick flips first, so an OnClick handler already reads the new state.
  SetChecked(!FChecked);
  TControl::Click();
}
