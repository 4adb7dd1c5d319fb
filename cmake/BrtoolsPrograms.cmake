# SPDX-License-Identifier: ISC
# brtools_program(NAME LIBS ...)
#
# One program of the project, in the folder that calls it: a thin
# executable made of NAME_main.cc and the libraries it links, built as the
# programs' own code, installed into the binary directory, and its man page
# made from NAME.1.in beside it, with the build's version in its footer and
# the build's settings (@BRTOOLS_CONFIG_DIR@, @BRTOOLS_BIN_DIR@ ...) in its
# text. The man pages' rules (BrtoolsManPages.cmake) install and test the
# generated page.
#
# Where the build installs the programs and their pages, by the GNU
# conventions of its prefix: a page names the paths of the build it comes
# with, and every program's --help says where its page is, from a generated
# header behind the INTERFACE target brtools_install_dirs.

# The programs of this project, each made by brtools_program in its folder.
set(BRTOOLS_PROGRAMS pressa unpressa setview faults)

set(BRTOOLS_BIN_DIR "${CMAKE_INSTALL_FULL_BINDIR}")
set(BRTOOLS_MAN_PAGE_DIR "${CMAKE_INSTALL_FULL_MANDIR}/man1")
foreach(dir IN ITEMS BRTOOLS_BIN_DIR BRTOOLS_MAN_PAGE_DIR)
  if(NOT IS_ABSOLUTE "${${dir}}" OR "${${dir}}" MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "The installation directory '${${dir}}' must be an absolute path "
                        "without quotes or backslashes: set CMAKE_INSTALL_BINDIR and "
                        "CMAKE_INSTALL_MANDIR")
  endif()
endforeach()
# Pages are installed compressed where gzip is at hand (BrtoolsManPages.cmake).
# On Windows a page is NAME.txt beside NAME.exe (the zip,
# BrtoolsWindowsPackage.cmake), and --help names it there.
set(BRTOOLS_MAN_PAGE_BESIDE_PROGRAM false)
find_program(BRTOOLS_GZIP gzip)
if(BRTOOLS_PLATFORM STREQUAL "win")
  set(BRTOOLS_MAN_PAGE_BESIDE_PROGRAM true)
  set(BRTOOLS_MAN_PAGE_SUFFIX ".txt")
elseif(BRTOOLS_GZIP)
  set(BRTOOLS_MAN_PAGE_SUFFIX ".1.gz")
else()
  set(BRTOOLS_MAN_PAGE_SUFFIX ".1")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brtools_install_dirs.h.in
               ${PROJECT_BINARY_DIR}/generated/brtools_install_dirs.h @ONLY)
add_library(brtools_install_dirs INTERFACE)
target_include_directories(brtools_install_dirs INTERFACE ${PROJECT_BINARY_DIR}/generated)

# A path as roff text: a "-" written as "\-", so that it shows, and is
# copied, as the hyphen-minus of the path.
function(brtools_roff_path out path)
  string(REPLACE "-" "\\-" roff "${path}")
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

function(brtools_program name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  add_executable(${name} ${name}_main.cc)
  # The layer's entry point calls the program's start (dosenv_start.h); on
  # Windows it is wmain, and the program takes its arguments as UTF-16.
  target_link_libraries(${name} PRIVATE ${arg_LIBS} dosenv_start)
  if(BRTOOLS_PLATFORM STREQUAL "win")
    target_link_options(${name} PRIVATE -municode)
  endif()
  brtools_program_code(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The paths, for the page alone, in roff.
  brtools_roff_path(BRTOOLS_CONFIG_DIR "${BRTOOLS_CONFIG_DIR}")
  brtools_roff_path(BRTOOLS_BIN_DIR "${BRTOOLS_BIN_DIR}")
  configure_file(${name}.1.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 @ONLY)
  set_property(GLOBAL PROPERTY BRTOOLS_MAN_PAGE_${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
endfunction()
