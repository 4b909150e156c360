# Cross build of the Windows programs with MinGW-w64 (x86_64), for use as
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The "-posix" compilers are the ones whose C++ library has std::thread and
# std::condition_variable, which GoogleTest needs. Everything links statically, so the
# programs run without any MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(XP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${XP_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${XP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
