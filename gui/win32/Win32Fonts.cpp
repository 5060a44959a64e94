#include "gui/win32/Win32Fonts.h"

#include "gui/font/EmbeddedFont.h"

#include <cwchar>

namespace {

bool Installed = false;
// The face drawn for the design's; empty while it is the system's own.
std::wstring StandIn;

int CALLBACK NoteFamily(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Found) {
  if (_wcsicmp(Font->lfFaceName, WideFromUtf8(DesignFontName).c_str()) == 0)
    *reinterpret_cast<bool*>(Found) = true;
  return 1;
}

// A family the system lists under that very name; the mapper's stand-ins
// for a missing face are not listed.
bool SystemHas(const std::string& Face) {
  LOGFONTW Wanted{};
  Wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(Wanted.lfFaceName, WideFromUtf8(Face).c_str(), LF_FACESIZE - 1);
  bool Found = false;
  const HDC Screen = GetDC(nullptr);
  EnumFontFamiliesExW(Screen, &Wanted, NoteFamily, reinterpret_cast<LPARAM>(&Found), 0);
  ReleaseDC(nullptr, Screen);
  return Found;
}

} // namespace

void InstallWin32Fonts() {
  if (Installed)
    return;
  Installed = true;
  if (SystemHas(DesignFontName))
    return;
  const std::span<const std::uint8_t> Data = EmbeddedFontData();
  DWORD Faces = 0;
  // Windows copies the bytes; the face is the process's own and goes with it.
  if (AddFontMemResourceEx(const_cast<std::uint8_t*>(Data.data()), static_cast<DWORD>(Data.size()),
                           nullptr, &Faces) &&
      Faces > 0)
    StandIn = WideFromUtf8(EmbeddedFontName);
}

std::wstring Win32FaceFor(const std::string& Name) {
  if (Name == DesignFontName && !StandIn.empty())
    return StandIn;
  return WideFromUtf8(Name);
}
