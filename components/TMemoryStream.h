#pragma once

#include "components/TStream.h"

#include <vector>

class TMemoryStream : public TStream {
public:
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
  void SetSize(std::int64_t NewSize) override;

  void Clear();
  // Replaces the content by the whole of Source, read from its first byte.
  void LoadFromStream(TStream& Source);
  const void* Memory() const { return FData.data(); }
  void* Memory() { return FData.data(); }

private:
  std::vector<unsigned char> FData;
  std::int64_t FPosition = 0;
};
