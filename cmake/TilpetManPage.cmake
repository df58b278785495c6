# Writes the tilpet(1) man page from the command's own help, so that the two
# never disagree:
#   cmake -DTILPET=path/to/tilpet -DOUT=tilpet.1 -DVERSION=x.y.z -P TilpetManPage.cmake
# The page holds the top-level help and the help of every subcommand the
# top-level help lists, each as preformatted text.
foreach(var TILPET OUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "TilpetManPage.cmake needs -D${var}=...")
  endif()
endforeach()

function(help out)
  execute_process(COMMAND ${TILPET} ${ARGN} --help RESULT_VARIABLE status OUTPUT_VARIABLE text
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TILPET} ${ARGN} --help failed (${status}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Preformatted roff: backslashes escaped, no line read as a request.
function(preformatted out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

help(top)
# The subcommands: the indented names under "Subcommands:".
string(REGEX MATCH "\nSubcommands:\n(.*)" listing "${top}")
set(commands)
if(listing)
  string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([a-z][a-z0-9_-]*)( |$)")
      list(APPEND commands ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
if(NOT commands)
  message(FATAL_ERROR "no subcommands in the help of ${TILPET}:\n${top}")
endif()

string(REGEX MATCH "^[^\n]*" summary "${top}")
string(REGEX REPLACE "^tilpet: *" "" summary "${summary}")
string(REPLACE "\\" "\\e" summary "${summary}")
list(JOIN commands " | " alternatives)

preformatted(body "${top}")
set(page ".TH TILPET 1 \"\" \"tilpet ${VERSION}\" \"User Commands\"
.SH NAME
tilpet \\- ${summary}
.SH SYNOPSIS
.B tilpet
${alternatives}
[\\fIoptions\\fR]
.SH DESCRIPTION
${body}.SH COMMANDS
")
foreach(command ${commands})
  help(text ${command})
  preformatted(body "${text}")
  string(APPEND page ".SS \"tilpet ${command}\"\n${body}")
endforeach()
file(WRITE ${OUT}.tmp "${page}")
file(RENAME ${OUT}.tmp ${OUT})
