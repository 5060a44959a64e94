/*
 * Builds size, exact-length transfers and copying on the virtual Read, Write and Seek, so a
 * derived stream need not supply them.
 */
#include "components/TStream.h"

#include "components/SysUtils.h"

#include <algorithm>
#include <vector>

std::int64_t TStream::Size() {
  // The position is saved and restored because finding the end moves it.
  const std::int64_t Here = Position();
  const std::int64_t End = Seek(0, TSeekOrigin::soEnd);
  SetPosition(Here);
  return End;
}

std::int64_t TStream::SeekTarget(std::int64_t Position, std::int64_t Size, std::int64_t Offset,
                                 TSeekOrigin Origin) {
  std::int64_t Base = 0;
  if (Origin == TSeekOrigin::soCurrent)
    Base = Position;
  else if (Origin == TSeekOrigin::soEnd)
    Base = Size;
  // Only the lower bound is kept: Size 10 and Offset 5 from the end give 15.
  return std::max<std::int64_t>(0, Base + Offset);
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count)
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count)
    throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr std::int64_t BlockSize = 64 * 1024;
  // One block, no larger than the copy needs, serves every round: 150000 bytes move as 65536,
  // 65536 and 18928. A failure midway raises, leaving the earlier blocks written.
  std::vector<char> Block(static_cast<std::size_t>(std::min(Count, BlockSize)));
  for (std::int64_t Left = Count; Left > 0;) {
    const std::int64_t Chunk = std::min(Left, BlockSize);
    Source.ReadBuffer(Block.data(), Chunk);
    WriteBuffer(Block.data(), Chunk);
    Left -= Chunk;
  }
  return Count;
}
