# Cross-building for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-win32):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CONVERTERS_MINGW_PREFIX x86_64-w64-mingw32)
# The programs use the win32 thread model (no winpthreads inside). The tests
# are built with -DCONVERTERS_MINGW_THREADS=posix (package
# g++-mingw-w64-x86-64-posix): GoogleTest needs std::mutex, which only that
# model has in this compiler.
set(CONVERTERS_MINGW_THREADS win32 CACHE STRING "mingw-w64 thread model: win32 or posix")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONVERTERS_MINGW_THREADS)
set(CMAKE_C_COMPILER ${CONVERTERS_MINGW_PREFIX}-gcc-${CONVERTERS_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${CONVERTERS_MINGW_PREFIX}-g++-${CONVERTERS_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${CONVERTERS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CONVERTERS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C++ runtime inside, so a bare .exe runs on any
# Windows (and under Wine) without the mingw DLLs beside it. The linker would
# write the time of linking into every .exe; without it the same sources give
# the same .exe, which the release's checksums rely on.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
