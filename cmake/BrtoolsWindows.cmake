# SPDX-License-Identifier: ISC
# The Windows build, cross-made with mingw-w64 (the toolchain file
# cmake/toolchains/x86_64-w64-mingw32.cmake, the preset windows) and tested
# under wine.
#
# - Every executable is linked statically, the compiler's own libraries
#   included, so that it imports only DLLs that every Windows system has
#   (the test windows_build.imports checks them).
# - GoogleTest is built here from the sources that Debian's googletest
#   package ships (BRTOOLS_GOOGLETEST_SOURCE_DIR), never fetched.
# - CTest runs each test program through wine-run in the build folder (the
#   CROSSCOMPILING_EMULATOR): wine, quiet, in a wine prefix, a home
#   folder and a temporary folder of the build's own that it makes on first
#   use. It runs any program of the build by hand too:
#   build/windows/wine-run build/windows/pressa/lzw_test.exe.

# Added to whatever linker flags the caller gives.
add_link_options(-static -static-libgcc -static-libstdc++)

if(NOT BRTOOLS_TESTS)
  return()
endif()

set(BRTOOLS_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources, built for the Windows tests")
if(NOT EXISTS ${BRTOOLS_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests build GoogleTest from its sources, which are not in "
                      "${BRTOOLS_GOOGLETEST_SOURCE_DIR}: run scripts/install-deps windows "
                      "(Debian's googletest package), or set BRTOOLS_GOOGLETEST_SOURCE_DIR")
endif()
find_program(BRTOOLS_WINE wine)
find_program(BRTOOLS_WINESERVER wineserver)
find_program(BRTOOLS_FLOCK flock)
foreach(tool IN ITEMS BRTOOLS_WINE BRTOOLS_WINESERVER BRTOOLS_FLOCK)
  if(NOT ${tool})
    message(FATAL_ERROR "The Windows tests run under wine, and ${tool} was not found: "
                        "run scripts/install-deps windows, or configure with -DBRTOOLS_TESTS=OFF")
  endif()
endforeach()

# GoogleTest as a part of this build, with its own flags rather than the
# project's warnings, and its headers as system headers, as they are on
# Linux. It installs nothing.
function(brtools_windows_googletest)
  set(INSTALL_GTEST OFF)
  set(BUILD_GMOCK ON)
  get_property(options DIRECTORY PROPERTY COMPILE_OPTIONS)
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
  add_subdirectory(${BRTOOLS_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "${options}")
endfunction()

set(BRTOOLS_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(BRTOOLS_WINEHOME ${PROJECT_BINARY_DIR}/wine-home)
set(BRTOOLS_WINETMP ${PROJECT_BINARY_DIR}/wine-tmp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/wine-run.in ${PROJECT_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
