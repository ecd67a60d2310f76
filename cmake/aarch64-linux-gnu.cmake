# Cross-builds for 64-bit ARM Linux (a Raspberry Pi and other ARM boards) with Debian's cross
# compiler, against its arm64 C library in /usr/aarch64-linux-gnu, and runs what it builds
# (the tests, their discovery) under qemu-user:
# `cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake`.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VARNOK_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VARNOK_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VARNOK_TRIPLET}-g++)
set(CMAKE_AR ${VARNOK_TRIPLET}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARNOK_TRIPLET}-gcc-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${VARNOK_TRIPLET}-strip CACHE FILEPATH "")
# Everything is built by this one compiler: its note that GCC 10.1 changed how some pairs are
# passed on arm64 concerns no code here.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNOK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user with the arm64 C library's loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${VARNOK_TRIPLET})
