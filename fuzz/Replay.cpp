// Runs a fuzz target over the inputs in the files and folders it is given,
// as a test: a crash or a sanitizer's report fails it. Names starting with
// a dot (.gitkeep) are left out.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    const fs::path Given = argv[I];
    if (fs::is_regular_file(Given)) {
      Inputs.push_back(Given);
      continue;
    }
    if (!fs::is_directory(Given)) {
      std::fprintf(stderr, "no such input: %s\n", Given.string().c_str());
      return 2;
    }
    for (const fs::directory_entry& Entry : fs::directory_iterator(Given))
      if (Entry.is_regular_file() && Entry.path().filename().string().rfind('.', 0) != 0)
        Inputs.push_back(Entry.path());
  }
  std::sort(Inputs.begin(), Inputs.end());
  for (const fs::path& Input : Inputs) {
    std::ifstream In(Input, std::ios::binary);
    const std::vector<std::uint8_t> Bytes(std::istreambuf_iterator<char>(In), {});
    if (!In.good() && !In.eof()) {
      std::fprintf(stderr, "cannot read %s\n", Input.string().c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
  }
  std::printf("%zu inputs replayed\n", Inputs.size());
  return 0;
}
