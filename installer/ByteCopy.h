#pragma once

#include "host/Host.h"
#include "installer/AccentMaps.h"

#include <cstdint>

// Copies Source to Target in blocks from their positions, dropping the first
// Skip bytes and mapping every byte through Map when one is given; gives the
// bytes written. Ends on the first read that yields nothing, a failing one
// included.
std::int64_t CopyBytes(HostByteFile& Source, HostByteFile& Target, const TByteMap* Map,
                       std::int64_t Skip = 0);
