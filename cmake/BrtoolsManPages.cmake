# SPDX-License-Identifier: ISC
# The programs' man pages. Included last, once every program's folder has
# defined its target, so that only built programs get their pages installed.
# The Debian package is made from debian/ with dpkg-buildpackage.

# brtools_program (BrtoolsPrograms.cmake) makes each program's page from
# NAME.1.in in its folder and names the generated page; here it becomes
# BRTOOLS_MAN_PAGE_<program>, for these rules and the packaging tests.
set(BRTOOLS_BUILT_PROGRAMS "")
foreach(program IN LISTS BRTOOLS_PROGRAMS)
  if(TARGET ${program})
    get_property(BRTOOLS_MAN_PAGE_${program} GLOBAL PROPERTY BRTOOLS_MAN_PAGE_${program})
    if(NOT BRTOOLS_MAN_PAGE_${program})
      message(FATAL_ERROR "The program ${program} is built but has no man page: "
                          "make it with brtools_program")
    endif()
    list(APPEND BRTOOLS_BUILT_PROGRAMS ${program})
  endif()
endforeach()

# Pages are installed compressed, as Debian policy wants them, where gzip is
# at hand (BRTOOLS_GZIP, found in BrtoolsPrograms.cmake, which tells --help
# the page's name); gzip -n keeps the name and time out of the file, so that
# two builds give the same bytes.
set(man_outputs "")
foreach(program IN LISTS BRTOOLS_BUILT_PROGRAMS)
  set(page ${BRTOOLS_MAN_PAGE_${program}})
  if(BRTOOLS_GZIP)
    set(packed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(
      OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${BRTOOLS_GZIP} -9 -n -c ${page} > ${packed}
      DEPENDS ${page}
      COMMENT "Compressing the man page ${program}.1"
      VERBATIM)
    list(APPEND man_outputs ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(man_outputs)
  add_custom_target(man_pages ALL DEPENDS ${man_outputs})
endif()
