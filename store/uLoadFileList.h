#pragma once

#include "components/TCollection.h"
#include "components/TComponent.h"
#include "components/TMemoryStream.h"
#include "store/uLoadFile.h"

#include <cstdint>
#include <string>

class TBinList;

// One stored file. Its data keeps the record's 4-byte length in front of
// the file bytes; the rest of the program relies on that layout.
class TBinCItem : public TCollectionItem {
public:
  explicit TBinCItem(TCollection* Collection);
  ~TBinCItem() override;

  void DefineProperties(TFiler& Filer) override;
  std::string DisplayName() const override;

  TBinaryData* bin() const { return Fbin; }
  void Setbin(TComponent* Value);
  std::int32_t binsize() const { return Fbinsize; }
  virtual void Setbinsize(std::int32_t Value);
  const std::string& binName() const { return FbinName; }
  void SetbinName(const std::string& Value) { FbinName = Value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);

  // The item's own stream, rewound; callers read it and never free it.
  TMemoryStream* ItemData();

private:
  void ReadResData(TStream& Stream);
  void WriteResData(TStream& Stream);

  TBinaryData* Fbin;
  std::int32_t Fbinsize = 0;
  std::string FbinName;
  std::string FFileName;
  TMemoryStream* FData;
};

class TBinCollection : public TCollection {
public:
  explicit TBinCollection(TBinList* List);

  TBinCItem* ItemAt(std::int32_t Index) const;
  TBinCItem* Add() { return static_cast<TBinCItem*>(TCollection::Add()); }
  TObject* GetOwner() const override { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }

protected:
  TCollectionItem* CreateItem() override { return new TBinCItem(this); }

private:
  TComponent* FOwner;
};

class TBinList : public TComponent {
public:
  explicit TBinList(TComponent* AOwner);
  ~TBinList() override;

  TBinCollection* Items() const { return FItems; }
  // Keeps its own collection and fills it with copies of the source's items.
  void SetItems(const TBinCollection* Value);

private:
  TBinCollection* FItems;
};
