# One helper registers every test with CTest, so that each gets the same environment: the
# fixtures and shipped data folders through compile definitions, and the offscreen Qt platform
# for window tests.
#
#   corsavia_add_test(NAME SOURCES a.cpp b.cpp LIBS model [QT] [LABELS core])
#
# A plain test links GoogleTest's main; a QT test is a Qt Test program with its own main.
find_package(GTest REQUIRED)

function(corsavia_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(NOT T_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    CORSAVIA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    CORSAVIA_DATA_DIR="${CMAKE_SOURCE_DIR}/data/system")
  add_dependencies(${name} corsavia_data)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
