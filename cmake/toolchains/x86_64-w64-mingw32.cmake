# SPDX-License-Identifier: ISC
# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the packages
# g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64; scripts/install-deps
# windows): the compiler of the POSIX thread model, whose libstdc++ has
# std::thread and std::mutex. The build links it statically
# (BrtoolsWindows.cmake), so the programs need no DLL of the compiler's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRTOOLS_MINGW_TRIPLET x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER ${BRTOOLS_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${BRTOOLS_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${BRTOOLS_MINGW_TRIPLET}-windres)
find_program(BRTOOLS_MINGW_OBJDUMP ${BRTOOLS_MINGW_TRIPLET}-objdump REQUIRED)

# Headers and libraries come from the target's tree only; programs that run
# during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${BRTOOLS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
