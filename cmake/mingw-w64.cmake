# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (its POSIX thread model, which
# C++20's std::thread and std::filesystem need), every program linked statically so that
# it needs no DLL of the compiler's, and runs what it builds (the tests, their discovery)
# under wine: `cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNOK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOK_MINGW}-windres)
set(CMAKE_AR ${VARNOK_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARNOK_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${VARNOK_MINGW}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${VARNOK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine without its debug messages, in the prefix and with the wineserver the caller set
# up; a start that fails before the program runs is tried again (scripts/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
