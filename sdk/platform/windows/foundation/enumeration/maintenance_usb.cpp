// The configuration-manager half of maintenance by id: a device node is
// switched off and on again for re-plug, switched for enable, and the USB
// handle map tells whether a camera of this process holds the device.
#include <string>

#include "capi/open/open_camera.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/maintenance.h"
#include "platform/windows/usb/device/device_tree.h"
#include "platform/windows/usb/device/device_paths.h"
#include "platform/windows/usb/transport/handle_map.h"
#include "port/clock.h"

namespace bcam {
namespace {

constexpr ULONG kDisableFlags = 4;

bool IsDevicePath(const std::wstring& id) {
  return id.find(L"\\\\?\\usb#vid") != std::wstring::npos || id.find(L"\\\\?\\USB#VID") != std::wstring::npos;
}

// Only called after GetDevInst found nodes, so CfgMgr32 is bound.
const DeviceTreeApi& TreeApi() { return *SystemDeviceTree(); }

HRESULT UsbReplug(DWORD node, const std::wstring& id) {
  const DeviceTreeApi& t = TreeApi();
  const bool path = IsDevicePath(id);
  if (!path) port::SleepMs(200);
  DWORD cr = t.disable(node, kDisableFlags);
  BCAM_LOG_DEBUG("UsbReplug", "disable, errno = %u", unsigned(cr));
  if (cr != 0) return CrToHresult(cr);
  port::SleepMs(1200);
  cr = t.enable(node, 0);
  BCAM_LOG_DEBUG("UsbReplug", "enable, errno = %u", unsigned(cr));
  if (cr != 0) return CrToHresult(cr);
  port::SleepMs(path ? 1800 : 2000);
  const std::wstring withOption = id + L";updatefw";
  HVaskcam h = OpenImpl(withOption.c_str());
  if (h == nullptr) return BRISOMATCAM_E_POINTER;
  BCAM_LOG_DEBUG("UsbReplug", "device reset");
  const HRESULT hr = Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DEVICE_RESET, 1);
  BCAM_LOG_DEBUG("UsbReplug", "device reset, hr = 0x%08x", unsigned(hr));
  Brisomatcam_Close(h);
  return hr;
}

}  // namespace

HRESULT UsbReplugById(const IdText& bare) {
  std::vector<DWORD> nodes;
  const HRESULT found = GetDevInst(bare, nodes);
  if (found < 0) return found;
  int done = 0;
  for (DWORD node : nodes) {
    // A vendor-driver id names every node of its product id.
    if (nodes.size() > 1)
      BCAM_LOG_DEBUG("UsbReplug", "node %lu of %u", static_cast<unsigned long>(node), unsigned(nodes.size()));
    const HRESULT hr = UsbReplug(node, bare);
    BCAM_LOG_DEBUG("UsbReplug", "hr = 0x%08x", unsigned(hr));
    done += hr >= 0;
  }
  return done;
}

HRESULT UsbEnableById(const IdText& bare, bool on) {
  std::vector<DWORD> nodes;
  const HRESULT found = GetDevInst(bare, nodes);
  if (found < 0) return found;
  const DeviceTreeApi& t = TreeApi();
  int done = 0;
  for (DWORD node : nodes) {
    if (nodes.size() > 1)
      BCAM_LOG_DEBUG("UsbEnable", "node %lu of %u", static_cast<unsigned long>(node), unsigned(nodes.size()));
    DWORD cr = 0;
    if (on) {
      cr = t.enable(node, 0);
      BCAM_LOG_DEBUG("UsbEnable", "enable, errno = %u", unsigned(cr));
    } else {
      if (!IsDevicePath(bare)) port::SleepMs(200);
      cr = t.disable(node, kDisableFlags);
      BCAM_LOG_DEBUG("UsbEnable", "disable, errno = %u", unsigned(cr));
    }
    const HRESULT hr = CrToHresult(cr);
    BCAM_LOG_DEBUG("UsbEnable", "hr = 0x%08x", unsigned(hr));
    done += hr >= 0;
  }
  return done;
}

HRESULT UsbIsBusyById(const IdText& bare) {
  bool freeForExclusive = true;
  const uint16_t refs = UsbHandleMapRefs(WinUsbFileName(bare), &freeForExclusive);
  return refs != 0 && !freeForExclusive ? HRESULT(0x800700AA) : BRISOMATCAM_S_OK;
}

std::vector<IdText> UsbDeviceStack(const IdText& bare) {
  std::vector<DWORD> nodes;
  if (GetDevInst(bare, nodes) < 0) return {};
  return DumpDeviceStack(nodes.front(), kDumpStackMaxTexts);
}

}  // namespace bcam
