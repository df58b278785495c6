# Fails unless the layout table of README (-DREADME=...) has a row for every
# folder at the top of the source tree (-DSOURCE=...) and for include/tilpet/.
# Build trees (build*) and hidden folders other than .ci/ are no part of it.
file(READ ${README} readme)
file(GLOB entries RELATIVE ${SOURCE} LIST_DIRECTORIES true ${SOURCE}/* ${SOURCE}/.ci)
set(missing "")
foreach(name IN LISTS entries ITEMS include/tilpet)
  if(NOT IS_DIRECTORY ${SOURCE}/${name} OR name MATCHES "^build" OR (name MATCHES "^\\." AND NOT name STREQUAL ".ci"))
    continue()
  endif()
  string(FIND "${readme}" "`${name}/`" at)
  if(at EQUAL -1)
    list(APPEND missing ${name}/)
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "README.md's layout table has no row for: ${missing}")
endif()
