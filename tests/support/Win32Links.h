#pragma once

// Links as a player's machine has them, for the tests of the Windows build.

#include <filesystem>
#include <memory>
#include <string>

class TWin32Calls;

enum class TLinkMade {
  None,
  // Windows' own: a reparse point, made by CreateSymbolicLinkW.
  Reparse,
  // Under Wine, which only pretends to make those: a link of the Unix
  // file system under the drive, made by the Unix side's ln.
  Unix,
};

// A link made for a test, leading to Target (relative to the link's folder,
// or a whole path) the first way that works, and removed as a link when the
// test is done: removing its folder would go through it.
class TLink {
public:
  TLink(std::filesystem::path Link, const std::string& Target, bool Folder = false);
  ~TLink();
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;

  TLinkMade Made() const { return FMade; }

private:
  std::filesystem::path FLink;
  TLinkMade FMade = TLinkMade::None;
  bool FFolder;
};

// While it lives, the Windows host is never told where a handle's file lies,
// as some network redirectors answer: Wine's links look like their files.
class TFinalPathsUnknown {
public:
  TFinalPathsUnknown();
  ~TFinalPathsUnknown();
  TFinalPathsUnknown(const TFinalPathsUnknown&) = delete;
  TFinalPathsUnknown& operator=(const TFinalPathsUnknown&) = delete;

private:
  std::unique_ptr<TWin32Calls> FCalls;
};
