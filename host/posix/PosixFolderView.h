#pragma once

// What the folders a handler works in hold, read once. While a view is open,
// a path in a folder already seen is mapped onto the machine from that
// folder's native path and one listing of its names and their kinds, with no
// further look at the disk, and the folder's listing is answered from it; the
// host's own changes keep the listing current, and a change that failed drops
// what it touched, to be read afresh.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TPosixFolderView {
public:
  // What a listed name is. Other: a link, or a name whose listing did not say.
  enum class TKind { File, Folder, Other };
  struct TEntry {
    std::string Name;
    TKind Kind;
  };

  // Views nest: the outermost one's end forgets everything.
  void Open() { ++FDepth; }
  void Close();

  // The native path Path names, as WineNativePath(Path) gives it.
  std::optional<std::string> Native(const std::string& Path);
  // After the host opened Path, making it if need be: a new name is a plain file.
  void Created(const std::string& Path);
  // After the host made the folder Path, empty.
  void FolderMade(const std::string& Path);
  // After the host removed Path.
  void Removed(const std::string& Path) { Mark(Path, false, TKind::Other); }
  // After the host moved From to To: To is what From was.
  void Moved(const std::string& From, const std::string& To);
  // What Path names is a plain file, as the folder's listing or the host's
  // own changes said; false when not known.
  bool PlainFile(const std::string& Path);
  // What the folder at the native path Folder holds, sorted byte by byte;
  // nullptr when the view holds no listing of it.
  const std::vector<TEntry>* Entries(const std::string& Folder) const;
  // After a change of Path that failed, perhaps halfway: its folder is read afresh.
  void Forget(const std::string& Path);

private:
  struct TFolder {
    std::string Native;          // no trailing '/' but for the root
    bool Listed = false;         // false: names keep their spelling
    std::vector<TEntry> Entries; // sorted byte by byte
  };
  // The folder holding Path's last name, read on first use, and that name;
  // nullptr when Path names nothing, and for what a view does not keep (no
  // view open, a relative path, "." or "..").
  TFolder* Holder(std::string_view Path, std::string_view& Name);
  TFolder* Listing(const std::string& Native);
  // Puts Path's name in its folder's listing as Kind, or takes it out.
  void Mark(const std::string& Path, bool Present, TKind Kind);
  std::optional<std::string> FolderNative(std::string_view Key);
  // The entry of Folder that Name stands for, as WineNativePath picks it;
  // nullptr when there is none.
  static TEntry* Find(TFolder& Folder, std::string_view Name);

  int FDepth = 0;
  // Each folder as given (up to its last separator) to its native path; two
  // spellings of one folder share its listing.
  std::map<std::string, std::optional<std::string>, std::less<>> FNatives;
  std::map<std::string, TFolder, std::less<>> FFolders;
};
