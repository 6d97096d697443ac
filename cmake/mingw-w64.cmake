# Cross build for 64-bit Windows with MinGW-w64 (the posix thread model, so
# std::thread and std::mutex work). Everything links statically: the plugin
# DLL and the host need no MinGW runtime DLL next to them.
#
# The static GLEW, polygon clipper, zlib and libpng come from
# scripts/win-deps.sh; their prefix is build/win-deps/prefix unless the
# environment names another in PYROVANE_WIN_DEPS_PREFIX.
#
#   bash scripts/win-deps.sh
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPYROVANE_TESTS=OFF -DPYROVANE_BENCH=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${mingw_triple}-gcc-posix ${mingw_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_triple}-g++-posix ${mingw_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_triple}-windres REQUIRED)

if(DEFINED ENV{PYROVANE_WIN_DEPS_PREFIX})
  set(pyrovane_win_deps "$ENV{PYROVANE_WIN_DEPS_PREFIX}")
else()
  get_filename_component(pyrovane_win_deps "${CMAKE_CURRENT_LIST_DIR}/../build/win-deps/prefix"
                         ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} "${pyrovane_win_deps}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
