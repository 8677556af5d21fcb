# The layering check on a small made-up tree: a clean tree passes, and each stray include
# fails the check with its file and include named.
#   cmake -DCHECK=<repo>/cmake/check_layers.cmake -DWORK_DIR=<dir> -P feature_internals_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_outcome.cmake)

# Two features over core: orders uses menu, which lets others include menu_screen.h only;
# orders lists no public header. The app links both.
set(table [[
owner|core/money.h|brix_core
owner|features/menu/menu_screen.h|brix_feature_menu
owner|features/menu/menu_screen.cpp|brix_feature_menu
owner|features/menu/menu_rules.h|brix_feature_menu
owner|features/orders/orders_screen.h|brix_feature_orders
owner|features/orders/orders_screen.cpp|brix_feature_orders
owner|app/routes.cpp|brix_app
beneath|brix_core|
beneath|brix_feature_menu|brix_core
beneath|brix_feature_orders|brix_feature_menu,brix_core
beneath|brix_app|brix_feature_orders,brix_feature_menu,brix_core
public|brix_feature_menu|features/menu/menu_screen.h
public|brix_feature_orders|
]])
# Each file of the clean tree and what it includes (a feature's own internals, another's
# public header, a library beneath).
set(clean_core/money.h "")
set(clean_features/menu/menu_screen.h "core/money.h")
set(clean_features/menu/menu_screen.cpp "features/menu/menu_screen.h;features/menu/menu_rules.h")
set(clean_features/menu/menu_rules.h "core/money.h")
set(clean_features/orders/orders_screen.h "features/menu/menu_screen.h")
set(clean_features/orders/orders_screen.cpp "features/orders/orders_screen.h;core/money.h")
set(clean_app/routes.cpp "features/menu/menu_screen.h")
set(files core/money.h features/menu/menu_screen.h features/menu/menu_screen.cpp
          features/menu/menu_rules.h features/orders/orders_screen.h
          features/orders/orders_screen.cpp app/routes.cpp)

# case | file given one more include | that include | what the check must say ("" passes)
set(cases
  "clean tree|||"
  "a feature including another's internal header|features/orders/orders_screen.cpp|features/menu/menu_rules.h|features/orders/orders_screen.cpp: #include \"features/menu/menu_rules.h\" is internal to brix_feature_menu"
  "the app including a feature's internal header|app/routes.cpp|features/menu/menu_rules.h|app/routes.cpp: #include \"features/menu/menu_rules.h\" is internal to brix_feature_menu"
  "including a feature that lists no public header|app/routes.cpp|features/orders/orders_screen.h|app/routes.cpp: #include \"features/orders/orders_screen.h\" is internal to brix_feature_orders"
  "a feature including one not linked beneath it|features/menu/menu_screen.cpp|features/orders/orders_screen.h|features/menu/menu_screen.cpp: #include \"features/orders/orders_screen.h\" is in brix_feature_orders, which brix_feature_menu does not list beneath it"
)

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 stray_file)
  list(GET fields 2 stray_include)
  list(GET fields 3 expected)

  set(dir ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${dir})
  foreach(file IN LISTS files)
    set(text "")
    set(includes "${clean_${file}}")
    if(file STREQUAL stray_file)
      list(APPEND includes ${stray_include})
    endif()
    foreach(include IN LISTS includes)
      string(APPEND text "#include \"${include}\"\n")
    endforeach()
    file(WRITE ${dir}/src/${file} "${text}")
  endforeach()
  file(WRITE ${dir}/table.txt "${table}")

  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/src -DTABLE=${dir}/table.txt
                          -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  weigh_check_outcome("${name}" "${result}" "${out}${err}" "${expected}")
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering case(s) went wrong")
endif()
