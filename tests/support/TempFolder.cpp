/*
 * Gives tests a folder of their own and small helpers to write, read and name files. The folder
 * lives as long as its TempFolder object. Text and placeholder files both go through WriteBytes,
 * which throws on a stream error, as ReadBytes does when a file cannot be opened.
 */
#include "tests/support/TempFolder.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device Random;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    fs::path Candidate = fs::temp_directory_path() / ("q2test-" + std::to_string(Random()));
    // False means the name is taken already, and another is tried; other errors throw at once.
    if (fs::create_directory(Candidate)) {
      FPath = Candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  // Errors are dropped, as an exception leaving a destructor would end the program.
  std::error_code Ignored;
  // Tests make files read-only; give the rights back so removal works.
  for (auto It = fs::recursive_directory_iterator(FPath, Ignored);
       It != fs::recursive_directory_iterator(); It.increment(Ignored)) {
    // Setting rights follows a link and could change a file outside the folder. A subfolder gets
    // its rights before the increment enters it.
    if (!It->is_symlink(Ignored))
      fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
  }
  fs::remove_all(FPath, Ignored);
}

void WriteBytes(const fs::path& File, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!Out)
    throw std::runtime_error("cannot write " + File.string());
}

void WriteText(const fs::path& File, const std::string& Text) {
  WriteBytes(File, std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

std::vector<std::uint8_t> ReadBytes(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  if (!In)
    throw std::runtime_error("cannot read " + File.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), {});
}

void WritePlaceholder(const fs::path& File, std::size_t Size, unsigned Seed) {
  std::vector<std::uint8_t> Bytes(Size);
  // minstd_rand turns a seed of 0 into 1, so without the + 1 the seeds 0 and 1 would give the same
  // content.
  std::minstd_rand Generator(Seed + 1);
  for (auto& Byte : Bytes)
    Byte = static_cast<std::uint8_t>(Generator());
  WriteBytes(File, Bytes);
}

fs::path Fixture(const std::string& Relative) {
  return fs::path(Q2_FIXTURES_DIR) / Relative;
}

std::string ShownPath(const std::filesystem::path& Path) {
  std::string Text = Path.string();
#ifdef _WIN32
  for (char& C : Text)
    if (C == '/')
      C = '\\';
#endif
  return Text;
}
