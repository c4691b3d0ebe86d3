# Makes the Wine prefix of the whole-road program: its own registry (the
# camera it registers with the device tables is seen by no other test
# program, of this build or any other), the shared prefix's Windows directory
# (with the WinUSB stand-in) and a copy of its registry, made once.
#   SHARED: the tests' Wine prefix; PREFIX: the prefix to make.
if(NOT EXISTS "${SHARED}/system.reg")
  message(WARNING "no Wine prefix at ${SHARED} (scripts/setup.sh makes it): the whole-road prefix is not made")
  return()
endif()
file(MAKE_DIRECTORY "${PREFIX}/dosdevices")
foreach(link IN ITEMS "drive_c=${SHARED}/drive_c" "dosdevices/c:=../drive_c" "dosdevices/z:=/")
  string(REPLACE "=" ";" pair "${link}")
  list(GET pair 0 name)
  list(GET pair 1 target)
  if(NOT IS_SYMLINK "${PREFIX}/${name}")
    file(CREATE_LINK "${target}" "${PREFIX}/${name}" SYMBOLIC)
  endif()
endforeach()
foreach(f IN ITEMS system.reg user.reg userdef.reg .update-timestamp)
  if(NOT EXISTS "${PREFIX}/${f}")
    file(COPY_FILE "${SHARED}/${f}" "${PREFIX}/${f}")
  endif()
endforeach()
