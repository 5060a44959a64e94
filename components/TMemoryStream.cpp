/*
 * Holds its content either in FData or as borrowed bytes at FLasting, with one FPosition for both.
 * LoadFromStream borrows when the source offers lasting memory. Write, SetSize and the non-const
 * Memory call Own first, which copies borrowed bytes into FData.
 */
#include "components/TMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  // A seek may leave the position past the end; nothing is available then, rather than a negative
  // count.
  const std::int64_t Available = std::max<std::int64_t>(0, Size() - FPosition);
  const std::int64_t Done = std::clamp<std::int64_t>(Count, 0, Available);
  // as_const picks the Memory overload that does not call Own, so reading leaves borrowed bytes
  // uncopied.
  if (Done > 0)
    std::memcpy(Buffer,
                static_cast<const unsigned char*>(std::as_const(*this).Memory()) + FPosition,
                static_cast<std::size_t>(Done));
  FPosition += Done;
  return Done;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0)
    return 0;
  Own();
  if (FPosition > Size())
    FData.resize(static_cast<std::size_t>(FPosition)); // a gap left by a seek reads as zeros
  // Over what is there, then appended: growing by zeros first would write every byte twice.
  const auto* Bytes = static_cast<const unsigned char*>(Buffer);
  // With 10 bytes held, position 8 and Count 5, Over is 2: two bytes are overwritten and three
  // appended.
  const std::int64_t Over = std::min(Count, Size() - FPosition);
  if (Over > 0)
    std::memcpy(FData.data() + FPosition, Bytes, static_cast<std::size_t>(Over));
  FData.insert(FData.end(), Bytes + Over, Bytes + Count);
  FPosition += Count;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(FPosition, Size(), Offset, Origin);
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  Own();
  FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, NewSize)));
  FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
  FLasting = nullptr;
  FData.clear();
  FPosition = 0;
}

void* TMemoryStream::Memory() {
  Own();
  return FData.data();
}

void TMemoryStream::Own() {
  if (!FLasting)
    return;
  FData.assign(FLasting, FLasting + FLastingSize);
  FLasting = nullptr;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  const std::int64_t Count = Source.Size();
  // Clear also rewinds to 0, and the direct fill of FData below leaves the position there.
  Clear();
  if (const void* Lasting = Source.LastingMemory()) {
    FLasting = static_cast<const unsigned char*>(Lasting);
    FLastingSize = Count;
    return;
  }
  SetSize(Count);
  if (Count > 0)
    Source.ReadBuffer(FData.data(), Count);
}
