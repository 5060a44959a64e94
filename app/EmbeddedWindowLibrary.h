#pragma once

#include <cstdint>
#include <span>

// The window's library as the build made it, stripped, carried inside the
// program: a copy of the program that lies away from its library (moved or
// copied on its own) still opens its window.
std::span<const std::uint8_t> EmbeddedWindowLibrary();
