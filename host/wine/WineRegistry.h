#pragma once

// Reads keys out of Wine's registry files (system.reg, user.reg). The file is
// streamed line by line and left as soon as the wanted key has been read, so
// a prefix's 50 MB registry costs no more memory than the key it holds.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Value types as Windows numbers them; any other number can occur too.
enum class TRegType : std::uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  DwordBigEndian = 5,
  Link = 6,
  MultiSz = 7,
  Qword = 11,
};

struct TRegistryValue {
  std::string FName; // UTF-8; "" for the default value (@)
  TRegType FType = TRegType::None;
  // The data as Windows hands it out: strings in UTF-16LE with their NUL.
  std::vector<std::uint8_t> FData;
  // The line could not be read as data (unterminated string, bad hex,
  // unknown form, a line too long to keep).
  bool FMalformed = false;

  // The data read as a UTF-16LE string, up to its first NUL, in UTF-8.
  std::string Text() const;
};

struct TRegistryKey {
  std::string FPath;                   // as the file names it, `\` between components
  std::vector<TRegistryValue> FValues; // in file order

  // Exact name first, then ignoring case, as Windows looks values up.
  const TRegistryValue* Find(const std::string& Name) const;
};

// The names Key has in the registry views, most wanted first: for a key under
// Software the 32-bit view (Software\Wow6432Node\...), then the key as given.
std::vector<std::string> WineRegistryViews(const std::string& Key);

// Keys to look for in registry files, in order of preference, made ready
// once: a search reads one key in the registries of many prefixes.
class TRegistryQuery {
public:
  explicit TRegistryQuery(const std::vector<std::string>& Keys);
  TRegistryQuery(TRegistryQuery&&) noexcept;
  ~TRegistryQuery();

  // As WineRegistryFindFirst with the keys, reading Source (none: nothing).
  std::optional<TRegistryKey> FindFirst(std::streambuf* Source) const;

private:
  struct TPlan;
  std::unique_ptr<const TPlan> FPlan;
};

// The first of Keys (in order of preference) that the registry file on In
// holds; key names compared ignoring case. Nothing when In is not a Wine
// registry file or holds none of them. Reading stops once the first of Keys
// has been read.
std::optional<TRegistryKey> WineRegistryFindFirst(std::istream& In,
                                                  const std::vector<std::string>& Keys);

// Key looked for in both views, the 32-bit view winning.
std::optional<TRegistryKey> WineRegistryFind(std::istream& In, const std::string& Key);

// Key in a prefix's registry: the machine's (system.reg, both views) or the
// user's (user.reg, one view for both); nothing when the file cannot be read.
std::optional<TRegistryKey> WineRegistryRead(const std::string& Prefix, bool Machine,
                                             const std::string& Key);

// UTF-16LE to UTF-8, every unit including NULs; a trailing odd byte is
// dropped and a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const std::uint8_t* Data, std::size_t Size);
