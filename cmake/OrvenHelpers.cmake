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

# orven_rules_test(NAME SOURCES... [LIBS ...] [LABELS ...])
# A test program of widget-free rules: it links the rules libraries, the libraries below
# them and the widget-free test support only (tests/rules_links.py holds it to that), is
# labelled "rules" and is built by the target orven_rules_tests without any window.
function(orven_rules_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  orven_test(${name} SOURCES ${T_SOURCES} ${T_UNPARSED_ARGUMENTS} LIBS ${T_LIBS} LABELS rules ${T_LABELS})
  set_property(GLOBAL APPEND PROPERTY ORVEN_RULES_TESTS ${name})
  add_dependencies(orven_rules_tests ${name})
endfunction()

# orven_link_closure(TARGET OUT): every target and library TARGET links, directly or through
# what it links (a static library's private links included), generator expressions left out.
function(orven_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(deps "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(l ${t} LINK_LIBRARIES)
      if(l)
        list(APPEND deps ${l})
      endif()
    endif()
    get_target_property(il ${t} INTERFACE_LINK_LIBRARIES)
    if(il)
      list(APPEND deps ${il})
    endif()
    foreach(d IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:([^$>]*)>$" "\\1" d "${d}")
      if(NOT d MATCHES "\\$<" AND NOT d MATCHES "^::@")
        list(APPEND todo ${d})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
