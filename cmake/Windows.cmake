# Settings of the native Windows build (mingw-w64).

# The front end there is gui/win32; tests/gui is Qt's.
set(Q2_GUI_QT OFF)

# Every call names its W function; the macros must not pick the A ones.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# GCC 12 warns falsely about std::string concatenation at -O2 (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

# One executable that needs no DLL beyond Windows' own.
if(MINGW)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # No link time in the PE header: two builds of one commit give the same bytes.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
