/*
 * Maps the paths a handler names to native ones and remembers what it learned of each folder.
 * Place splits a path into folder key and last name; FNatives leads from key to native path, and
 * FFolders holds what is known there. Resolve settles a name by one look, and reads the whole
 * folder through List only when that spelling is missing. Everything lasts until the outermost
 * Close; with no view open, Place maps nothing and WineNativePath does the work. Created, Removed,
 * Moved and FolderMade run after the disk has changed and record the new state, while Forget and
 * ChangedAt drop state so that it is read again.
 */
#include "host/posix/PosixFolderView.h"

#include "host/wine/WinePath.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <set>

namespace {

// The root already ends in its separator, so it gets no second one: "/" and "etc" make "/etc",
// "/home" and "etc" make "/home/etc".
std::string Join(std::string_view Folder, std::string_view Name) {
  std::string Path;
  Path.reserve(Folder.size() + 1 + Name.size());
  Path.append(Folder);
  if (Folder != "/")
    Path += '/';
  Path.append(Name);
  return Path;
}

using TKind = TPosixFolderView::TKind;

// DT_UNKNOWN, which some file systems report for their entries, lands in Other beside links, so
// Other means that a further look is needed.
TKind KindOfType(unsigned char Type) {
  return Type == DT_REG ? TKind::File : Type == DT_DIR ? TKind::Folder : TKind::Other;
}

// Resolve passes the mode lstat gave, so a link comes out as Other, whatever it leads to.
TKind KindOfMode(mode_t Mode) {
  return S_ISREG(Mode) ? TKind::File : S_ISDIR(Mode) ? TKind::Folder : TKind::Other;
}

// The last separator in Path at or before Before, or npos: a plain loop, as
// every path a handler names passes here.
std::size_t LastSeparator(std::string_view Path, std::size_t Before = std::string_view::npos) {
  // Without this test Path.size() - 1 would wrap round to a huge index.
  if (Path.empty())
    return std::string_view::npos;
  // At starts one past the first index to try and is lowered inside the test, so index 0 is still
  // tried and the unsigned count does not wrap in the body. For "a/b" it tries 2, then 1, and
  // returns 1.
  for (std::size_t At = std::min(Before, Path.size() - 1) + 1; At-- > 0;)
    if (Path[At] == '\\' || Path[At] == '/')
      return At;
  return std::string_view::npos;
}

// The key List stores for each entry and Resolve compares first: 'S' (0x53) and 's' both give
// 0x73, a digit stays itself, and an empty name gives 0.
unsigned char FirstFolded(std::string_view Name) {
  if (Name.empty())
    return 0;
  const auto First = static_cast<unsigned char>(Name[0]);
  return First >= 0x80 ? 0x80 : First >= 'A' && First <= 'Z' ? First | 0x20 : First;
}

// stat follows links, so a link to a folder counts as one; a look that fails for whatever reason
// counts as no folder.
bool IsFolder(const std::string& Native) {
  struct stat Info;
  return stat(Native.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// Folder itself counts too. The character after the prefix must be a separator: "/a/b/c" is below
// "/a/b", but "/a/bc" is not.
bool Below(const std::string& Path, const std::string& Folder) {
  return Path == Folder ||
         (Path.size() > Folder.size() && Path.compare(0, Folder.size(), Folder) == 0 &&
          (Folder == "/" || Path[Folder.size()] == '/'));
}

} // namespace

void TPosixFolderView::Close() {
  // An inner Close only counts down, and one without an Open does nothing. The last look goes with
  // the rest, or the next view could hand out a stale one.
  if (FDepth > 0 && --FDepth == 0) {
    FNatives.clear();
    FFolders.clear();
    FSeenPath.clear();
  }
}

// References stay good while other folders are added, as std::map does not move its elements; only
// erasing the entry ends them. An empty Native marks an entry just made.
TPosixFolderView::TFolder& TPosixFolderView::FolderAt(const std::string& Native) {
  TFolder& Folder = FFolders[Native];
  if (Folder.Native.empty())
    Folder.Native = Native;
  return Folder;
}

std::optional<std::string> TPosixFolderView::FolderNative(std::string_view Key, bool& Exists) {
  // A folder inside one already seen (the backup folder in the game data
  // folder) is one of its names.
  const std::size_t End = Key.find_last_not_of("\\/");
  // For "C:\Game\Backup\" End is 13 and Last is 7, so the name is "Backup" and the parent key
  // "C:\Game\". A key of nothing but separators has no such name and takes the full mapping.
  const std::size_t Last = End == Key.npos ? End : LastSeparator(Key, End);
  if (Last != Key.npos) {
    const std::string_view Name = Key.substr(Last + 1, End - Last);
    const auto Parent = FNatives.find(Key.substr(0, Last + 1));
    // "." and ".." are not names a listing keeps, so they are left to WineNativePath.
    if (Name != "." && Name != ".." && Parent != FNatives.end()) {
      const TName Found = Resolve(FolderAt(Parent->second), Name);
      std::string Native = Join(Parent->second, Found.Spelling);
      // A link or an entry of unknown type needs a look that follows links. A missing name still
      // gives a native path, with Exists false.
      Exists = Found.Kind == TKind::Folder || (Found.Kind == TKind::Other && IsFolder(Native));
      return Native;
    }
  }
  // When this gives nothing, Exists keeps the caller's value, which is why Place starts it at
  // false.
  auto Native = WineNativePath(std::string(Key));
  if (Native) {
    *Native = WithoutTrailingSlash(*Native);
    Exists = IsFolder(*Native);
  }
  return Native;
}

// Name in the result is a view into Path, so Path must outlive it. Folder points into FFolders and
// is good until that entry is erased.
TPosixFolderView::TPlace TPosixFolderView::Place(std::string_view Path) {
  TPlace Found;
  const std::size_t Last = LastSeparator(Path);
  // A relative path follows the current folder, which may change meanwhile.
  const bool Rooted =
      !Path.empty() && (Path[0] == '/' || Path[0] == '\\' || (Path.size() >= 2 && Path[1] == ':'));
  if (FDepth == 0 || Last == Path.npos || !Rooted)
    return Found;
  // Empty for a path that ends in a separator, which then stands for the folder itself; callers
  // test for this before they resolve a name.
  Found.Name = Path.substr(Last + 1);
  if (Found.Name == "." || Found.Name == "..")
    return Found;
  const std::string_view Key = Path.substr(0, Last + 1);
  if (const auto Known = FNatives.find(Key); Known != FNatives.end()) {
    Found.Mapped = true;
    Found.Folder = &FolderAt(Known->second);
    return Found;
  }
  bool Exists = false;
  auto Native = FolderNative(Key, Exists);
  // A folder that names nothing is left to the full mapping, which says so.
  if (!Native)
    return Found;
  Found.Mapped = true;
  // Where a folder is not there yet, another spelling of it may be made:
  // it is looked for afresh each time until it is there.
  if (Exists) {
    // FolderAt has to read the path before the next line moves it into FNatives.
    Found.Folder = &FolderAt(*Native);
    FNatives.emplace(std::string(Key), std::move(*Native));
  } else {
    Found.Missing = std::move(*Native);
  }
  return Found;
}

// Reads the names once. A folder that cannot be opened is not marked, so the next call tries
// again.
bool TPosixFolderView::List(TFolder& Folder) {
  if (Folder.Listed)
    return true;
  struct TCloseDir {
    void operator()(DIR* Dir) const { closedir(Dir); }
  };
  const std::unique_ptr<DIR, TCloseDir> Dir(opendir(Folder.Native.c_str()));
  // Unreadable: each name as spelled, as the full mapping does.
  if (!Dir)
    return false;
  TListing& Listing = Folder.Listing;
  while (const dirent* Entry = readdir(Dir.get())) {
    if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0)
      continue;
    Listing.Starts.push_back(static_cast<std::uint32_t>(Listing.Names.size()));
    Listing.Names.append(Entry->d_name).push_back('\0');
    Listing.Kinds.push_back(KindOfType(Entry->d_type));
    Listing.Firsts.push_back(static_cast<char>(FirstFolded(Entry->d_name)));
  }
  // One start more than there are names, so that the last name has an end too. "ab" and "c" are
  // stored with starts 0, 3 and 5, and the second name's length is 5 - 3 - 1 = 1, the NUL left
  // out.
  Listing.Starts.push_back(static_cast<std::uint32_t>(Listing.Names.size()));
  Folder.Listed = true;
  return true;
}

// Goes from cheap to dear: what is known of this spelling, one lstat, an earlier answer for
// another letter case, then the listing. A result without a kind keeps the spelling asked for, so
// a file yet to be made gets the name its caller gave.
TPosixFolderView::TName TPosixFolderView::Resolve(TFolder& Folder, std::string_view Name) {
  const std::string Key(Name);
  // A name known to be missing skips the look and goes straight on to the other spellings.
  if (const auto Known = Folder.Known.find(Key); Known != Folder.Known.end()) {
    if (Known->second)
      return {Key, Known->second};
  } else {
    // The spelling asked for first: one look settles most names.
    const std::string Path = Join(Folder.Native, Name);
    struct stat Info;
    if (lstat(Path.c_str(), &Info) == 0) {
      FSeenPath = Path;
      FSeen = Info;
      return {Key, Folder.Known[Key] = KindOfMode(Info.st_mode)};
    }
    // What cannot be looked at is left to the call that follows, which meets the same.
    if (errno != ENOENT)
      return {Key, std::nullopt};
    // Remembered as missing, so this spelling is not looked at again until Set records a change to
    // it.
    Folder.Known[Key] = std::nullopt;
  }
  // Kept as found: a name the disk has again since, as another program made
  // it, is no reason to look for ever.
  if (const auto Folded = Folder.Folded.find(Key); Folded != Folder.Folded.end())
    return Folded->second;
  if (!List(Folder))
    return {Key, std::nullopt};
  // The first in byte order, as WineNativePath takes it; one pass, no sorting.
  std::optional<std::string_view> Best;
  std::optional<TKind> BestKind;
  const TListing& Listing = Folder.Listing;
  const unsigned char First = FirstFolded(Name);
  for (std::size_t K = 0; K < Listing.Kinds.size(); ++K) {
    // A cheap filter ahead of WineSameName: for "Save" only entries beginning with s, S or a
    // non-ASCII byte are compared. A name asked for that begins outside ASCII is compared with
    // all.
    const auto Begins = static_cast<unsigned char>(Listing.Firsts[K]);
    if (First != 0x80 && Begins != First && Begins != 0x80)
      continue;
    const std::string_view Entry(Listing.Names.data() + Listing.Starts[K],
                                 Listing.Starts[K + 1] - Listing.Starts[K] - 1);
    // Of "SAVE" and "Save" the first wins, as 'A' (0x41) sorts before 'a' (0x61). Names in Changed
    // are passed over here, since the listing may be out of date for them; the next loop judges
    // them.
    if (WineSameName(Entry, Name) && (!Best || Entry < *Best) &&
        !Folder.Changed.count(std::string(Entry))) {
      Best = Entry;
      BestKind = Listing.Kinds[K];
    }
  }
  for (const auto& [Entry, Kind] : Folder.Changed)
    if (Kind && WineSameName(Entry, Name) && (!Best || std::string_view(Entry) < *Best)) {
      Best = Entry;
      BestKind = Kind;
    }
  // That nothing matched is kept as well, so the listing is not searched again for this spelling
  // until Set drops the answer.
  return Folder.Folded[Key] = Best ? TName{std::string(*Best), BestKind} : TName{Key, std::nullopt};
}

std::optional<std::string> TPosixFolderView::Native(const std::string& Path) {
  // Only a look made for this very path may stand for the caller's.
  FSeenPath.clear();
  const TPlace At = Place(Path);
  if (!At.Mapped)
    return WineNativePath(Path);
  if (At.Name.empty()) // the folder itself, its trailing separator kept
    return At.FolderNative() == "/" ? At.FolderNative() : At.FolderNative() + "/";
  if (!At.Folder) // nothing is in a folder that is not there
    return Join(At.Missing, At.Name);
  return Join(At.Folder->Native, Resolve(*At.Folder, At.Name).Spelling);
}

// Only the folder part may be matched in another letter case; the last name is joined on without a
// look at the disk.
std::optional<std::string> TPosixFolderView::NativeAsSpelled(const std::string& Path) {
  const std::size_t Last = LastSeparator(Path);
  if (Last == std::string::npos || Last + 1 == Path.size())
    return Native(Path);
  const TPlace At = Place(Path);
  if (At.Mapped)
    return Join(At.FolderNative(), At.Name);
  const auto Folder = WineNativePath(Path.substr(0, Last + 1));
  if (!Folder)
    return std::nullopt;
  return Join(WithoutTrailingSlash(*Folder), std::string_view(Path).substr(Last + 1));
}

// The look is used up by being given, so a later caller makes its own and sees the disk as it is
// then.
bool TPosixFolderView::TakeSeen(const std::string& Native, struct stat& Info) {
  if (FSeenPath.empty() || FSeenPath != Native)
    return false;
  Info = FSeen;
  FSeenPath.clear();
  return true;
}

// A link to a file gives false, since its kind is Other.
bool TPosixFolderView::PlainFile(const std::string& Path) {
  const TPlace At = Place(Path);
  return At.Folder && !At.Name.empty() && Resolve(*At.Folder, At.Name).Kind == TKind::File;
}

// Visit runs while the loops stand in the folder's listing and changes, so it must not change or
// close the view. False comes back before the first call of Visit.
bool TPosixFolderView::Each(const std::string& Path,
                            const std::function<void(std::string_view, TKind)>& Visit) {
  const bool Separated = !Path.empty() && (Path.back() == '/' || Path.back() == '\\');
  // With the separator, Place gives the folder itself; for "C:\Game" it would give the parent
  // folder and the name "Game".
  const std::string Asked = Separated ? Path : Path + '\\';
  const TPlace At = Place(Asked);
  if (!At.Folder || !List(*At.Folder))
    return false;
  const TFolder& Folder = *At.Folder;
  const TListing& Listing = Folder.Listing;
  std::set<std::string_view> Listed;
  for (std::size_t K = 0; K < Listing.Kinds.size(); ++K) {
    const std::string_view Name(Listing.Names.data() + Listing.Starts[K],
                                Listing.Starts[K + 1] - Listing.Starts[K] - 1);
    TKind Kind = Listing.Kinds[K];
    // A change overrides the listing. With a and b listed, b removed and c made since, the visits
    // are a and then c, which the second loop adds.
    if (!Folder.Changed.empty()) {
      const auto Changed = Folder.Changed.find(std::string(Name));
      if (Changed != Folder.Changed.end()) {
        Listed.insert(Changed->first);
        if (!Changed->second)
          continue;
        Kind = *Changed->second;
      }
    }
    Visit(Name, Kind);
  }
  for (const auto& [Name, Kind] : Folder.Changed)
    if (Kind && !Listed.count(Name))
      Visit(Name, *Kind);
  return true;
}

// An empty folder gives an empty list, not nothing.
std::optional<std::vector<TPosixFolderView::TEntry>>
TPosixFolderView::Entries(const std::string& Path) {
  std::vector<TEntry> Entries;
  if (!Each(Path, [&](std::string_view Name, TKind Kind) {
        Entries.push_back({std::string(Name), Kind});
      }))
    return std::nullopt;
  return Entries;
}

bool TPosixFolderView::VisitEntries(const std::string& Path,
                                    const std::function<void(std::string_view)>& Visit) {
  return Each(Path, [&](std::string_view Name, TKind) { Visit(Name); });
}

void TPosixFolderView::Set(TFolder& Folder, const std::string& Name, std::optional<TKind> Kind) {
  FSeenPath.clear();
  Folder.Known[Name] = Kind;
  // Before the listing is read no overlay is needed, as the later read will find the change on the
  // disk.
  if (Folder.Listed)
    Folder.Changed[Name] = Kind;
  // What another spelling was found to stand for may be otherwise now.
  for (auto It = Folder.Folded.begin(); It != Folder.Folded.end();)
    It = WineSameName(It->first, Name) ? Folder.Folded.erase(It) : std::next(It);
}

// Both maps must lose the folder: Place takes a key found in FNatives as a folder that is there.
void TPosixFolderView::DropBelow(const std::string& Native) {
  for (auto It = FFolders.begin(); It != FFolders.end();)
    It = Below(It->first, Native) ? FFolders.erase(It) : std::next(It);
  for (auto It = FNatives.begin(); It != FNatives.end();)
    It = Below(It->second, Native) ? FNatives.erase(It) : std::next(It);
}

void TPosixFolderView::Created(const std::string& Path) {
  const TPlace At = Place(Path);
  if (!At.Folder || At.Name.empty())
    return;
  // This may look at the new file itself and so have its kind already. Set is for a name that the
  // view still holds as missing.
  const TName Found = Resolve(*At.Folder, At.Name);
  // A name that was there stays what it was: a link stays a link.
  if (!Found.Kind)
    Set(*At.Folder, Found.Spelling, TKind::File);
}

void TPosixFolderView::Removed(const std::string& Path) {
  const TPlace At = Place(Path);
  if (!At.Folder || At.Name.empty())
    return;
  // The spelling is taken before Set, which drops the folded answer it may come from.
  const TName Found = Resolve(*At.Folder, At.Name);
  const std::string Native = Join(At.Folder->Native, Found.Spelling);
  Set(*At.Folder, Found.Spelling, std::nullopt);
  DropBelow(Native);
}

void TPosixFolderView::Moved(const std::string& From, const std::string& To) {
  const TPlace Source = Place(From);
  const TPlace Target = Place(To);
  const bool Gone = Source.Folder && !Source.Name.empty();
  const bool Come = Target.Folder && !Target.Name.empty();
  // Both ends are resolved before either is set, as Set on the source may drop a folded spelling
  // the target's answer rests on.
  const TName Moved = Gone ? Resolve(*Source.Folder, Source.Name) : TName{};
  const TName Taken = Come ? Resolve(*Target.Folder, Target.Name) : TName{};
  // An unknown kind becomes Other: the name is there, but what it is needs another look.
  const TKind Kind = Moved.Kind.value_or(TKind::Other);
  if (Gone) {
    const std::string Native = Join(Source.Folder->Native, Moved.Spelling);
    Set(*Source.Folder, Moved.Spelling, std::nullopt);
    DropBelow(Native);
  }
  if (Come) {
    // The place may have been dropped with what moved away.
    const TPlace Again = Place(To);
    if (Again.Folder)
      Set(*Again.Folder, Taken.Spelling, Kind);
  }
}

void TPosixFolderView::FolderMade(const std::string& Path) {
  // Without its trailing separators the path ends in the new folder's name, so Place gives the
  // parent. A path of separators alone becomes empty and is not mapped.
  const std::string Bare = Path.substr(0, Path.find_last_not_of("\\/") + 1);
  const TPlace At = Place(Bare);
  if (!At.Folder || At.Name.empty())
    return;
  const TName Found = Resolve(*At.Folder, At.Name);
  const std::string Native = Join(At.Folder->Native, Found.Spelling);
  Set(*At.Folder, Found.Spelling, TKind::Folder);
  // Made here and now: it holds nothing.
  TFolder& Made = FolderAt(Native);
  // Replaces whatever was held under this native path. Listed is set by hand, so List does not
  // open the folder, and the single start is the closing one of a listing without names.
  Made = TFolder{};
  Made.Native = Native;
  Made.Listed = true;
  Made.Listing.Starts.push_back(0);
}

void TPosixFolderView::Forget(const std::string& Path) {
  const TPlace At = Place(Path);
  if (!At.Folder)
    return;
  // A copy, as erasing the folder destroys the string. The key stays in FNatives, so the next
  // Place starts an empty TFolder at the same path.
  const std::string Native = At.Folder->Native;
  FFolders.erase(Native);
  FSeenPath.clear();
}

// Works on the native path without Place. For "/home/x/a" the folder "/home/x" is dropped, with
// "/home/x/a" and what lies below it; for "/a" the parent is the root.
void TPosixFolderView::ChangedAt(const std::string& Native) {
  const std::string Bare = WithoutTrailingSlash(Native);
  const std::size_t Slash = Bare.rfind('/');
  if (Slash != std::string::npos)
    FFolders.erase(Slash == 0 ? std::string("/") : Bare.substr(0, Slash));
  DropBelow(Bare);
  FSeenPath.clear();
}
