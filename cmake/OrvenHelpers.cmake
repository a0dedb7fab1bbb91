# orven_test(NAME SOURCES... [LIBS ...] [LABELS ...])
# One GoogleTest executable, registered with ctest; GUI tests run offscreen.
# LABELS server: needs the Firebird server scripts/fbserver starts.
function(orven_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orven_testsupport GTest::gtest Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVEN_TEST_SCHEMA_DIR=${PROJECT_SOURCE_DIR}/schema;ORVEN_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT 600
    SKIP_RETURN_CODE 77)  # tests/support/TestMain.cpp: something skipped, nothing failed
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
