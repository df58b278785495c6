# Compiles every public header alone, then all of them together with a
# brace-initialised tile, in one C++ standard with one compiler, warnings
# as errors. Run by CTest:
#   cmake -DCOMPILER=g++ -DSTD=20 -DSOURCE_DIR=... -DWORK_DIR=... -P compile_headers.cmake
foreach(var COMPILER STD SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compile_headers.cmake needs -D${var}=...")
  endif()
endforeach()

# Include roots as installed: ${includedir} and ${includedir}/tilpet hold
# the same headers the source tree keeps in these folders.
set(roots ${SOURCE_DIR}/include ${SOURCE_DIR}/platform/include)
set(headers)
foreach(root ${roots})
  file(GLOB_RECURSE found RELATIVE ${root} ${root}/*.h)
  list(SORT found)
  list(APPEND headers ${found})
endforeach()
if(NOT headers)
  message(FATAL_ERROR "no public headers found under ${SOURCE_DIR}")
endif()

# clang 14 knows C++23 only as c++2b.
set(flag -std=c++${STD})
if(STD STREQUAL "23")
  file(WRITE ${WORK_DIR}/probe.cpp "int main() {}\n")
  execute_process(COMMAND ${COMPILER} -std=c++23 -fsyntax-only ${WORK_DIR}/probe.cpp
    RESULT_VARIABLE probe OUTPUT_QUIET ERROR_QUIET)
  if(NOT probe EQUAL 0)
    set(flag -std=c++2b)
  endif()
endif()

set(includes)
foreach(root ${roots})
  list(APPEND includes -I${root})
endforeach()

function(check name source)
  set(file ${WORK_DIR}/${name}.cpp)
  file(WRITE ${file} "${source}")
  execute_process(COMMAND ${COMPILER} ${flag} -Wall -Wextra -Wpedantic -Werror -fsyntax-only
      ${includes} ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMPILER} ${flag}: ${name} does not compile cleanly:\n${out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
set(all "")
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER ${header} name)
  check(alone_${name} "#include <${header}>\n")
  string(APPEND all "#include <${header}>\n")
endforeach()

# A tile is an aggregate of one byte: brace-initialised, copied and assigned
# without a warning, usable in constant expressions.
check(all_headers_and_a_tile "${all}
#include <type_traits>
static_assert(std::is_aggregate<Tilpet>::value, \"a tile is an aggregate\");
static_assert(std::is_trivially_copyable<Tilpet>::value, \"a tile copies as a byte\");
static_assert(sizeof(Tilpet) == 1, \"a tile is one byte\");
constexpr Tilpet kFour{0, 4};
static_assert(kFour.color == 0 && kFour.value == 4, \"fields in declaration order\");
constexpr Tilpet kCopy = kFour;
static_assert(kCopy == kFour, \"a copy equals its source\");
inline Tilpet assigned(Tilpet from) {
    Tilpet to{3, 6};
    to = from;
    return to;
}
inline _UserTilpetData empty_hand() { return _UserTilpetData{}; }
")
list(LENGTH headers count)
message(STATUS "${COMPILER} ${flag}: ${count} headers alone and together, warning-free")
