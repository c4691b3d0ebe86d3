# cmake --install puts the library, the public header and a CMake package in place.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
install(TARGETS brisomatcam EXPORT BrisomatcamTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/brisomatcam.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT BrisomatcamTargets NAMESPACE Brisomatcam:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brisomatcam)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/BrisomatcamConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BrisomatcamConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brisomatcam)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrisomatcamConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrisomatcamConfig.cmake ${PROJECT_BINARY_DIR}/BrisomatcamConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brisomatcam)
