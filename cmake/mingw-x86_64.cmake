# Cross-build for x86_64 Windows: ./dev windows.
set(Q2_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
