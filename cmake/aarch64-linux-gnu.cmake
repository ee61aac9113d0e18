# A build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu), whose C and
# C++ libraries live in /usr/aarch64-linux-gnu. The libraries the game links are found only there
# and in RAILSTOP_TARGET_LIBRARIES (the prefix scripts/cross builds them into); programs run
# during the build are the build machine's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(RAILSTOP_TARGET_SYSROOT /usr/aarch64-linux-gnu CACHE PATH
    "The target's C and C++ libraries (what qemu-aarch64 -L is given)")
set(RAILSTOP_TARGET_LIBRARIES "" CACHE PATH
    "The prefix holding the libraries built for the target (include/ and lib/)")
# The checks CMake compiles while it configures see the same places.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAILSTOP_TARGET_SYSROOT RAILSTOP_TARGET_LIBRARIES)

set(CMAKE_FIND_ROOT_PATH ${RAILSTOP_TARGET_SYSROOT} ${RAILSTOP_TARGET_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
