# Cross build for 64-bit ARM Linux with Debian's crossbuild-essential-arm64 and the :arm64
# development packages installed next to the native ones (multiarch). tools/arm64.sh uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch keeps the arm64 libraries in /usr/lib/aarch64-linux-gnu, which the architecture above
# selects; the triplet's pkg-config reads only their .pc files.
set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# Tests, test discovery and build-time tools run through the emulator. libc6:arm64 puts the arm64
# loader where the binaries look for it, so no sysroot is needed.
find_program(DUSTLINE_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DUSTLINE_QEMU})
