# Copies a stand-in over the prefix's DLL_NAME.dll when it differs, and makes
# Wine load that file rather than its own built-in library: in every program
# of the prefix with GLOBAL_OVERRIDE, else only in the programs named in
# APP_NAMES (Wine's per-program load order, so that Wine's own programs keep
# the library they need).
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
# Sets the load order of DLL_NAME to native under the registry key `key`
# (the section `section` of user.reg) unless it is set already.
function(native_load_order key section)
  file(STRINGS "${WINE_PREFIX}/user.reg" _lines)
  set(_in FALSE)
  foreach(line IN LISTS _lines)
    if(line MATCHES "^\\[")
      string(FIND "${line}" "[${section}]" _at)
      if(_at EQUAL 0)
        set(_in TRUE)
      else()
        set(_in FALSE)
      endif()
    elseif(_in AND line STREQUAL "\"${DLL_NAME}\"=\"native\"")
      return()
    endif()
  endforeach()
  execute_process(COMMAND wine reg add "${key}" /v ${DLL_NAME} /t REG_SZ /d native /f
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not set the load order of ${DLL_NAME} in ${WINE_PREFIX}")
  endif()
endfunction()
if(GLOBAL_OVERRIDE)
  native_load_order("HKCU\\Software\\Wine\\DllOverrides" "Software\\\\Wine\\\\DllOverrides")
endif()
foreach(app IN LISTS APP_NAMES)
  native_load_order("HKCU\\Software\\Wine\\AppDefaults\\${app}\\DllOverrides"
                    "Software\\\\Wine\\\\AppDefaults\\\\${app}\\\\DllOverrides")
endforeach()
