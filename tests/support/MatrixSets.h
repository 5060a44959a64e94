#pragma once

// What the fault matrices judge a run by: the five files of each folder,
// against the English originals and the stored files as written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GamePrefix;

using TBytes = std::vector<std::uint8_t>;
using TFileSet = std::vector<TBytes>; // the five files in GamePrefix::Names order

// Each file's bytes, or none where no file has its name.
TFileSet FileSetIn(const std::filesystem::path& Folder);

// The English originals, each file different, and the stored files as
// written with and without accents.
struct TSets {
  TFileSet English;
  TFileSet Accented;
  TFileSet Plain;
};

const TSets& Sets();

// One letter per file for the tables: English, Czech with accents, czech
// without, 0 bytes, missing, or anything else.
std::string Marks(const std::filesystem::path& Folder, const TFileSet& Files);

// How many of the English files are in neither of Prefix's folders.
int CountLost(const GamePrefix& Prefix);
// Both folders in Marks' letters, for a failure's message.
std::string Picture(const GamePrefix& Prefix);
// A whole English game, or a whole Czech one with the whole English set backed up.
bool Complete(const GamePrefix& Prefix);
