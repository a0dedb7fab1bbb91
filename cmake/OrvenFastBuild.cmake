# Precompiled headers: the standard, Qt and GoogleTest headers most units include are
# parsed once per build instead of once per unit. Four small anchor targets make them,
# one per kind of unit, and every other target of the build reuses its kind's:
#   core          Qt Core only (the platform's data layer, the rules, the tools)
#   widgets       core, Qt Gui and Qt Widgets (the windows, the shell, the programs)
#   test_core     core and GoogleTest (the rules' and the data layer's test programs)
#   test_widgets  widgets and GoogleTest (the windows' test programs)
# A target's kind follows from what it links, so a library without widgets never sees a
# widget header (its tests' link check, tests/rules_links.py, stays what it was).
# A reused header must be built with the flags of the units that use it, so the anchors
# take the build's own options and the subset of definitions every user of their kind
# has; gcc is given -Winvalid-pch by CMake, which -Werror turns into a build error if one
# ever stops matching. Targets with compile options of their own (the fuzz targets'
# -fsanitize=fuzzer) keep their plain compile.
# The same pass turns moc off for a target none of whose sources declares a QObject, and
# with ORVEN_UNITY_BUILD compiles each static library in unity batches.

set(ORVEN_PCH_CORE
  <algorithm> <functional> <memory> <optional> <stdexcept> <utility> <vector> <string>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QMap> <QObject>
  <QRegularExpression> <QSet> <QString> <QStringList> <QVariant> <QVector>)
set(ORVEN_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTableView>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(ORVEN_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# orven_pch_anchor(KIND LIBS...): the target whose precompiled header the units of KIND reuse.
function(orven_pch_anchor kind)
  set(src ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own unit: nothing else.\n")
  add_library(orven_pch_${kind} OBJECT EXCLUDE_FROM_ALL ${src})
  set_target_properties(orven_pch_${kind} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(orven_pch_${kind} PRIVATE ${ARGN})
  set(headers ${ORVEN_PCH_CORE})
  if(kind MATCHES "widgets")
    list(APPEND headers ${ORVEN_PCH_WIDGETS})
  endif()
  if(kind MATCHES "^test")
    list(APPEND headers ${ORVEN_PCH_TEST})
  endif()
  target_precompile_headers(orven_pch_${kind} PRIVATE ${headers})
endfunction()

# orven_pch_targets(OUT DIR): every build target of DIR and the folders below it.
function(orven_pch_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orven_pch_targets(below ${sub})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# orven_needs_moc(TARGET OUT): whether a source of TARGET (or the header beside one of its
# .cpp files) declares a QObject, a gadget or a meta-object namespace.
function(orven_needs_moc target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files)
  foreach(s IN LISTS sources)
    if(NOT s MATCHES "\\.(cpp|h)$" OR s MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir})
    list(APPEND files ${s})
    if(s MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" h ${s})
      list(APPEND files ${h})
    endif()
  endforeach()
  foreach(f IN LISTS files)
    if(EXISTS ${f})
      file(STRINGS ${f} hits REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
      if(hits)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# orven_fast_build(): called once every target is defined.
function(orven_fast_build)
  orven_pch_anchor(core Qt6::Core)
  orven_pch_anchor(widgets Qt6::Widgets)
  if(TARGET GTest::gtest)
    orven_pch_anchor(test_core Qt6::Core GTest::gtest)
    orven_pch_anchor(test_widgets Qt6::Widgets GTest::gtest)
  endif()
  get_directory_property(build_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  orven_pch_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc AND NOT t MATCHES "^orven_pch_" AND type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      # No moc run, and no empty moc unit loading the precompiled header for nothing.
      orven_needs_moc(${t} moc)
      if(NOT moc)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
    if(ORVEN_UNITY_BUILD AND type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON)
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(t MATCHES "^orven_pch_" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR NOT options STREQUAL build_options)
      continue()
    endif()
    orven_link_closure(${t} closure)
    if(NOT "Qt6::Core" IN_LIST closure)
      continue()
    endif()
    set(kind core)
    if("Qt6::Widgets" IN_LIST closure)
      set(kind widgets)
    endif()
    if("GTest::gtest" IN_LIST closure)
      set(kind test_${kind})
    endif()
    target_precompile_headers(${t} REUSE_FROM orven_pch_${kind})
  endforeach()
endfunction()
