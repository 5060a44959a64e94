/*
 * Reads and seeks over borrowed bytes, and refuses to change their size.
 */
#include "components/TPointerStream.h"

#include "components/SysUtils.h"

#include <algorithm>
#include <cstring>

std::int64_t TPointerStream::Read(void* Buffer, std::int64_t Count) {
  // A position past the end counts as nothing left, so Read returns 0 and the position stays where
  // it is.
  const std::int64_t Done =
      std::clamp<std::int64_t>(Count, 0, std::max<std::int64_t>(0, FSize - FPosition));
  if (Done > 0)
    std::memcpy(Buffer, FBytes + FPosition, static_cast<std::size_t>(Done));
  FPosition += Done;
  return Done;
}

std::int64_t TPointerStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(FPosition, FSize, Offset, Origin);
  return FPosition;
}

void TPointerStream::SetSize(std::int64_t) {
  throw EStreamError("Stream is read-only");
}
