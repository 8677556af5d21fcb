# Shared settings for every target of the project.

# AUTOMOC runs moc through a wrapper that leaves out the compiler's own include folders
# (cmake/moc_wrapper.sh.in).
get_target_property(BRIX_MOC_REAL Qt6::moc IMPORTED_LOCATION)
set(BRIX_MOC_SKIPPED_INCLUDES "${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_wrapper.sh.in ${CMAKE_BINARY_DIR}/moc_wrapper.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)

# Every target links brix_deps, so all of them compile with the same Qt
# definitions and can share one precompiled header.
add_library(brix_deps INTERFACE)
target_link_libraries(brix_deps INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Sql Qt6::Concurrent Qt6::PrintSupport Qt6::Pdf
  QCoro6::Core QCoro6::Network qt6keychain nlohmann_json::nlohmann_json)
target_include_directories(brix_deps INTERFACE
  ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_compile_options(brix_deps INTERFACE -Wall -Wextra)

add_library(brix_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(brix_pch PUBLIC brix_deps)
target_precompile_headers(brix_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/brix_pch.h)
set_target_properties(brix_pch PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
cmake_language(DEFER CALL _brix_moc_unit_without_pch brix_pch)

function(brix_use_pch target)
  target_precompile_headers(${target} REUSE_FROM brix_pch)
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
  # Every compile waits for the precompiled header: moc runs after it, not in its way.
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS brix_pch)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _brix_moc_unit_without_pch [[${target}]])")
endfunction()

# Loading the precompiled header costs a compiler about 11 s of CPU. A target whose headers
# declare no Q_OBJECT (the test programs include their moc output in their sources) gets
# an empty moc unit from AUTOMOC: it is compiled without the header. Run at the end of the
# directory, once every source of the target is known.
function(_brix_moc_unit_without_pch target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
      file(STRINGS ${path} moc_macros REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(moc_macros)
        return()
      endif()
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# brix_add_library(name DIR dir | DIRS dir... [LAYERED] [DEPS ...]): a static library of
# every source under the folders. LAYERED makes each folder a layer of its own for the
# layering test: a folder uses only those listed before it.
function(brix_add_library name)
  cmake_parse_arguments(ARG "LAYERED" "DIR" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS ARG_DIR ARG_DIRS)
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC brix_deps ${ARG_DEPS})
  brix_use_pch(${name})
  set_property(GLOBAL APPEND PROPERTY BRIX_LAYER_TARGETS ${name})
  if(ARG_LAYERED)
    set_property(TARGET ${name} PROPERTY BRIX_INNER_LAYERS ${ARG_DIRS})
  endif()
endfunction()

# brix_add_test_area(name DIR dir [LIBS ...] [ENV ...]): one test executable that
# runs every test class found under dir, registered with CTest.
function(brix_add_test_area name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE brix_test_support ${ARG_LIBS})
  brix_use_pch(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;QTEST_DISABLE_STACK_DUMP=1;${ARG_ENV}"
    TIMEOUT 1800)
endfunction()

# brix_add_feature(name SOURCES ... [PUBLIC_HEADERS ...] [DEPS ...]): the feature
# src/features/<name> as its own static library (sources listed, never globbed) and, when
# tests are built, its own test executable test_feature_<name> running every test class
# under tests/features/<name>. A feature links the libraries beneath the features (core,
# sales, printouts); DEPS names the other features it uses (brix_feature_<x>), and never
# one that uses it back. PUBLIC_HEADERS (some of SOURCES) are the only headers of the
# feature that files outside it (other features, the app) may include; the rest are its
# own. See src/CMakeLists.txt for the layers.
function(brix_add_feature name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_HEADERS;DEPS" ${ARGN})
  set(target brix_feature_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC brix_deps brix_core brix_sales brix_printouts ${ARG_DEPS})
  _brix_feature_public_headers(${target} "${ARG_SOURCES}" "${ARG_PUBLIC_HEADERS}")
  brix_use_pch(${target})
  set_property(GLOBAL APPEND PROPERTY BRIX_FEATURE_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY BRIX_LAYER_TARGETS ${target})
  if(BRIX_BUILD_TESTS)
    brix_add_test_area(test_feature_${name} DIR ${PROJECT_SOURCE_DIR}/tests/features/${name}
                       LIBS ${target} brix_backoffice ENV "TZ=Asia/Ho_Chi_Minh")
  endif()
endfunction()

# Keeps the feature's public headers, as paths under src/, in its BRIX_PUBLIC_HEADERS for
# the layering test; a public header that is not one of its sources stops the configuration.
function(_brix_feature_public_headers target sources headers)
  set(public)
  foreach(header IN LISTS headers)
    if(NOT header IN_LIST sources)
      message(FATAL_ERROR "${target}: public header ${header} is not among its SOURCES")
    endif()
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src)
    list(APPEND public ${path})
  endforeach()
  set_property(TARGET ${target} PROPERTY BRIX_PUBLIC_HEADERS ${public})
endfunction()

# The libraries of the project that link a brix library: those named in the layers (added
# with brix_add_library / brix_add_feature or to BRIX_LAYER_TARGETS), looking through
# grouping targets such as brix_platform and aliases such as brix_lib.
function(_brix_layer_direct_deps out target)
  get_property(layers GLOBAL PROPERTY BRIX_LAYER_TARGETS)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(deps)
  foreach(link IN LISTS links)
    if(NOT link MATCHES "^brix_" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    if(link IN_LIST layers)
      list(APPEND deps ${link})
    elseif(NOT link MATCHES "^brix_(deps|pch)$")
      _brix_layer_direct_deps(inner ${link})
      list(APPEND deps ${inner})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

# Everything linked beneath target, kept in _BRIX_BENEATH_<target>; a library reached again
# while its own dependencies are being walked closes a ring, which stops the configuration.
function(_brix_layer_walk target path)
  get_property(state GLOBAL PROPERTY _BRIX_WALK_${target})
  if(state STREQUAL "done")
    return()
  elseif(state STREQUAL "walking")
    list(FIND path ${target} start)
    list(SUBLIST path ${start} -1 ring)
    list(JOIN ring " -> " ring_text)
    message(FATAL_ERROR "Libraries form a ring: ${ring_text}. A library may only use those "
                        "beneath it; move what both need down, or drop one of the DEPS.")
  endif()
  set_property(GLOBAL PROPERTY _BRIX_WALK_${target} walking)
  _brix_layer_direct_deps(deps ${target})
  set(beneath)
  foreach(dep IN LISTS deps)
    _brix_layer_walk(${dep} "${path};${dep}")
    get_property(dep_beneath GLOBAL PROPERTY _BRIX_BENEATH_${dep})
    list(APPEND beneath ${dep} ${dep_beneath})
  endforeach()
  list(REMOVE_DUPLICATES beneath)
  set_property(GLOBAL PROPERTY _BRIX_BENEATH_${target} "${beneath}")
  set_property(GLOBAL PROPERTY _BRIX_WALK_${target} done)
endfunction()

# The layering table's rows naming, for each feature, the headers others may include
# (a feature that lists none keeps all of its headers to itself).
function(_brix_layer_public_rows out)
  get_property(features GLOBAL PROPERTY BRIX_FEATURE_TARGETS)
  set(rows "")
  foreach(target IN LISTS features)
    get_target_property(public ${target} BRIX_PUBLIC_HEADERS)
    if(NOT public)
      set(public "")
    endif()
    list(JOIN public "," public_text)
    string(APPEND rows "public|${target}|${public_text}\n")
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# The inner layers of a LAYERED library, named <library>/<folder under src>, lowest first.
function(_brix_inner_layers out target)
  set(names)
  if(TARGET ${target})
    get_target_property(dirs ${target} BRIX_INNER_LAYERS)
    if(dirs)
      foreach(dir IN LISTS dirs)
        cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src)
        list(APPEND names ${target}/${dir})
      endforeach()
    endif()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Checks the libraries for rings and writes, for the layering test, which library (or inner
# layer of a LAYERED library) owns each source file of src/ and which lie beneath each one.
# A library beneath another brings all its inner layers along. Also which headers each
# feature lets others include.
function(brix_check_layers)
  get_property(layers GLOBAL PROPERTY BRIX_LAYER_TARGETS)
  set(src ${PROJECT_SOURCE_DIR}/src)
  _brix_layer_public_rows(table)
  foreach(target IN LISTS layers)
    _brix_layer_walk(${target} ${target})
    get_property(deps GLOBAL PROPERTY _BRIX_BENEATH_${target})
    set(beneath)
    foreach(dep IN LISTS deps)
      _brix_inner_layers(dep_inner ${dep})
      list(APPEND beneath ${dep} ${dep_inner})
    endforeach()
    list(JOIN beneath "," beneath_text)
    string(APPEND table "beneath|${target}|${beneath_text}\n")
    _brix_inner_layers(inner ${target})
    set(lower ${beneath})
    foreach(layer IN LISTS inner)
      list(JOIN lower "," lower_text)
      string(APPEND table "beneath|${layer}|${lower_text}\n")
      list(APPEND lower ${layer})
    endforeach()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX src ${path} NORMALIZE inside)
      if(inside AND path MATCHES "\\.(cpp|h)$")
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${src})
        set(owner ${target})
        foreach(layer IN LISTS inner)
          string(REPLACE "${target}/" "" folder ${layer})
          string(FIND "${path}" "${folder}/" at)
          if(at EQUAL 0)
            set(owner ${layer})
          endif()
        endforeach()
        string(APPEND table "owner|${path}|${owner}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/brix_layers.txt "${table}")
  if(BRIX_BUILD_TESTS)
    add_test(NAME layering COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${src}
             -DTABLE=${CMAKE_BINARY_DIR}/brix_layers.txt -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
    set_tests_properties(layering PROPERTIES TIMEOUT 300)
    add_test(NAME requests_in_data_sources COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${src}
             -P ${PROJECT_SOURCE_DIR}/cmake/check_requests.cmake)
    set_tests_properties(requests_in_data_sources PROPERTIES TIMEOUT 120)
    add_test(NAME coroutines_guarded COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${src}
             -P ${PROJECT_SOURCE_DIR}/cmake/check_coroutines.cmake)
    set_tests_properties(coroutines_guarded PROPERTIES TIMEOUT 300)
  endif()
endfunction()
