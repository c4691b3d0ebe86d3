#include "platform/windows/usb/accessories/st4_guide_port.h"

#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "platform/windows/system/setupapi_list.h"
#include "platform/windows/system/system_library.h"
#include "platform/windows/usb/device/device_paths.h"
#include "usb/device/temporary_device.h"

namespace bcam {
namespace {

// {05476310-0000-0000-0000-000000000000}
constexpr GUID kAdapterClass = {0x05476310, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr uint16_t kAdapterVendor = 0x10C4;
constexpr uint16_t kAdapterProduct = 0x82CD;
constexpr unsigned long long kGuidePortFlag = 0x200;  // model flag bit 9: a guide port
constexpr unsigned kListCapacity = 128;

struct GuideCamera {
  std::unique_ptr<UsbTemporaryDevice> device;
};

using HidReport = BOOLEAN(WINAPI*)(HANDLE device, PVOID report, ULONG length);

struct GuideAdapter {
  HidReport setOutput = nullptr;
  HidReport getInput = nullptr;
  std::wstring path;
  HANDLE file = INVALID_HANDLE_VALUE;
};

std::unique_ptr<GuideCamera> g_camera;
std::unique_ptr<GuideAdapter> g_adapter;

bool ConnectCamera() {
  std::vector<VaskcamDeviceV2> list(kListCapacity);
  const unsigned n = Brisomatcam_EnumV2(list.data());
  for (unsigned i = 0; i < n && i < kListCapacity; ++i) {
    if (list[i].model == nullptr || (list[i].model->flag & kGuidePortFlag) == 0) continue;
    auto cam = std::make_unique<GuideCamera>();
    cam->device = std::make_unique<UsbTemporaryDevice>(list[i].id);
    if (cam->device->NewHandle() < 0) continue;  // destroyed; the search goes on
    g_camera = std::move(cam);
    return true;
  }
  return false;
}

bool OpenGuideAdapter() {
  const auto& list = UsbSystemListSource().interfacePaths;
  std::vector<std::wstring> paths;
  if (!list || !list(kAdapterClass, paths)) return false;
  for (const std::wstring& path : paths) {
    uint16_t vid = 0, pid = 0;
    if (!ParseWinUsbPath(path.c_str(), &vid, &pid)) continue;
    if (vid != kAdapterVendor || pid != kAdapterProduct) continue;
    auto adapter = std::make_unique<GuideAdapter>();
    adapter->path = path;
    adapter->file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (adapter->file == INVALID_HANDLE_VALUE) {
      BCAM_LOG_ERROR("OpenGuideAdapter", "open, errno = %lu", GetLastError());
      return false;
    }
    const HMODULE hid = LoadSystemLibrary(L"hid.dll");
    if (!BindSystemFunction(hid, "HidD_SetOutputReport", &adapter->setOutput) ||
        !BindSystemFunction(hid, "HidD_GetInputReport", &adapter->getInput)) {
      BCAM_LOG_ERROR("OpenGuideAdapter", "%s", "hid.dll");
      CloseHandle(adapter->file);
      return false;
    }
    g_adapter = std::move(adapter);
    return true;
  }
  return false;
}

}  // namespace

void St4PulseReport(unsigned direction, unsigned durationMs, uint8_t report[4]) {
  report[0] = 3;
  report[1] = uint8_t(direction + 0x82);
  report[2] = uint8_t(durationMs & 0xFF);
  report[3] = uint8_t((durationMs >> 8) & 0xFF);
}

int St4Connect(int flag) {
  if (flag == 0) {
    if (g_camera) {
      g_camera->device->DelHandle();
      g_camera.reset();
    } else if (g_adapter) {
      CloseHandle(g_adapter->file);
      g_adapter.reset();
    }
    return 1;
  }
  if (g_camera || g_adapter) return 1;
  if (ConnectCamera()) return 1;
  return OpenGuideAdapter() ? 1 : 0;
}

int St4PlusGuide(unsigned direction, unsigned durationMs) {
  if (g_camera) return g_camera->device->bST4Guide(uint8_t(direction), durationMs);
  if (g_adapter) {
    uint8_t report[4];
    St4PulseReport(direction, durationMs, report);
    return g_adapter->setOutput(g_adapter->file, report, sizeof report);
  }
  return 0;
}

int St4PlusGuideState() {
  if (g_camera) return g_camera->device->bST4GuideState() == 1 ? 1 : 0;
  if (g_adapter) {
    uint8_t report[2] = {5, 0};
    return g_adapter->getInput(g_adapter->file, report, sizeof report) && report[1] != 0 ? 1 : 0;
  }
  return 0;
}

}  // namespace bcam
