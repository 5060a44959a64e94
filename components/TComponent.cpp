/*
 * Keeps the ownership tree: a component joins its owner's list when built and leaves it when
 * destroyed.
 */
#include "components/TComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner)
    FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    FComponents.pop_back();
    // Last is already off the list; without an owner, its destructor does not search that list
    // again.
    Last->FOwner = nullptr;
    delete Last;
  }
  if (FOwner)
    std::erase(FOwner->FComponents, this);
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  const auto It = std::find_if(FComponents.begin(), FComponents.end(),
                               [&](const TComponent* C) { return C->Name() == AName; });
  return It == FComponents.end() ? nullptr : *It;
}

void TComponent::DefineProperties(TFiler&) {}
