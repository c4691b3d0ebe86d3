// The packet driver is a Windows kernel component: no device here.
#include "gige/driver/device.h"

namespace bcam::gigeos {

std::unique_ptr<GigeDriverDevice> OpenDriverDevice(const std::string&, uint32_t& error) {
  error = kWinErrorFileNotFound;
  return nullptr;
}

}  // namespace bcam::gigeos
