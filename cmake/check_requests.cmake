# The requests test: a back-office path ("/api/...") or a request body (HttpBody) is written
# only where requests live: a data source (a folder named data, a *_remote_data_source file),
# a *_bodies file beside one, the network layers, and the sync engine's own client. Comment
# lines are skipped. Prints each stray line with its file and fails when there is one.
#   cmake -DSOURCE_DIR=<repo>/src -P check_requests.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P check_requests.cmake")
endif()

function(request_home result file)
  get_filename_component(name ${file} NAME_WE)
  set(home FALSE)
  if(file MATCHES "(^|/)data/" OR name MATCHES "_remote_data_source$" OR name MATCHES "_bodies$"
     OR file MATCHES "^(platform|core)/network/" OR file MATCHES "^core/sync/sync_api\\.(h|cpp)$")
    set(home TRUE)
  endif()
  set(${result} ${home} PARENT_SCOPE)
endfunction()

set(faults 0)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT files)
foreach(file IN LISTS files)
  request_home(home ${file})
  if(home)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "\"/api/|HttpBody[ \t]*[({]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(//|\\*|/\\*)")
      continue()
    endif()
    string(STRIP "${line}" shown)
    message("${file}: a request is written outside a data source: ${shown}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} request line(s) outside a data source")
endif()
