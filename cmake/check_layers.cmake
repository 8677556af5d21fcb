# The layering test: every #include "..." of src/ that names a file of another library must
# name one linked beneath the including file's own library (the table brix_check_layers
# writes at configure time from the libraries' links; inside a LAYERED library each folder
# counts as a library of its own) and, when that library is a feature, one of the headers
# the feature lists as public; a file of a data folder includes no presentation header and
# none of the shared widgets.
# Prints each stray include with its file and fails when there is one.
#   cmake -DSOURCE_DIR=<repo>/src -DTABLE=<build>/brix_layers.txt -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -DTABLE=<table> -P check_layers.cmake")
endif()

file(STRINGS ${TABLE} rows)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 kind)
  list(GET fields 1 key)
  list(LENGTH fields n)
  set(value "")
  if(n GREATER 2)
    list(GET fields 2 value)
  endif()
  if(kind STREQUAL "owner")
    set("owner_${key}" ${value})
  elseif(kind STREQUAL "public")
    string(REPLACE "," ";" value "${value}")
    set("public_${key}" "${value}")
    set("sealed_${key}" TRUE)
  else()
    string(REPLACE "," ";" value "${value}")
    set("beneath_${key}" "${value}")
  endif()
endforeach()

# Sets fault to the complaint about an include of another library's file that library keeps
# to itself (a feature's header it does not list as public), else to "".
function(feature_internal_fault fault file included theirs)
  set(text "")
  if(sealed_${theirs} AND NOT included IN_LIST "public_${theirs}")
    string(CONCAT text "${file}: #include \"${included}\" is internal to ${theirs}, which "
                       "lets others include only the headers it lists as PUBLIC_HEADERS")
  endif()
  set(${fault} "${text}" PARENT_SCOPE)
endfunction()

set(faults 0)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT files)
foreach(file IN LISTS files)
  set(own "${owner_${file}}")
  if(own STREQUAL "")
    message("${file}: belongs to no library (not in any library's sources)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    # Requests and replies are read beneath the screens: a data folder uses no screen code,
    # not even its own feature's, nor the shared widgets and their words for people (a data
    # source throws the kind of a failure; the screens word it).
    if(file MATCHES "(^|/)data/" AND (included MATCHES "(^|/)presentation/" OR included MATCHES "^common_widgets/"))
      message("${file}: #include \"${included}\" is screen code, which a data source may not use")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    set(theirs "${owner_${included}}")
    if(theirs STREQUAL "" OR theirs STREQUAL own)
      continue()
    endif()
    if(NOT theirs IN_LIST "beneath_${own}")
      message("${file}: #include \"${included}\" is in ${theirs}, which ${own} does not "
              "list beneath it")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    feature_internal_fault(fault ${file} ${included} ${theirs})
    if(NOT fault STREQUAL "")
      message("${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) cross the layers (${count} files read)")
endif()
message(STATUS "layering: ${count} files read, every include points beneath its library "
               "and into another feature only at its public headers")
