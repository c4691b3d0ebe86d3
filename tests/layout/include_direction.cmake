# The include direction of sdk/ (tools/check_include_direction.py): every
# #include "..." follows the layer order, and the check is known to bite: on
# its own fixture (a tiny tree with an upward include, a sibling include, an
# include into platform/ and one between the systems) it reports exactly
# those edges. Host checks, also in the cross builds.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_check ${PROJECT_SOURCE_DIR}/tools/check_include_direction.py)
add_test(NAME include_direction COMMAND ${Python3_EXECUTABLE} ${_check} --root ${PROJECT_SOURCE_DIR}/sdk)
add_test(NAME include_direction_bites
         COMMAND ${Python3_EXECUTABLE} ${_check} --root ${CMAKE_CURRENT_LIST_DIR}/fixture
                 --expect ${CMAKE_CURRENT_LIST_DIR}/expected_problems.txt)
