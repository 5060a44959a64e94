// Names that a folder holds twice over, in two spellings.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"

#include <algorithm>

int CaseTwins(const std::string& Folder, const std::vector<std::string>& Names) {
  std::vector<int> Counts;
  try {
    // A folder too: once the file is moved away, its name finds that.
    Counts = HostNameCounts(Folder, Names);
  } catch (const EInOutError&) {
    return 0; // a folder that cannot be listed: the moves will say what fails
  }
  return static_cast<int>(std::count_if(Counts.begin(), Counts.end(), [](int N) { return N > 1; }));
}
