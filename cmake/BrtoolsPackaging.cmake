# SPDX-License-Identifier: ISC
# Man pages and the Debian package. Included last, once every program's
# folder has defined its target, so that only built programs are packaged.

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
# the name and time out of the file, so that two builds give the same package.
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

# cpack -G DEB (or plain cpack) in the build folder makes the package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimstar-lan-tools)
set(CPACK_PACKAGE_VENDOR "Brimstar LAN tools maintainers")
set(CPACK_PACKAGE_CONTACT
    "Brimstar LAN tools maintainers <maintainers@users.noreply.c-seed-1f2faf53.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compressor, configuration viewer and error report pager of Brimstar LAN")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brimstar-lan-tools)
set(CPACK_STRIP_FILES ON)
# Directories in the package get the usual modes whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME brimstar-lan-tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps names the package of every shared library the tools load.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Modern Linux builds of the command-line tools that shipped with the LAN
edition of the Brimstar presentation-graphics product. pressa and unpressa
compress a file into a stream of 9- to 12-bit LZW codes and restore it;
setview prints an installation's binary .INI configuration files as a paged
report; faults pages an error report, with labels from the installation's
message catalogue init.err.")

# Source packages would otherwise sweep up build folders and the history.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

include(CPack)
