# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, whose C++
# library has std::thread and std::mutex). Programs are linked statically, so they need no DLL
# but those every Windows has. Used by scripts/build-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIRE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIRE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIRE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIRE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUIRE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine on the build machine (ctest prefixes every test command with it).
find_program(QUIRE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QUIRE_WINE)
  find_program(QUIRE_WINE NAMES wine64 wine)
endif()
if(QUIRE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUIRE_WINE})
endif()
