#pragma once

#include "components/TMemoryStream.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using TStreamProc = std::function<void(TStream& Stream)>;

// The form loader's and saver's view of a class's extra stored properties.
class TFiler {
public:
  virtual ~TFiler() = default;
  virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) = 0;
};

// A component's extra binary properties as stored: name and value, in order.
using TStoredProperties = std::vector<std::pair<std::string, std::vector<unsigned char>>>;

// Saves the properties whose has-data flag is set.
class TPropertyWriter : public TFiler {
public:
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;
  TStoredProperties Stored;
};

// Hands each stored value to its reader in a stream holding exactly that value.
class TPropertyReader : public TFiler {
public:
  explicit TPropertyReader(TStoredProperties Values) : FValues(std::move(Values)) {}
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

private:
  TStoredProperties FValues;
};

// Hands one stored value, read in place where it lies, to its reader: no
// copy is made. A lasting value is the program's own data, which a reader
// may keep where it lies.
class TPropertyView : public TFiler {
public:
  TPropertyView(std::string Name, const void* Bytes, std::int64_t Count, bool Lasting = false)
      : FName(std::move(Name)), FBytes(Bytes), FCount(Count), FLasting(Lasting) {}
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                            const TStreamProc& WriteData, bool HasData) override;

private:
  std::string FName;
  const void* FBytes;
  std::int64_t FCount;
  bool FLasting;
};
