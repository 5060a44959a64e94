#include "host/PosixFolderView.h"

#include "host/WinePath.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>

namespace {

std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? Folder + Name : Folder + "/" + Name;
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
    if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0) {
      Folder.Names.emplace_back(Entry->d_name);
      if (Entry->d_type == DT_REG)
        Folder.Plain.insert(Entry->d_name);
    }
  std::sort(Folder.Names.begin(), Folder.Names.end());
  Folder.Listed = true;
  return &Folder;
}

std::optional<std::string> TPosixFolderView::FolderNative(const std::string& Key) {
  // A folder inside one already seen (the backup folder in the game data
  // folder) is found in its listing.
  const std::size_t End = Key.find_last_not_of("\\/");
  const std::size_t Last = End == std::string::npos ? End : Key.find_last_of("\\/", End);
  if (Last != std::string::npos) {
    const std::string Name = Key.substr(Last + 1, End - Last);
    const auto Parent = FNatives.find(Key.substr(0, Last + 1));
    if (Name != "." && Name != ".." && Parent != FNatives.end() && Parent->second)
      return Join(*Parent->second, Spelling(*Listing(*Parent->second), Name));
  }
  auto Native = WineNativePath(Key);
  if (Native)
    *Native = WithoutTrailingSlash(*Native);
  return Native;
}

TPosixFolderView::TFolder* TPosixFolderView::Holder(const std::string& Path, std::string& Name) {
  const std::size_t Last = Path.find_last_of("\\/");
  // A relative path follows the current folder, which may change meanwhile.
  const bool Rooted =
      !Path.empty() && (Path[0] == '/' || Path[0] == '\\' || (Path.size() >= 2 && Path[1] == ':'));
  if (FDepth == 0 || Last == std::string::npos || !Rooted)
    return nullptr;
  Name = Path.substr(Last + 1);
  if (Name == "." || Name == "..")
    return nullptr;
  const std::string Key = Path.substr(0, Last + 1);
  const auto Known = FNatives.find(Key);
  const auto Native = Known != FNatives.end() ? Known->second : FolderNative(Key);
  // A folder that names nothing is left to the full mapping, which says so.
  if (!Native)
    return nullptr;
  TFolder* Folder = Listing(*Native);
  // Where a folder is not there yet, another spelling of it may be made:
  // it is looked for afresh each time until it has been read.
  if (Folder->Listed)
    FNatives.emplace(Key, Native);
  return Folder;
}

std::string TPosixFolderView::Spelling(const TFolder& Folder, const std::string& Name) {
  if (!Folder.Listed || std::binary_search(Folder.Names.begin(), Folder.Names.end(), Name))
    return Name;
  // The first in byte order, as WineNativePath takes it.
  for (const std::string& Found : Folder.Names)
    if (WineSameName(Found, Name))
      return Found;
  return Name;
}

std::optional<std::string> TPosixFolderView::Native(const std::string& Path) {
  std::string Name;
  const TFolder* Folder = Holder(Path, Name);
  if (!Folder)
    return WineNativePath(Path);
  if (Name.empty()) // the folder itself, its trailing separator kept
    return Folder->Native == "/" ? Folder->Native : Folder->Native + "/";
  return Join(Folder->Native, Spelling(*Folder, Name));
}

bool TPosixFolderView::PlainFile(const std::string& Path) {
  std::string Name;
  const TFolder* Folder = Holder(Path, Name);
  return Folder && Folder->Listed && !Name.empty() && Folder->Plain.count(Spelling(*Folder, Name));
}

bool TPosixFolderView::Lists(const std::string& Path) {
  std::string Name;
  const TFolder* Folder = Holder(Path, Name);
  return Folder && Folder->Listed && !Name.empty() &&
         std::binary_search(Folder->Names.begin(), Folder->Names.end(), Spelling(*Folder, Name));
}

void TPosixFolderView::Mark(const std::string& Path, bool Present, bool Plain) {
  std::string Name;
  TFolder* Folder = Holder(Path, Name);
  if (!Folder || !Folder->Listed || Name.empty())
    return;
  const std::string Found = Spelling(*Folder, Name);
  const auto At = std::lower_bound(Folder->Names.begin(), Folder->Names.end(), Found);
  const bool Listed = At != Folder->Names.end() && *At == Found;
  if (Present && !Listed)
    Folder->Names.insert(At, Found);
  else if (!Present && Listed)
    Folder->Names.erase(At);
  if (Present && Plain)
    Folder->Plain.insert(Found);
  else
    Folder->Plain.erase(Found);
}

void TPosixFolderView::FolderMade(const std::string& Path) {
  const std::string Bare = Path.substr(0, Path.find_last_not_of("\\/") + 1);
  const auto Native = this->Native(Bare);
  Added(Bare, false);
  if (FDepth > 0 && Native)
    FFolders[*Native] = {*Native, true, {}, {}};
}

void TPosixFolderView::Forget(const std::string& Path) {
  std::string Name;
  if (const TFolder* Folder = Holder(Path, Name))
    FFolders.erase(std::string(Folder->Native));
}
