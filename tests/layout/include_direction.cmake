# The layout of sdk/ (tools/check_include_direction.py): every #include "..."
# follows the layer order, no two concept folders of a layer include each
# other in a cycle and no folder holds more than 30 source files; and the
# check is known to bite: on its own fixture (a tiny tree with an upward
# include, the description model (tl) including the GenTL transport above it,
# a sibling include, an include into platform/, one between the
# systems, two folders in a cycle and, at a limit of 3, an over-full folder)
# it reports exactly those problems. Host checks, also in the cross builds.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_check ${PROJECT_SOURCE_DIR}/tools/check_include_direction.py)
add_test(NAME include_direction COMMAND ${Python3_EXECUTABLE} ${_check} --root ${PROJECT_SOURCE_DIR}/sdk)
add_test(NAME include_direction_bites
         COMMAND ${Python3_EXECUTABLE} ${_check} --root ${CMAKE_CURRENT_LIST_DIR}/fixture
                 --expect ${CMAKE_CURRENT_LIST_DIR}/expected_problems.txt --max-files 3)
# The desktop application's layers (app/, its own order), and the check known
# to bite there too: its fixture has a sibling include, an upward include, two
# panel folders in a cycle and a folder without a place in the order.
add_test(NAME include_direction_app COMMAND ${Python3_EXECUTABLE} ${_check} --tree app --root ${PROJECT_SOURCE_DIR}/app)
add_test(NAME include_direction_app_bites
         COMMAND ${Python3_EXECUTABLE} ${_check} --tree app --root ${CMAKE_CURRENT_LIST_DIR}/app_fixture
                 --expect ${CMAKE_CURRENT_LIST_DIR}/app_expected_problems.txt)
