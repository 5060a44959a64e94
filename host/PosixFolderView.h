#pragma once

// What the folders a handler works in hold, read once. While a view is open,
// a path in a folder already seen is mapped onto the machine from that
// folder's native path and one listing of its names, with no further look
// at the disk; the host's own changes keep the listing current, and a change
// that failed drops what it touched, to be read afresh.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TPosixFolderView {
public:
  // Views nest: the outermost one's end forgets everything.
  void Open() { ++FDepth; }
  void Close();

  // The native path Path names, as WineNativePath(Path) gives it.
  std::optional<std::string> Native(const std::string& Path);
  // After the host made Path: a new name is a plain file, a move gives it
  // what it moved.
  void Added(const std::string& Path, bool Plain) { Mark(Path, true, Plain); }
  // After the host made the folder Path, empty.
  void FolderMade(const std::string& Path);
  // After the host removed Path, or moved it away.
  void Removed(const std::string& Path) { Mark(Path, false, false); }
  // What Path names is a plain file, as the folder's listing or the host's
  // own changes said; false when not known.
  bool PlainFile(const std::string& Path);
  // Path's name is in its folder's listing.
  bool Lists(const std::string& Path);
  // After a change of Path that failed, perhaps halfway: its folder is read afresh.
  void Forget(const std::string& Path);

private:
  struct TFolder {
    std::string Native;             // no trailing '/' but for the root
    bool Listed = false;            // false: names keep their spelling
    std::vector<std::string> Names; // sorted byte by byte
    std::set<std::string> Plain;    // those known to be files, no links
  };
  // The folder holding Path's last name, read on first use, and that name;
  // nullptr when Path names nothing, and for what a view does not keep (no
  // view open, a relative path, "." or "..").
  TFolder* Holder(const std::string& Path, std::string& Name);
  TFolder* Listing(const std::string& Native);
  // Puts Path's name in its folder's listing, or takes it out.
  void Mark(const std::string& Path, bool Present, bool Plain);
  std::optional<std::string> FolderNative(const std::string& Key);
  // The name of Folder that Name stands for, as WineNativePath picks it.
  static std::string Spelling(const TFolder& Folder, const std::string& Name);

  int FDepth = 0;
  // Each folder as given (up to its last separator) to its native path; two
  // spellings of one folder share its listing.
  std::map<std::string, std::optional<std::string>> FNatives;
  std::map<std::string, TFolder> FFolders;
};
