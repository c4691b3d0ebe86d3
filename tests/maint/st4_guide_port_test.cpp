// The guide port without a camera handle, as on Windows: the SDK binds the
// SetupAPI and HID stand-ins of the test prefix by name; the device lists
// and HID reports are the test's, the adapter's device file is a file of
// the prefix under the name Wine gives its path, and the guide cameras are
// simulated devices behind the WinUSB stand-in.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "peers/system_standins/system_standins.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/windows_usb/sim_windows_usb.h"
#include "platform/windows/usb/accessories/st4_guide_port.h"
#include "platform/windows/usb/transport/windows_usb_transports.h"
#include "support/library_copy.h"

namespace bcam {
namespace {

constexpr wchar_t kClassText[] = L"#{05476310-0000-0000-0000-000000000000}";
const std::wstring kAdapterPath = std::wstring(L"\\\\?\\usb#vid_10c4&pid_82cd#6&2c4e0f&0&3") + kClassText;

// The present interfaces the SetupAPI stand-in lists, and the HID reports.
struct Devices {
  std::vector<std::wstring> paths;
  std::vector<std::vector<uint8_t>> sent;
  uint8_t running = 0;
  BOOLEAN answer = TRUE;
  int sets = 0;  // open lists
};
Devices* g_devices = nullptr;
HDEVINFO const kSet = reinterpret_cast<HDEVINFO>(0x5E7);

HDEVINFO WINAPI GetClassDevs(const GUID*, PCWSTR, HWND, DWORD flags) {
  if ((flags & (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
    return INVALID_HANDLE_VALUE;
  ++g_devices->sets;
  return kSet;
}
BOOL WINAPI EnumDeviceInfo(HDEVINFO set, DWORD i, PSP_DEVINFO_DATA device) {
  if (set != kSet || i >= g_devices->paths.size()) return SetLastError(ERROR_NO_MORE_ITEMS), FALSE;
  device->DevInst = i;
  return TRUE;
}
BOOL WINAPI EnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID*, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA iface) {
  if (set != kSet || index != 0 || device == nullptr) return SetLastError(ERROR_NO_MORE_ITEMS), FALSE;
  iface->Reserved = device->DevInst;
  return TRUE;
}
BOOL WINAPI InterfaceDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA iface, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                            DWORD size, PDWORD, PSP_DEVINFO_DATA) {
  const std::wstring& path = g_devices->paths.at(iface->Reserved);
  const DWORD need = DWORD(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * 2);
  if (set != kSet || detail == nullptr || size < need) return SetLastError(ERROR_INSUFFICIENT_BUFFER), FALSE;
  std::copy(path.c_str(), path.c_str() + path.size() + 1, detail->DevicePath);
  return TRUE;
}
BOOL WINAPI DestroyList(HDEVINFO set) {
  if (set != kSet) return FALSE;
  --g_devices->sets;
  return TRUE;
}
const SimSetupTable kSetup = {GetClassDevs, EnumDeviceInfo, EnumDeviceInterfaces, InterfaceDetail, DestroyList};

bool IsFile(HANDLE h) { return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK; }
BOOLEAN WINAPI SetOutput(HANDLE h, PVOID report, ULONG length) {
  if (!IsFile(h)) return FALSE;
  const uint8_t* b = static_cast<const uint8_t*>(report);
  g_devices->sent.emplace_back(b, b + length);
  return g_devices->answer;
}
BOOLEAN WINAPI GetInput(HANDLE h, PVOID report, ULONG length) {
  uint8_t* b = static_cast<uint8_t*>(report);
  if (!IsFile(h) || length < 2 || b[0] != 5) return FALSE;
  b[1] = g_devices->running;
  return TRUE;
}
const SimHidTable kHid = {SetOutput, GetInput};

// The device file of a "\\?\name" path: "name" in the prefix's dosdevices.
std::wstring DeviceFile(const std::wstring& path) {
  std::wstring name = path.substr(4);
  for (wchar_t& c : name) c = wchar_t(std::towlower(c));
  return (test::HostPath(BCAM_WINE_PREFIX) / "dosdevices" / name).make_preferred().wstring();
}

class St4 : public ::testing::Test {
 protected:
  void SetUp() override {
    g_devices = &devices;
    ASSERT_TRUE(setup.Installed() && hid.Installed()) << "no SetupAPI or HID stand-in in the Wine prefix";
  }
  void TearDown() override {
    DllST4Connect(0);
    if (!file.empty()) DeleteFileW(file.c_str());
    EXPECT_EQ(devices.sets, 0) << "every list is released";
    g_devices = nullptr;
  }
  // Makes the adapter's device file.
  void PlugAdapter() {
    file = DeviceFile(kAdapterPath);
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(h);
  }
  Devices devices;
  ScopedStandIn<SimSetupTable> setup{L"setupapi.dll", &kSetup};
  ScopedStandIn<SimHidTable> hid{L"hid.dll", &kHid};
  std::wstring file;
};

TEST(St4Report, PulseBytes) {
  struct Case {
    unsigned direction, ms;
    uint8_t bytes[4];
  } cases[] = {{2, 500, {3, 0x84, 0xF4, 0x01}}, {0, 0, {3, 0x82, 0, 0}}, {3, 0x1234, {3, 0x85, 0x34, 0x12}}};
  for (const Case& c : cases) {
    uint8_t r[4];
    St4PulseReport(c.direction, c.ms, r);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4)) << c.direction;
  }
}

TEST_F(St4, AdapterConnectsGuidesAndReportsItsState) {
  // Interfaces of another device, of a zero id and unparsable, before the adapter.
  devices.paths = {std::wstring(L"\\\\?\\usb#vid_1234&pid_5678#1") + kClassText,
                   std::wstring(L"\\\\?\\usb#vid_0000&pid_82cd#2") + kClassText, L"garbage", kAdapterPath};
  PlugAdapter();
  EXPECT_EQ(DllST4Connect(1), 1);
  EXPECT_EQ(DllST4Connect(1), 1) << "a second connect does nothing";
  EXPECT_EQ(DllST4PlusGuide(2, 500), 1);
  ASSERT_EQ(devices.sent.size(), 1u);
  EXPECT_EQ(devices.sent[0], (std::vector<uint8_t>{0x03, 0x84, 0xF4, 0x01}));
  devices.answer = FALSE;
  EXPECT_EQ(DllST4PlusGuide(1, 10), 0);
  EXPECT_EQ(DllST4PlusGuideState(), 0);
  devices.running = 1;
  EXPECT_EQ(DllST4PlusGuideState(), 1);
  EXPECT_EQ(DllST4Connect(0), 1);
  // The adapter's file is closed: it opens without sharing again.
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  EXPECT_EQ(DllST4PlusGuideState(), 0);
  EXPECT_EQ(DllST4PlusGuide(2, 500), 0);
  EXPECT_EQ(devices.sent.size(), 2u);
}

TEST_F(St4, NothingConnectsWithoutAWorkingAdapter) {
  EXPECT_EQ(DllST4Connect(0), 1) << "disconnect with nothing connected";
  EXPECT_EQ(DllST4Connect(1), 0) << "nothing listed";
  devices.paths = {kAdapterPath};
  EXPECT_EQ(DllST4Connect(1), 0) << "listed, but its file does not open";
  PlugAdapter();
  hid.Replace(nullptr);  // the HID functions fail from now on
  EXPECT_EQ(DllST4Connect(1), 1);
  EXPECT_EQ(DllST4PlusGuide(2, 500), 0);
  EXPECT_EQ(DllST4PlusGuideState(), 0);
  EXPECT_TRUE(devices.sent.empty());
  hid.Replace(&kHid);
}

// A model with the guide port, added to the table once.
uint16_t GuideProduct() {
  static const uint16_t pid = [] {
    ModelRow* row = ClaimModelRow();
    if (row == nullptr) return uint16_t(0);
    *row = ModelRowDefaults();
    row->model.name = L"Guide camera";
    row->model.flag = 0x200;
    row->pid[0] = 0xE209;
    row->model_class = "GuideCamera";
    return uint16_t(0xE209);
  }();
  return pid;
}

TEST_F(St4, TheFirstGuideCameraWhoseHandleOpensIsUsed) {
  ASSERT_NE(GuideProduct(), 0);
  usbsim::ClockPump pump(1000, &winusbtest::SimWindowsUsb::Busy);
  InstallWindowsUsbTransport();
  winusbtest::SimWindowsUsb stack;
  ASSERT_TRUE(stack.StandInInstalled());
  const std::wstring first = L"\\\\?\\usb#vid_0547&pid_e209#5&1&0&1", second = L"\\\\?\\usb#vid_0547&pid_e209#5&1&0&2";
  // The adapter is listed too: a guide camera comes first.
  devices.paths = {first + kClassText, second + kClassText, kAdapterPath};
  PlugAdapter();
  // Only the second camera answers on its device file.
  usbsim::SimConfig cfg;
  cfg.productId = 0xE209;
  auto fw = std::make_shared<usbsim::SimFirmware>(cfg);
  winusbtest::SimUsbDevice& device = stack.Add(winusbtest::SimRoute::WinUsb, second, fw);
  EXPECT_EQ(DllST4Connect(1), 1);
  EXPECT_EQ(device.OpenFiles(), 1u);
  const size_t before = fw->Requests().size();
  EXPECT_GE(DllST4PlusGuide(2, 500), 0);
  EXPECT_EQ(DllST4PlusGuideState(), 0) << "the camera answers a zero byte";
  const std::vector<usbsim::SimRequest> requests = fw->Requests();
  ASSERT_EQ(requests.size(), before + 2);
  // A pulse of 500 ms in direction 2: request 0x84, 500 / 30 and 500 % 30.
  EXPECT_FALSE(requests[before].in);
  EXPECT_EQ(requests[before].request, 0x84);
  EXPECT_EQ(requests[before].value, 16);
  EXPECT_EQ(requests[before].index, 20);
  EXPECT_TRUE(requests[before + 1].in);
  EXPECT_EQ(requests[before + 1].request, 0x81);
  EXPECT_EQ(requests[before + 1].length, 1);
  EXPECT_TRUE(devices.sent.empty()) << "the adapter stays untouched";
  EXPECT_LT(DllST4PlusGuide(4, 500), 0) << "no guide direction 4";
  EXPECT_EQ(fw->Requests().size(), before + 2);
  EXPECT_EQ(DllST4Connect(0), 1);
  EXPECT_EQ(device.OpenFiles(), 0u) << "the disconnect releases the camera's handle";
}

}  // namespace
}  // namespace bcam
#endif
