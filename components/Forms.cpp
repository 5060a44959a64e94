/*
 * Lists a form's controls and tells which are out of sight, behind a visible group box or inside a
 * hidden parent.
 */
#include "components/Forms.h"

#include "components/StdCtrls.h"

void TForm::SetColor(TColor Value) {
  FColor = Value;
  Changed();
}

std::vector<TControl*> TForm::Controls() const {
  std::vector<TControl*> Result;
  for (TComponent* C : Components())
    if (auto* Control = dynamic_cast<TControl*>(C))
      Result.push_back(Control);
  return Result;
}

bool TForm::Covered(const TControl& Control) const {
  // The form and null both mean top level here, so controls parented either way compare as
  // siblings.
  const auto ParentOf = [this](const TControl& C) {
    return C.Parent() == this ? nullptr : C.Parent();
  };
  for (const TControl* Panel : Controls()) {
    if (Panel == &Control || !dynamic_cast<const TGroupBox*>(Panel) || !Panel->Visible() ||
        ParentOf(*Panel) != ParentOf(Control))
      continue;
    // Edges may touch: a panel at 10, 100 wide, spans a control at 60 that is 50 wide (110 <=
    // 110), not 51.
    if (Control.Left() >= Panel->Left() && Control.Top() >= Panel->Top() &&
        Control.Left() + Control.Width() <= Panel->Left() + Panel->Width() &&
        Control.Top() + Control.Height() <= Panel->Top() + Panel->Height())
      return true;
  }
  return false;
}

bool TForm::InHiddenPanel(const TControl& Control) const {
  // Stops below the form, whose own visibility does not count.
  for (const TControl* Panel = Control.Parent(); Panel && Panel != this; Panel = Panel->Parent())
    if (!Panel->Visible())
      return true;
  return false;
}
