#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Errors carry the exact text the error box shows.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
};

class EListError : public Exception {
  using Exception::Exception;
};
class EStreamError : public Exception {
  using Exception::Exception;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class ERegistryException : public Exception {
  using Exception::Exception;
};
class EInOutError : public Exception {
public:
  explicit EInOutError(int Code);
  int ErrorCode;
};

// printf-style formatting for the program's fixed texts ("%8d", "%s").
std::string Format(const char* Pattern, ...) __attribute__((format(printf, 1, 2)));

// Whether two texts are equal but for the case of ASCII letters.
bool SameText(const std::string& A, const std::string& B);

// A whole decimal number with optional sign and leading zeros, else Default.
std::int32_t StrToIntDef(const std::string& Text, std::int32_t Default);
