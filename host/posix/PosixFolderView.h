#pragma once

// What the folders a handler works in hold, as far as it has asked. While a
// view is open, each folder is mapped onto the machine once; a name in it is
// looked at as spelled first, and only a name missing as spelled needs the
// folder's names, read once, unsorted, to find it in another letter case.
// Only TPosixDisk changes the disk, and it keeps the view current: a change
// that failed drops what it touched, to be read afresh.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

class TPosixFolderView {
public:
  // What a name is. Other: a link, or a name whose listing did not say.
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
  // The same, but the last name as spelled, never another spelling of it.
  std::optional<std::string> NativeAsSpelled(const std::string& Path);
  // What the view's own look at Native saw, when that was its last look:
  // the caller's look would see the same. Given once.
  bool TakeSeen(const std::string& Native, struct stat& Info);
  // What Path names is a plain file, as a look or the host's own changes
  // said; false when not known.
  bool PlainFile(const std::string& Path);
  // What the folder Path holds, in no order; nothing when no view is open.
  std::optional<std::vector<TEntry>> Entries(const std::string& Path);
  // Each name the folder Path holds, in no order, without a copy; false
  // where Entries would give nothing.
  bool VisitEntries(const std::string& Path, const std::function<void(std::string_view)>& Visit);

private:
  friend class TPosixDisk;
  // After the host opened Path, making it if need be: a new name is a plain file.
  void Created(const std::string& Path);
  // After the host made the folder Path, empty.
  void FolderMade(const std::string& Path);
  // After the host removed Path.
  void Removed(const std::string& Path);
  // After the host moved From to To: To is what From was.
  void Moved(const std::string& From, const std::string& To);
  // After a change of Path that failed, perhaps halfway: its folder is read afresh.
  void Forget(const std::string& Path);
  // After a change at the native path Native, taken as it is: what was read
  // of its folder, and of it, is read afresh.
  void ChangedAt(const std::string& Native);

  // What one name of a folder is; no kind: nothing has that name.
  struct TName {
    std::string Spelling;
    std::optional<TKind> Kind;
  };
  // The folder's names as one listing read them: each ends in a NUL. For
  // each, its first byte with ASCII letters made small, or 0x80 where that
  // byte is not ASCII, which may fold to anything: a name asked for is
  // compared only with those that begin alike.
  struct TListing {
    std::string Names;
    std::vector<std::uint32_t> Starts;
    std::vector<TKind> Kinds;
    std::string Firsts;
  };
  struct TFolder {
    std::string Native; // no trailing '/' but for the root
    // Names as spelled that a look or a change settled: their kind, or none.
    std::unordered_map<std::string, std::optional<TKind>> Known;
    // Names missing as spelled, and what other spelling of them there is.
    std::unordered_map<std::string, TName> Folded;
    bool Listed = false;
    TListing Listing;
    // The host's own changes since the listing was read, over it.
    std::unordered_map<std::string, std::optional<TKind>> Changed;
  };
  // Where Path's last name is: its folder, read on first use, or only the
  // folder's native path where it does not exist; Mapped false for what a
  // view does not keep (no view open, a relative path, "." or "..").
  struct TPlace {
    bool Mapped = false;
    TFolder* Folder = nullptr;
    std::string Missing; // the folder's native path where it is not there
    std::string_view Name;
    // The folder's native path.
    const std::string& FolderNative() const { return Folder ? Folder->Native : Missing; }
  };
  TPlace Place(std::string_view Path);
  // The folder a key (a path up to its last separator) stands for: its
  // native path, and whether a folder is there.
  std::optional<std::string> FolderNative(std::string_view Key, bool& Exists);
  TFolder& FolderAt(const std::string& Native);
  TName Resolve(TFolder& Folder, std::string_view Name);
  bool List(TFolder& Folder);
  // Each name and kind of the folder Path, the host's changes over its listing.
  bool Each(const std::string& Path, const std::function<void(std::string_view, TKind)>& Visit);
  // Sets what Name in Folder is after a change of the host's own.
  void Set(TFolder& Folder, const std::string& Name, std::optional<TKind> Kind);
  // A folder at Native that moved or went: what was read inside is dropped.
  void DropBelow(const std::string& Native);

  int FDepth = 0;
  // Each folder as given (up to its last separator) to its native path; two
  // spellings of one folder share what was read of it.
  std::map<std::string, std::string, std::less<>> FNatives;
  std::map<std::string, TFolder, std::less<>> FFolders;
  // The view's last look of its own.
  std::string FSeenPath;
  struct stat FSeen {};
};
