# Install rules: headers, the three libraries, the CMake package giving
# tilpet::rules, tilpet::tilpet and tilpet::platform, and a pkg-config file
# for each of the rules library (tilpet_rules) and the drawing one (tilpet).
include(CMakePackageConfigHelpers)

install(TARGETS tilpet_rules tilpet tilpet_platform EXPORT tilpetTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tilpet)
# Every public header lies in ${includedir}/tilpet: <ctilpet.h> and
# <cmjrule.h> through -I${includedir}/tilpet, <tilpet/<name>.h> through
# -I${includedir}.
file(GLOB TILPET_NAMED_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/tilpet/*.h)
install(FILES include/ctilpet.h include/cmjrule.h ${TILPET_NAMED_HEADERS}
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
foreach(pc tilpet tilpet_rules tilpet_answers tilpet_game)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# Installed, each library finds the others beside it (tilpet_setup_library
# gives the project's libraries the same run path) and the command finds
# them through its own (set in cli/), so nothing needs LD_LIBRARY_PATH.
set_target_properties(tilpet_platform PROPERTIES INSTALL_RPATH "$ORIGIN")

# The rest of the product: the command, its tile pack and its man page.
if(TARGET tilpet_cli)
  install(TARGETS tilpet_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/cli/tilpet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET tilpet_pack)
  install(FILES ${PROJECT_BINARY_DIR}/pack.zip DESTINATION ${CMAKE_INSTALL_DATADIR}/tilpet)
endif()
