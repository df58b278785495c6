# Target helpers. Public headers: include/ctilpet.h and include/cmjrule.h
# are included as <ctilpet.h>, include/tilpet/<name>.h as <tilpet/<name>.h>;
# installed, all of them lie in ${includedir}/tilpet.
function(tilpet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TILPET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Installs one of the package's libraries into the export set the CMake
# package is made from (cmake/TilpetInstall.cmake), with the include
# directories its clients use. Nothing when TILPET_INSTALL is off.
function(tilpet_install_library target)
  if(TILPET_INSTALL)
    install(TARGETS ${target} EXPORT tilpetTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
      INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tilpet ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
endfunction()

# Makes one of the package's shared libraries, tilpet::<export>:
#   tilpet_add_library(target EXPORT <export> DEFINE <macro> SOURCES ...)
# <macro> is defined while the library itself is compiled (its export macro
# in <tilpet/export.h> then exports). Every library gets the public include
# directories, the version and SOVERSION, an installed run path to the
# libraries beside it, the warning flags, no exceptions, the version script
# exports.map of its folder when there is one, and its install rule.
function(tilpet_add_library target)
  cmake_parse_arguments(ARG "" "EXPORT;DEFINE" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  add_library(tilpet::${ARG_EXPORT} ALIAS ${target})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINE})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tilpet>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${ARG_EXPORT}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    VISIBILITY_INLINES_HIDDEN OFF
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    INSTALL_RPATH "$ORIGIN")
  tilpet_warnings(${target})
  # No library uses exceptions: what a client or a file sizes is refused
  # with a failure value, never thrown.
  target_compile_options(${target} PRIVATE -fno-exceptions)
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
  if(EXISTS ${map})
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  tilpet_install_library(${target})
endfunction()
