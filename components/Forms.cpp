#include "components/Forms.h"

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
