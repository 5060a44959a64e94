#include "host/posix/PosixFolderView.h"

#include "host/wine/WinePath.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>

namespace {

std::string Join(std::string_view Folder, std::string_view Name) {
  std::string Path;
  Path.reserve(Folder.size() + 1 + Name.size());
  Path.append(Folder);
  if (Folder != "/")
    Path += '/';
  Path.append(Name);
  return Path;
}

TPosixFolderView::TKind KindOf(unsigned char Type) {
  using TKind = TPosixFolderView::TKind;
  return Type == DT_REG ? TKind::File : Type == DT_DIR ? TKind::Folder : TKind::Other;
}

// The last separator in Path at or before Before, or npos: a plain loop, as
// every path a handler names passes here.
std::size_t LastSeparator(std::string_view Path, std::size_t Before = std::string_view::npos) {
  for (std::size_t At = std::min(Before, Path.size() - 1) + 1; At-- > 0;)
    if (Path[At] == '\\' || Path[At] == '/')
      return At;
  return std::string_view::npos;
}

using TEntries = std::vector<TPosixFolderView::TEntry>;

// Where Name is, or would go, among entries sorted byte by byte.
TEntries::iterator Place(TEntries& Entries, std::string_view Name) {
  return std::lower_bound(Entries.begin(), Entries.end(), Name,
                          [](const TPosixFolderView::TEntry& Entry, std::string_view Key) {
                            return std::string_view(Entry.Name) < Key;
                          });
}

// Takes Entry, one of Entries, out of them.
void Drop(TEntries& Entries, const TPosixFolderView::TEntry* Entry) {
  Entries.erase(Entries.begin() + (Entry - Entries.data()));
}

} // namespace

void TPosixFolderView::Close() {
  if (FDepth > 0 && --FDepth == 0) {
    FNatives.clear();
    FFolders.clear();
  }
}

TPosixFolderView::TFolder* TPosixFolderView::Listing(const std::string& Native) {
  const auto Known = FFolders.find(Native);
  if (Known != FFolders.end())
    return &Known->second;
  TFolder& Folder = FFolders[Native];
  Folder.Native = Native;
  struct TCloseDir {
    void operator()(DIR* Dir) const { closedir(Dir); }
  };
  const std::unique_ptr<DIR, TCloseDir> Dir(opendir(Native.c_str()));
  if (!Dir)
    return &Folder; // missing or unreadable: each name as spelled, as the full mapping does
  while (const dirent* Entry = readdir(Dir.get()))
    if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
      Folder.Entries.push_back({Entry->d_name, KindOf(Entry->d_type)});
  std::sort(Folder.Entries.begin(), Folder.Entries.end(),
            [](const TEntry& A, const TEntry& B) { return A.Name < B.Name; });
  Folder.Listed = true;
  return &Folder;
}

std::optional<std::string> TPosixFolderView::FolderNative(std::string_view Key) {
  // A folder inside one already seen (the backup folder in the game data
  // folder) is found in its listing.
  const std::size_t End = Key.find_last_not_of("\\/");
  const std::size_t Last = End == Key.npos ? End : LastSeparator(Key, End);
  if (Last != Key.npos) {
    const std::string_view Name = Key.substr(Last + 1, End - Last);
    const auto Parent = FNatives.find(Key.substr(0, Last + 1));
    if (Name != "." && Name != ".." && Parent != FNatives.end() && Parent->second) {
      const TEntry* Entry = Find(*Listing(*Parent->second), Name);
      return Join(*Parent->second, Entry ? std::string_view(Entry->Name) : Name);
    }
  }
  auto Native = WineNativePath(std::string(Key));
  if (Native)
    *Native = WithoutTrailingSlash(*Native);
  return Native;
}

TPosixFolderView::TFolder* TPosixFolderView::Holder(std::string_view Path, std::string_view& Name) {
  const std::size_t Last = LastSeparator(Path);
  // A relative path follows the current folder, which may change meanwhile.
  const bool Rooted =
      !Path.empty() && (Path[0] == '/' || Path[0] == '\\' || (Path.size() >= 2 && Path[1] == ':'));
  if (FDepth == 0 || Last == Path.npos || !Rooted)
    return nullptr;
  Name = Path.substr(Last + 1);
  if (Name == "." || Name == "..")
    return nullptr;
  const std::string_view Key = Path.substr(0, Last + 1);
  const auto Known = FNatives.find(Key);
  if (Known != FNatives.end())
    return Known->second ? Listing(*Known->second) : nullptr;
  auto Native = FolderNative(Key);
  // A folder that names nothing is left to the full mapping, which says so.
  if (!Native)
    return nullptr;
  TFolder* Folder = Listing(*Native);
  // Where a folder is not there yet, another spelling of it may be made:
  // it is looked for afresh each time until it has been read.
  if (Folder->Listed)
    FNatives.emplace(std::string(Key), std::move(Native));
  return Folder;
}

TPosixFolderView::TEntry* TPosixFolderView::Find(TFolder& Folder, std::string_view Name) {
  if (!Folder.Listed)
    return nullptr;
  TEntries& Entries = Folder.Entries;
  const auto At = Place(Entries, Name);
  if (At != Entries.end() && At->Name == Name)
    return &*At;
  // The first in byte order, as WineNativePath takes it.
  for (TEntry& Entry : Entries)
    if (WineSameName(Entry.Name, Name))
      return &Entry;
  return nullptr;
}

std::optional<std::string> TPosixFolderView::Native(const std::string& Path) {
  std::string_view Name;
  TFolder* Folder = Holder(Path, Name);
  if (!Folder)
    return WineNativePath(Path);
  if (Name.empty()) // the folder itself, its trailing separator kept
    return Folder->Native == "/" ? Folder->Native : Folder->Native + "/";
  const TEntry* Entry = Find(*Folder, Name);
  return Join(Folder->Native, Entry ? std::string_view(Entry->Name) : Name);
}

bool TPosixFolderView::PlainFile(const std::string& Path) {
  std::string_view Name;
  TFolder* Folder = Holder(Path, Name);
  const TEntry* Entry = Folder && !Name.empty() ? Find(*Folder, Name) : nullptr;
  return Entry && Entry->Kind == TKind::File;
}

const std::vector<TPosixFolderView::TEntry>*
TPosixFolderView::Entries(const std::string& Folder) const {
  const auto Known = FDepth > 0 ? FFolders.find(Folder) : FFolders.end();
  return Known != FFolders.end() && Known->second.Listed ? &Known->second.Entries : nullptr;
}

void TPosixFolderView::Mark(const std::string& Path, bool Present, TKind Kind) {
  std::string_view Name;
  TFolder* Folder = Holder(Path, Name);
  if (!Folder || !Folder->Listed || Name.empty())
    return;
  TEntries& Entries = Folder->Entries;
  if (TEntry* Entry = Find(*Folder, Name); Entry && Present)
    Entry->Kind = Kind;
  else if (Entry)
    Drop(Entries, Entry);
  else if (Present)
    Entries.insert(Place(Entries, Name), {std::string(Name), Kind});
}

void TPosixFolderView::Created(const std::string& Path) {
  std::string_view Name;
  TFolder* Folder = Holder(Path, Name);
  // A name that was there stays what it was: a link stays a link.
  if (Folder && Folder->Listed && !Name.empty() && !Find(*Folder, Name))
    Folder->Entries.insert(Place(Folder->Entries, Name), {std::string(Name), TKind::File});
}

void TPosixFolderView::Moved(const std::string& From, const std::string& To) {
  std::string_view Name;
  TFolder* Folder = Holder(From, Name);
  const TEntry* Entry = Folder && !Name.empty() ? Find(*Folder, Name) : nullptr;
  const TKind Kind = Entry ? Entry->Kind : TKind::Other;
  if (Entry)
    Drop(Folder->Entries, Entry);
  Mark(To, true, Kind);
}

void TPosixFolderView::FolderMade(const std::string& Path) {
  const std::string Bare = Path.substr(0, Path.find_last_not_of("\\/") + 1);
  const auto Native = this->Native(Bare);
  Mark(Bare, true, TKind::Folder);
  if (FDepth > 0 && Native)
    FFolders[*Native] = {*Native, true, {}};
}

void TPosixFolderView::Forget(const std::string& Path) {
  std::string_view Name;
  if (const TFolder* Folder = Holder(Path, Name))
    FFolders.erase(std::string(Folder->Native));
}
