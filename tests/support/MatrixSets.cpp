/*
 * Reads the game files of a folder into memory and judges them against reference sets that are
 * built once, on first use: the English files from a scratch prefix, the Czech ones from the data
 * stored in the installer's form. The comparisons go by position, so each set must keep the order
 * of GamePrefix::Names.
 */
#include "tests/support/MatrixSets.h"

#include "installer/TForm1.h"
#include "tests/support/AccentTable.h"
#include "tests/support/GamePrefix.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Read whole in one go: the matrix reads the folders after every run.
TBytes Slurp(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  TBytes Bytes(static_cast<std::size_t>(fs::file_size(File)));
  In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Bytes;
}

} // namespace

TFileSet FileSetIn(const fs::path& Folder) {
  TFileSet Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(fs::is_regular_file(Folder / Name) ? Slurp(Folder / Name) : TBytes{});
  return Files;
}

const TSets& Sets() {
  static const TSets Made = [] {
    TSets S;
    {
      GamePrefix Scratch;
      Scratch.PutEnglish();
      S.English = FileSetIn(Scratch.Data());
    }
    TForm1 Form(nullptr);
    for (int K = 0; K < 5; ++K) {
      TMemoryStream* Data = Form.BinList1->Items()->ItemAt(K)->ItemData();
      const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
      // The first 4 bytes of a stored item are not part of the file: an item of 10 bytes gives a
      // file of 6.
      S.Accented.emplace_back(Bytes + 4, Bytes + Data->Size());
      S.Plain.push_back(Through(StripTable, S.Accented.back()));
    }
    return S;
  }();
  return Made;
}

std::string Marks(const fs::path& Folder, const TFileSet& Files) {
  std::string Line;
  for (std::size_t K = 0; K < Files.size(); ++K) {
    const fs::path File = Folder / GamePrefix::Names[K];
    // The first match wins. A folder under the file's name also reads as no bytes, but fails the
    // regular file check and gets '?' instead of '0'.
    if (!fs::exists(File))
      Line += '-';
    else if (Files[K] == Sets().English[K])
      Line += 'E';
    else if (Files[K] == Sets().Accented[K])
      Line += 'C';
    else if (Files[K] == Sets().Plain[K])
      Line += 'c';
    else if (fs::is_regular_file(File) && Files[K].empty())
      Line += '0';
    else
      Line += '?';
  }
  return Line;
}

int CountLost(const GamePrefix& Prefix) {
  const TFileSet Data = FileSetIn(Prefix.Data());
  const TFileSet Backup = FileSetIn(Prefix.Backup());
  int Lost = 0;
  for (std::size_t K = 0; K < 5; ++K)
    Lost += Data[K] != Sets().English[K] && Backup[K] != Sets().English[K];
  return Lost;
}

std::string Picture(const GamePrefix& Prefix) {
  return "data " + Marks(Prefix.Data(), FileSetIn(Prefix.Data())) + ", backup " +
         Marks(Prefix.Backup(), FileSetIn(Prefix.Backup()));
}

bool Complete(const GamePrefix& Prefix) {
  const TFileSet Data = FileSetIn(Prefix.Data());
  // Whole sets are compared, so a mix of accented and plain files is not complete, even with a
  // full backup.
  return Data == Sets().English || ((Data == Sets().Accented || Data == Sets().Plain) &&
                                    FileSetIn(Prefix.Backup()) == Sets().English);
}
