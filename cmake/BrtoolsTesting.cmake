# SPDX-License-Identifier: ISC
# brtools_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [DEFINES ...])
#
# One GoogleTest executable; every test in it is registered with CTest under
# the given labels (unit when none is given). What each label says of a test:
#   unit, cli     needs nothing but the build (cli runs the built programs)
#   terminal      runs programs in a tmux session
#   large         takes a minute or more
#   package       works on the installed tree or the Debian package
#   fuzz-replay   replays a fuzz target's saved inputs
# The Debian package's own test step runs all but terminal and package, as a
# user who need not be root: the others must need neither root nor a
# terminal session nor an installed tree.
#
# Each executable's main (testkit/test_main.cc) first hides the machine's
# configuration directories behind empty folders, so that no test depends on
# what they hold.
function(brtools_add_test name)
  if(NOT BRTOOLS_TESTS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;LABELS;DEFINES;DEPENDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} testkit_main GTest::gtest GTest::gmock)
  # Tests name only the options they set: RunOptions{.cwd = dir}.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  if(arg_DEFINES)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  if(NOT arg_LABELS)
    set(arg_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${arg_LABELS}")
endfunction()
