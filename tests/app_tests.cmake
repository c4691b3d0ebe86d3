# The desktop application's tests: one GoogleTest program per folder
# tests/app_*/, with Qt Test's input simulation, on Qt's offscreen platform.
# Built wherever the application is (app/CMakeLists.txt). Under
# AddressSanitizer the offscreen platform's own leak of its screen (QScreen's
# constructor in libQt5Gui) is suppressed, and that stack alone.
if(NOT TARGET brisomatlite_app)
  return()
endif()
find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_subdirectory(peers/app_fakes)
add_subdirectory(peers/nam_sim)

set(_app_test_environment
  "QT_QPA_PLATFORM=offscreen"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/app_lsan_suppressions.txt:print_suppressions=0")

# brisomatlite_test(<folder>): tests/<folder>/*_test.cpp into <folder>_tests.
function(brisomatlite_test folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  set(target ${folder}_tests)
  add_executable(${target} ${srcs})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE brisomatlite_test_main)
  target_compile_definitions(${target} PRIVATE BRISOMATCAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES ENVIRONMENT "${_app_test_environment}")
endfunction()

# String tables, settings (read back with Python's configparser), the message
# box, text helpers and the icon-menu style.
brisomatlite_test(app_base)
target_compile_definitions(app_base_tests PRIVATE APP_PYTHON3="${Python3_EXECUTABLE}")

# The image files read back by outside readers (Debian's /usr/bin/python3
# with PIL, tifffile, astropy and OpenCV; fitsverify), the save rules and
# the watermark.
brisomatlite_test(app_files)
target_include_directories(app_files_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The SDK loader table against the built SDK and the stand-in libraries.
brisomatlite_test(app_sdk)
target_compile_definitions(app_sdk_tests PRIVATE
  APP_SDK_FILE="$<TARGET_FILE:brisomatcam>"
  APP_FAKE_SDK_NOPREFIX="$<TARGET_FILE:app_fake_sdk_noprefix>"
  APP_FAKE_SDK_NOENUM="$<TARGET_FILE:app_fake_sdk_noenum>"
  APP_FAKE_SDK_OTHERPREFIX="$<TARGET_FILE:app_fake_sdk_otherprefix>"
  APP_FAKE_NAM="$<TARGET_FILE:app_fake_nam>")
add_dependencies(app_sdk_tests brisomatcam app_fake_sdk_noprefix app_fake_sdk_noenum app_fake_sdk_otherprefix
                 app_fake_nam)

# The application over the in-process simulated camera bound into the
# loader table: the RGB48 road at 12 bits, its files read back by an outside
# reader against a reference pipeline.
brisomatlite_test(app_sim)
target_include_directories(app_sim_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(app_sim_tests PRIVATE brisomatcam_sim brisomatcam_objects)

# The main window's frame, its screenshot, and the program's refused starts.
brisomatlite_test(app_shell)
target_compile_definitions(app_shell_tests PRIVATE
  APP_PROGRAM="$<TARGET_FILE:brisomatlite>"
  APP_FAKE_SDK_NOPREFIX="$<TARGET_FILE:app_fake_sdk_noprefix>"
  APP_FAKE_SDK_NOENUM="$<TARGET_FILE:app_fake_sdk_noenum>"
  APP_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
add_dependencies(app_shell_tests brisomatlite app_fake_sdk_noprefix app_fake_sdk_noenum)
target_include_directories(app_shell_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The panel framework with real clicks, the camera list and the control
# dock over the fake SDK, the scripted UVC manager and the network library's
# stand-in (nam_sim, put beside the program under the library's name).
brisomatlite_test(app_panels)
target_compile_definitions(app_panels_tests PRIVATE APP_NAM_SIM="$<TARGET_FILE:nam_sim>")
target_include_directories(app_panels_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/peers/nam_sim ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(app_panels_tests nam_sim)

# The application against the simulated camera through the runner (its
# --raw frames are the scene's own samples, as the references take them):
# the live road, and the camera pulled out after 40 frames. Native builds
# with the runner only; the program runs with umockdev's library preloaded
# in front of the sanitizer runtimes.
add_executable(app_road_tests ${CMAKE_CURRENT_SOURCE_DIR}/app_road/road_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/app_road/exposure_road_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/app_road/look_road_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/app_road/data_road_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/app_road/trigger_road_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/app_road/accessory_road_test.cpp)
set_target_properties(app_road_tests PROPERTIES AUTOMOC ON)
target_link_libraries(app_road_tests PRIVATE brisomatlite_test_main brisomatcam_usb_sim)
target_include_directories(app_road_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_road_tests PRIVATE
  BRISOMATCAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  APP_SDK_FILE="$<TARGET_FILE:brisomatcam>"
  APP_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/app_road/screenshots")
add_dependencies(app_road_tests brisomatcam simcam)
set(_app_road_environment ${_app_test_environment} "ASAN_OPTIONS=verify_asan_link_order=0")
add_test(NAME app_road_live COMMAND $<TARGET_FILE:simcam> --raw -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoad.*)
add_test(NAME app_road_unplug COMMAND $<TARGET_FILE:simcam> --raw --unplug-after 40 -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadUnplug.*)
# A still asked for while the device stops answering.
add_test(NAME app_road_still_gone COMMAND $<TARGET_FILE:simcam> --raw --fault gone@1 -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadStillGone.*)
# The exposure controls through the sensor model: the default camera, and
# CNOXAL02 (conversion gain) filming a picture of a dark and a bright half.
add_test(NAME app_road_exposure COMMAND $<TARGET_FILE:simcam> -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadExposure.*)
add_test(NAME app_road_exposure_cg COMMAND $<TARGET_FILE:simcam> -m CNOXAL02 --scene
         ${CMAKE_CURRENT_SOURCE_DIR}/app_road/halves.png -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadConversionGain.*)
# The look panels: flips, grey, saturation, temperature and the SDK's options.
add_test(NAME app_road_look COMMAND $<TARGET_FILE:simcam> -- $<TARGET_FILE:app_road_tests> --gtest_filter=AppRoadLook.*)
# The white-balance region over a picture of two differently tinted greys.
add_test(NAME app_road_look_wb COMMAND $<TARGET_FILE:simcam> --scene ${CMAKE_CURRENT_SOURCE_DIR}/app_road/tinted_halves.png
         -- $<TARGET_FILE:app_road_tests> --gtest_filter=AppRoadWhiteBalanceRegion.*)
# The histogram over a red-heavy picture; the level range, black balance,
# frame speed and sampling; bit depth and pixel formats on CNOXAL02.
add_test(NAME app_road_histogram COMMAND $<TARGET_FILE:simcam> --scene ${CMAKE_CURRENT_SOURCE_DIR}/app_road/red_heavy.png
         -- $<TARGET_FILE:app_road_tests> --gtest_filter=AppRoadHistogram.*)
add_test(NAME app_road_levels COMMAND $<TARGET_FILE:simcam> -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadLevels.*)
add_test(NAME app_road_depth COMMAND $<TARGET_FILE:simcam> -m CNOXAL02 -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadDepth.*)
# Triggered shots, a saved sequence and continuous shots on CNOXAL02.
add_test(NAME app_road_trigger COMMAND $<TARGET_FILE:simcam> -m CNOXAL02 -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadTrigger.*)
set_tests_properties(app_road_live app_road_unplug app_road_still_gone app_road_exposure app_road_exposure_cg
                     app_road_look app_road_look_wb app_road_histogram app_road_levels app_road_depth app_road_trigger
                     PROPERTIES ENVIRONMENT "${_app_road_environment}" TIMEOUT 300)
# The dark-field, flat-field and fixed-pattern corrections on the default
# camera, and the cooler and the fan of CNOXAL02.
add_test(NAME app_road_corrections COMMAND $<TARGET_FILE:simcam> -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadCorrection.*)
add_test(NAME app_road_cooling COMMAND $<TARGET_FILE:simcam> -m CNOXAL02 -- $<TARGET_FILE:app_road_tests>
         --gtest_filter=AppRoadCooling.*)
set_tests_properties(app_road_corrections app_road_cooling
                     PROPERTIES ENVIRONMENT "${_app_road_environment}" TIMEOUT 300)

# The measuring layer against a stand-in main window (the shapes, the
# manager's messages and undo steps), the canvas of a real view with real
# clicks; and, through the runner, measuring on the live view of the
# simulated camera (MeasureRoad.*, left out of the plain run).
file(GLOB _app_measure_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app_measure/*_test.cpp)
add_executable(app_measure_tests ${_app_measure_sources})
set_target_properties(app_measure_tests PROPERTIES AUTOMOC ON)
target_link_libraries(app_measure_tests PRIVATE brisomatlite_test_main brisomatcam_usb_sim)
target_include_directories(app_measure_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_measure_tests PRIVATE
  BRISOMATCAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  APP_SDK_FILE="$<TARGET_FILE:brisomatcam>"
  APP_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/app_measure/screenshots")
add_dependencies(app_measure_tests brisomatcam simcam)
add_test(NAME app_measure COMMAND app_measure_tests --gtest_filter=-MeasureRoad.*)
set_tests_properties(app_measure PROPERTIES ENVIRONMENT "${_app_test_environment}")
add_test(NAME app_measure_road COMMAND $<TARGET_FILE:simcam> --raw -- $<TARGET_FILE:app_measure_tests>
         --gtest_filter=MeasureRoad.*)
set_tests_properties(app_measure_road PROPERTIES ENVIRONMENT "${_app_road_environment}" TIMEOUT 300)
