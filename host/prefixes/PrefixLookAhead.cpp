#include "host/prefixes/PrefixLookAhead.h"

#include <utility>

TPrefixLookAhead::TPrefixLookAhead(const TPrefixPlaces& Places, THKey Hive, const std::string& Key)
    : FPlaces(Places), FHive(Hive), FKey(Key), FThread([this] { Run(); }) {}

TPrefixLookAhead::~TPrefixLookAhead() {
  Stop();
}

void TPrefixLookAhead::Run() {
  try {
    FFound = DiscoverWinePrefixes(FPlaces);
    for (const THostPrefix& Prefix : *FFound) {
      if (FStop)
        break;
      FKeys.emplace_back(WineRegistryRead(Prefix.Path, FHive == THKey::HKEY_LOCAL_MACHINE, FKey));
    }
  } catch (...) {
    // What was done stands; the rest is done again when asked for.
  }
}

void TPrefixLookAhead::Stop() {
  FStop = true;
  Wait();
}

void TPrefixLookAhead::Wait() {
  if (FThread.joinable())
    FThread.join();
}

std::optional<std::vector<THostPrefix>>
TPrefixLookAhead::TakePrefixes(const TPrefixPlaces& Places) {
  Wait();
  if (!FFound || FFoundTaken || !(Places == FPlaces))
    return std::nullopt;
  FFoundTaken = true;
  return FFound;
}

std::optional<std::optional<TRegistryKey>>
TPrefixLookAhead::TakeKey(const std::string& Prefix, THKey Hive, const std::string& Key) {
  Wait();
  if (!FFound || Hive != FHive || Key != FKey)
    return std::nullopt;
  // Asked for in the order found, as a rule: the search starts after the last one.
  for (std::size_t Step = 0; Step < FKeys.size(); ++Step) {
    const std::size_t K = (FNext + Step) % FKeys.size();
    if ((*FFound)[K].Path == Prefix) {
      FNext = K + 1;
      return std::exchange(FKeys[K], std::nullopt);
    }
  }
  return std::nullopt;
}
