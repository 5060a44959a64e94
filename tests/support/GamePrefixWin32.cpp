// GamePrefix on Windows: the game key in the machine's registry.

#include "host/win32/Win32Host.h"
#include "tests/support/GamePrefix.h"

#include <stdexcept>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

const wchar_t* const GameKey = L"SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";
// Index 0 is the 32-bit view and 1 the 64-bit one; Existed, Values and WriteGameValue rely on this
// order.
const REGSAM Views[2] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

struct TValue {
  std::wstring Name;
  DWORD Type;
  std::vector<BYTE> Data;
};

void Check(LONG Result, const char* What) {
  if (Result != ERROR_SUCCESS)
    throw std::runtime_error(std::string(What) + " failed: " + std::to_string(Result));
}

HKEY CreateGameKey(REGSAM View) {
  HKEY Key = nullptr;
  // Opens the key if it is there already, with the right to set values only.
  Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, GameKey, 0, nullptr, 0, KEY_SET_VALUE | View, nullptr,
                        &Key, nullptr),
        "RegCreateKeyExW");
  return Key;
}

void DeleteGameKey(REGSAM View) {
  // The result is ignored because the key may well be absent.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, GameKey, View, 0);
}

} // namespace

// Both views of the game key as they were before the object: restored after it.
struct GamePrefix::TSavedKeys {
  // Kept apart from Values, since a key without values must come back too.
  bool Existed[2] = {false, false};
  std::vector<TValue> Values[2];
};

GamePrefix::GamePrefix() : FSavedKeys(std::make_unique<TSavedKeys>()) {
  fs::create_directories(DriveC());
  for (int View = 0; View < 2; ++View) {
    HKEY Key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GameKey, 0, KEY_READ | Views[View], &Key) !=
        ERROR_SUCCESS)
      continue;
    FSavedKeys->Existed[View] = true;
    for (DWORD Index = 0;; ++Index) {
      wchar_t Name[16384];
      // Set anew on each turn, because the call replaces the capacity with the length of the name
      // found.
      DWORD NameLength = 16384;
      DWORD Type = 0;
      DWORD Size = 0;
      // Asks for the name, type and size only; the data is fetched below once the buffer has that
      // size.
      if (RegEnumValueW(Key, Index, Name, &NameLength, nullptr, &Type, nullptr, &Size) !=
          ERROR_SUCCESS)
        break;
      TValue Value{std::wstring(Name, NameLength), Type, std::vector<BYTE>(Size)};
      RegQueryValueExW(Key, Value.Name.c_str(), nullptr, nullptr, Value.Data.data(), &Size);
      FSavedKeys->Values[View].push_back(std::move(Value));
    }
    RegCloseKey(Key);
    // Removed once saved, so a test starts without the key in either view.
    DeleteGameKey(Views[View]);
  }
}

GamePrefix::~GamePrefix() {
  for (int View = 0; View < 2; ++View) {
    // Deleting first keeps values a test added from surviving among the restored ones.
    DeleteGameKey(Views[View]);
    if (!FSavedKeys->Existed[View])
      continue;
    const HKEY Key = CreateGameKey(Views[View]);
    for (const TValue& Value : FSavedKeys->Values[View])
      RegSetValueExW(Key, Value.Name.c_str(), 0, Value.Type, Value.Data.data(),
                     static_cast<DWORD>(Value.Data.size()));
    RegCloseKey(Key);
  }
}

std::string GamePrefix::GameWindowsPath() const {
  // Gives UTF-8 whatever the code page; the copy is needed because char8_t is a type of its own.
  const std::u8string Path = Game().u8string();
  return std::string(Path.begin(), Path.end());
}

std::string GamePrefix::Shown(const std::string& Under) const {
  return GameWindowsPath() + Under;
}

void GamePrefix::RegisterGame(const std::string& WindowsPath) {
  const std::wstring Path = WideFromUtf8(WindowsPath);
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Path.c_str());
  // The size is in bytes and includes the terminator: C:\Hry has 6 characters, so 7 times 2 makes
  // 14.
  WriteGameValue("Path", REG_SZ,
                 std::vector<std::uint8_t>(Bytes, Bytes + (Path.size() + 1) * sizeof(wchar_t)));
}

void GamePrefix::WriteGameValue(const std::string& Name, unsigned long Type,
                                const std::vector<std::uint8_t>& Data, bool NativeView) {
  const HKEY Key = CreateGameKey(Views[NativeView ? 1 : 0]);
  const LONG Result = RegSetValueExW(Key, WideFromUtf8(Name).c_str(), 0, Type, Data.data(),
                                     static_cast<DWORD>(Data.size()));
  // Closed before the check, which may throw and would otherwise leak the key.
  RegCloseKey(Key);
  Check(Result, "RegSetValueExW");
}

// Throws, so a test that needs a prefix stops here instead of running without its registry.
void GamePrefix::WriteSystemReg(const std::string&) {
  throw std::logic_error("system.reg belongs to a Wine prefix, not to Windows");
}

void GamePrefix::CopySystemReg(const fs::path&) {
  throw std::logic_error("system.reg belongs to a Wine prefix, not to Windows");
}
