# The include check (-DORVEN_CHECK_INCLUDES=program, scripts/test's second build). The
# precompiled headers and the unity batches of cmake/OrvenFastBuild.cmake hide a unit that
# misses an include of its own: the precompiled header gives it the standard and Qt headers
# it forgot, an earlier unit of its batch gives it the rest. So every unit of a target that
# uses either is compiled once more on its own, without them, and so is every header with no
# unit of its own (in the context of the first unit that includes it; a unit includes its own
# header first, so that header is checked with it). Syntax only and without warnings (the
# builds themselves hold those): cmake/compile-alone makes no code and names a unit that fails.

# ORVEN_CHECK_INCLUDES=program checks the program's own units (libraries and programs: what
# the batches and the precompiled headers hide both); =all adds the tests' and benchmarks'
# units, which only the precompiled headers can hide, at about half as much again.
set(ORVEN_CHECK_INCLUDES OFF CACHE STRING "Compile each unit and lone header on its own: OFF, program or all")
set_property(CACHE ORVEN_CHECK_INCLUDES PROPERTY STRINGS OFF program all)

# orven_in_tree(OUT FILE): OUT is true for a file of the source tree (not of a build in it)
# that the check's scope takes.
function(orven_in_tree out file)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${file} NORMALIZE in_source)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${file} NORMALIZE in_build)
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
  if(NOT ORVEN_CHECK_INCLUDES STREQUAL "all" AND rel MATCHES "^(tests|bench)/")
    set(in_source FALSE)
  endif()
  if(in_source AND NOT in_build)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# orven_lone_header(OUT HEADER): OUT is true for a header of the tree with no unit beside it.
function(orven_lone_header out header)
  string(REGEX REPLACE "\\.h$" ".cpp" unit "${header}")
  orven_in_tree(in_tree ${header})
  if(in_tree AND header MATCHES "\\.h$" AND EXISTS "${header}" AND NOT EXISTS "${unit}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# orven_include_check(): called once every target is defined, after orven_fast_build().
function(orven_include_check)
  if(NOT ORVEN_CHECK_INCLUDES)
    return()
  elseif(NOT ORVEN_CHECK_INCLUDES MATCHES "^(ON|program|all)$")
    message(FATAL_ERROR "ORVEN_CHECK_INCLUDES is OFF, program (or ON) or all, not ${ORVEN_CHECK_INCLUDES}")
  endif()
  add_custom_target(orven_include_check ALL)
  orven_pch_targets(targets ${PROJECT_SOURCE_DIR})
  set(done "") # units and headers a check target compiles already
  foreach(t IN LISTS targets)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT reuse AND NOT unity)
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(units "")
    foreach(s IN LISTS sources)
      if(s MATCHES "\\$<" OR NOT s MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE)
      orven_in_tree(in_tree ${s})
      if(NOT in_tree OR s IN_LIST done)
        continue()
      endif()
      set(headers "")
      if(s MATCHES "\\.cpp$")
        list(APPEND done ${s})
        list(APPEND units ${s})
        # The lone headers it includes by name, from beside it or from the tree's root.
        cmake_path(GET s PARENT_PATH here)
        file(STRINGS ${s} lines REGEX "^#include \"")
        foreach(l IN LISTS lines)
          string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" h "${l}")
          if(EXISTS ${here}/${h})
            cmake_path(ABSOLUTE_PATH h BASE_DIRECTORY ${here} NORMALIZE)
          else()
            cmake_path(ABSOLUTE_PATH h BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE)
          endif()
          list(APPEND headers ${h})
        endforeach()
      else()
        list(APPEND headers ${s})
      endif()
      foreach(h IN LISTS headers)
        orven_lone_header(lone ${h})
        if(NOT lone OR h IN_LIST done)
          continue()
        endif()
        list(APPEND done ${h})
        cmake_path(RELATIVE_PATH h BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
        set(unit ${PROJECT_BINARY_DIR}/include_check/${rel}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n")
        list(APPEND units ${unit})
      endforeach()
    endforeach()
    if(NOT units)
      continue()
    endif()
    # The target's own flags, with what it links: its include folders, definitions and options.
    set(c orven_include_check_${t})
    add_library(${c} OBJECT ${units})
    set_target_properties(${c} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF
      DISABLE_PRECOMPILE_HEADERS ON POSITION_INDEPENDENT_CODE ON
      CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/compile-alone)
    target_include_directories(${c} PRIVATE $<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${c} PRIVATE $<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>)
    target_compile_options(${c} PRIVATE $<TARGET_PROPERTY:${t},COMPILE_OPTIONS> -w)
    add_dependencies(orven_include_check ${c})
  endforeach()
endfunction()
