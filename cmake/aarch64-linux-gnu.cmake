# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, its
# tests run under qemu-user (Debian's qemu-user). Used by the "aarch64" preset:
#   cmake --workflow --preset aarch64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(aarch64_prefix aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${aarch64_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${aarch64_prefix}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${aarch64_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically: qemu-user then needs no AArch64 loader or libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs, the discovery of their tests and every program a test starts
# run under qemu-user; without binfmt_misc an AArch64 program cannot be
# started directly.
find_program(VANTOR_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(VANTOR_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOR_QEMU})
endif()
