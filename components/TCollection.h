#pragma once

#include "components/TObject.h"

#include <string>
#include <vector>

class TCollection;
class TFiler;

class TCollectionItem : public TObject {
public:
  // Appends the item to Collection before the derived part exists.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  int ID() const { return FID; }
  int Index() const;
  virtual std::string DisplayName() const;
  virtual void DefineProperties(TFiler& Filer);

private:
  friend class TCollection;
  TCollection* FCollection;
  int FID;
};

class TCollection : public TObject {
public:
  TCollection() = default;
  ~TCollection() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises "List index out of bounds (%d)" outside 0 .. Count - 1.
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add() { return CreateItem(); }
  void Clear();
  virtual TObject* GetOwner() const { return nullptr; }

protected:
  // Makes one item of this collection's item class; the item appends itself.
  virtual TCollectionItem* CreateItem() = 0;

private:
  friend class TCollectionItem;
  std::vector<TCollectionItem*> FItems;
  int FNextID = 0;
};
