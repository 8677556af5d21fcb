# The requests check on a small made-up tree: requests written in data sources, bodies files
# and comments pass; a path or a body written in a screen or a provider fails with its file.
#   cmake -DCHECK=<repo>/cmake/check_requests.cmake -DWORK_DIR=<dir> -P requests_check_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_outcome.cmake)

set(clean_files
  "features/menu/data/menu_client.cpp|auto reply = client->post(QStringLiteral(\"/api/menu\"), HttpBody(body))"
  "sales/data/datasources/order_remote_data_source.cpp|return QStringLiteral(\"/api/order/\") + id"
  "sales/data/order_bodies.cpp|return HttpBody{std::move(order)}"
  "features/menu/presentation/menu_screen.cpp|// asks \"/api/menu\" through its data source"
  "features/menu/presentation/menu_rules.h|   * a comment naming \"/api/menu\""
  "core/sync/sync_api.cpp|client->post(QStringLiteral(\"/api/sync\"), HttpBody(batch))"
)

# case | file | its line | what the check must say ("" passes)
set(cases
  "clean tree|||"
  "a path in a screen|features/menu/presentation/menu_screen.cpp|load(QStringLiteral(\"/api/menu\"))|features/menu/presentation/menu_screen.cpp: a request is written outside a data source"
  "a body in a provider|sales/state/providers/table_providers.cpp|client->post(path, HttpBody{std::move(request)})|sales/state/providers/table_providers.cpp: a request is written outside a data source"
  "a path in a folder that only starts like data|features/menu/database/menu_cache.cpp|get(QStringLiteral(\"/api/menu\"))|features/menu/database/menu_cache.cpp: a request is written outside a data source"
)

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 stray_file)
  list(GET fields 2 stray_line)
  list(GET fields 3 expected)

  set(dir ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${dir})
  foreach(entry IN LISTS clean_files)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} file)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 text)
    file(WRITE ${dir}/src/${file} "${text}\n")
  endforeach()
  if(NOT stray_file STREQUAL "")
    file(APPEND ${dir}/src/${stray_file} "${stray_line}\n")
  endif()

  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/src -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  weigh_check_outcome("${name}" "${result}" "${out}${err}" "${expected}")
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} requests-check case(s) went wrong")
endif()
