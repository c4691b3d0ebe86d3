# The device-description model: the feature tables, hand-written
# descriptions, bad input, description locations fetched through an
# in-memory device port and from files, and zipped descriptions. The zip
# archives are made by Python's zipfile when the tests are built
# (tl/make_zips.py). On native Linux builds the model of a real GenICam
# file is also compared, node by node, with an independent GenApi evaluator
# (tl/genapi_evaluator.py, through its Python binding).
brisomatcam_test(tl)
set(_tl_zips ${CMAKE_CURRENT_BINARY_DIR}/tl/zips)
add_custom_command(OUTPUT ${_tl_zips}/made
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_zips.py ${_tl_zips}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_zips.py
  VERBATIM)
add_custom_target(tl_zips DEPENDS ${_tl_zips}/made)
add_dependencies(tl_tests tl_zips)
target_compile_definitions(tl_tests PRIVATE BCAM_TL_ZIPS="${_tl_zips}")
if(NOT CMAKE_CROSSCOMPILING)
  target_compile_definitions(tl_tests PRIVATE BCAM_PYTHON3="${Python3_EXECUTABLE}"
    BCAM_GENAPI_EVALUATOR="${CMAKE_CURRENT_LIST_DIR}/genapi_evaluator.py"
    BCAM_CAMERA_ROW="${CMAKE_CURRENT_LIST_DIR}/camera_row.py")
endif()
# The feature access and camera description tests run over the simulated
# feature camera (peers/feature_cam).
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../peers/feature_cam ${CMAKE_CURRENT_BINARY_DIR}/peers/feature_cam)
target_link_libraries(tl_tests PRIVATE brisomatcam_feature_cam)
