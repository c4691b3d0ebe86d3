# Third-party libraries, found the same way on every build.
# BRISOMATCAM_MINGW_PREFIX holds what scripts/setup.sh built for mingw.
if(WIN32 AND DEFINED BRISOMATCAM_MINGW_PREFIX)
  set(BZIP2_INCLUDE_DIR ${BRISOMATCAM_MINGW_PREFIX}/include CACHE PATH "")
  set(BZIP2_LIBRARY_RELEASE ${BRISOMATCAM_MINGW_PREFIX}/lib/libbz2.a CACHE FILEPATH "")
  set(BOOST_INCLUDE_DIR ${BRISOMATCAM_MINGW_PREFIX}/include CACHE PATH "")
  set(PUGIXML_INCLUDE_DIR ${BRISOMATCAM_MINGW_PREFIX}/include CACHE PATH "")
  set(PUGIXML_LIBRARY ${BRISOMATCAM_MINGW_PREFIX}/lib/libpugixml.a CACHE FILEPATH "")
  set(MINIZIP_INCLUDE_DIR ${BRISOMATCAM_MINGW_PREFIX}/include CACHE PATH "")
  set(MINIZIP_LIBRARY ${BRISOMATCAM_MINGW_PREFIX}/lib/libminizip.a CACHE FILEPATH "")
  set(ZLIB_INCLUDE_DIR ${BRISOMATCAM_MINGW_PREFIX}/include CACHE PATH "")
  set(ZLIB_LIBRARY ${BRISOMATCAM_MINGW_PREFIX}/lib/libz.a CACHE FILEPATH "")
endif()

find_package(Threads REQUIRED)
find_package(BZip2 REQUIRED)
find_path(BOOST_INCLUDE_DIR boost/property_tree/ptree.hpp REQUIRED)
# The device-description model: pugixml reads the XML, minizip (over zlib)
# unzips zipped descriptions.
find_path(PUGIXML_INCLUDE_DIR pugixml.hpp REQUIRED)
find_library(PUGIXML_LIBRARY NAMES pugixml REQUIRED)
find_path(MINIZIP_INCLUDE_DIR minizip/unzip.h REQUIRED)
find_library(MINIZIP_LIBRARY NAMES minizip REQUIRED)
find_package(ZLIB REQUIRED)

if(BRISOMATCAM_TESTS)
  # GoogleTest from Debian's source tree, built for whichever target we build.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# libusb-1.0 carries the USB cameras on Linux (header and library of the
# target architecture; the header directory is shared by all of them).
if(NOT WIN32)
  find_path(LIBUSB_INCLUDE_DIR libusb.h PATH_SUFFIXES libusb-1.0 REQUIRED)
  find_library(LIBUSB_LIBRARY NAMES usb-1.0 REQUIRED)
  # The GigE AF_XDP path: libbpf loads the XDP programs, libxdp makes the
  # UMEM and the AF_XDP sockets.
  find_path(LIBXDP_INCLUDE_DIR xdp/xsk.h REQUIRED)
  find_library(LIBBPF_LIBRARY NAMES bpf REQUIRED)
  find_library(LIBXDP_LIBRARY NAMES xdp REQUIRED)
endif()
