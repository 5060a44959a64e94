#pragma once

#include <functional>
#include <string>
#include <vector>

// Lines of a memo or list; reading past the end gives an empty text, no error.
class TStrings {
public:
  int Count() const { return static_cast<int>(FLines.size()); }
  std::string Strings(int Index) const;
  std::string operator[](int Index) const { return Strings(Index); }
  void Add(const std::string& Line);
  void Clear();
  void Assign(std::vector<std::string> Lines);
  const std::vector<std::string>& Lines() const { return FLines; }

  std::function<void()> OnChange;

private:
  void Changed();
  std::vector<std::string> FLines;
};
