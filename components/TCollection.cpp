/*
 * Items enter their collection's list on construction and leave it on destruction, and the
 * collection deletes those still listed when it is cleared or destroyed.
 */
#include "components/TCollection.h"

#include "components/SysUtils.h"

#include <algorithm>

// IDs come from a counter that Clear does not reset, so an ID is not the item's index.
TCollectionItem::TCollectionItem(TCollection* Collection)
    : FCollection(Collection), FID(Collection->FNextID++) {
  Collection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection)
    std::erase(FCollection->FItems, this);
}

int TCollectionItem::Index() const {
  const auto& Items = FCollection->FItems;
  return static_cast<int>(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

std::string TCollectionItem::DisplayName() const {
  return "TCollectionItem";
}

void TCollectionItem::DefineProperties(TFiler&) {}

TCollection::~TCollection() {
  Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::Clear() {
  // The loop ends because each item's destructor erases it from FItems.
  while (!FItems.empty())
    delete FItems.back();
}
