# ebook-compile.exe for i686: the shipped reader's toolchain in the POSIX
# thread model, since the build pipeline's workers use std::thread and
# std::mutex, which this GCC's Windows thread model lacks. The POSIX layer
# (winpthreads) links in statically, so the program still needs no DLL.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-w64-mingw32.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
