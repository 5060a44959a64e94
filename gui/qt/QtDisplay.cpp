#include "gui/qt/QtDisplay.h"

#include <vector>

namespace {

// The variable naming the display a platform connects to; none when it needs none.
const char* DisplayVariable(const std::string& Platform) {
  if (Platform == "xcb")
    return "DISPLAY";
  if (Platform.rfind("wayland", 0) == 0)
    return "WAYLAND_DISPLAY";
  return nullptr;
}

} // namespace

std::string QtNoDisplayWhy(const TQtVariable& Variable) {
  std::string Platforms = Variable("QT_QPA_PLATFORM");
  // Qt's own choice: the session's kind, with xcb to fall back on.
  if (Platforms.empty())
    Platforms = Variable("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
  std::vector<std::string> Missing;
  for (std::size_t Start = 0; Start <= Platforms.size();) {
    std::size_t End = Platforms.find(';', Start);
    if (End == std::string::npos)
      End = Platforms.size();
    // "xcb:option=value" is the platform xcb.
    const std::string Entry = Platforms.substr(Start, End - Start);
    const std::string Name = Entry.substr(0, Entry.find(':'));
    Start = End + 1;
    if (Name.empty())
      continue;
    const char* Needed = DisplayVariable(Name);
    if (!Needed || !Variable(Needed).empty())
      return "";
    Missing.push_back(Needed);
  }
  std::string Why;
  for (std::size_t K = 0; K < Missing.size(); ++K)
    Why += (K == 0 ? "" : K + 1 == Missing.size() ? " nor " : ", ") + Missing[K];
  if (Missing.size() > 1)
    return "no display: neither " + Why + " is set";
  return Missing.empty() ? "" : "no display: " + Why + " is not set";
}
