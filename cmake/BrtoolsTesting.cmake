# SPDX-License-Identifier: ISC
# brtools_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [DEFINES ...] [WINE])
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
#
# WINE: a test of the Windows programs (against the Windows build, under
# wine): built here, and run by the Windows build's tests
# (cmake/BrtoolsWineTests.cmake), not registered in this build.
function(brtools_add_test name)
  if(NOT BRTOOLS_TESTS)
    return()
  endif()
  cmake_parse_arguments(arg "WINE" "" "SOURCES;LIBS;LABELS;DEFINES;DEPENDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} testkit_main GTest::gtest GTest::gmock)
  # Tests name only the options they set: RunOptions{.cwd = dir}. g++ 12
  # warns falsely (-Wrestrict, its bug 105329) about the std::string
  # concatenations that tests use all over.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(arg_DEFINES)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  if(arg_WINE)
    return()
  endif()
  if(NOT arg_LABELS)
    set(arg_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${arg_LABELS}")
  set_property(GLOBAL APPEND PROPERTY BRTOOLS_TEST_PROGRAMS ${name})
  set_property(TARGET ${name} PROPERTY BRTOOLS_LABELS "${arg_LABELS}")
endfunction()

# The sources of a target and of every library of the project that it links,
# whole paths, into out.
function(brtools_collect_sources target out)
  set(queue ${target})
  set(seen)
  set(found)
  while(queue)
    list(POP_FRONT queue next)
    # A static library's private links show as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" next "${next}")
    if(NOT TARGET ${next} OR next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    get_target_property(imported ${next} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${next} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(dir ${next} SOURCE_DIR)
      get_target_property(sources ${next} SOURCES)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE source)
        list(APPEND found ${source})
      endforeach()
      get_target_property(links ${next} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    get_target_property(interface ${next} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND queue ${interface})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# At the end of the configuration: each test program with its labels and
# every source that went into it, one a line (NAME|LABELS|SOURCES), for the
# check that the package's Build-Depends name what its test step calls
# (packaging/check-package build-depends).
function(brtools_write_test_sources)
  get_property(programs GLOBAL PROPERTY BRTOOLS_TEST_PROGRAMS)
  set(text "")
  foreach(program IN LISTS programs)
    brtools_collect_sources(${program} sources)
    get_target_property(labels ${program} BRTOOLS_LABELS)
    list(JOIN labels "," labels)
    list(JOIN sources ";" sources)
    string(APPEND text "${program}|${labels}|${sources}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/brtools_test_sources.txt "${text}")
endfunction()
cmake_language(DEFER CALL brtools_write_test_sources)

# brtools_add_key_timing_builds(PROGRAM MAIN source LIBS ...)
#
# Test-only builds of a program (its MAIN and LIBS) whose drop after a wait
# has other times than the programs' own (dosenv_keys.h: the input dropped
# until 100 ms of quiet, 250 ms at most), so that the tests of such input
# judge against times with margins that no busy machine reaches instead of
# racing the real ones:
#   PROGRAM_burst_test_build     a second of quiet, half a minute at most: a
#                                paste, clicks or keys sent at once always
#                                end one wait, however slowly they arrive
#   PROGRAM_held_key_test_build  half a minute of quiet, 250 ms at most: no
#                                pause of a key held down (or never let go)
#                                ends a drop, only the limit does
# Built with the tests alone and never installed: no option or variable of
# the programs changes their times.
#
# The layer's key module is compiled again with the times; its object is
# linked ahead of the libraries, so the library's own copy of the module is
# never taken (an archive member is linked only for what is still undefined,
# and the object defines all that the member does).
function(brtools_add_key_timing_builds program)
  # Builds for the tests at a POSIX terminal alone.
  if(NOT BRTOOLS_TESTS OR NOT BRTOOLS_PLATFORM STREQUAL "posix")
    return()
  endif()
  cmake_parse_arguments(arg "" "MAIN" "LIBS" ${ARGN})
  get_target_property(layer_dir dosenv SOURCE_DIR)
  get_target_property(layer_sources dosenv SOURCES)
  list(FILTER layer_sources INCLUDE REGEX "(^|/)dosenv_keys\\.cc$")
  cmake_path(ABSOLUTE_PATH layer_sources BASE_DIRECTORY ${layer_dir} OUTPUT_VARIABLE keys_source)
  foreach(timing IN ITEMS "burst;1000;30000" "held_key;30000;250")
    list(GET timing 0 kind)
    list(GET timing 1 quiet_ms)
    list(GET timing 2 limit_ms)
    set(name ${program}_${kind}_test_build)
    add_library(${name}_keys OBJECT ${keys_source})
    target_link_libraries(${name}_keys PRIVATE dosenv)
    target_compile_definitions(${name}_keys PRIVATE DOSENV_BUILD_QUIET_MS=${quiet_ms}
                               DOSENV_BUILD_DROP_LIMIT_MS=${limit_ms})
    brtools_program_code(${name}_keys)
    add_executable(${name} ${arg_MAIN} $<TARGET_OBJECTS:${name}_keys>)
    # The program's entry point, as brtools_program links it.
    target_link_libraries(${name} PRIVATE ${arg_LIBS} dosenv_start)
    brtools_program_code(${name})
  endforeach()
endfunction()
