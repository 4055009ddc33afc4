# The Windows game's two packages, made by CPack (tools/windows/build.sh runs it):
#   pitfling-VERSION-windows-x86_64.zip   the folder pitfling-VERSION/ to unpack and run (ZIP)
#   pitfling-VERSION-setup.exe            its installer (NSIS, from tools/windows/NSIS.template.in)
# Both hold what is installed here: the game and pitfling-verify.exe (stripped), the DLLs tools/windows/deps.sh lists in
# dlls.txt, data/, and README.txt, COPYING.txt and licences/ with Windows' line ends, so that
# Notepad shows them as text.

install(TARGETS pitfling pitfling-verify RUNTIME DESTINATION .)

set(dll_list "${PITFLING_WINDOWS_DEPS}/dlls.txt")
if(NOT EXISTS "${dll_list}")
  message(FATAL_ERROR "no ${dll_list}: tools/windows/deps.sh builds the libraries")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dll_list}")
file(STRINGS "${dll_list}" dlls)
foreach(dll ${dlls})
  if(NOT EXISTS "${PITFLING_WINDOWS_DEPS}/bin/${dll}")
    message(FATAL_ERROR "${dll} is listed in ${dll_list} but missing")
  endif()
  install(FILES "${PITFLING_WINDOWS_DEPS}/bin/${dll}" DESTINATION .)
endforeach()

install(DIRECTORY data/ DESTINATION data)

# SOURCE's text with CRLF line ends (and @VERSION@ replaced) as DESTINATION in the package.
set(windows_text "${CMAKE_CURRENT_BINARY_DIR}/windows-text")
function(pitfling_windows_text source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  file(READ "${source}" text)
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${windows_text}/${destination}" "${text}")
  get_filename_component(folder "${destination}" DIRECTORY)
  install(FILES "${windows_text}/${destination}" DESTINATION "./${folder}")
endfunction()
pitfling_windows_text(tools/windows/README.txt.in README.txt)
pitfling_windows_text(COPYING COPYING.txt)
# Every licence ends in .txt, so that Windows knows what opens it.
file(GLOB licences CONFIGURE_DEPENDS third_party/licences/*)
foreach(licence ${licences})
  get_filename_component(name "${licence}" NAME)
  string(TOLOWER "${name}" lower)
  if(NOT lower MATCHES "\\.txt$")
    string(APPEND name .txt)
  endif()
  pitfling_windows_text("${licence}" "licences/${name}")
endforeach()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME pitfling)
set(CPACK_PACKAGE_VENDOR "The Pitfling developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
# The packages' names and the zip's folder: cmake/windows_cpack.cmake, read by cpack.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_cpack.cmake")
# The installer's script is the game's own (tools/windows/NSIS.template.in says why); CPack fills
# in the files to install and the uninstaller's list of what to remove.
set(CPACK_MODULE_PATH "${CMAKE_CURRENT_SOURCE_DIR}/tools/windows")
set(CPACK_NSIS_MUI_ICON "${CMAKE_CURRENT_SOURCE_DIR}/tools/windows/pitfling.ico")
set(CPACK_RESOURCE_FILE_LICENSE "${windows_text}/COPYING.txt")
include(CPack)
