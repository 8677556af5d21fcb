# Shared settings for every target of the project.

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

function(brix_use_pch target)
  target_precompile_headers(${target} REUSE_FROM brix_pch)
endfunction()

# brix_add_library(name DIR dir | DIRS dir... [DEPS ...]): a static library of every
# source under the folders.
function(brix_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "DIRS;DEPS;EXCLUDE" ${ARGN})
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

# brix_add_feature(name SOURCES ... [DEPS ...]): the feature src/features/<name> as its
# own static library (sources listed, never globbed) and, when tests are built, its own
# test executable test_feature_<name> running every test class under tests/features/<name>.
# A feature links the core library; DEPS names the other features it uses
# (brix_feature_<x>), through the headers those export. See src/CMakeLists.txt for the layers.
function(brix_add_feature name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target brix_feature_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC brix_deps brix_core ${ARG_DEPS})
  # Features use each other both ways (selling and settings, history and the dashboard):
  # the linker goes round such a ring of static libraries more than twice.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  brix_use_pch(${target})
  set_property(GLOBAL APPEND PROPERTY BRIX_FEATURE_TARGETS ${target})
  if(BRIX_BUILD_TESTS)
    brix_add_test_area(test_feature_${name} DIR ${PROJECT_SOURCE_DIR}/tests/features/${name}
                       LIBS ${target} brix_backoffice ENV "TZ=Asia/Ho_Chi_Minh")
  endif()
endfunction()
