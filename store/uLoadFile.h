#pragma once

#include "components/TComponent.h"
#include "components/TMemoryStream.h"

#include <cstdint>
#include <string>

// A block of bytes with a file name and a short name, stored with its
// owner's form data as "TheData".
class TBinaryData : public TComponent {
public:
  explicit TBinaryData(TComponent* AOwner);
  ~TBinaryData() override;

  void DefineProperties(TFiler& Filer) override;

  // No stream empties the data; a stream is copied whole, from its first byte.
  virtual void LoadData(TStream* Stream);
  virtual TMemoryStream* DataStream() { return FData; }
  virtual std::int32_t DataSize() const;
  virtual void SetDataSize(std::int32_t Value);
  virtual std::string FileName() const { return FFileName; }
  virtual void SetFileName(const std::string& Value) { FFileName = Value; }

  std::string NameShort;

private:
  void ReadTheData(TStream& Stream);
  void WriteTheData(TStream& Stream);

  TMemoryStream* FData;
  std::string FFileName;
};
