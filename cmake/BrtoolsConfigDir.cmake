# SPDX-License-Identifier: ISC
# The tools' system configuration directory, ${CMAKE_INSTALL_FULL_SYSCONFDIR}
# /brimstar: where an installed setview looks for an installation, and faults
# for its catalogue, when none lies beside the program. GNUInstallDirs makes
# it /etc/brimstar for the prefixes / and /usr (the Debian package), and
# PREFIX/etc/brimstar for others (/usr/local/etc/brimstar by default). The
# build tree's programs use the same directory as the installed ones: a
# generated header of one constant behind the INTERFACE target
# brtools_config_dir, which the tests use too.
set(BRTOOLS_CONFIG_SUBDIR brimstar)
set(BRTOOLS_CONFIG_DIR "${CMAKE_INSTALL_FULL_SYSCONFDIR}/${BRTOOLS_CONFIG_SUBDIR}")
# The Debian package's (prefix /usr, whose configuration files GNUInstallDirs
# puts in /etc): the tests hide it as well, since the package's programs,
# which some tests run, look there.
set(BRTOOLS_PACKAGE_CONFIG_DIR "/etc/${BRTOOLS_CONFIG_SUBDIR}")
if(NOT IS_ABSOLUTE "${BRTOOLS_CONFIG_DIR}" OR BRTOOLS_CONFIG_DIR MATCHES "[\"\\\\\n]")
  message(FATAL_ERROR "The configuration directory '${BRTOOLS_CONFIG_DIR}' must be an "
                      "absolute path without quotes or backslashes: set CMAKE_INSTALL_SYSCONFDIR")
endif()
# setview joins its names there within 65 characters, as on DOS: the longest,
# "/BRSINGLE.INI", leaves 52 for the directory.
string(LENGTH "${BRTOOLS_CONFIG_DIR}" length)
if(length GREATER 52)
  message(WARNING "The configuration directory '${BRTOOLS_CONFIG_DIR}' is ${length} characters "
                  "long: setview joins its names within 65 characters, which leaves at most 52 "
                  "for the directory, so it will not find every installation there")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brtools_config_dir.h.in
               ${PROJECT_BINARY_DIR}/generated/brtools_config_dir.h @ONLY)
add_library(brtools_config_dir INTERFACE)
target_include_directories(brtools_config_dir INTERFACE ${PROJECT_BINARY_DIR}/generated)
