// Which Wine prefix holds the game. The host finds the prefixes and reads a
// registry; measuring a game folder is the folder check's, so the choice
// among several is made here.

#include "installer/PrefixChoice.h"

#include "components/SysUtils.h"
#include "host/InstallLog.h"
#include "installer/TForm1.h"

#include <algorithm>

namespace {

const char* const GameKey = "SOFTWARE\\Faltrix\\Quelmare2DVD_EN\\1.0";
const char* const DataSuffix = "\\data\\game\\";

// Gives the prefix in use back on every way out.
class TPrefixKeeper {
public:
  TPrefixKeeper() : FPath(HostExplicitPrefix()) {}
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

void LookForGameAhead(const TForm1& Form) {
  if (Form.State.GivenGamePath.empty())
    HostLookAhead(THKey::HKEY_LOCAL_MACHINE, GameKey);
}

std::vector<THostPrefix>& TRunPrefixes::Found() {
  if (!FFound) {
    FFound = HostWinePrefixes();
    FLooked.assign(FFound->size(), false);
  }
  return *FFound;
}

std::optional<std::string> TRunPrefixes::Read(std::size_t K) {
  THostPrefix& Prefix = Found()[K];
  HostUsePrefix(Prefix.Path);
  FLooked[K] = true;
  try {
    const auto Path = ReadGamePath();
    Prefix.HoldsGame = Path.has_value();
    return Path;
  } catch (const ERegistryException&) {
    Prefix.HoldsGame = true; // the key is there; its value is not usable
    throw;
  }
}

std::vector<THostPrefix> GamePrefixes(TForm1& Form) {
  TRunPrefixes& Run = Form.Prefixes;
  std::vector<THostPrefix>& Found = Run.Found();
  {
    TPrefixKeeper Keeper;
    for (std::size_t K = 0; K < Found.size(); ++K) {
      if (Run.Looked(K))
        continue;
      try {
        Run.Read(K);
      } catch (const ERegistryException&) {
        // Read marks it as holding the game.
      }
    }
  }
  std::vector<THostPrefix> Prefixes = Found;
  // The start-up's choice is the one in use, as an explicit one would be.
  if (const int Chosen = Run.Chosen(); Chosen > 0)
    std::rotate(Prefixes.begin(), Prefixes.begin() + Chosen, Prefixes.begin() + Chosen + 1);
  if (Run.Chosen() >= 0)
    Prefixes.front().Explicit = true;
  return Prefixes;
}

std::string TForm1::FindGamePath() {
  // An explicit choice is looked in alone, and no launcher is read.
  if (!HostExplicitPrefix().empty())
    return ReadGamePath().value_or("");
  std::vector<THostPrefix>& Found = Prefixes.Found();
  // As is the one prefix of old where no launcher keeps any.
  if (Found.empty())
    return ReadGamePath().value_or("");

  TPrefixKeeper Keeper;
  std::optional<ERegistryException> FirstError;
  int Chosen = -1;
  std::string ChosenPath;
  for (std::size_t K = 0; K < Found.size(); ++K) {
    const THostPrefix& Prefix = Found[K];
    std::optional<std::string> Path;
    try {
      Path = Prefixes.Read(K);
    } catch (const ERegistryException& E) {
      if (!FirstError)
        FirstError = E;
      continue;
    }
    if (!Path || Path->empty())
      continue;
    // A folder holding the English or the Czech set is the game's: look no further.
    const std::int32_t Total = FolderTotal(*Path + DataSuffix, 0);
    const bool Clear = Total == State.OrigTotal() || Total == State.CsTotal;
    HostLog(Format("the game's key in %s (%s): %s, %s", Prefix.Path.c_str(), Prefix.Label.c_str(),
                   Path->c_str(), Clear ? "holding a set" : "holding neither set"));
    if (Clear || Chosen < 0 || Prefix.Modified > Found[static_cast<std::size_t>(Chosen)].Modified) {
      Chosen = static_cast<int>(K);
      ChosenPath = *Path;
    }
    if (Clear)
      break;
  }
  if (Chosen < 0) {
    HostLog(Format("no prefix of the %d found holds the game", static_cast<int>(Found.size())));
    if (FirstError)
      throw *FirstError;
    return "";
  }
  HostUsePrefix(Found[static_cast<std::size_t>(Chosen)].Path);
  HostLog("taking the game from " + Found[static_cast<std::size_t>(Chosen)].Path);
  Prefixes.Choose(Chosen);
  Keeper.Keep();
  return ChosenPath;
}
