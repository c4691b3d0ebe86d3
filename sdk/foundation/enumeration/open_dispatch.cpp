// Back-end choice of an open by the bare id's prefix.
#include "foundation/enumeration/open_dispatch.h"

#include <cstring>

#include "foundation/enumeration/enumeration.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/open_usb.h"

namespace bcam {

OpenBackendTable& OpenBackends() {
  // The USB entries are this library's own; the other back-ends fill theirs.
  static OpenBackendTable table = [] {
    OpenBackendTable t;
    t.enumUsb = UsbDeviceIds;
    t.usb = OpenUsb;
    return t;
  }();
  return table;
}

namespace {

bool StartsWith(const IdText& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] != BrisomatcamChar(prefix[i])) return false;
  return true;
}

HVaskcam Call(const OpenFn& fn, const IdText& bare, const IdText& options) { return fn ? fn(bare, options) : nullptr; }

// "sn:" / "name:" among the USB cameras: the first whose serial number or
// user name equals the rest of the id exactly.
HVaskcam SearchUsb(const IdText& bare, const IdText& options, bool userName) {
  const OpenBackendTable& t = OpenBackends();
  if (!t.enumUsb || !t.readUsbText || !t.usb) return nullptr;
  IdText wanted = bare.substr(userName ? 5 : 3);
  for (const IdText& device : t.enumUsb()) {
    std::string text;
    if (!t.readUsbText(device, userName, text)) continue;
    if (text.size() > 64) text.resize(64);
    text.resize(std::strlen(text.c_str()));
    if (DeviceTextToId(text) == wanted) return t.usb(device, options);
  }
  return nullptr;
}

}  // namespace

HVaskcam OpenById(const IdText& bare, const IdText& options) {
  if (bare.empty()) return nullptr;
  const OpenBackendTable& t = OpenBackends();
  if (IsGigeId(bare)) return Call(t.gige, bare, options);
  if (bare[0] == '|') return Call(t.pcie, bare, options);
  if (bare[0] == '^') return Call(t.gentl, bare, options);
  bool sn = StartsWith(bare, "sn:"), name = StartsWith(bare, "name:");
  if (!sn && !name) return nullptr;
  for (const OpenFn* fn : {&t.gige, &t.gentl, &t.pcie})
    if (HVaskcam h = Call(*fn, bare, options)) return h;
  HVaskcam h = SearchUsb(bare, options, name);
  if (h == nullptr && LogDebugOn()) LogPrintf("%s: no camera answers", "OpenById");
  return h;
}

}  // namespace bcam
