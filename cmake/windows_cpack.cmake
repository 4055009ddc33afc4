# Read by cpack for each of the Windows packages (cmake/windows_package.cmake): the installer is
# pitfling-VERSION-setup.exe beside the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "pitfling-${CPACK_PACKAGE_VERSION}-setup")
endif()
