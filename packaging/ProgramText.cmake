# Turns resources/keys.txt into the two forms the program and its manual page need: a header
# with the text for --help (and the version for --version), and the keys as manual-page lines.
set(THUMBS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(keys_file ${CMAKE_SOURCE_DIR}/resources/keys.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keys_file})

file(READ ${keys_file} THUMBS_KEYS)
if(THUMBS_KEYS MATCHES "\\)keys\"")
  message(FATAL_ERROR "resources/keys.txt may not hold the text )keys\"")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/ProgramText.h.in ${THUMBS_GENERATED_DIR}/ProgramText.h @ONLY)

# A group becomes a subsection, a key a tagged paragraph; "-" and "\" are escaped for troff.
# Split into lines by hand: file(STRINGS) would also split a line at each ";".
string(REPLACE ";" "\\;" key_lines "${THUMBS_KEYS}")
string(REPLACE "\n" ";" key_lines "${key_lines}")
set(THUMBS_KEYS_TROFF "")
foreach(line IN LISTS key_lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  if(line MATCHES "^([^\t]+)\t+(.*)$")
    string(APPEND THUMBS_KEYS_TROFF ".TP\n.B \\&${CMAKE_MATCH_1}\n\\&${CMAKE_MATCH_2}\n")
  else()
    string(REGEX REPLACE ":$" "" line "${line}")
    string(APPEND THUMBS_KEYS_TROFF ".SS \"${line}\"\n")
  endif()
endforeach()
string(STRIP "${THUMBS_KEYS_TROFF}" THUMBS_KEYS_TROFF)
