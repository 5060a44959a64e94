#pragma once

// Which face a control's text is drawn in, and the one it should be.

#include "gui/font/EmbeddedFont.h"
#include "gui/win32/Win32Convert.h"
#include "host/win32/Win32Host.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

inline int CALLBACK NoteFace(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Found) {
  if (_wcsicmp(Font->lfFaceName, L"Times New Roman") == 0)
    *reinterpret_cast<bool*>(Found) = true;
  return 1;
}

// Drawn in the system's own Times New Roman where it has one.
inline std::string DesignFace() {
  LOGFONTW Wanted{};
  Wanted.lfCharSet = DEFAULT_CHARSET;
  std::wcscpy(Wanted.lfFaceName, L"Times New Roman");
  bool Found = false;
  const HDC Screen = GetDC(nullptr);
  EnumFontFamiliesExW(Screen, &Wanted, NoteFace, reinterpret_cast<LPARAM>(&Found), 0);
  ReleaseDC(nullptr, Screen);
  return Found ? DesignFontName : EmbeddedFontName;
}

inline std::uint32_t BigEndian(const std::uint8_t* At, int Bytes) {
  std::uint32_t Value = 0;
  for (int K = 0; K < Bytes; ++K)
    Value = Value << 8 | At[K];
  return Value;
}

// The embedded face's header table, found through the file's table directory.
inline std::string EmbeddedHeader() {
  const std::span<const std::uint8_t> Data = EmbeddedFontData();
  const std::uint32_t Tables = BigEndian(Data.data() + 4, 2);
  for (std::uint32_t K = 0; K < Tables; ++K) {
    const std::uint8_t* Record = Data.data() + 12 + 16 * K;
    if (std::memcmp(Record, "head", 4) == 0)
      return {reinterpret_cast<const char*>(Data.data()) + BigEndian(Record + 8, 4),
              BigEndian(Record + 12, 4)};
  }
  return {};
}

// The face a control's text is drawn in, as the system picked it, and its
// header table: tells the program's copy from a system face of that name.
struct TDrawnFace {
  std::string Name;
  std::string Header;
};

inline TDrawnFace DrawnIn(HWND Control) {
  const HDC Context = GetDC(Control);
  const HGDIOBJ Old =
      SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)));
  wchar_t Face[LF_FACESIZE] = L"";
  GetTextFaceW(Context, LF_FACESIZE, Face);
  const DWORD Head = 'h' | 'e' << 8 | 'a' << 16 | 'd' << 24;
  const DWORD Size = GetFontData(Context, Head, 0, nullptr, 0);
  std::string Header(Size == GDI_ERROR ? 0 : Size, '\0');
  GetFontData(Context, Head, 0, Header.data(), static_cast<DWORD>(Header.size()));
  SelectObject(Context, Old);
  ReleaseDC(Control, Context);
  return {Utf8FromWide(Face), Header};
}
