# A cross build compiles GoogleTest for its target from Debian's source
# package (libgtest-dev), so nothing is downloaded.
set(Q2_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source folder")
if(NOT EXISTS "${Q2_GTEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's source is missing at ${Q2_GTEST_SOURCE} (apt-get install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory("${Q2_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
# Newer sources name their targets GTest:: themselves.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
