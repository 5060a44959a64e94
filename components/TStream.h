#pragma once

#include "components/TObject.h"

#include <cstdint>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Byte stream as the class library has it: Read/Write move what they can,
// ReadBuffer/WriteBuffer raise when they fall short.
class TStream : public TObject {
public:
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize) = 0;

  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole of Source.
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
  // The whole of the stream's bytes where they lie for as long as the
  // program runs (its own data), for a reader that keeps them without a
  // copy; nullptr for bytes that may go.
  virtual const void* LastingMemory() { return nullptr; }

protected:
  // Where a seek from Position in a stream of Size bytes lands: never before the start.
  static std::int64_t SeekTarget(std::int64_t Position, std::int64_t Size, std::int64_t Offset,
                                 TSeekOrigin Origin);
};
