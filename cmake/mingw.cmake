# Cross-build for Windows with Debian's mingw-w64, for the processor that the
# including toolchain file names in Q2_MINGW_ARCH: ./dev windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${Q2_MINGW_ARCH})

# The posix thread model gives the whole of <thread> and <mutex>; it links statically.
set(CMAKE_C_COMPILER ${Q2_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${Q2_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${Q2_MINGW_ARCH}-w64-mingw32-windres)

# Libraries and headers come from the cross toolchain only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${Q2_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
