#include "host/prefixes/PrefixLookAhead.h"

#include <algorithm>
#include <utility>

TPrefixLookAhead::TPrefixLookAhead(const TPrefixPlaces& Places, THKey Hive, const std::string& Key)
    : FPlaces(Places), FHive(Hive), FKey(Key), FThread([this] { Run(); }) {}

TPrefixLookAhead::~TPrefixLookAhead() {
  Stop();
}

namespace {

// A thread for each core but the one the program starts on, and a few at
// most: beyond that the disk sets the pace.
std::size_t Readers() {
  const unsigned Cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(Cores > 1 ? Cores - 1 : 1, 1, 4);
}

} // namespace

void TPrefixLookAhead::Run() {
  try {
    FFound = DiscoverWinePrefixes(FPlaces);
    FKeys.resize(FFound->size());
  } catch (...) {
    // What is missing is done again when asked for.
    return;
  }
  const std::size_t Count = Readers();
  std::vector<std::thread> Others;
  try {
    while (Others.size() + 1 < Count)
      Others.emplace_back([this] { Read(); });
  } catch (...) {
    // Fewer threads read, no less is read.
  }
  Read();
  for (std::thread& Other : Others)
    Other.join();
}

void TPrefixLookAhead::Read() {
  while (!FStop) {
    const std::size_t K = FNextRead++;
    if (K >= FKeys.size())
      return;
    try {
      FKeys[K] = WineRegistryRead((*FFound)[K].Path, FHive == THKey::HKEY_LOCAL_MACHINE, FKey);
    } catch (...) {
      // Left unread: read again when asked for, where the error is told.
    }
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
