/*
 * Every edit of the lines ends in Changed, which calls OnChange if one is set; Clear notifies even
 * when the list was empty.
 */
#include "components/TStrings.h"

std::string TStrings::Strings(int Index) const {
  if (Index < 0 || Index >= Count())
    return {};
  return FLines[static_cast<std::size_t>(Index)];
}

void TStrings::Add(const std::string& Line) {
  FLines.push_back(Line);
  Changed();
}

void TStrings::Clear() {
  FLines.clear();
  Changed();
}

void TStrings::Assign(std::vector<std::string> Lines) {
  FLines = std::move(Lines);
  Changed();
}

void TStrings::Changed() {
  if (OnChange)
    OnChange();
}
