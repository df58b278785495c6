# The row tables of rules/row_tables.h: a generator built and run at build
# time, its output compiled into the library as an object library (which the
# table tests link too). Included once, wherever it is included first.
if(TARGET tilpet_rowtables)
  return()
endif()

add_executable(tilpet_rowtables_gen ${PROJECT_SOURCE_DIR}/tools/rowtables/rowtables.cpp)
target_include_directories(tilpet_rowtables_gen PRIVATE ${PROJECT_SOURCE_DIR}/rules)
tilpet_warnings(tilpet_rowtables_gen)

set(TILPET_ROW_TABLES_SOURCE ${PROJECT_BINARY_DIR}/generated/row_tables_data.cpp)
add_custom_command(OUTPUT ${TILPET_ROW_TABLES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND tilpet_rowtables_gen ${TILPET_ROW_TABLES_SOURCE}
  DEPENDS tilpet_rowtables_gen
  COMMENT "Generating the row tables"
  VERBATIM)

add_library(tilpet_rowtables OBJECT ${TILPET_ROW_TABLES_SOURCE})
target_include_directories(tilpet_rowtables PRIVATE ${PROJECT_SOURCE_DIR}/rules)
set_target_properties(tilpet_rowtables PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_sources(tilpet_rules PRIVATE $<TARGET_OBJECTS:tilpet_rowtables>)
