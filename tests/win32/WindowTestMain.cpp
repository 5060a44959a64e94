// The window tests, or one measuring run of CaptionsTest.

#include "tests/win32/CaptionsTest.h"

#include <cwchar>
#include <gtest/gtest.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  // System DPI aware, as the program's manifest makes it.
  SetProcessDPIAware();
  if (argc == 4 && std::wcscmp(argv[1], MeasureCaptionsSwitch) == 0)
    return MeasureCaptions(_wtoi(argv[2]), argv[3]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
