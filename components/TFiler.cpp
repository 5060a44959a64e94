/*
 * Three ways to handle a binary property: the writer collects its bytes, the reader replays stored
 * copies, and the view exposes one value in place.
 */
#include "components/TFiler.h"

#include "components/TPointerStream.h"

void TPropertyWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc&,
                                           const TStreamProc& WriteData, bool HasData) {
  if (!HasData)
    return;
  TMemoryStream Value;
  WriteData(Value);
  const auto* Bytes = static_cast<const unsigned char*>(Value.Memory());
  Stored.emplace_back(Name, std::vector<unsigned char>(Bytes, Bytes + Value.Size()));
}

void TPropertyReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                           const TStreamProc&, bool) {
  // The loop does not stop at a match, so a name stored twice is read twice, in stored order.
  for (const auto& [StoredName, Bytes] : FValues) {
    if (StoredName != Name)
      continue;
    TPointerStream Value(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    ReadData(Value);
  }
}

void TPropertyView::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                         const TStreamProc&, bool) {
  if (Name != FName)
    return;
  // FLasting travels with the stream, so that a reader such as TMemoryStream::LoadFromStream can
  // keep the bytes without copying.
  TPointerStream Value(FBytes, FCount, FLasting);
  ReadData(Value);
}
