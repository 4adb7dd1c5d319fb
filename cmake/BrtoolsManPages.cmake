# SPDX-License-Identifier: ISC
# The programs' man pages. Included last, once every program's folder has
# defined its target, so that only built programs get their pages installed.
# The Debian package is made from debian/ with dpkg-buildpackage.

# The programs of this project, each with its page NAME.1 beside its sources.
set(BRTOOLS_PROGRAMS pressa unpressa setview faults)
set(BRTOOLS_MAN_SOURCE_pressa ${PROJECT_SOURCE_DIR}/pressa/pressa.1)
set(BRTOOLS_MAN_SOURCE_unpressa ${PROJECT_SOURCE_DIR}/pressa/unpressa.1)
set(BRTOOLS_MAN_SOURCE_setview ${PROJECT_SOURCE_DIR}/setview/setview.1)
set(BRTOOLS_MAN_SOURCE_faults ${PROJECT_SOURCE_DIR}/faults/faults.1)
# A folder that generates its pages (to put the version in their footer) names
# them in BRTOOLS_MAN_PAGE_<program>.
foreach(program IN LISTS BRTOOLS_PROGRAMS)
  if(DEFINED BRTOOLS_MAN_PAGE_${program})
    set(BRTOOLS_MAN_SOURCE_${program} ${BRTOOLS_MAN_PAGE_${program}})
  endif()
endforeach()

set(BRTOOLS_BUILT_PROGRAMS "")
foreach(program IN LISTS BRTOOLS_PROGRAMS)
  if(TARGET ${program})
    list(APPEND BRTOOLS_BUILT_PROGRAMS ${program})
  endif()
endforeach()

# Pages are installed compressed, as Debian policy wants them; gzip -n keeps
# the name and time out of the file, so that two builds give the same bytes.
find_program(BRTOOLS_GZIP gzip)
set(man_outputs "")
foreach(program IN LISTS BRTOOLS_BUILT_PROGRAMS)
  set(page ${BRTOOLS_MAN_SOURCE_${program}})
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
