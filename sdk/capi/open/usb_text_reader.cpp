#include "capi/open/usb_text_reader.h"

#include <cstring>
#include <string>

#include "foundation/enumeration/open_dispatch.h"
#include "usb/device/identity.h"

namespace bcam {

namespace {

bool ReadUsbText(const IdText& deviceId, bool userName, std::string& text) {
  char buffer[kNameBytes] = {};
  const HRESULT hr = userName ? ReadNameOnPath(deviceId.c_str(), buffer) : ReadDefectOnPath(deviceId.c_str(), buffer);
  if (hr != BRISOMATCAM_S_OK) return false;
  buffer[kNameBytes - 1] = 0;
  text.assign(buffer, std::strlen(buffer));
  return true;
}

}  // namespace

void InstallUsbTextReader() { OpenBackends().readUsbText = ReadUsbText; }

}  // namespace bcam
