#include "platform/windows/pcie/enum_pcie.h"

#include <windows.h>
#include <setupapi.h>

#include <cstddef>

#include "foundation/log/log.h"
#include "platform/windows/pcie/register_file.h"
#include "platform/windows/system/setup_api.h"

namespace bcam::pcie {

const GUID kGrabberInterfaceClass = {0xa8af2540, 0xe35c, 0x458a, {0xb9, 0x2c, 0x72, 0x36, 0xb5, 0x5e, 0xc8, 0xd9}};

namespace {

// Bytes of the interface detail record (a path of up to 513 characters).
constexpr DWORD kPcieDetailBytes = 1032;
constexpr size_t kMaxIdChars = 62;

// The texts cut out of an interface path, in this order.
constexpr const char* kPathCuts[] = {"\\\\?\\pci#ven_", "dev_", "subsys_", "rev_",
                                     "#{a8af2540-e35c-458a-b92c-7236b55ec8d9}"};

}  // namespace

std::string PciPathToId(const std::wstring& path) {
  std::string id;
  id.reserve(path.size());
  for (wchar_t c : path) id.push_back(c < 0x80 ? char(c) : '?');
  for (const char* cut : kPathCuts)
    if (const size_t at = id.find(cut); at != std::string::npos) id.erase(at, std::char_traits<char>::length(cut));
  return id;
}

bool PciIdAccepted(const std::string& id) { return !id.empty() && id.size() <= kMaxIdChars; }

void EnumPcie(ChannelMap& map) {
  const SetupApi& api = SetupApiFunctions();
  if (!api.GetClassDevsW || !api.EnumDeviceInterfaces || !api.GetDeviceInterfaceDetailW || !api.DestroyDeviceInfoList)
    return;
  HDEVINFO set = api.GetClassDevsW(&kGrabberInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return;
  alignas(8) unsigned char buffer[kPcieDetailBytes];
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  for (DWORD i = 0; api.EnumDeviceInterfaces(set, nullptr, &kGrabberInterfaceClass, i, &iface); ++i) {
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer);
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api.GetDeviceInterfaceDetailW(set, &iface, detail, kPcieDetailBytes, nullptr, nullptr)) continue;
    const size_t maxChars =
        (kPcieDetailBytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    size_t n = 0;
    while (n < maxChars && detail->DevicePath[n] != 0) ++n;
    const std::wstring path(detail->DevicePath, n);
    const std::wstring user = path + L"\\user";
    HANDLE file = CreateFileW(user.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      BCAM_LOG_ERROR("EnumPcie", "open, errno = %u", unsigned(GetLastError()));
      continue;
    }
    std::string id = PciPathToId(path);
    if (!PciIdAccepted(id)) {
      CloseHandle(file);
      continue;
    }
    auto channel = std::make_shared<PciBase>(id, std::make_unique<RegisterFile>(file), path);
    map.emplace(std::move(id), std::move(channel));  // a known id drops the new channel and closes its file
  }
  api.DestroyDeviceInfoList(set);
}

void FindChannels(ChannelMap& map) { EnumPcie(map); }

}  // namespace bcam::pcie
