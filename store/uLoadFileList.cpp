#include "store/uLoadFileList.h"

#include "components/TFiler.h"

#include <utility>

TBinCItem::TBinCItem(TCollection* Collection)
    : TCollectionItem(Collection), Fbin(new TBinaryData(nullptr)), FData(new TMemoryStream) {}

TBinCItem::~TBinCItem() {
  delete Fbin;
  delete FData;
  FData = nullptr;
}

void TBinCItem::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "ResData", [this](TStream& S) { ReadResData(S); }, [this](TStream& S) { WriteResData(S); },
      FData && FData->Size() > 0);
}

std::string TBinCItem::DisplayName() const {
  return FData && FData->Size() > 0 ? FbinName : "TBinCItem";
}

// What the form data stores for these three is dropped on loading.
void TBinCItem::Setbin(TComponent*) {}
void TBinCItem::Setbinsize(std::int32_t) {}
void TBinCItem::SetFileName(const std::string&) {}

TMemoryStream* TBinCItem::ItemData() {
  FData->SetPosition(0);
  return FData;
}

void TBinCItem::ReadResData(TStream& Stream) {
  // Sized once and read in one piece: the stored files are loaded at every start.
  FData->LoadFromStream(Stream);
}

void TBinCItem::WriteResData(TStream& Stream) {
  FData->SetPosition(0);
  const auto Size = static_cast<std::int32_t>(FData->Size());
  Stream.WriteBuffer(&Size, 4);
  Stream.CopyFrom(*FData, Size);
}

TBinCollection::TBinCollection(TBinList* List) : FOwner(List) {}

TBinCItem* TBinCollection::ItemAt(std::int32_t Index) const {
  return static_cast<TBinCItem*>(Items(Index));
}

TBinList::TBinList(TComponent* AOwner) : TComponent(AOwner), FItems(new TBinCollection(this)) {
  FItems->SetOwner(AOwner);
}

TBinList::~TBinList() {
  delete FItems;
}

void TBinList::SetItems(const TBinCollection* Value) {
  if (Value == FItems)
    return;
  FItems->Clear();
  for (int I = 0; I < Value->Count(); ++I) {
    TBinCItem* Source = Value->ItemAt(I);
    TBinCItem* Copy = FItems->Add();
    Copy->SetbinName(Source->binName());
    // Through the reader, not a save: a save would add a length in front.
    TMemoryStream* Data = Source->ItemData();
    TPropertyView Loader("ResData", std::as_const(*Data).Memory(), Data->Size());
    Copy->DefineProperties(Loader);
  }
}
