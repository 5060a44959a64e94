#pragma once

#include "host/Host.h"

#include <optional>
#include <string>
#include <vector>

class TForm1;

// The game's registry value "Path" in the prefix in use, exactly that name;
// nothing when the key is missing, "" when the value is.
std::optional<std::string> ReadGamePath();

// The Wine prefixes of one run: looked for once, when first needed (a
// prefix chosen explicitly needs none), shared by the start-up, the folder
// panel and the command line; each one's registry is read at most once.
class TRunPrefixes {
public:
  // Every prefix the host finds; the search runs on the first call only.
  std::vector<THostPrefix>& Found();
  // Whether prefix K's registry has been read, so that its HoldsGame tells.
  bool Looked(std::size_t K) const { return K < FLooked.size() && FLooked[K]; }
  // Prefix K made the one in use, its registry read: the game's path, as ReadGamePath.
  std::optional<std::string> Read(std::size_t K);
  // The one the start-up took the game from, -1 when none.
  int Chosen() const { return FChosen; }
  void Choose(int K) { FChosen = K; }

private:
  std::optional<std::vector<THostPrefix>> FFound;
  std::vector<bool> FLooked;
  int FChosen = -1;
};

// Where the start-up will search the prefixes (no game folder given), has
// the host find them and read the game's key in each meanwhile; for the
// start of a window, before its toolkit starts.
void LookForGameAhead(const TForm1& Form);

// Every prefix the run found, each marked whether it holds the game's key,
// the one in use first; the prefix in use stays as it was.
std::vector<THostPrefix> GamePrefixes(TForm1& Form);
