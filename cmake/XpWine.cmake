# The Windows build on a Linux machine: its tests run under Wine through CTest's
# cross-compiling emulator, with GoogleTest built from source by the cross toolchain.
#
# scripts/wine-run runs each program in the Wine prefix XP_WINE_PREFIX, making the prefix
# on first use, and starts a test program again only when Wine never started it;
# scripts/test-windows starts every run with a fresh prefix.

set(XP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix the Windows tests run in")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run --retry-unstarted ${XP_WINE_PREFIX})
endif()

if(XP_BUILD_TESTS)
  set(XP_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(BUILD_GMOCK OFF CACHE BOOL "")
  set(INSTALL_GTEST OFF CACHE BOOL "")
  add_subdirectory(${XP_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Not our code: built as it comes, without our warnings as errors.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()
