# Cross-build for i686 Windows: ./dev windows.
set(Q2_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
