/*
 * Holds a block of bytes in a memory stream it owns; DefineProperties hands the filer a reader and
 * a writer that must agree on one layout, a 4-byte length and then the bytes.
 */
#include "store/uLoadFile.h"

#include "components/TFiler.h"

#include <algorithm>

TBinaryData::TBinaryData(TComponent* AOwner) : TComponent(AOwner), FData(new TMemoryStream) {}

TBinaryData::~TBinaryData() {
  delete FData;
}

void TBinaryData::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "TheData", [this](TStream& S) { ReadTheData(S); }, [this](TStream& S) { WriteTheData(S); },
      true);
}

void TBinaryData::LoadData(TStream* Stream) {
  if (!Stream) {
    FData->Clear();
    return;
  }
  FData->LoadFromStream(*Stream);
}

std::int32_t TBinaryData::DataSize() const {
  return static_cast<std::int32_t>(const_cast<TMemoryStream*>(FData)->Size());
}

void TBinaryData::SetDataSize(std::int32_t Value) {
  FData->SetSize(Value);
}

void TBinaryData::ReadTheData(TStream& Stream) {
  std::int32_t Length = 0;
  if (Stream.Read(&Length, 4) != 4 || Length <= 0)
    return;
  // A value shorter than its length field keeps only what is there, so a
  // damaged length never asks for more memory than the value holds.
  const std::int64_t Available = Stream.Size() - Stream.Position();
  // A 14-byte value whose length field says 100 has 10 bytes left after that field, so Count is
  // 10.
  const std::int64_t Count = std::min<std::int64_t>(Length, Available);
  FData->SetSize(Count);
  FData->SetPosition(0);
  Stream.Read(FData->Memory(), Count);
}

void TBinaryData::WriteTheData(TStream& Stream) {
  const std::int32_t Size = DataSize();
  // The length goes out even when there is no data: the value is then four zero bytes, on which
  // ReadTheData returns early.
  Stream.WriteBuffer(&Size, 4);
  if (Size > 0)
    Stream.WriteBuffer(FData->Memory(), Size);
}
