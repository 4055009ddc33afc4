# CMake toolchain file for building Pitfling and its libraries for 64-bit Windows with Debian's
# mingw-w64 cross compilers (the posix thread model).
#   cmake -B build-windows/game -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake
# Libraries, headers and pkg-config files are looked for only in the prefix that
# tools/windows/deps.sh fills (build-windows/deps, or PITFLING_WINDOWS_DEPS if set as a CMake
# variable or in the environment) and in the cross compiler's own tree; programs (pkg-config,
# awk, ...) are the build machine's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PITFLING_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PITFLING_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PITFLING_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PITFLING_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${PITFLING_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${PITFLING_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "ranlib")
set(CMAKE_STRIP ${PITFLING_MINGW_TRIPLET}-strip CACHE FILEPATH "strip")

if(PITFLING_WINDOWS_DEPS)
  # given on the command line or by the preset (CMakePresets.json)
elseif(DEFINED ENV{PITFLING_WINDOWS_DEPS})
  set(PITFLING_WINDOWS_DEPS "$ENV{PITFLING_WINDOWS_DEPS}")
else()
  get_filename_component(PITFLING_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build-windows/deps" ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH "${PITFLING_WINDOWS_DEPS}" /usr/${PITFLING_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg_check_modules() must see the Windows libraries' .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${PITFLING_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
