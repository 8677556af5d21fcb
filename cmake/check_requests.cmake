# The requests test: requests are written and replies read only where requests live: a data
# source (a folder named data, a *_remote_data_source file), a *_bodies file beside one, the
# network layers, and the sync engine's own client. Outside them it refuses
#   - a back-office path: "/api/..." or a bare "/api" that is joined to the rest;
#   - a request body: HttpBody;
#   - a read of the reply's envelope: its "success" or "data" member, named bare or through
#     a Qt text (QStringLiteral("data")), read through member(), find(), contains(), value(),
#     at(), count(), a jsonString()-like or member...() reader, or a subscript that is not written
#     to (the sync engine also reads the "success" of its own pull results, so core/sync may);
#   - a JSON object built with named members (Json{{...}}, Json::object({{...}}), a member
#     written, a QJsonObject) in a file that also sends through a client: get/post/put/patch/
#     deleteResource whose first argument is a path ("/...", or a name ending in path,
#     endpoint, url, route or target), or request(HttpMethod::..., ...).
# Comment lines are skipped. Prints each stray line with its file and fails when there is one.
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

set(request_line "\"/api(/|\")|HttpBody[ \t]*[({]")
# A member's name as written: bare, or inside a Qt text such as QStringLiteral("success").
set(envelope_key "(Q[A-Za-z]*[ \t]*\\([ \t]*)?\"(success|data)\"[ \t]*\\)?")
set(envelope_read "(member|find|contains|value|at|count|json(String|Text|Bool|Int|Double|Number|Value)|member[A-Z][A-Za-z]*)[ \t]*\\([^()]*${envelope_key}[ \t]*[,)]|\\[[ \t]*${envelope_key}[ \t]*\\]")
set(envelope_write "\\[[ \t]*${envelope_key}[ \t]*\\][ \t]*=[^=]")
set(named_object "(Json|QJsonObject)([ \t]+[A-Za-z_]+)?[ \t]*[({][ \t]*[{][ \t]*\"|Json::object[ \t]*\\([ \t]*[{][ \t]*[{]|\\[[ \t]*\"[A-Za-z_]+\"[ \t]*\\][ \t]*=[^=]|\\.insert[ \t]*\\([ \t]*(QStringLiteral[ \t]*\\([ \t]*)?\"|QJsonObject")
set(client_send "(->|\\.)((get|post|put|patch|deleteResource)[ \t]*\\([ \t]*([A-Za-z_:]*[ \t]*\\([ \t]*)?(\"/|[A-Za-z_.]*([Pp]ath|PATH|[Ee]ndpoint|[Uu]rl|[Rr]oute|ROUTE|[Tt]arget)[^A-Za-z0-9_])|request[ \t]*\\([ \t]*HttpMethod::)")

set(faults 0)

# Prints the file's lines matching `pattern` that are not comments and do not match `unless`.
function(report_lines file pattern unless what)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${pattern}")
  set(count ${faults})
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(//|\\*|/\\*)")
      continue()
    endif()
    if(NOT unless STREQUAL "" AND line MATCHES "${unless}")
      continue()
    endif()
    string(STRIP "${line}" shown)
    message("${file}: ${what}: ${shown}")
    math(EXPR count "${count} + 1")
  endforeach()
  set(faults ${count} PARENT_SCOPE)
endfunction()

# Whether the file has a line, not a comment, matching `pattern`.
function(has_code_line result file pattern)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${pattern}")
  set(found FALSE)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*(//|\\*|/\\*)")
      set(found TRUE)
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT files)
foreach(file IN LISTS files)
  request_home(home ${file})
  if(home)
    continue()
  endif()
  report_lines(${file} "${request_line}" "" "a request is written outside a data source")
  if(NOT file MATCHES "^core/sync/")
    report_lines(${file} "${envelope_read}" "${envelope_write}" "a reply is read outside a data source")
  endif()
  has_code_line(builds ${file} "${named_object}")
  if(builds)
    report_lines(${file} "${client_send}" "" "a request body is built outside a data source")
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} request or reply line(s) outside a data source")
endif()
