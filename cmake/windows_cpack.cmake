# Read by cpack for each of the Windows packages (cmake/windows_package.cmake): the zip is named
# for its system and holds the one folder pitfling-VERSION/ (CPack's archives would name that
# folder as the file); the installer is pitfling-VERSION-setup.exe.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "pitfling-${CPACK_PACKAGE_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX "/pitfling-${CPACK_PACKAGE_VERSION}")
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "pitfling-${CPACK_PACKAGE_VERSION}-setup")
endif()
