# Host checks of tools/gen_option_ids.py: the generated option-id files in the tree are up to
# date with tools/option_ids.tsv, and the generator refuses a colliding table and reports a
# stale header (fixtures/). They run the host's Python, also in the cross builds.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(_gen ${PROJECT_SOURCE_DIR}/tools/gen_option_ids.py)
  set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures)
  add_test(NAME options_generated_up_to_date COMMAND ${Python3_EXECUTABLE} ${_gen} --check)
  add_test(NAME options_generator_refuses_collision
           COMMAND ${Python3_EXECUTABLE} ${_gen} --check --root ${_fixtures}/duplicate)
  set_tests_properties(options_generator_refuses_collision PROPERTIES
                       PASS_REGULAR_EXPRESSION "id 0x5F also on line")
  add_test(NAME options_generator_reports_stale
           COMMAND ${Python3_EXECUTABLE} ${_gen} --check --root ${_fixtures}/stale)
  set_tests_properties(options_generator_reports_stale PROPERTIES
                       PASS_REGULAR_EXPRESSION "include/brisomatcam.h is not up to date")
endif()
