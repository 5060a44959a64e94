#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

private:
  std::filesystem::path FPath;
};

void WriteBytes(const std::filesystem::path& File, const std::vector<std::uint8_t>& Bytes);
void WriteText(const std::filesystem::path& File, const std::string& Text);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& File);
// A file of Size bytes whose content depends on Seed, so files can be told apart.
void WritePlaceholder(const std::filesystem::path& File, std::size_t Size, unsigned Seed = 0);

// A path of this machine the way the error box shows it: with backslashes
// on Windows, as it is elsewhere.
std::string ShownPath(const std::filesystem::path& Path);

// A file of the tests' own fixtures (tests/fixtures/), as real peers wrote them.
std::filesystem::path Fixture(const std::string& Relative);
