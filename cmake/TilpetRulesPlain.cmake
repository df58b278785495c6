# tilpet_rules_plain: the rules sources built once more with TILPET_RULES_PLAIN
# (kFastPaths false in rules/rule_internal.h), an internal static library
# that is never installed: the algorithm sources of rules/sources.cmake,
# without the fast paths and the row tables, so a fast path left on fails to
# link, and with its rule object and internal namespace renamed, so it lives
# beside the library's in one program. plain::Rule (tests/engine/plain_rule.h)
# forwards to it. The engine tests and the rule fuzz targets hold the
# library's table-driven answers to it; the benchmark suite times it.
include_guard(GLOBAL)

include(${PROJECT_SOURCE_DIR}/rules/sources.cmake)
set(TILPET_PLAIN_SOURCES ${TILPET_RULES_ALGORITHM_SOURCES})
list(TRANSFORM TILPET_PLAIN_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/rules/)
add_library(tilpet_rules_plain STATIC ${TILPET_PLAIN_SOURCES} ${PROJECT_SOURCE_DIR}/tests/engine/plain_rule.cpp)
target_compile_definitions(tilpet_rules_plain PRIVATE
  TILPET_RULES_PLAIN CMJRule=PlainCMJRule tilpet=tilpet_plain)
target_include_directories(tilpet_rules_plain PRIVATE ${PROJECT_SOURCE_DIR}/rules)
target_include_directories(tilpet_rules_plain PUBLIC
  ${PROJECT_SOURCE_DIR}/tests/engine ${PROJECT_SOURCE_DIR}/include)
target_compile_options(tilpet_rules_plain PRIVATE -fno-exceptions)
tilpet_warnings(tilpet_rules_plain)
