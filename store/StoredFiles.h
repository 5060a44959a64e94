#pragma once

#include "store/uLoadFileList.h"

#include <cstdint>
#include <span>

// One stored item as the build embeds it: the record is the "ResData"
// value, a 4-byte little-endian length followed by the file bytes.
struct TStoredRecord {
  const char* binName;
  const char* FileName;
  const std::uint8_t* Record;
  std::uint32_t RecordSize;
};

std::span<const TStoredRecord> StoredRecords();

// Loads the stored items into List in the form loader's order: append,
// published values, then the ResData reader; references resolve last.
void LoadStoredFiles(TBinList& List);
