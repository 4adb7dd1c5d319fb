# SPDX-License-Identifier: ISC
# Warnings for every target of the project, tests included.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual -Wformat=2 -Wundef
  -Wmissing-declarations -Wnon-virtual-dtor)
if(BRTOOLS_WERROR)
  add_compile_options(-Werror)
endif()

# The programs' own code never throws and never needs run-time type
# information; building it without them keeps that promise checked.
function(brtools_program_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()
