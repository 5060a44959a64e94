#pragma once

#include <cstdint>
#include <span>

// The face that stands in for Times New Roman where the system has none:
// Liberation Serif, of the same metrics, carried inside the program so that
// the window looks the same on every machine. Its licence goes with the
// program's (share/doc).
inline constexpr const char* DesignFontName = "Times New Roman";
inline constexpr const char* EmbeddedFontName = "Liberation Serif";

// The regular face's TrueType file, as the build took it.
std::span<const std::uint8_t> EmbeddedFontData();
