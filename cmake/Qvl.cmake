# Helpers shared by every subsystem folder.

# A precompiled header with the Qt and standard headers every unit uses.
add_library(qvl_pch INTERFACE)
target_link_libraries(qvl_pch INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_compile_options(qvl_pch INTERFACE -Wall -Wextra -Wno-unused-parameter)

set(QVL_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDate> <QtCore/QDateTime>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QObject> <QtCore/QPointer>
  <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLineEdit> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QCheckBox> <QtWidgets/QComboBox>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord>
  <memory> <optional> <stdexcept> <string> <vector> <functional>)

# qvl_library(name [CORE] SOURCES ... DEPS ...): one static library per folder.
# CORE: the library needs Qt Core alone (no widgets, no database).
function(qvl_library name)
  cmake_parse_arguments(A "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(A_CORE)
    target_link_libraries(${name} PUBLIC Qt6::Core ${A_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    target_link_libraries(${name} PUBLIC qvl_pch ${A_DEPS})
    target_precompile_headers(${name} PRIVATE ${QVL_PCH_HEADERS})
  endif()
endfunction()

# qvl_test(name SOURCES ... DEPS ...): one GoogleTest executable per subsystem.
function(qvl_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qvl_test_support ${A_DEPS} GTest::gtest Qt6::Test)
  target_precompile_headers(${name} PRIVATE ${QVL_PCH_HEADERS} <gtest/gtest.h>)
  # Every test is its own CTest test, so they run in parallel; listed when ctest runs.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QVL_SCHEMA_DIR=${CMAKE_SOURCE_DIR}/schema"
      TIMEOUT 300)
endfunction()
