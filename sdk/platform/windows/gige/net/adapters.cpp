// The adapter scan of the Windows GigE layer: the system's adapter table,
// filtered, with the PCI location of each adapter from the device tree.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "gige/admission/description.h"
#include "gige/net/net.h"
#include "platform/windows/gige/net/winsock.h"
#include "platform/windows/system/setup_api.h"
#include "platform/windows/system/system_library.h"

namespace bcam {

namespace {

constexpr ULONG kFlags = 0x28;  // skip DNS servers, skip friendly names
constexpr ULONG kFirstSize = 14080;
constexpr ULONG kGrowBy = 1760;
constexpr const wchar_t* kVirtual[] = {L"VirtualBox", L"VMware", L"Hyper-V",
                                       L"TAP",        L"Npcap",  L"Wi-Fi Direct Virtual Adapter"};

std::string Ascii(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    if (*text >= 128) return {};
    out.push_back(char(*text));
  }
  return out;
}

// The first location path of the adapter's PCI device, or empty.
std::string PciLocation(const std::string& adapterName) {
  const SetupApi& setup = SetupApiFunctions();
  if (adapterName.empty() || !setup.CreateDeviceInfoList || !setup.OpenDeviceInfoW || !setup.GetDevicePropertyW)
    return {};
  const std::wstring key = L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\" +
                           std::wstring(adapterName.begin(), adapterName.end()) + L"\\Connection";
  wchar_t instance[512] = L"";
  DWORD size = sizeof instance;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"PnpInstanceID", RRF_RT_REG_SZ, nullptr, instance, &size) !=
          ERROR_SUCCESS ||
      std::wcsncmp(instance, L"PCI\\", 4) != 0)
    return {};
  HDEVINFO set = setup.CreateDeviceInfoList(nullptr, nullptr);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::string out;
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof info;
  if (setup.OpenDeviceInfoW(set, instance, nullptr, 0, &info)) {
    static const DEVPROPKEY kLocationPaths = {
        {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 37};
    wchar_t paths[260] = L"";
    DEVPROPTYPE type = 0;
    if (setup.GetDevicePropertyW(set, &info, &kLocationPaths, &type, reinterpret_cast<BYTE*>(paths), sizeof paths,
                                 nullptr, 0)) {
      paths[259] = 0;
      out = Ascii(paths);
    }
  }
  if (setup.DestroyDeviceInfoList) setup.DestroyDeviceInfoList(set);
  return out;
}

std::string g_adapterRoot;

bool Fixture(const std::string& ip) {
  if (g_adapterRoot.empty()) return true;
  const std::string path = g_adapterRoot + "\\" + ip;
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Virtual(const wchar_t* description) {
  if (description == nullptr) return false;
  for (const wchar_t* v : kVirtual)
    if (std::wcsstr(description, v) != nullptr) return true;
  return false;
}

}  // namespace

void SetGigeAdapterRoot(const std::string& folder) { g_adapterRoot = folder; }

namespace gigeos {

std::vector<GigeAdapterInfo> ScanAdapters(bool wifiAllowed) {
  std::vector<GigeAdapterInfo> out;
  decltype(&::GetAdaptersAddresses) get = nullptr;
  BindSystemFunction(Ws().iphlpapi, "GetAdaptersAddresses", &get);
  std::vector<uint64_t> buffer;  // 8-byte aligned; the records need no more
  ULONG size = kFirstSize;
  ULONG rc = ERROR_BUFFER_OVERFLOW;
  while (get != nullptr && rc == ERROR_BUFFER_OVERFLOW) {
    buffer.assign(size / 8 + 4, 0);
    ULONG have = ULONG(buffer.size() * 8);
    rc = get(AF_UNSPEC, kFlags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &have);
    size = have + kGrowBy;
  }
  if (get != nullptr && rc == ERROR_SUCCESS) {
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr; a = a->Next) {
      if (a->FirstUnicastAddress == nullptr || a->AdapterName == nullptr) continue;
      if (a->Mtu < 1460 || a->PhysicalAddressLength != 6 || a->OperStatus != IfOperStatusUp) continue;
      if (!(a->IfType == IF_TYPE_ETHERNET_CSMACD || (wifiAllowed && a->IfType == IF_TYPE_IEEE80211))) continue;
      if (Virtual(a->Description)) continue;
      const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress;
      while (u != nullptr && (u->Address.lpSockaddr == nullptr || u->Address.lpSockaddr->sa_family != AF_INET))
        u = u->Next;
      if (u == nullptr) continue;
      GigeAdapterInfo info;
      std::memcpy(info.address.data(), &reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr, 4);
      info.prefix = u->OnLinkPrefixLength;
      std::memcpy(info.mac.data(), a->PhysicalAddress, 6);
      info.ifindex = int(a->IfIndex);
      info.mtu = int(a->Mtu);
      info.speed = int((a->TransmitLinkSpeed + a->ReceiveLinkSpeed) / 2000000);
      info.desc = Ascii(a->Description);
      info.name = a->AdapterName;
      info.ip = GigeDottedIp(info.address.data());
      if (!Fixture(info.ip)) continue;
      info.pci = PciLocation(info.name);
      out.push_back(std::move(info));
    }
  }
  BCAM_LOG_DEBUG("enum_adapter", "%u", unsigned(out.size()));
  return out;
}

void LogAdapter(const char* tag, const GigeAdapterInfo& a) {
  if (!LogDebugOn()) return;
  LogPrintf("%s: %s, mtu = %d, speed = %s, ifindex = %d, desc = %s, pci = %s", tag, a.name.c_str(), a.mtu,
            GigeSpeedText(a.speed).c_str(), a.ifindex, a.desc.c_str(), a.pci.c_str());
}

}  // namespace gigeos
}  // namespace bcam
