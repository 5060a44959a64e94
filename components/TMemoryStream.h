#pragma once

#include "components/TStream.h"

#include <vector>

class TMemoryStream : public TStream {
public:
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return Length(); }
  void SetSize(std::int64_t NewSize) override;

  void Clear();
  // Replaces the content by the whole of Source, read from its first byte.
  // Lasting bytes are kept where they lie until the first change copies them.
  void LoadFromStream(TStream& Source);
  const void* Memory() const { return FLasting ? FLasting : FData.data(); }
  // For writing in place: bytes kept where they lie are copied first.
  void* Memory();

private:
  std::int64_t Length() const {
    return FLasting ? FLastingSize : static_cast<std::int64_t>(FData.size());
  }
  void Own();

  std::vector<unsigned char> FData;
  const unsigned char* FLasting = nullptr;
  std::int64_t FLastingSize = 0;
  std::int64_t FPosition = 0;
};
