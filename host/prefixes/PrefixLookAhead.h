#pragma once

// The launchers' prefixes found, and one key read in each one's registry,
// on threads of their own while the program goes on starting: a window
// toolkit takes longer to start than a home of hundreds of prefixes takes
// to search. The registries are read as the search finds them. The threads
// touch nothing but their own results; the places come from the
// environment before they start.

#include "host/prefixes/PrefixList.h"
#include "host/wine/WineRegistry.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

class TPrefixLookAhead {
public:
  // Starts the search; raises std::system_error when no thread can start.
  TPrefixLookAhead(const TPrefixPlaces& Places, THKey Hive, const std::string& Key);
  TPrefixLookAhead(const TPrefixLookAhead&) = delete;
  TPrefixLookAhead& operator=(const TPrefixLookAhead&) = delete;
  ~TPrefixLookAhead();

  // Ends the reading where it is, once the prefixes being read are done;
  // what was found and read stays.
  void Stop();
  // Both wait for the end of the search and of the reading (see Stop).
  // The prefixes found in Places, once: nothing for other places, on a
  // second call, or where the search failed.
  std::optional<std::vector<THostPrefix>> TakePrefixes(const TPrefixPlaces& Places);
  // Key as read in Prefix's registry (nothing inside: the key is not there),
  // once; nothing when it was not read.
  std::optional<std::optional<TRegistryKey>> TakeKey(const std::string& Prefix, THKey Hive,
                                                     const std::string& Key);

private:
  void Run();
  // As the search finds a prefix: one more to read.
  void Found(const std::string& Path);
  // Reads the next prefix found and not yet read, until the search has
  // ended and none is left, or the reading ends.
  void Read();
  void Wait();

  const TPrefixPlaces FPlaces;
  const THKey FHive;
  const std::string FKey;
  std::optional<std::vector<THostPrefix>> FFound;
  bool FFoundTaken = false;

  // While the threads run, held under FMutex.
  std::mutex FMutex;
  std::condition_variable FMore;
  // Each prefix as the search found it, with its key once read (until
  // taken); a deque, whose items stay where they are as more come.
  std::deque<std::string> FPaths;
  std::deque<std::optional<std::optional<TRegistryKey>>> FKeys;
  std::size_t FNextRead = 0;
  std::size_t FWaiting = 0; // threads waiting for more to read
  bool FSearched = false;
  bool FStop = false;

  // Where TakeKey's search starts.
  std::size_t FNext = 0;
  std::thread FThread;
};
