// The device passes of a module: which devices its interfaces list now,
// each new one opened read-only once to read its descriptions, records of
// devices gone swept away.
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "gentl/discovery/ports.h"
#include "gentl/discovery/records.h"
#include "gentl/loading/module.h"
#include "tl/access/primitives.h"

namespace bcam {

namespace {

// The longest wait given to a producer's device-list update (ms).
constexpr uint64_t kDeviceListTimeoutMs = 3000;
constexpr size_t kDeviceIdBytes = 256;
// The identifier must fit the 63 characters of an enumeration record's id.
constexpr size_t kMaxIdentifier = 63;

void Mark(std::map<std::string, std::shared_ptr<CtiCamBase>>& devices, const CtiInterface* iface, uint32_t g) {
  for (auto& [id, record] : devices)
    if (record->Interface().get() == iface) record->Generation().store(g);
}

}  // namespace

bool CtiModule::loopiface() {
  const uint32_t g = generation_.load() + 1;
  bool changed = false;
  for (const std::shared_ptr<CtiInterface>& iface : interfaces_) {
    if (g > 1 && iface->tltype == "CL") {
      std::lock_guard<std::mutex> lock(deviceLock_);
      Mark(devices_, iface.get(), g);
      continue;
    }
    if (!iface->busy.TryAcquire()) {
      std::lock_guard<std::mutex> lock(deviceLock_);
      Mark(devices_, iface.get(), g);
      continue;
    }
    uint32_t n = 0;
    if (const GC_ERROR err = table_.IFUpdateDeviceList(iface->handle, nullptr, kDeviceListTimeoutMs); err < 0) {
      BCAM_LOG_ERROR("loopiface", "IFUpdateDeviceList, err = %d", int(err));
    } else if (const GC_ERROR err2 = table_.IFGetNumDevices(iface->handle, &n); err2 < 0) {
      BCAM_LOG_ERROR("loopiface", "IFGetNumDevices, err = %d", int(err2));
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        char id[kDeviceIdBytes] = {};
        size_t size = sizeof id;
        if (const GC_ERROR e = table_.IFGetDeviceID(iface->handle, i, id, &size); e < 0) {
          BCAM_LOG_ERROR("loopiface", "IFGetDeviceID, err = %d", int(e));
          continue;
        }
        id[kDeviceIdBytes - 1] = 0;
        if (newcam(iface, id, g)) changed = true;
      }
    }
    iface->busy.Release();
  }
  generation_.store(g);
  std::lock_guard<std::mutex> lock(deviceLock_);
  for (auto it = devices_.begin(); it != devices_.end();) {
    if (it->second->Generation().load() >= g) {
      ++it;
      continue;
    }
    // A bare record was never listed: its sweep changes nothing the host sees.
    if (it->second->Full()) changed = true;
    it = devices_.erase(it);
  }
  return changed;
}

bool CtiModule::newcam(const std::shared_ptr<CtiInterface>& iface, const char* deviceId, uint32_t g) {
  char identifier[kDeviceIdBytes + 8];
  std::snprintf(identifier, sizeof identifier, "^%hhu^%s", (unsigned char)index_, deviceId);
  {
    std::lock_guard<std::mutex> lock(deviceLock_);
    if (const auto it = devices_.find(identifier); it != devices_.end()) {
      it->second->Generation().store(g);
      return false;
    }
    if (std::strlen(identifier) > kMaxIdentifier) {
      if (refused_.insert(identifier).second) BCAM_LOG_ERROR("newcam", "id too long, %s", identifier);
      return false;
    }
  }
  std::shared_ptr<CtiCam> record;
  DEV_HANDLE dev = nullptr;
  if (const GC_ERROR err = table_.IFOpenDevice(iface->handle, deviceId, DEVICE_ACCESS_READONLY, &dev); err < 0) {
    BCAM_LOG_ERROR("newcam", "IFOpenDevice, err = %d", int(err));
  } else {
    std::shared_ptr<TLXml> deviceModule;
    if (!vendor_.matrox) {
      deviceModule = LoadXml(dev, vendor_.magewell ? GrabberFeatureList : DeviceFeatureList);
      if (deviceModule && deviceModule->status() < 0) deviceModule.reset();
      if (deviceModule && vendor_.magewell && iface->tltype == "CXP") {
        if (const TLNode* node = deviceModule->FindNode("CxpCtrlPktPayloadSize"))
          WriteIntegral<uint32_t>(CtiWritePort(table_, dev), *node, 1024, 0);
        else
          BCAM_LOG_DEBUG("TLWriteIntegral", "notimpl, %s", "CxpCtrlPktPayloadSize");
      }
    }
    PORT_HANDLE remote = nullptr;
    if (const GC_ERROR err = table_.DevGetPort(dev, &remote); err < 0) {
      BCAM_LOG_ERROR("newcam", "DevGetPort, err = %d", int(err));
    } else if (remote != nullptr) {
      const std::string text = getxml(remote);
      if (!text.empty()) {
        auto camera = std::make_shared<TLCamXml>(text, CtiReadPort(table_, remote));
        if (camera->status() >= 0) {
          record = std::make_shared<CtiCam>(this, iface, identifier, std::move(camera), std::move(deviceModule));
          if (record->Model() == nullptr) {
            record.reset();
          } else {
            record->Generation().store(g);
            if (!vendor_.magewell) record->ConnectionConfig(dev);
          }
        }
      }
    }
    table_.DevClose(dev);
  }
  std::lock_guard<std::mutex> lock(deviceLock_);
  if (record) return devices_.emplace(identifier, record).second;
  devices_.emplace(identifier, std::make_shared<CtiCamBase>(identifier, iface, 0));
  return false;
}

void CtiModule::release(const std::string& identifier) {
  BCAM_LOG_DEBUG("release", "id = %s", identifier.c_str());
  std::lock_guard<std::mutex> lock(deviceLock_);
  const auto it = devices_.find(identifier);
  if (it == devices_.end()) return;
  it->second->Interface()->busy.Release();
  if (it->second->Generation().load() < generation_.load()) {
    BCAM_LOG_DEBUG("release", "erase, id = %s", identifier.c_str());
    devices_.erase(it);
  }
}

}  // namespace bcam
