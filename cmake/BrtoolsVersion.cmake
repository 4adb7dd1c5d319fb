# SPDX-License-Identifier: ISC
# The one version of the build, set by project(... VERSION ...) in the top
# folder, for every program's --version and every man page's footer: a
# generated header of constants behind the INTERFACE target brtools_version.
# The Debian changelog follows the same version.
set(BRTOOLS_PACKAGE_NAME brimstar-lan-tools)
configure_file(${CMAKE_CURRENT_LIST_DIR}/brtools_version.h.in
               ${PROJECT_BINARY_DIR}/generated/brtools_version.h @ONLY)
add_library(brtools_version INTERFACE)
target_include_directories(brtools_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
