# Copies the stand-in over the prefix's winusb.dll when it differs, and makes
# Wine load that file rather than its own built-in WinUSB.
if(NOT IS_DIRECTORY "${SYSTEM_DIR}")
  # A build without the test prefix: the WinUSB tests will say so.
  message(WARNING "no Wine prefix at ${WINE_PREFIX} (scripts/setup.sh makes it): WinUSB stand-in not installed")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SOURCE}" "${SYSTEM_DIR}/winusb.dll"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not install ${SOURCE} into ${SYSTEM_DIR}")
endif()
set(_override "\"winusb\"=\"native\"")
file(STRINGS "${WINE_PREFIX}/user.reg" _present REGEX "^\"winusb\"=\"native\"$")
if(NOT _present)
  execute_process(COMMAND wine reg add "HKCU\\Software\\Wine\\DllOverrides" /v winusb /t REG_SZ /d native /f
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not set the load order of winusb in ${WINE_PREFIX}")
  endif()
endif()
