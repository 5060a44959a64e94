#pragma once

// A prefix's system.reg grown large from the fixture's keys.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline const std::string GameSection =
    "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0]";

// The fixture's keys, without the game's, over and over up to Size, then the
// game's key unless WithGame is false: a prefix grown large, the key read
// last. Written in pieces. False, with what is missing said on standard
// error, when the fixture is not there or not the one it should be.
inline bool WriteLargeRegistry(const std::filesystem::path& Fixture,
                               const std::filesystem::path& File, std::size_t Size,
                               bool WithGame = true) {
  const auto Missing = [&](const std::string& What) {
    std::fprintf(stderr, "the fixture %s %s\n", Fixture.c_str(), What.c_str());
    return false;
  };
  std::ifstream In(Fixture, std::ios::binary);
  if (!In)
    return Missing("is missing");
  std::string Text(std::istreambuf_iterator<char>(In), {});
  const std::size_t Key = Text.find(GameSection);
  if (Key == std::string::npos)
    return Missing("holds no section " + GameSection);
  const std::size_t Blank = Text.find("\n\n", Key);
  const std::size_t KeyEnd = Blank == std::string::npos ? Text.size() : Blank + 2;
  const std::string GameBlock = Text.substr(Key, KeyEnd - Key);
  Text.erase(Key, KeyEnd - Key);
  const std::size_t Body = Text.find("\n[");
  if (Body == std::string::npos)
    return Missing("holds no key beside the game's");
  std::ofstream Out(File, std::ios::binary);
  Out << Text.substr(0, Body + 1);
  const std::string Sections = Text.substr(Body + 1);
  for (std::size_t Written = Body + 1; Written < Size; Written += Sections.size())
    Out << Sections;
  if (WithGame)
    Out << GameBlock;
  if (!Out) {
    std::fprintf(stderr, "could not write %s\n", File.c_str());
    return false;
  }
  return true;
}
