# Copies a stand-in over the prefix's DLL_NAME.dll when it differs; with
# GLOBAL_OVERRIDE, makes Wine load that file rather than its own built-in
# library in every program of the prefix (the others ask for it in
# WINEDLLOVERRIDES).
if(NOT IS_DIRECTORY "${SYSTEM_DIR}")
  # A build without the test prefix: the WinUSB tests will say so.
  message(WARNING "no Wine prefix at ${WINE_PREFIX} (scripts/setup.sh makes it): ${DLL_NAME} stand-in not installed")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${SOURCE}" "${SYSTEM_DIR}/${DLL_NAME}.dll"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not install ${SOURCE} into ${SYSTEM_DIR}")
endif()
if(NOT GLOBAL_OVERRIDE)
  return()
endif()
set(_override "\"${DLL_NAME}\"=\"native\"")
file(STRINGS "${WINE_PREFIX}/user.reg" _present REGEX "^\"${DLL_NAME}\"=\"native\"$")
if(NOT _present)
  execute_process(COMMAND wine reg add "HKCU\\Software\\Wine\\DllOverrides" /v ${DLL_NAME} /t REG_SZ /d native /f
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not set the load order of ${DLL_NAME} in ${WINE_PREFIX}")
  endif()
endif()
