#pragma once

// A prefix's system.reg grown large from the fixture's keys.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline const std::string GameSection =
    "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0]";

// The fixture's keys, without the game's, over and over up to Size, then the
// game's key unless WithGame is false: a prefix grown large, the key read
// last. Written in pieces.
inline void WriteLargeRegistry(const std::filesystem::path& Fixture,
                               const std::filesystem::path& File, std::size_t Size,
                               bool WithGame = true) {
  std::ifstream In(Fixture, std::ios::binary);
  std::string Text(std::istreambuf_iterator<char>(In), {});
  const std::size_t Key = Text.find(GameSection);
  const std::size_t KeyEnd = Text.find("\n\n", Key) + 2;
  const std::string GameBlock = Text.substr(Key, KeyEnd - Key);
  Text.erase(Key, KeyEnd - Key);
  const std::size_t Body = Text.find("\n[");
  std::ofstream Out(File, std::ios::binary);
  Out << Text.substr(0, Body + 1);
  const std::string Sections = Text.substr(Body + 1);
  for (std::size_t Written = Body + 1; Written < Size; Written += Sections.size())
    Out << Sections;
  if (WithGame)
    Out << GameBlock;
}
