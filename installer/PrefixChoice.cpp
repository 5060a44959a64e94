// Which Wine prefix holds the game. The host finds the prefixes and reads a
// registry; measuring a game folder is the folder check's, so the choice
// among several is made here.

#include "installer/PrefixChoice.h"

#include "components/SysUtils.h"
#include "host/InstallLog.h"
#include "installer/TForm1.h"

namespace {

const char* const GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";
const char* const DataSuffix = "\\data\\game\\";

// Gives the prefix in use back on every way out.
class TPrefixKeeper {
public:
  explicit TPrefixKeeper(const std::vector<THostPrefix>& Prefixes)
      : FPath(!Prefixes.empty() && Prefixes.front().Explicit ? Prefixes.front().Path : "") {}
  ~TPrefixKeeper() {
    if (FRestore)
      HostUsePrefix(FPath);
  }
  void Keep() { FRestore = false; }

private:
  std::string FPath;
  bool FRestore = true;
};

} // namespace

std::optional<std::string> ReadGamePath() {
  if (!HostRegistryOpen(THKey::HKEY_LOCAL_MACHINE, GameKey))
    return std::nullopt;
  struct TKeyCloser {
    ~TKeyCloser() { HostRegistryClose(); }
  } Closer;
  std::string Path;
  for (const std::string& Name : HostRegistryValueNames())
    if (Name == "Path")
      Path = HostRegistryReadString("Path");
  return Path;
}

std::vector<THostPrefix> GamePrefixes() {
  std::vector<THostPrefix> Prefixes = HostWinePrefixes();
  TPrefixKeeper Keeper(Prefixes);
  for (THostPrefix& Prefix : Prefixes) {
    HostUsePrefix(Prefix.Path);
    try {
      Prefix.HoldsGame = ReadGamePath().has_value();
    } catch (const ERegistryException&) {
      Prefix.HoldsGame = true; // the key is there; its value is not usable
    }
  }
  return Prefixes;
}

std::string TForm1::FindGamePath() {
  std::vector<THostPrefix> Prefixes = HostWinePrefixes();
  // An explicit choice is looked in alone, as is the one prefix of old.
  if (Prefixes.empty() || Prefixes.front().Explicit)
    return ReadGamePath().value_or("");

  TPrefixKeeper Keeper(Prefixes);
  std::optional<ERegistryException> FirstError;
  int Chosen = -1;
  std::string ChosenPath;
  for (std::size_t K = 0; K < Prefixes.size(); ++K) {
    THostPrefix& Prefix = Prefixes[K];
    HostUsePrefix(Prefix.Path);
    std::optional<std::string> Path;
    try {
      Path = ReadGamePath();
    } catch (const ERegistryException& E) {
      if (!FirstError)
        FirstError = E;
      continue;
    }
    if (!Path || Path->empty())
      continue;
    Prefix.HoldsGame = true;
    // A folder holding the English or the Czech set is the game's: look no further.
    const std::int32_t Total = FolderTotal(*Path + DataSuffix, 0);
    const bool Clear = Total == State.OrigTotal() || Total == State.CsTotal;
    HostLog(Format("the game's key in %s (%s): %s, %s", Prefix.Path.c_str(), Prefix.Label.c_str(),
                   Path->c_str(), Clear ? "holding a set" : "holding neither set"));
    if (Clear || Chosen < 0 ||
        Prefix.Modified > Prefixes[static_cast<std::size_t>(Chosen)].Modified) {
      Chosen = static_cast<int>(K);
      ChosenPath = *Path;
    }
    if (Clear)
      break;
  }
  if (Chosen < 0) {
    HostLog(Format("no prefix of the %d found holds the game", static_cast<int>(Prefixes.size())));
    if (FirstError)
      throw *FirstError;
    return "";
  }
  HostUsePrefix(Prefixes[static_cast<std::size_t>(Chosen)].Path);
  HostLog("taking the game from " + Prefixes[static_cast<std::size_t>(Chosen)].Path);
  Keeper.Keep();
  return ChosenPath;
}
