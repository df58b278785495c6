# The rules library's sources, listed once for its two builds: the library
# (rules/CMakeLists.txt) and the plain build the fast paths are checked and
# timed against (cmake/TilpetRulesPlain.cmake). A new file joins a build
# only by being named here.
#
# The algorithms, built in both: the rule object's concerns and the tile
# record's operations.
set(TILPET_RULES_ALGORITHM_SOURCES
  claims.cpp
  classify.cpp
  fans.cpp
  opening.cpp
  patterns.cpp
  primitives.cpp
  ready.cpp
  standard_search.cpp
  suit_table.cpp)
# The table-driven fast paths (on the row tables), the library's alone.
set(TILPET_RULES_FAST_SOURCES
  fast_hand.cpp)
# The wall builder, the library's alone: nothing in the plain build deals.
set(TILPET_RULES_WALL_SOURCES
  tile_wall.cpp)
