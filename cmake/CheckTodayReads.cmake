# Run as a test: cmake -DSRC=<src folder> -P CheckTodayReads.cmake
# Today's date has one source, the session's (core/SessionDate.cpp), so that a
# test fixing the session's day fixes the whole program's. A read of the system
# date or time anywhere else fails here unless its line says it is "not today"
# (a key, a file name's stamp, a log's moment).
file(GLOB_RECURSE units ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(unit IN LISTS units)
  if(unit MATCHES "/core/SessionDate\\.cpp$")
    continue()
  endif()
  file(STRINGS ${unit} reads REGEX "QDate::currentDate|QDateTime::currentDateTime|QDateTime::currentM?Secs|system_clock::now|localtime")
  foreach(line IN LISTS reads)
    if(NOT line MATCHES "not today")
      file(RELATIVE_PATH rel ${SRC} ${unit})
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Today's date is read outside the session (use Session::today() or Session::now(), "
                      "or mark a stamp that is not today's date):${faults}")
endif()
