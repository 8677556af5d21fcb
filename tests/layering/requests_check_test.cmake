# The requests check on a small made-up tree: requests written and replies read in data
# sources, bodies files and comments pass, and so do records writing their own "success",
# local stores keeping JSON (and reading a stored record's "data" by its path) and a picture
# fetched by its address; a path (whole or joined),
# a body, a read of the reply's envelope or a body of wire fields sent through a client in a
# screen, a controller or a provider fails with its file.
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
  "features/menu/data/menu_replies.cpp|const Json& rows = record_json::member(reply.data, \"data\")"
  "features/menu/data/menu_client.h|const QString base = QStringLiteral(\"/api\") + QStringLiteral(\"/menu\")"
  "sales/data/menu_bodies.cpp|Json body{{\"menu_name\", name}}"
  "core/sync/sync_engine.cpp|const auto success = result.find(\"success\")"
  "core/sync/sync_context.cpp|json[\"success\"] = success ? Json(*success) : Json()"
  "core/theme/theme_loader.cpp|readColor(colors, \"success\", c.success)"
  "common_widgets/error_handler.cpp|extra[\"data\"] = e.data()"
  "core/offline/index_store.cpp|m_barcodes.put(key, Json{{\"id\", toStd(id)}})"
  "core/offline/document_store.cpp|const Json* data = jsonAtPath(record, QStringLiteral(\"data\"))"
  "printouts/logo_loader.cpp|auto request = client.get(url, Json::object(), options)"
  "features/menu/presentation/menu_screen.h|// reads \"data\" of the reply through member(reply, \"data\") in its data source"
)

# case | file | its line | what the check must say ("" passes)
set(cases
  "clean tree|||"
  "a path in a screen|features/menu/presentation/menu_screen.cpp|load(QStringLiteral(\"/api/menu\"))|features/menu/presentation/menu_screen.cpp: a request is written outside a data source"
  "a body in a provider|sales/state/providers/table_providers.cpp|client->post(path, HttpBody{std::move(request)})|sales/state/providers/table_providers.cpp: a request is written outside a data source"
  "a path in a folder that only starts like data|features/menu/database/menu_cache.cpp|get(QStringLiteral(\"/api/menu\"))|features/menu/database/menu_cache.cpp: a request is written outside a data source"
  "a path joined in a screen|features/menu/presentation/menu_screen.cpp|const QString path = QStringLiteral(\"/api\") + QStringLiteral(\"/product\")|features/menu/presentation/menu_screen.cpp: a request is written outside a data source"
  "a screen building a body of wire fields and posting it without HttpBody|features/menu/presentation/menu_screen.cpp|const Json body{{\"product_name\", name.toStdString()}, {\"price\", price}}\nconst QString path = QStringLiteral(\"/api\") + QStringLiteral(\"/product\")\nauto reply = client->post(path, body)|features/menu/presentation/menu_screen.cpp: a request body is built outside a data source: auto reply = client->post(path, body)"
  "a body member written and put from a controller|features/menu/presentation/menu_controller.cpp|body[\"product_name\"] = name.toStdString()\nauto reply = m_api->put(productPath(id), std::move(body))|features/menu/presentation/menu_controller.cpp: a request body is built outside a data source"
  "a Qt JSON object sent from a provider|sales/state/providers/menu_providers.cpp|QJsonObject request\nrequest.insert(\"menu_id\", id)\nco_await client->post(kMenuEndpoint, request)|sales/state/providers/menu_providers.cpp: a request body is built outside a data source"
  "the envelope's success read in a controller|features/menu/presentation/menu_controller.cpp|if (!record_json::member(reply.data, \"success\").get<bool>())|features/menu/presentation/menu_controller.cpp: a reply is read outside a data source"
  "the envelope's data read in a provider|sales/state/providers/menu_providers.cpp|const Json rows = reply.data[\"data\"]|sales/state/providers/menu_providers.cpp: a reply is read outside a data source"
  "the envelope's data looked up in state|sales/state/models/menu_rows.cpp|if (const auto data = body.find(\"data\")  data != body.end())|sales/state/models/menu_rows.cpp: a reply is read outside a data source"
  "the envelope's success read through a Qt text in a screen|features/menu/presentation/menu_screen.cpp|if (!reply.value(QStringLiteral(\"success\")).toBool())|features/menu/presentation/menu_screen.cpp: a reply is read outside a data source"
  "the envelope's success read as text in a screen|features/menu/presentation/menu_screen.cpp|const QString flag = jsonString(body, \"success\")|features/menu/presentation/menu_screen.cpp: a reply is read outside a data source"
  "the envelope's data taken by at in a screen|features/menu/presentation/menu_screen.cpp|const Json rows = reply.data.at(QStringLiteral(\"data\"))|features/menu/presentation/menu_screen.cpp: a reply is read outside a data source"
  "a body of wire fields made by Json::object and posted from a screen|features/menu/presentation/menu_screen.cpp|const Json body = Json::object({{\"product_name\", name.toStdString()}})\nauto reply = client->post(QStringLiteral(\"/product\"), body)|features/menu/presentation/menu_screen.cpp: a request body is built outside a data source: auto reply = client->post"
  "a Qt JSON object sent by a request of a method from a screen|features/menu/presentation/menu_screen.cpp|QJsonObject body\nbody.insert(QStringLiteral(\"product_name\"), name)\nauto reply = http().request(HttpMethod::Post, route, body)|features/menu/presentation/menu_screen.cpp: a request body is built outside a data source: auto reply = http().request"
  "a body member written and posted to a route from a screen|features/menu/presentation/menu_screen.cpp|body[\"product_name\"] = name.toStdString()\nauto reply = client->post(route, std::move(body))|features/menu/presentation/menu_screen.cpp: a request body is built outside a data source: auto reply = client->post(route"
  "a body member written and posted to a target from a screen|features/menu/presentation/menu_screen.cpp|body[\"product_name\"] = name.toStdString()\nauto reply = client->post(target, std::move(body))|features/menu/presentation/menu_screen.cpp: a request body is built outside a data source: auto reply = client->post(target"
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
