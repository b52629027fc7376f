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

# The header is built once and shared: one per target would fill the disk
# (some 200 MB each). Every library links qvl_pch, so its definitions cover
# the host's; the tests share a second one that also holds GoogleTest.
file(WRITE ${CMAKE_BINARY_DIR}/qvl_pch_host.cpp "")
add_library(qvl_pch_host STATIC ${CMAKE_BINARY_DIR}/qvl_pch_host.cpp)
target_link_libraries(qvl_pch_host PUBLIC qvl_pch)
set_target_properties(qvl_pch_host PROPERTIES AUTOMOC OFF)
target_precompile_headers(qvl_pch_host PRIVATE ${QVL_PCH_HEADERS})

# qvl_own_batch(file...): units compiled on their own, outside the batches,
# because they define a name of their own that another unit of the folder
# also defines.
function(qvl_own_batch)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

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
    target_precompile_headers(${name} REUSE_FROM qvl_pch_host)
  endif()
endfunction()

# qvl_module(name SOURCES ... DEPS ...): one of the program's own shared modules
# (src/platform/Module.h), loaded on first use. Built beside the program and
# installed beside it; it exports its entry alone. Units it shares with the
# program are listed again: built here as position-independent code.
function(qvl_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE Qt6::Core ${A_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app)
  if(NOT WIN32)
    # A unit left out shows when the module is built, not when it is loaded.
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION . RUNTIME DESTINATION .)
endfunction()

# qvl_linked_module(name SOURCES ...  DEPS ...): a module's code linked directly
# (tests and benchmarks): the target name_linked registers its entry at start.
function(qvl_linked_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  qvl_library(${name}_units SOURCES ${A_SOURCES} DEPS ${A_DEPS})
  add_library(${name}_linked INTERFACE)
  target_link_libraries(${name}_linked INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_units>")
endfunction()

# qvl_test(name SOURCES ... DEPS ...): one GoogleTest executable per subsystem.
function(qvl_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qvl_test_support ${A_DEPS} GTest::gtest Qt6::Test)
  if(NOT TARGET qvl_test_pch_host)
    add_library(qvl_test_pch_host STATIC ${CMAKE_BINARY_DIR}/qvl_pch_host.cpp)
    # Not Qt6::Test: it defines each test folder's own paths, which would
    # make the header unusable in every other folder.
    target_link_libraries(qvl_test_pch_host PUBLIC qvl_pch GTest::gtest)
    set_target_properties(qvl_test_pch_host PROPERTIES AUTOMOC OFF)
    target_precompile_headers(qvl_test_pch_host PRIVATE ${QVL_PCH_HEADERS} <gtest/gtest.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM qvl_test_pch_host)
  # Every test is its own CTest test, so they run in parallel; listed when ctest runs.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One value per property: a list here would be split into names and values.
    # A hung test fails at its limit instead of holding the whole run.
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 900)
endfunction()

# qvl_check_layers(folder...): the folders of src/ from the bottom up. A folder
# may include only itself and folders listed before it; an include of a folder
# listed after it stops the configure, naming the file and both folders, so a
# circle between libraries cannot creep in.
function(qvl_check_layers)
  set(below "")
  set(faults "")
  foreach(sub IN LISTS ARGN)
    list(APPEND below ${sub})
    file(GLOB_RECURSE units
         ${CMAKE_SOURCE_DIR}/src/${sub}/*.h ${CMAKE_SOURCE_DIR}/src/${sub}/*.cpp)
    foreach(unit IN LISTS units)
      file(STRINGS ${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)/.*$" "\\1" target "${line}")
        if(target IN_LIST ARGN AND NOT target IN_LIST below)
          file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${unit})
          string(APPEND faults "\n  ${rel} includes ${target}/, which is listed after ${sub}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "A library includes one listed after it in QVL_SUBSYSTEMS "
                        "(a folder may include only the folders before it):${faults}")
  endif()
endfunction()
