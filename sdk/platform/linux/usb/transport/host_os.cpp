/*
 * Pairs the fixed Linux value with an index from the kernel release, 0 when uname fails.
 */
#include <sys/utsname.h>

#include "usb/transport/host_os.h"
#include "usb/transport/request.h"

namespace bcam {

UsbHostOsWord UsbHostOsSystem() {
  struct utsname name {};
  const uint16_t index = uname(&name) == 0 ? UsbOsIndexFromRelease(name.release) : 0;
  return UsbHostOsWord{kOsVersionValueLinux, index};
}

}  // namespace bcam
