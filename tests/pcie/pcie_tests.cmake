# The PCIe grabber channel against the simulated grabber (peers/pcie_sim):
# in-process over its areas; on Linux also through the register window of a
# umockdev device node mapped by the real calls, and the unit scan of a
# private /dev (in a mount namespace of the test's own); the Windows build's
# channel under Wine over the grabber's files.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../peers/pcie_sim ${CMAKE_CURRENT_BINARY_DIR}/peers/pcie_sim)
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  brisomatcam_test(pcie WRAPPER ${UMOCKDEV_WRAPPER})
  target_link_libraries(pcie_tests PRIVATE PkgConfig::UMOCKDEV)
  # The window through umockdev and the unit scan of a private /dev run on
  # the native build only (an emulated build has no umockdev of its own).
  target_compile_definitions(pcie_tests PRIVATE BCAM_PCIE_NATIVE_LINUX=1)
  # glib and umockdev are not built with the thread sanitizer (the USB tests' suppressions).
  set_tests_properties(pcie PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=verify_asan_link_order=0;TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../libusb/tsan_suppressions.txt")
else()
  brisomatcam_test(pcie)
endif()
if(TARGET pcie_tests)
  target_link_libraries(pcie_tests PRIVATE brisomatcam_pcie_sim)
endif()
# The Windows channel under Wine over the grabber's files in a FUSE file
# system, driven by the native build's test program (wine_fuse.py).
if(WIN32 AND TARGET pcie_tests)
  target_link_libraries(pcie_tests PRIVATE setupapi)
  add_test(NAME pcie_wine_fuse COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wine_fuse.py ${PROJECT_SOURCE_DIR}
                                       $<TARGET_FILE:pcie_tests>)
  set_tests_properties(pcie_wine_fuse PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
