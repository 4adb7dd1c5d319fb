# SPDX-License-Identifier: ISC
# brtools_program(NAME LIBS ...)
#
# One program of the project, in the folder that calls it: a thin
# executable made of NAME_main.cc and the libraries it links, built as the
# programs' own code, installed into the binary directory, and its man page
# made from NAME.1.in beside it, with the build's version in its footer and
# the build's settings (@BRTOOLS_CONFIG_DIR@ ...) in its text. The man
# pages' rules (BrtoolsManPages.cmake) install and test the generated page.
function(brtools_program name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  add_executable(${name} ${name}_main.cc)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  brtools_program_code(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(${name}.1.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 @ONLY)
  set_property(GLOBAL PROPERTY BRTOOLS_MAN_PAGE_${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
endfunction()
