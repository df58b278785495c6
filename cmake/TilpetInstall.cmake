# Install rules beyond the libraries' own (tilpet_install_library): the
# headers, the CMake package giving every library as tilpet::<name>, a
# pkg-config file for each library a client links, and the command with its
# tile pack and man page.
include(CMakePackageConfigHelpers)

# Every public header lies in ${includedir}/tilpet: <ctilpet.h> and
# <cmjrule.h> through -I${includedir}/tilpet, <tilpet/<name>.h> through
# -I${includedir}.
set(TILPET_PUBLIC_HEADERS
  include/ctilpet.h
  include/cmjrule.h
  include/tilpet/export.h
  include/tilpet/kinds.h
  include/tilpet/answers.h
  include/tilpet/judgement.h
  include/tilpet/fans.h
  include/tilpet/notation.h
  include/tilpet/game.h
  include/tilpet/bots.h
  include/tilpet/observation_features.h
  include/tilpet/layout.h)
set(TILPET_PACKAGES tilpet_rules tilpet_answers tilpet_game)
if(TILPET_BUILD_DRAWING)
  list(APPEND TILPET_PUBLIC_HEADERS include/tilpet/sheets.h platform/include/zgraph.h platform/include/zdebug.h)
  list(APPEND TILPET_PACKAGES tilpet)
endif()
install(FILES ${TILPET_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tilpet)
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
foreach(pc ${TILPET_PACKAGES})
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# Installed, each library finds the others beside it (tilpet_add_library
# gives the project's libraries that run path) and the command finds them
# through its own (set in cli/), so nothing needs LD_LIBRARY_PATH.
# The rest of the product: the command, its tile pack and its man page.
if(TARGET tilpet_cli)
  install(TARGETS tilpet_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/cli/tilpet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET tilpet_pack)
  install(FILES ${PROJECT_BINARY_DIR}/pack.zip DESTINATION ${CMAKE_INSTALL_DATADIR}/tilpet)
endif()
