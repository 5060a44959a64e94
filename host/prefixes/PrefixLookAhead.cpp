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

// Waiting threads are woken for a few prefixes at a time: a wake-up costs
// more than a reading.
constexpr std::size_t Batch = 8;

} // namespace

void TPrefixLookAhead::Run() {
  const std::size_t Count = Readers();
  std::vector<std::thread> Others;
  try {
    while (Others.size() + 1 < Count)
      Others.emplace_back([this] { Read(); });
  } catch (...) {
    // Fewer threads read, no less is read.
  }
  std::optional<std::vector<THostPrefix>> Prefixes;
  try {
    Prefixes =
        DiscoverWinePrefixes(FPlaces, [this](const THostPrefix& Prefix) { Found(Prefix.Path); });
  } catch (...) {
    // What is missing is done again when asked for.
  }
  {
    const std::lock_guard Lock(FMutex);
    FFound = std::move(Prefixes);
    FSearched = true;
  }
  FMore.notify_all();
  Read();
  for (std::thread& Other : Others)
    Other.join();
}

void TPrefixLookAhead::Found(const std::string& Path) {
  bool Wake = false;
  {
    const std::lock_guard Lock(FMutex);
    // The key's place first: a path is read only where it has one.
    FKeys.emplace_back();
    FPaths.push_back(Path);
    Wake = FWaiting > 0 && FPaths.size() - FNextRead >= Batch;
  }
  if (Wake)
    FMore.notify_all();
}

void TPrefixLookAhead::Read() {
  std::unique_lock Lock(FMutex);
  while (!FStop) {
    if (FNextRead == FPaths.size()) {
      if (FSearched)
        return;
      ++FWaiting;
      FMore.wait(Lock);
      --FWaiting;
      continue;
    }
    const std::size_t K = FNextRead++;
    const std::string& Path = FPaths[K];
    std::optional<std::optional<TRegistryKey>>& Key = FKeys[K];
    Lock.unlock();
    std::optional<std::optional<TRegistryKey>> Read;
    try {
      Read = WineRegistryRead(Path, FHive == THKey::HKEY_LOCAL_MACHINE, FKey);
    } catch (...) {
      // Left unread: read again when asked for, where the error is told.
    }
    Lock.lock();
    Key = std::move(Read);
  }
}

void TPrefixLookAhead::Stop() {
  {
    const std::lock_guard Lock(FMutex);
    FStop = true;
  }
  FMore.notify_all();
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
  for (std::size_t Step = 0; Step < FPaths.size(); ++Step) {
    const std::size_t K = (FNext + Step) % FPaths.size();
    if (FPaths[K] == Prefix) {
      FNext = K + 1;
      return std::exchange(FKeys[K], std::nullopt);
    }
  }
  return std::nullopt;
}
