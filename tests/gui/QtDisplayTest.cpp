// Whether the window can open, judged from the environment before Qt is
// started, as Qt itself picks its platform.

#include "gui/qt/QtDisplay.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Hands QtNoDisplayWhy a made-up environment for each case, through a lookup function, and
// compares the reason that comes back. An empty reason means that nothing known stands in the way
// of opening the window. The lookup reads a map and not the environment of the test process.
TEST(QtDisplay, ThePlatformQtTakesNeedsItsDisplay) {
  using TEnvironment = std::map<std::string, std::string>;
  // The session type changes the answer for the same display: WAYLAND_DISPLAY alone is refused,
  // but passes once XDG_SESSION_TYPE is wayland. In a platform list one usable entry is enough, so
  // wayland;xcb passes with DISPLAY alone.
  const std::pair<TEnvironment, std::string> Cases[] = {
      {{}, "no display: DISPLAY is not set"},
      {{{"DISPLAY", ":0"}}, ""},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "no display: DISPLAY is not set"},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, ""},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, ""},
      {{{"XDG_SESSION_TYPE", "wayland"}}, "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       "no display: DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
       "no display: WAYLAND_DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland-egl"}}, "no display: WAYLAND_DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":0"}}, ""},
      {{{"QT_QPA_PLATFORM", "xcb:nograb"}}, "no display: DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, ""},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, ""},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, ""},
      // Platforms without a display server, or of which nothing is known here: Qt judges them.
      {{{"QT_QPA_PLATFORM", "minimal"}}, ""},
      {{{"QT_QPA_PLATFORM", "eglfs"}}, ""},
  };
  for (const auto& [Environment, Why] : Cases) {
    std::string Shown;
    for (const auto& [Name, Value] : Environment)
      Shown += Name + "=" + Value + " ";
    EXPECT_EQ(QtNoDisplayWhy([&](const char* Name) {
                // A variable not in the map reads as an empty string, so the lookup does not tell
                // unset from empty.
                const auto Found = Environment.find(Name);
                return Found == Environment.end() ? std::string() : Found->second;
              }),
              Why)
        << Shown;
  }
}

} // namespace
