/*
 * Builds the process-wide camera map once, thread-safely, at first use.
 */
#include "filter/opened_cameras.h"

namespace bcam::dshow {

OpenedCameraMap& OpenedCameraMap::Instance() {
  static OpenedCameraMap map;
  return map;
}

}  // namespace bcam::dshow
