# The GenTL consumer over the test producer (peers/gentl_sim), loaded for
# real from copies under the vendors' file names in temporary directories.
brisomatcam_test(gentl)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../peers/gentl_sim ${CMAKE_CURRENT_BINARY_DIR}/peers/gentl_sim)
add_dependencies(gentl_tests ${GENTL_SIM_TARGETS})
target_include_directories(gentl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../peers/gentl_sim)
target_compile_definitions(gentl_tests PRIVATE BCAM_GENTL_SIM_DIR="$<TARGET_FILE_DIR:gentl_sim>")
# The devices behind the producer's ports are simulated feature cameras.
target_link_libraries(gentl_tests PRIVATE brisomatcam_feature_cam)
