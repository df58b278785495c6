# Fails when a source file of the tree, or a public header, is named in no
# build list: since no list is a glob, a file added but not listed would be
# silently left out of its library, its suite or the installed headers. Run by CTest: cmake -DSOURCE=... -P this file.
#
# A source file's stem (without extension; test_<stem>.py for the pytest
# files, <stem>_fuzz.cpp for the fuzz targets) must appear as a word in a
# CMake file of its own folder, of a folder above it, or of cmake/; a
# public header's path in cmake/TilpetInstall.cmake.
if(NOT DEFINED SOURCE)
  message(FATAL_ERROR "every_source_is_built.cmake needs -DSOURCE=...")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/*.cpp ${SOURCE}/*.c ${SOURCE}/test_*.py)
# A public header must be named, path and all, by the install rules.
file(GLOB_RECURSE headers RELATIVE ${SOURCE} ${SOURCE}/include/*.h ${SOURCE}/platform/include/*.h)
file(READ ${SOURCE}/cmake/TilpetInstall.cmake install_rules)
# Build trees, hidden folders and installed dependencies are no part of it.
list(FILTER sources EXCLUDE REGEX "(^|/)(build[^/]*|\\.[^/]*|node_modules)/")
set(unlisted "")
foreach(path ${sources})
  # The build lists that may name the file: its folder's, those of the
  # folders above it and the helpers in cmake/.
  get_filename_component(dir ${path} DIRECTORY)
  set(dirs . cmake)
  while(NOT dir STREQUAL "")
    list(APPEND dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  set(lists "")
  foreach(d ${dirs})
    file(GLOB found ${SOURCE}/${d}/CMakeLists.txt ${SOURCE}/${d}/*.cmake)
    foreach(f ${found})
      file(READ ${f} text)
      string(APPEND lists "\n${text}")
    endforeach()
  endforeach()
  get_filename_component(stem ${path} NAME_WE)
  string(REGEX REPLACE "^test_" "" stem ${stem})
  string(REGEX REPLACE "_fuzz$" "" stem ${stem})
  if(NOT lists MATCHES "(^|[^A-Za-z0-9_])${stem}([^A-Za-z0-9_]|$)")
    list(APPEND unlisted ${path})
  endif()
endforeach()
foreach(path ${headers})
  string(FIND "${install_rules}" "${path}" at)
  if(at EQUAL -1)
    list(APPEND unlisted ${path})
  endif()
endforeach()
if(unlisted)
  message(FATAL_ERROR "named in no build list: ${unlisted}")
endif()
