#include "peers/windows_usb/listed_camera.h"

#include <setupapi.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/windows/usb/device/device_paths.h"
#include "support/library_copy.h"
#include "platform/windows/usb/transport/win_io.h"
#include "peers/winusb_standin/winusb_standin.h"

namespace bcam::roadtest {

namespace {

constexpr GUID kWinUsbClass = {0x05476310, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kUsbDeviceClass = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr GUID kUsbSetupClass = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr wchar_t kDeviceClasses[] = L"System\\CurrentControlSet\\Control\\DeviceClasses\\";

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = wchar_t(std::towlower(c));
  return s;
}

std::wstring GuidText(const GUID& g) {
  wchar_t text[40];
  swprintf(text, 40, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0],
           g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// ---- The WinUSB stand-in, in front of the simulated stack's table ----
// The library hands WinUsb_Initialize the handle of the real device file; the
// simulated stack knows its own file handles only. Initialize opens the
// simulated device in its place, Free closes it; the rest goes straight on.

struct Front {
  std::mutex mutex;
  const SimWinUsbTable* inner = nullptr;
  SimWinUsbTable table{};
  DWORD fileIndexHigh = 0, fileIndexLow = 0, volume = 0;
  std::wstring simName;
  std::map<WINUSB_INTERFACE_HANDLE, HANDLE> simFiles;
};

Front& TheFront() {
  static Front f;
  return f;
}

bool SameFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  const Front& f = TheFront();
  return GetFileInformationByHandle(file, &info) && info.nFileIndexHigh == f.fileIndexHigh &&
         info.nFileIndexLow == f.fileIndexLow && info.dwVolumeSerialNumber == f.volume;
}

BOOL WINAPI FrontInitialize(HANDLE file, PWINUSB_INTERFACE_HANDLE out) {
  Front& f = TheFront();
  if (out == nullptr || !SameFile(file)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const WinIo& io = CurrentWinIo();
  HANDLE sim = io.CreateFileW(f.simName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (sim == INVALID_HANDLE_VALUE) return FALSE;
  if (!f.inner->Initialize(sim, out)) {
    const DWORD e = GetLastError();
    io.CloseHandle(sim);
    SetLastError(e);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(f.mutex);
  f.simFiles[*out] = sim;
  return TRUE;
}

BOOL WINAPI FrontFree(WINUSB_INTERFACE_HANDLE iface) {
  Front& f = TheFront();
  HANDLE sim = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    auto it = f.simFiles.find(iface);
    if (it != f.simFiles.end()) {
      sim = it->second;
      f.simFiles.erase(it);
    }
  }
  const BOOL ok = f.inner->Free(iface);
  if (sim != INVALID_HANDLE_VALUE) CurrentWinIo().CloseHandle(sim);
  return ok;
}

template <class Fn>
Fn StandInExport(const char* name) {
  HMODULE m = LoadLibraryExW(L"WinUsb.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

}  // namespace

CameraListing::CameraListing(const std::string& prefix, uint16_t vendorId, uint16_t productId,
                             const std::wstring& serial) {
  SetUp(prefix, vendorId, productId, serial);
}

void CameraListing::SetUp(const std::string& prefix, uint16_t vendorId, uint16_t productId,
                          const std::wstring& serial) {
  wchar_t hardware[40];
  swprintf(hardware, 40, L"USB\\VID_%04X&PID_%04X\\", unsigned(vendorId), unsigned(productId));
  instance_ = hardware + serial;

  // The device, with both interfaces, present.
  set_ = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  if (set_ == INVALID_HANDLE_VALUE) return Fail("SetupDiCreateDeviceInfoList");
  SP_DEVINFO_DATA dev{};
  dev.cbSize = sizeof dev;
  // Devices an earlier run left behind go first: a runner ended by a time-out
  // leaves its camera filed, and the library would open that one first.
  RemoveLeftBehind(vendorId);
  if (!SetupDiCreateDeviceInfoW(set_, instance_.c_str(), &kUsbSetupClass, nullptr, nullptr, 0, &dev) ||
      !SetupDiRegisterDeviceInfo(set_, &dev, 0, nullptr, nullptr, nullptr))
    return Fail("SetupDiCreateDeviceInfoW " + Narrow(instance_));
  registered_ = true;
  dev_ = dev;
  for (const GUID* cls : {&kWinUsbClass, &kUsbDeviceClass}) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    alignas(8) unsigned char buffer[1032];
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer);
    detail->cbSize = sizeof *detail;
    if (!SetupDiCreateDeviceInterfaceW(set_, &dev, cls, nullptr, 0, &iface) ||
        !SetupDiGetDeviceInterfaceDetailW(set_, &iface, detail, sizeof buffer, nullptr, nullptr))
      return Fail("SetupDiCreateDeviceInterfaceW");
    // Present means linked: the flag the system sets when the driver enables
    // the interface ("\\?\rest" is filed as "##?#rest", its reference "#").
    const std::wstring path = detail->DevicePath;
    const std::wstring key = kDeviceClasses + GuidText(*cls) + L"\\##?#" + path.substr(4) + L"\\#\\Control";
    HKEY control = nullptr;
    const DWORD one = 1;
    const bool linked = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                                        nullptr, &control, nullptr) == ERROR_SUCCESS &&
                        RegSetValueExW(control, L"Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                       sizeof one) == ERROR_SUCCESS;
    if (control) RegCloseKey(control);
    if (!linked) return Fail("linking " + Narrow(path));
    if (cls == &kWinUsbClass) id_ = path.substr(0, path.rfind(L'#'));
  }

  // The device file, under the name Wine gives the path the library opens.
  file_ =
      (test::HostPath(prefix.c_str()) / "dosdevices" / Lower(WinUsbFileName(id_).substr(4))).make_preferred().wstring();
  HANDLE h = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (!known) return Fail("creating " + Narrow(file_));
  identity_ = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

CameraListing::~CameraListing() {
  if (!file_.empty()) DeleteFileW(file_.c_str());
  Unregister();
}

void CameraListing::Fail(const std::string& what) {
  if (error_.empty()) error_ = what + ", error " + std::to_string(GetLastError());
}

// Its interfaces with it (the removal of a device leaves them filed).
void CameraListing::RemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& dev) {
  for (const GUID* cls : {&kWinUsbClass, &kUsbDeviceClass}) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, &dev, cls, i, &iface); ++i)
      SetupDiRemoveDeviceInterface(set, &iface);
  }
  SetupDiRemoveDevice(set, &dev);
}

// Every filed USB device of the vendor (the test prefix holds no others).
void CameraListing::RemoveLeftBehind(uint16_t vendorId) {
  wchar_t prefix[24];
  swprintf(prefix, 24, L"USB\\VID_%04X&", unsigned(vendorId));
  const std::wstring want = Lower(prefix);
  HDEVINFO all = SetupDiGetClassDevsW(&kUsbSetupClass, nullptr, nullptr, 0);
  if (all == INVALID_HANDLE_VALUE) return;
  std::vector<SP_DEVINFO_DATA> found;
  SP_DEVINFO_DATA dev{};
  dev.cbSize = sizeof dev;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(all, i, &dev); ++i) {
    wchar_t id[400];
    if (SetupDiGetDeviceInstanceIdW(all, &dev, id, 400, nullptr) && Lower(id).rfind(want, 0) == 0)
      found.push_back(dev);
  }
  for (SP_DEVINFO_DATA& d : found) RemoveDevice(all, d);
  SetupDiDestroyDeviceInfoList(all);
}

void CameraListing::Unregister() {
  if (set_ == INVALID_HANDLE_VALUE) return;
  if (registered_) RemoveDevice(set_, dev_);
  SetupDiDestroyDeviceInfoList(set_);
  set_ = INVALID_HANDLE_VALUE;
}

bool CameraListing::FileFree() const {
  HANDLE h = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

CameraServing::CameraServing(const std::wstring& id, const FileIdentity& file,
                             std::shared_ptr<usbsim::SimFirmware> firmware) {
  SetUp(id, file, std::move(firmware));
}

void CameraServing::SetUp(const std::wstring& id, const FileIdentity& file,
                          std::shared_ptr<usbsim::SimFirmware> firmware) {
  if (!stack_.StandInInstalled()) return Fail("the WinUSB stand-in is not installed in the prefix");
  if (id.empty()) return Fail("no listed device to serve");

  // The simulated device behind it.
  device_ = &stack_.Add(winusbtest::SimRoute::WinUsb, id, std::move(firmware));
  auto installed = StandInExport<SimWinUsbInstalledFn>("SimWinUsbInstalled");
  auto install = StandInExport<SimWinUsbInstallFn>("SimWinUsbInstall");
  if (!installed || !install || !installed()) return Fail("the WinUSB stand-in lacks its table");
  Front& f = TheFront();
  f.inner = installed();
  f.table = *f.inner;
  f.table.Initialize = &FrontInitialize;
  f.table.Free = &FrontFree;
  f.fileIndexHigh = file.indexHigh;
  f.fileIndexLow = file.indexLow;
  f.volume = file.volume;
  f.simName = WinUsbFileName(id);
  install(&f.table);
  installed_ = true;
}

CameraServing::~CameraServing() {
  if (!installed_) return;
  if (auto install = StandInExport<SimWinUsbInstallFn>("SimWinUsbInstall"); install && TheFront().inner)
    install(TheFront().inner);
  TheFront().inner = nullptr;
}

void CameraServing::Fail(const std::string& what) {
  if (error_.empty()) error_ = what + ", error " + std::to_string(GetLastError());
}

}  // namespace bcam::roadtest
