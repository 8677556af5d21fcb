# The layering check against the configured table, on one-file trees that each hold a single
# include: it must refuse every include that points up a layer or across the rings it exists
# to stop, and let the ones pointing down pass.
#   cmake -DCHECK=<check_layers.cmake> -DTABLE=<build>/brix_layers.txt -DWORK=<scratch> -P ...
cmake_minimum_required(VERSION 3.25)

if(NOT CHECK OR NOT TABLE OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<script> -DTABLE=<table> -DWORK=<dir> -P check_layers_test.cmake")
endif()

# file | the include it gets | refused or accepted
set(cases
  "localization/app_locales.cpp|core/storage/storage_providers.h|refused"
  "localization/app_locales.cpp|common_widgets/load_failure.h|refused"
  "core/utils/typed_number.cpp|common_widgets/load_failure.h|refused"
  "core/utils/typed_number.cpp|sales/store/store_sales_interface_storage.h|refused"
  "core/utils/typed_number.cpp|localization/app_localizations.h|accepted"
  "common_widgets/load_failure.cpp|core/storage/storage_providers.h|accepted"
  "common_widgets/load_failure.cpp|localization/app_locales.h|accepted"
  "sales/store/store_sales_interface_storage.cpp|common_widgets/load_failure.h|accepted"
  "sales/store/store_sales_interface_storage.cpp|localization/app_localizations.h|accepted"
  "features/settings/data/store_menu_remote_data_source.cpp|features/settings/presentation/tables/area_table_requests.h|refused"
  "features/settings/data/store_menu_remote_data_source.cpp|features/settings/data/store_menu_bodies.h|accepted"
  "features/settings/data/staff_users_remote_data_source.cpp|common_widgets/load_failure.h|refused"
  "sales/data/datasources/order_remote_data_source.cpp|common_widgets/load_failure.h|refused"
  "features/settings/presentation/staff/staff_controllers.cpp|common_widgets/load_failure.h|accepted")

set(passed 0)
set(failed 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 included)
  list(GET fields 2 expected)
  math(EXPR index "${index} + 1")
  set(tree ${WORK}/case_${index})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "#include \"${included}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DTABLE=${TABLE} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${file}: #include \"${included}\"" named)
  if(expected STREQUAL "refused" AND NOT rc EQUAL 0 AND named GREATER -1)
    set(outcome ok)
  elseif(expected STREQUAL "accepted" AND rc EQUAL 0)
    set(outcome ok)
  else()
    set(outcome "FAILED (exit ${rc}):\n${out}${err}")
  endif()
  if(outcome STREQUAL "ok")
    math(EXPR passed "${passed} + 1")
    message("ok: ${file} including ${included} ${expected}")
  else()
    math(EXPR failed "${failed} + 1")
    message("${file} including ${included} should be ${expected}: ${outcome}")
  endif()
endforeach()

message("${passed} passed, ${failed} failed")
if(failed GREATER 0)
  message(FATAL_ERROR "the layering check let a stray include through or refused a sound one")
endif()
