# Gives a library target its alias, include directories, version, SOVERSION
# and warning flags. `define` is set while the library itself is compiled.
function(tilpet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TILPET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(tilpet_setup_library target define)
  target_compile_definitions(${target} PRIVATE ${define})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tilpet>)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    VISIBILITY_INLINES_HIDDEN OFF)
  tilpet_warnings(${target})
  add_library(tilpet::${target} ALIAS ${target})
endfunction()
