# Install rules: headers, both libraries, the CMake package giving
# tilpet::tilpet and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS tilpet tilpet_platform EXPORT tilpetTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tilpet)
install(FILES include/ctilpet.h include/cmjrule.h
  platform/include/zgraph.h platform/include/zdebug.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tilpet)
install(EXPORT tilpetTargets NAMESPACE tilpet::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tilpet)

configure_package_config_file(cmake/tilpetConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/tilpetConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tilpet)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tilpetConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tilpetConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/tilpetConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tilpet)

file(RELATIVE_PATH TILPET_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TILPET_PC_TO_PREFIX "${TILPET_PC_TO_PREFIX}")
configure_file(cmake/tilpet.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tilpet.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tilpet.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
