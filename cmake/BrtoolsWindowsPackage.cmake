# SPDX-License-Identifier: ISC
# What a Windows user gets: the programs as .exe files that import only DLLs
# of the system, and one zip of them with their manual pages, the licence
# and the sample data:
#
#   cmake --build --preset windows --target windows-zip
#
# writes build/windows/brimstar-lan-tools-VERSION-windows-x86_64.zip, one
# folder of the same name that holds NAME.exe and NAME.txt (its man page as
# UTF-8 text) for each program that the build makes, LICENSE.txt and
# samples/, whose files keep their bytes (the sample reports' CR LF, the
# configuration files' binary records). Included last, once every folder has
# defined its targets.

# A man page as plain text: no escape sequences, no overstriking and no
# hyphenation, for a text editor or the console. The test windows_zip.page_text
# runs the same command on a page.
find_program(BRTOOLS_GROFF groff)
if(NOT BRTOOLS_GROFF)
  message(FATAL_ERROR "The Windows zip holds the man pages as text, made with groff: "
                      "run scripts/install-deps windows")
endif()
set(BRTOOLS_TEXT_PAGE_COMMAND ${BRTOOLS_GROFF} -man -Tutf8 -rHY=0 -P-cbou)

set(zip_name ${BRTOOLS_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(zip_work ${PROJECT_BINARY_DIR}/windows-zip)
set(zip_folder ${zip_work}/${zip_name})
set(BRTOOLS_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${zip_name}.zip)

set(zip_programs "")
set(zip_pages "")
set(zip_built "")
foreach(program IN LISTS BRTOOLS_PROGRAMS)
  if(NOT TARGET ${program})
    continue()
  endif()
  get_property(page GLOBAL PROPERTY BRTOOLS_MAN_PAGE_${program})
  set(text ${zip_work}/${program}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_work}
    COMMAND ${BRTOOLS_TEXT_PAGE_COMMAND} ${page} > ${text}
    DEPENDS ${page}
    COMMENT "Rendering the man page ${program}.1 as text"
    VERBATIM)
  list(APPEND zip_programs ${program})
  list(APPEND zip_built ${program}=$<TARGET_FILE:${program}>)
  list(APPEND zip_pages ${text})
endforeach()

# The samples as the tree holds them, but for git's own files.
file(GLOB_RECURSE samples RELATIVE ${PROJECT_SOURCE_DIR}/samples CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/samples/*)
list(FILTER samples EXCLUDE REGEX "(^|/)\\.git")
list(SORT samples)

set(copies "")
foreach(program IN LISTS zip_programs)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${zip_folder}/)
endforeach()
foreach(page IN LISTS zip_pages)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${page} ${zip_folder}/)
endforeach()
set(sample_sources "")
foreach(sample IN LISTS samples)
  get_filename_component(dir ${sample} DIRECTORY)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}/samples/${dir}
       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/samples/${sample}
               ${zip_folder}/samples/${sample})
  list(APPEND sample_sources ${PROJECT_SOURCE_DIR}/samples/${sample})
endforeach()

# Made afresh each time, so that nothing of an earlier build stays in it.
add_custom_command(
  OUTPUT ${BRTOOLS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder} ${BRTOOLS_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  ${copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_work}
          ${CMAKE_COMMAND} -E tar cf ${BRTOOLS_WINDOWS_ZIP} --format=zip ${zip_name}
  DEPENDS ${zip_programs} ${zip_pages} ${sample_sources} ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(windows-zip DEPENDS ${BRTOOLS_WINDOWS_ZIP})

if(NOT BRTOOLS_TESTS)
  return()
endif()

# Every executable of the build, the tests' included.
function(brtools_executables dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found $<TARGET_FILE:${target}>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    brtools_executables(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
brtools_executables(${PROJECT_SOURCE_DIR} executables)

set(check ${CMAKE_CURRENT_LIST_DIR}/windows/check-windows-build)
set(scratch ${PROJECT_BINARY_DIR}/windows-check)
add_test(NAME windows_build.imports COMMAND ${check} imports ${BRTOOLS_MINGW_OBJDUMP} ${executables})
# windows_zip makes the zip; the cases after it look into what it made.
add_test(NAME windows_zip
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target windows-zip)
set_tests_properties(windows_zip PROPERTIES FIXTURES_SETUP windows_zip)
add_test(NAME windows_zip.contents
  COMMAND ${check} zip-contents ${CMAKE_COMMAND} ${BRTOOLS_WINDOWS_ZIP} ${zip_name} ${scratch}/zip
          ${PROJECT_SOURCE_DIR} ${zip_built})
set_tests_properties(windows_zip.contents PROPERTIES FIXTURES_REQUIRED windows_zip)
add_test(NAME windows_zip.page_text
  COMMAND ${check} page-text ${PROJECT_SOURCE_DIR}/pressa/pressa.1.in ${scratch}/page
          ${BRTOOLS_TEXT_PAGE_COMMAND})
set_tests_properties(windows_build.imports windows_zip windows_zip.contents windows_zip.page_text
                     PROPERTIES LABELS package)
