# The layout of sdk/ (tools/check_include_direction.py): every #include "..."
# follows the layer order, no two concept folders of a layer include each
# other in a cycle and no folder holds more than 30 source files; and the
# check is known to bite: on its own fixture (a tiny tree with an upward
# include, a sibling include, an include into platform/, one between the
# systems, two folders in a cycle and, at a limit of 3, an over-full folder)
# it reports exactly those problems. Host checks, also in the cross builds.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_check ${PROJECT_SOURCE_DIR}/tools/check_include_direction.py)
add_test(NAME include_direction COMMAND ${Python3_EXECUTABLE} ${_check} --root ${PROJECT_SOURCE_DIR}/sdk)
add_test(NAME include_direction_bites
         COMMAND ${Python3_EXECUTABLE} ${_check} --root ${CMAKE_CURRENT_LIST_DIR}/fixture
                 --expect ${CMAKE_CURRENT_LIST_DIR}/expected_problems.txt --max-files 3)
