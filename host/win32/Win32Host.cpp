#include "host/win32/Win32Host.h"

#include "components/SysUtils.h"
#include "components/TStream.h"
#include "host/win32/Win32Calls.h"

#include <algorithm>
#include <vector>
#include <windows.h>

namespace {

constexpr std::int64_t BlockSize = 64 * 1024;
// One ReadFile or WriteFile moves at most this much, whatever the caller asks.
constexpr std::int64_t MaxTransfer = 1 << 30;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The hive names are Win32 macros as well as THKey's enumerators.
#pragma push_macro("HKEY_LOCAL_MACHINE")
#undef HKEY_LOCAL_MACHINE
constexpr THKey LocalMachine = THKey::HKEY_LOCAL_MACHINE;
#pragma pop_macro("HKEY_LOCAL_MACHINE")

// A look that failed this way found nothing under the name.
bool NamesNothing(DWORD Error) {
  return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ||
         Error == ERROR_INVALID_NAME || Error == ERROR_BAD_NETPATH;
}

// What is there and its size, from its attributes and its size's two halves.
THostFileInfo KindAndSize(DWORD Attributes, DWORD SizeHigh, DWORD SizeLow) {
  THostFileInfo Found;
  const bool Folder = (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  Found.Kind = Folder ? THostFileInfo::Folder : THostFileInfo::File;
  Found.Size = Folder ? 0 : static_cast<std::int64_t>(std::uint64_t{SizeHigh} << 32 | SizeLow);
  return Found;
}

THostFileInfo Identity(const BY_HANDLE_FILE_INFORMATION& Info) {
  THostFileInfo Found = KindAndSize(Info.dwFileAttributes, Info.nFileSizeHigh, Info.nFileSizeLow);
  Found.Volume = Info.dwVolumeSerialNumber;
  Found.Index = std::uint64_t{Info.nFileIndexHigh} << 32 | Info.nFileIndexLow;
  Found.Names = Info.nNumberOfLinks;
  Found.Identified = true;
  return Found;
}

HKEY RootKey(THKey Hive) {
  return Hive == LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

HANDLE HandleOf(const HostByteFile& File) {
  return reinterpret_cast<HANDLE>(File.Handle);
}

// A handle closed on every way out, through the calls that opened it.
class THandle {
public:
  THandle(TWin32Calls& Sys, HANDLE Handle) : FSys(Sys), FHandle(Handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  HANDLE Get() const { return FHandle; }
  bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }
  // Closes now and tells whether the system took it.
  bool Close() {
    const HANDLE Handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return Handle != INVALID_HANDLE_VALUE && FSys.CloseHandle(Handle);
  }

private:
  TWin32Calls& FSys;
  HANDLE FHandle;
};

std::int64_t ReadAll(TWin32Calls& Sys, HANDLE File, void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<DWORD>(std::min(Count - Done, MaxTransfer));
    DWORD Got = 0;
    if (!Sys.ReadFile(File, static_cast<char*>(Buffer) + Done, Chunk, &Got) || Got == 0)
      break;
    Done += Got;
  }
  return Done;
}

std::int64_t WriteAll(TWin32Calls& Sys, HANDLE File, const void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<DWORD>(std::min(Count - Done, MaxTransfer));
    DWORD Put = 0;
    if (!Sys.WriteFile(File, static_cast<const char*>(Buffer) + Done, Chunk, &Put) || Put == 0)
      break;
    Done += Put;
  }
  return Done;
}

std::wstring FullPath(TWin32Calls& Sys, const std::wstring& Path) {
  const DWORD Length = Sys.GetFullPathNameW(Path.c_str(), 0, nullptr);
  if (Length == 0)
    return {};
  std::wstring Full(Length, L'\0');
  Full.resize(Sys.GetFullPathNameW(Path.c_str(), Length, Full.data()));
  return Full;
}

// Where the handle's file is, every link on the way resolved; empty when
// the system cannot say.
std::wstring FinalPath(TWin32Calls& Sys, HANDLE File) {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length =
        Sys.GetFinalPathNameByHandleW(File, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0)
      return {};
    if (Length < Path.size()) {
      Path.resize(Length);
      return Path;
    }
    Path.resize(Length);
  }
}

// The folder holding Path, with its separator, and Path's last name.
std::pair<std::wstring, std::wstring> FolderAndName(TWin32Calls& Sys, const std::wstring& Path) {
  std::wstring Full = FullPath(Sys, Path);
  while (Full.size() > 3 && (Full.back() == L'\\' || Full.back() == L'/'))
    Full.pop_back();
  const std::size_t Cut = Full.find_last_of(L"\\/");
  if (Cut == std::wstring::npos)
    return {};
  return {Full.substr(0, Cut + 1), Full.substr(Cut + 1)};
}

// File, opened through Path, is another name's file: Windows opens a link
// itself and shows a reparse point, but Wine opens what a Unix link leads
// to and shows it as a plain file. Only where the handle's file is, against
// where Path's folder is, tells then. What cannot be told counts as Path's own.
bool ResolvesElsewhere(TWin32Calls& Sys, HANDLE File, const std::wstring& Path) {
  const auto [Folder, Name] = FolderAndName(Sys, Path);
  if (Name.empty())
    return false;
  const std::wstring Own = FinalPath(Sys, File);
  THandle Holder(
      Sys, Sys.CreateFileW(Folder.c_str(), 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  std::wstring Expected = Holder.IsOpen() ? FinalPath(Sys, Holder.Get()) : L"";
  if (Own.empty() || Expected.empty())
    return false;
  if (Expected.back() != L'\\')
    Expected += L'\\';
  Expected += Name;
  return CompareStringOrdinal(Own.c_str(), -1, Expected.c_str(), -1, TRUE) != CSTR_EQUAL;
}

// A reparse point that stands for another name: a symbolic link or a
// junction, not a cloud file's placeholder.
bool IsLinkPoint(TWin32Calls& Sys, HANDLE File) {
  FILE_ATTRIBUTE_TAG_INFO Tag;
  return !Sys.GetFileInformationByHandleEx(File, FileAttributeTagInfo, &Tag, sizeof Tag) ||
         IsReparseTagNameSurrogate(Tag.ReparseTag);
}

// Wine, asked to remove a Unix link, removes what it leads to. A file of
// our own takes the link's place, as a move replaces a name, and goes.
bool ReplaceAndRemove(TWin32Calls& Sys, const std::wstring& Path) {
  const std::wstring Folder = FolderAndName(Sys, Path).first;
  wchar_t Scratch[MAX_PATH];
  if (Folder.empty() || !Sys.GetTempFileNameW(Folder.c_str(), L"q2", Scratch))
    return false;
  if (!Sys.MoveFileExW(Scratch, Path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Sys.DeleteFileW(Scratch);
    return false;
  }
  return Sys.DeleteFileW(Path.c_str()) != 0;
}

// Removes the name Path, never what a link there leads to, nor a folder;
// a read-only file goes too, as unlink lets it on POSIX.
bool RemoveName(TWin32Calls& Sys, const std::wstring& Path) {
  THandle Name(Sys, Sys.CreateFileW(Path.c_str(), 0, ShareAll, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  BY_HANDLE_FILE_INFORMATION Info;
  if (!Name.IsOpen() || !Sys.GetFileInformationByHandle(Name.Get(), &Info))
    return false;
  if (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const bool Reparse = (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!Reparse && ResolvesElsewhere(Sys, Name.Get(), Path)) {
    Name.Close();
    return ReplaceAndRemove(Sys, Path);
  }
  Name.Close();
  const bool ReadOnly = !Reparse && (Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  if (ReadOnly && !Sys.SetFileAttributesW(Path.c_str(),
                                          Info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}))
    return false;
  if (Sys.DeleteFileW(Path.c_str()))
    return true;
  const DWORD Error = GetLastError();
  if (ReadOnly)
    Sys.SetFileAttributesW(Path.c_str(), Info.dwFileAttributes);
  SetLastError(Error);
  return false;
}

// Clears a name that CREATE_NEW found taken: a scrap of an earlier run, or
// a link planted there, one that leads nowhere too.
bool RemoveLeftover(TWin32Calls& Sys, const std::wstring& Path) {
  return RemoveName(Sys, Path) ||
         (GetLastError() == ERROR_FILE_NOT_FOUND && ReplaceAndRemove(Sys, Path));
}

// The attributes a file that was written is given for a flush: the copy
// takes the source's, and a read-only one cannot be opened for writing.
DWORD Writable(DWORD Attributes) {
  const DWORD Left = Attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  return Left ? Left : FILE_ATTRIBUTE_NORMAL;
}

// A move to another volume, which MoveFileEx would do by copying straight
// onto To: a whole, flushed copy under a temporary name beside To, renamed
// into place, and only then the source removed.
bool CopyAcross(TWin32Calls& Sys, const std::wstring& From, const std::wstring& To,
                DWORD RenameFlags) {
  const std::wstring Partial = To + L".partial";
  // Made new, never through what has the name already.
  bool Good = Sys.CopyFileW(From.c_str(), Partial.c_str(), TRUE) ||
              (GetLastError() == ERROR_FILE_EXISTS && RemoveLeftover(Sys, Partial) &&
               Sys.CopyFileW(From.c_str(), Partial.c_str(), TRUE));
  if (!Good)
    return false;
  const DWORD Attributes = Sys.GetFileAttributesW(Partial.c_str());
  const bool ReadOnly =
      Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY);
  Good = Attributes != INVALID_FILE_ATTRIBUTES &&
         (!ReadOnly || Sys.SetFileAttributesW(Partial.c_str(), Writable(Attributes)));
  if (Good) {
    THandle Copy(Sys, Sys.CreateFileW(Partial.c_str(), GENERIC_WRITE, 0, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
    Good = Copy.IsOpen() && Sys.FlushFileBuffers(Copy.Get());
    Good = Copy.Close() && Good;
  }
  Good = Good && (!ReadOnly || Sys.SetFileAttributesW(Partial.c_str(), Attributes)) &&
         Sys.MoveFileExW(Partial.c_str(), To.c_str(), RenameFlags);
  if (!Good) {
    RemoveName(Sys, Partial);
    return false;
  }
  // Both copies are whole now; a source that stays is a second copy, not a loss.
  return RemoveName(Sys, From);
}

HANDLE OpenByteFile(TWin32Calls& Sys, const std::string& Path, DWORD Disposition, DWORD Flags) {
  return Sys.CreateFileW(WideFromUtf8(Path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, Disposition,
                         FILE_ATTRIBUTE_NORMAL | Flags);
}

// Path is a link that Wine shows as the file it leads to.
bool IsHiddenLink(TWin32Calls& Sys, const std::wstring& Path) {
  THandle Name(Sys, Sys.CreateFileW(Path.c_str(), 0, ShareAll, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  BY_HANDLE_FILE_INFORMATION Info;
  return Name.IsOpen() && Sys.GetFileInformationByHandle(Name.Get(), &Info) &&
         !(Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         ResolvesElsewhere(Sys, Name.Get(), Path);
}

bool Move(TWin32Calls& Sys, const std::string& From, const std::string& To, DWORD Flags) {
  const std::wstring Source = WideFromUtf8(From);
  const std::wstring Target = WideFromUtf8(To);
  Flags |= MOVEFILE_WRITE_THROUGH;
  if (Sys.MoveFileExW(Source.c_str(), Target.c_str(), Flags)) {
    // Wine takes a move onto a link to the moving file for done, and leaves
    // both names as they were. In its place the link goes first; else the
    // name is taken.
    if (Sys.GetFileAttributesW(Source.c_str()) == INVALID_FILE_ATTRIBUTES ||
        !IsHiddenLink(Sys, Target))
      return true;
    if (Flags & MOVEFILE_REPLACE_EXISTING)
      return ReplaceAndRemove(Sys, Target) &&
             Sys.MoveFileExW(Source.c_str(), Target.c_str(), Flags);
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  return GetLastError() == ERROR_NOT_SAME_DEVICE && CopyAcross(Sys, Source, Target, Flags);
}

} // namespace

std::wstring WideFromUtf8(const std::string& Text) {
  if (Text.empty())
    return {};
  const int Length =
      MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(), Length);
  return Wide;
}

std::string Utf8FromWide(const std::wstring& Text) {
  if (Text.empty())
    return {};
  const int Length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string Narrow(static_cast<std::size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Narrow.data(), Length,
                      nullptr, nullptr);
  return Narrow;
}

TWin32Host::TWin32Host() : FCalls(&Win32SystemCalls()) {}

void TWin32Host::UseCalls(TWin32Calls* Calls) {
  FCalls = Calls ? Calls : &Win32SystemCalls();
}

TWin32Host::~TWin32Host() {
  RegistryClose();
}

bool TWin32Host::FileExists(const std::string& Path) {
  const DWORD Attributes = FCalls->GetFileAttributesW(WideFromUtf8(Path).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32Host::FolderExists(const std::string& Path) {
  if (Path.empty())
    return false;
  const DWORD Attributes = FCalls->GetFileAttributesW(WideFromUtf8(Path).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32Host::CreateFolder(const std::string& Path) {
  return FCalls->CreateDirectoryW(WideFromUtf8(Path).c_str()) != 0;
}

bool TWin32Host::RemoveFile(const std::string& Path) {
  return RemoveName(*FCalls, WideFromUtf8(Path));
}

bool TWin32Host::RenameFile(const std::string& From, const std::string& To) {
  return Move(*FCalls, From, To, 0);
}

bool TWin32Host::MoveReplacing(const std::string& From, const std::string& To) {
  return Move(*FCalls, From, To, MOVEFILE_REPLACE_EXISTING);
}

THostFileInfo TWin32Host::FileInfo(const std::string& Path) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  // A link is followed, and what cannot be looked at this way is looked at
  // through a handle, as below.
  if (!FCalls->GetFileAttributesExW(WideFromUtf8(Path).c_str(), &Data))
    return NamesNothing(GetLastError()) ? THostFileInfo{} : IdentifiedFileInfo(Path);
  if (Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return IdentifiedFileInfo(Path);
  return KindAndSize(Data.dwFileAttributes, Data.nFileSizeHigh, Data.nFileSizeLow);
}

THostFileInfo TWin32Host::IdentifiedFileInfo(const std::string& Path) {
  const std::wstring Wide = WideFromUtf8(Path);
  // No access asked for: it opens whatever others hold, folders too, and a
  // link itself rather than what it leads to.
  const auto Open = [&](DWORD Flags) {
    return FCalls->CreateFileW(Wide.c_str(), 0, ShareAll, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | Flags);
  };
  BY_HANDLE_FILE_INFORMATION Info;
  {
    THandle Name(*FCalls, Open(FILE_FLAG_OPEN_REPARSE_POINT));
    if (Name.IsOpen() && FCalls->GetFileInformationByHandle(Name.Get(), &Info)) {
      if (!(Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
          !IsLinkPoint(*FCalls, Name.Get())) {
        THostFileInfo Found = Identity(Info);
        Found.Link = ResolvesElsewhere(*FCalls, Name.Get(), Wide);
        return Found;
      }
      // A link: what it leads to is what it shows, and it may lead nowhere.
      Name.Close();
      THandle Target(*FCalls, Open(0));
      THostFileInfo Found;
      if (Target.IsOpen() && FCalls->GetFileInformationByHandle(Target.Get(), &Info))
        Found = Identity(Info);
      else if (!NamesNothing(GetLastError())) {
        Found.Kind = THostFileInfo::Unreadable;
        Found.Error = static_cast<int>(GetLastError());
      }
      Found.Link = true;
      return Found;
    }
  }
  const DWORD Error = GetLastError();
  if (NamesNothing(Error))
    return {};
  // What cannot be opened may still be looked at, only not told apart from another name.
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (FCalls->GetFileAttributesExW(Wide.c_str(), &Data))
    return KindAndSize(Data.dwFileAttributes, Data.nFileSizeHigh, Data.nFileSizeLow);
  THostFileInfo Found;
  Found.Kind = THostFileInfo::Unreadable;
  Found.Error = static_cast<int>(Error);
  return Found;
}

std::string TWin32Host::DisplayPath(const std::string& Path) {
  std::string Shown = Path;
  std::replace(Shown.begin(), Shown.end(), '/', '\\');
  return Shown;
}

std::string TWin32Host::FirstInUse(const std::vector<std::string>& Paths) {
  for (const std::string& Path : Paths) {
    THandle File(*FCalls, FCalls->CreateFileW(WideFromUtf8(Path).c_str(), GENERIC_READ, 0,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!File.IsOpen() && GetLastError() == ERROR_SHARING_VIOLATION)
      return Path;
  }
  return "";
}

std::string TWin32Host::ExeFolder() {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0)
      return "";
    if (Length < Path.size()) {
      Path.resize(Length);
      break;
    }
    Path.resize(Path.size() * 2);
  }
  return Utf8FromWide(Path.substr(0, Path.find_last_of(L'\\') + 1));
}

int TWin32Host::LastError() {
  return static_cast<int>(GetLastError());
}

void TWin32Host::RefreshUi() {
  HostRunUiPump();
}

std::int64_t TWin32Host::FindFirstSize(const std::string& Name) {
  const std::wstring Wide = WideFromUtf8(Name);
  const std::wstring Full = FullPath(*FCalls, Wide);
  if (Full.empty())
    return -1;
  WIN32_FIND_DATAW Found;
  const HANDLE Search = FCalls->FindFirstFileW(Full.c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE)
    return -1;
  FCalls->FindClose(Search);
  if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return 0;
  return static_cast<std::int64_t>(std::uint64_t{Found.nFileSizeHigh} << 32 | Found.nFileSizeLow);
}

std::string TWin32Host::CurrentFolder() {
  const DWORD Length = FCalls->GetCurrentDirectoryW(0, nullptr);
  std::wstring Path(Length, L'\0');
  Path.resize(FCalls->GetCurrentDirectoryW(Length, Path.data()));
  return Utf8FromWide(Path);
}

bool TWin32Host::SetCurrentFolder(const std::string& Path) {
  return FCalls->SetCurrentDirectoryW(WideFromUtf8(Path).c_str()) != 0;
}

std::vector<THostEntry> TWin32Host::ListFolder(const std::string& Path) {
  std::wstring Pattern = WideFromUtf8(Path);
  if (Pattern.empty() || (Pattern.back() != L'\\' && Pattern.back() != L'/'))
    Pattern += L'\\';
  Pattern += L'*';
  WIN32_FIND_DATAW Found;
  const HANDLE Search = FCalls->FindFirstFileW(Pattern.c_str(), &Found);
  std::vector<THostEntry> Entries;
  if (Search == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    // An empty drive has not even "." to give.
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_NO_MORE_FILES)
      return Entries;
    throw EInOutError(static_cast<int>(Error));
  }
  do {
    const std::wstring Name = Found.cFileName;
    if (Name == L"." || Name == L".." || (Found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
      continue;
    Entries.push_back(
        {Utf8FromWide(Name), (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FCalls->FindNextFileW(Search, &Found));
  FCalls->FindClose(Search);
  return Entries;
}

std::vector<THostDrive> TWin32Host::Drives(const std::vector<THostPrefix>&) {
  std::wstring Roots(FCalls->GetLogicalDriveStringsW(0, nullptr), L'\0');
  Roots.resize(FCalls->GetLogicalDriveStringsW(static_cast<DWORD>(Roots.size()), Roots.data()));
  // No "insert a disk" box for an empty drive.
  const UINT SavedMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  std::vector<THostDrive> Drives;
  for (std::size_t At = 0; At < Roots.size();) {
    const std::wstring Root = Roots.c_str() + At;
    At += Root.size() + 1;
    if (Root.empty())
      break;
    std::wstring Label = Root.substr(0, 2);
    const UINT Type = FCalls->GetDriveTypeW(Root.c_str());
    // Floppies and network drives can take long to answer: shown by letter alone.
    wchar_t Volume[MAX_PATH + 1] = L"";
    if ((Type == DRIVE_FIXED || Type == DRIVE_CDROM || Type == DRIVE_RAMDISK) &&
        FCalls->GetVolumeInformationW(Root.c_str(), Volume, MAX_PATH + 1) && Volume[0])
      Label += L" [" + std::wstring(Volume) + L"]";
    Drives.push_back({Utf8FromWide(Root), Utf8FromWide(Label)});
  }
  SetErrorMode(SavedMode);
  return Drives;
}

// Windows has one registry: there is no prefix to find or choose.
std::vector<THostPrefix> TWin32Host::WinePrefixes() {
  return {};
}
void TWin32Host::UsePrefix(const std::string&) {}

bool TWin32Host::RegistryOpen(THKey Hive, const std::string& Key) {
  RegistryClose();
  const std::wstring Name = WideFromUtf8(Key);
  // The 32-bit view first, where the 32-bit game's installer wrote; then the
  // native one. 32-bit Windows ignores both flags and has one view.
  for (const REGSAM View : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY Opened = nullptr;
    if (RegOpenKeyExW(RootKey(Hive), Name.c_str(), 0, KEY_READ | View, &Opened) == ERROR_SUCCESS) {
      FKey = Opened;
      return true;
    }
  }
  return false;
}

std::vector<std::string> TWin32Host::RegistryValueNames() {
  std::vector<std::string> Names;
  DWORD Longest = 0;
  if (!FKey ||
      RegQueryInfoKeyW(static_cast<HKEY>(FKey), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, &Longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return Names;
  std::wstring Name(Longest + 1, L'\0');
  for (DWORD Index = 0;;) {
    DWORD Length = static_cast<DWORD>(Name.size());
    const LONG Result = RegEnumValueW(static_cast<HKEY>(FKey), Index, Name.data(), &Length, nullptr,
                                      nullptr, nullptr, nullptr);
    if (Result == ERROR_MORE_DATA) {
      // A longer name was added meanwhile: this index again, with room for it.
      Name.resize(Name.size() * 2);
      continue;
    }
    if (Result != ERROR_SUCCESS)
      break;
    Names.push_back(Utf8FromWide(Name.substr(0, Length)));
    ++Index;
  }
  return Names;
}

std::string TWin32Host::RegistryReadString(const std::string& Name) {
  if (!FKey)
    return "";
  const HKEY Key = static_cast<HKEY>(FKey);
  const std::wstring Wide = WideFromUtf8(Name);
  DWORD Size = 0;
  if (RegQueryValueExW(Key, Wide.c_str(), nullptr, nullptr, nullptr, &Size) != ERROR_SUCCESS ||
      Size == 0)
    return "";
  std::vector<BYTE> Data;
  DWORD Type = REG_NONE;
  LONG Result = ERROR_MORE_DATA;
  while (Result == ERROR_MORE_DATA) {
    Data.resize(Size);
    Result = RegQueryValueExW(Key, Wide.c_str(), nullptr, &Type, Data.data(), &Size);
  }
  if (Result != ERROR_SUCCESS)
    throw ERegistryException(Format("Failed to get data for '%s'", Name.c_str()));
  if (Type != REG_SZ && Type != REG_EXPAND_SZ)
    throw ERegistryException(Format("Invalid data type for '%s'", Name.c_str()));
  std::wstring Text(Size / sizeof(wchar_t), L'\0');
  std::copy_n(Data.data(), Text.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(Text.data()));
  return Utf8FromWide(Text.substr(0, Text.find(L'\0')));
}

void TWin32Host::RegistryClose() {
  if (FKey)
    RegCloseKey(static_cast<HKEY>(FKey));
  FKey = nullptr;
}

void TWin32Host::WriteStreamFile(const std::string& Path, TStream& Stream, std::int64_t Count) {
  // Share mode 0: held exclusively while it is written.
  THandle File(*FCalls, FCalls->CreateFileW(WideFromUtf8(Path).c_str(), GENERIC_WRITE, 0,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
  if (!File.IsOpen())
    throw EFCreateError(Format("Cannot create file %s", Path.c_str()));
  std::vector<char> Block(static_cast<std::size_t>(std::clamp<std::int64_t>(Count, 0, BlockSize)));
  for (std::int64_t Left = Count; Left > 0;) {
    const std::int64_t Chunk = std::min<std::int64_t>(Left, BlockSize);
    const std::int64_t Got = Stream.Read(Block.data(), Chunk);
    if (Got > 0 && Got <= Chunk && WriteAll(*FCalls, File.Get(), Block.data(), Got) != Got)
      throw EWriteError("Stream write error");
    if (Got != Chunk)
      throw EWriteError("Stream write error");
    Left -= Chunk;
  }
  if (!File.Close())
    throw EWriteError("Stream write error");
}

void TWin32Host::OpenExisting(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = reinterpret_cast<std::intptr_t>(OpenByteFile(*FCalls, Path, OPEN_EXISTING, 0));
}

void TWin32Host::CreateOrTruncate(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = reinterpret_cast<std::intptr_t>(OpenByteFile(*FCalls, Path, CREATE_ALWAYS, 0));
}

void TWin32Host::CreateNew(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  const auto Create = [&] {
    return OpenByteFile(*FCalls, Path, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
  };
  HANDLE Made = Create();
  if (Made == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS &&
      RemoveLeftover(*FCalls, WideFromUtf8(Path)))
    Made = Create();
  File.Handle = reinterpret_cast<std::intptr_t>(Made);
}

std::int64_t TWin32Host::FileLength(HostByteFile& File) {
  LARGE_INTEGER Size;
  if (!File.IsOpen() || !FCalls->GetFileSizeEx(HandleOf(File), &Size))
    return -1;
  return Size.QuadPart;
}

void TWin32Host::Seek(HostByteFile& File, std::int64_t Position) {
  if (!File.IsOpen())
    return;
  LARGE_INTEGER To;
  To.QuadPart = Position;
  FCalls->SetFilePointerEx(HandleOf(File), To);
}

std::int64_t TWin32Host::ReadBytes(HostByteFile& File, void* Buffer, std::int64_t Count) {
  if (!File.IsOpen() || Count <= 0)
    return 0;
  return ReadAll(*FCalls, HandleOf(File), Buffer, Count);
}

std::int64_t TWin32Host::WriteBytes(HostByteFile& File, const void* Buffer, std::int64_t Count) {
  if (!File.IsOpen() || Count <= 0)
    return 0;
  return WriteAll(*FCalls, HandleOf(File), Buffer, Count);
}

void TWin32Host::CloseFile(HostByteFile& File) {
  if (!File.IsOpen())
    return;
  FCalls->CloseHandle(HandleOf(File));
  File.Handle = -1;
}

bool TWin32Host::FlushFile(HostByteFile& File) {
  return File.IsOpen() && FCalls->FlushFileBuffers(HandleOf(File));
}

bool TWin32Host::MakeOwnFolders(const std::string& Folder) {
  if (FolderExists(Folder))
    return true;
  const std::wstring Wide = WideFromUtf8(Folder);
  // Each level in turn; a drive or a share's name simply refuses.
  for (std::size_t At = Wide.find_first_of(L"\\/", 1); At != std::wstring::npos;
       At = Wide.find_first_of(L"\\/", At + 1))
    FCalls->CreateDirectoryW(Wide.substr(0, At).c_str());
  FCalls->CreateDirectoryW(Wide.c_str());
  return FolderExists(Folder);
}

void TWin32Host::OpenOwnAppending(HostByteFile& File, const std::string& Path) {
  CloseFile(File);
  File.Handle = reinterpret_cast<std::intptr_t>(
      FCalls->CreateFileW(WideFromUtf8(Path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                          ShareAll, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
}

bool TWin32Host::ReplaceOwnFile(const std::string& From, const std::string& To) {
  return FCalls->MoveFileExW(WideFromUtf8(From).c_str(), WideFromUtf8(To).c_str(),
                             MOVEFILE_REPLACE_EXISTING) != 0;
}

bool TWin32Host::RemoveOwnFile(const std::string& Path) {
  return FCalls->DeleteFileW(WideFromUtf8(Path).c_str()) != 0;
}

THost& HostPlatform() {
  static TWin32Host Host;
  return Host;
}
