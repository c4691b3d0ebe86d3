# Makes the Wine prefix of the data-source tests, once: a Windows directory of
# its own (a data source installed for Wine's source manager lands in no
# other prefix) and the null graphics driver, written while the prefix's
# wineserver is down, so that dialogs and controls work without a display.
#   PREFIX: the prefix to make.
if(EXISTS "${PREFIX}/.windows_ready")
  return()
endif()
file(REMOVE_RECURSE "${PREFIX}")
get_filename_component(_parent "${PREFIX}" DIRECTORY)
file(MAKE_DIRECTORY "${_parent}")
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{DISPLAY} "")
execute_process(COMMAND wineboot -i RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND wineserver -w)
if(NOT EXISTS "${PREFIX}/user.reg")
  message(FATAL_ERROR "wineboot made no prefix at ${PREFIX} (${rc})")
endif()
string(TIMESTAMP _now "%s" UTC)
file(APPEND "${PREFIX}/user.reg" "\n[Software\\\\Wine\\\\Drivers] ${_now}\n\"Graphics\"=\"null\"\n")
file(TOUCH "${PREFIX}/.windows_ready")
