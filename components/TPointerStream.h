#pragma once

#include "components/TStream.h"

// A read-only stream over bytes it does not own, as a resource's data is
// read in place: no copy is made, and a write fails. Lasting bytes are the
// program's own data, there to its end.
class TPointerStream : public TStream {
public:
  TPointerStream(const void* Bytes, std::int64_t Count, bool Lasting = false)
      : FBytes(static_cast<const unsigned char*>(Bytes)), FSize(Count), FLasting(Lasting) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  void SetSize(std::int64_t NewSize) override;
  const void* LastingMemory() override { return FLasting ? FBytes : nullptr; }

private:
  const unsigned char* FBytes;
  std::int64_t FSize;
  bool FLasting;
  std::int64_t FPosition = 0;
};
