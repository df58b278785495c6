# Gives a library target its include directories, version, SOVERSION,
# installed run path (the libraries beside it) and warning flags. `define`
# is set while the library itself is compiled.
# Public headers: include/ctilpet.h and include/cmjrule.h are included as
# <ctilpet.h>, include/tilpet/<name>.h as <tilpet/<name>.h>; installed, all
# of them lie in ${includedir}/tilpet.
function(tilpet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TILPET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(tilpet_setup_library target define)
  target_compile_definitions(${target} PRIVATE ${define})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tilpet>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    VISIBILITY_INLINES_HIDDEN OFF
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    INSTALL_RPATH "$ORIGIN")
  tilpet_warnings(${target})
endfunction()
