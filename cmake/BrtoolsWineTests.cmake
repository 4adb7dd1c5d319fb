# SPDX-License-Identifier: ISC
# The Windows programs as users meet them, tested from Linux: the tests of
# the command lines, built on Linux, run the .exe files under wine instead
# of the Linux programs (testkit/windows_programs.h), leaving out by name
# the cases that only POSIX has; and tests of their own hold the Windows
# programs' bytes to the Linux programs' and try what only Windows has.
# Included last in the Windows build, once every program is a target.
#
# - wine-programs/NAME in the build: a script for each program that runs
#   its .exe under wine-run, in a UTF-8 locale so that wine hands the
#   program the names as typed.
# - The Linux build that holds those tests (BRTOOLS_WINE_LEG_LINUX_BUILD,
#   by default the preset default's) is configured when it has not been
#   and brought up to date by the first test, wine.linux_build; the others
#   need it.
# - Each test program runs in shards side by side (GoogleTest's own
#   sharding), each a CTest test of the label windows.

set(BRTOOLS_WINE_LEG_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build/default
    CACHE PATH "The Linux build whose tests the Windows programs are run by")

foreach(program IN LISTS BRTOOLS_PROGRAMS)
  if(TARGET ${program})
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/wine-programs/${program}
         CONTENT "#!/bin/sh\n# ${program}.exe of the Windows build, under wine (cmake/BrtoolsWineTests.cmake).\nLC_ALL=C.UTF-8 exec '${PROJECT_BINARY_DIR}/wine-run' '$<TARGET_FILE:${program}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

if(NOT BRTOOLS_TESTS)
  return()
endif()

# Each test program: its folder and name in the Linux build, how many
# shards it runs in, and the cases it leaves out, with why.
#
# pressa_cli_test: standard output named through /proc/self/fd (wine
# resolves such paths in its server, not in the program), /proc/self/mem
# as an input that cannot be read, and times to the nanosecond (a Windows
# file's times have 100 ns steps; pressa_windows_test checks them).
set(wine_pressa_cli_test_skip
  "Pressa/CommandLine.MessageAndExitCode/read_fails"
  "Pressa.SameStreamAsTheReferenceThroughFilesAndPipes"
  "Messages.GoToStandardErrorWhenTheDataGoesToStandardOutput"
  "Times.ARenamedOutputGetsTheInputsAccessAndModificationTimes")
# setview_cli_test, setview_json_test: the program's path as the argument
# vector gives it (found along PATH, or a link's own), where Windows asks
# the system for the file it started (setview_windows_test checks that),
# and bytes of an argument that are no UTF-8, which a Windows command line
# cannot hold.
set(wine_setview_cli_test_skip
  "Setview.ProgramFoundAlongPath"
  "Setview.ProgramPathLongerThanSixtyFiveCharacters")
set(wine_setview_json_test_skip
  "Json.ProgramPathTooLongForTheLibrary"
  "Json.ControlCharactersAreEscapedAndRawBytesKept")
# faults_cli_test: the program's path as the argument vector gives it (found
# along PATH, relative, or too long for the program's buffer), where Windows
# asks the system for the file it started.
set(wine_faults_cli_test_skip
  "Faults.CatalogueBesideTheProgramAsItsArgumentVectorNamesIt"
  "Faults.ProgramPathThatDoesNotFitFindsNoCatalogue")
set(wine_tests
  "pressa|pressa_cli_test|2"
  "pressa|pressa_windows_test|4"
  "setview|setview_cli_test|4"
  "setview|setview_json_test|2"
  "setview|setview_windows_test|4"
  "setview|setview_wine_console_test|3"
  "faults|faults_cli_test|2"
  "faults|faults_wine_console_test|3")

set(linux_targets "")
foreach(entry IN LISTS wine_tests)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 1 name)
  list(APPEND linux_targets ${name})
endforeach()
list(APPEND linux_targets ${BRTOOLS_PROGRAMS})

add_test(NAME wine.linux_build
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows/build-linux-tests ${PROJECT_SOURCE_DIR}
          ${BRTOOLS_WINE_LEG_LINUX_BUILD} ${linux_targets})
set_tests_properties(wine.linux_build PROPERTIES
  FIXTURES_SETUP wine_linux_build LABELS windows TIMEOUT 1800)

foreach(entry IN LISTS wine_tests)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 folder)
  list(GET entry 1 name)
  list(GET entry 2 shards)
  set(filter "*")
  if(DEFINED wine_${name}_skip)
    list(JOIN wine_${name}_skip ":" skipped)
    set(filter "*-${skipped}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(test wine.${name})
    if(shards GREATER 1)
      set(test ${test}.${shard})
    endif()
    add_test(NAME ${test}
      COMMAND ${BRTOOLS_WINE_LEG_LINUX_BUILD}/${folder}/${name} --gtest_filter=${filter})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "BRTOOLS_TEST_WINDOWS_BUILD=${PROJECT_BINARY_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      FIXTURES_REQUIRED wine_linux_build
      LABELS windows
      TIMEOUT 600)
  endforeach()
endforeach()
