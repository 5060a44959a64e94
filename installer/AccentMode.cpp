// The accent mode switch.

#include "installer/TForm1.h"

// The caption and State.KeepDiacritics change together, so Label4 names the mode that the flag
// holds.
void TForm1::CheckBox1Click(TObject*) {
  if (CheckBox1->Checked()) {
    Label4->SetCaption("s úpravou diakritiky");
    State.KeepDiacritics = true;
  } else {
    Label4->SetCaption("bez diakritiky");
    Label4->SetAlignment(TAlignment::taCenter);
    State.KeepDiacritics = false;
  }
}
