// A loaded GenTL producer (`CtiModule`) and its opened interfaces
// (`CtiInterface`). Modules are made by the manager's loader and live until
// the manager's teardown; their fields do not change after creation, but
// for the generation counter and what the device discovery keeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "brisomatcam.h"

#include "gentl/api/functions.h"
#include "gentl/loading/busy_semaphore.h"
#include "gentl/loading/vendor.h"
#include "tl/names/tables.h"

namespace bcam {

class CtiCamBase;
class TLXml;

struct CtiInterface {
  CtiInterface(IF_HANDLE h, std::string i, std::string t) : handle(h), id(std::move(i)), tltype(std::move(t)) {}
  IF_HANDLE handle;
  std::string id;
  std::string tltype;  // "CXP", "CL", ...
  BusySemaphore busy{1};
};

class CtiModule {
 public:
  // Logs the vendor, then runs the vendor's set-up: the Camera Link protocol
  // map for one vendor, the interface set-up for another.
  CtiModule(uint8_t index, const std::filesystem::path* path, const CtiFunctions& table, TL_HANDLE tl,
            std::vector<std::shared_ptr<CtiInterface>> interfaces);
  CtiModule(const CtiModule&) = delete;
  CtiModule& operator=(const CtiModule&) = delete;

  // Teardown: logs "~CtiModule" and, unless the vendor keeps its producer
  // open, closes the interfaces, the transport layer and the library's
  // GenTL side. The library stays loaded.
  void Close();

  // Discovery (gentl/discovery/): one pass of the device-list update, true
  // when the set of listed cameras changed; the look-at of one device; the
  // hand-back of an open camera's interface.
  bool loopiface();
  bool newcam(const std::shared_ptr<CtiInterface>& iface, const char* deviceId, uint32_t generation);
  void release(const std::string& identifier);

  // Descriptions and interface features (gentl/discovery/): the description
  // text behind a port, its model over a feature list (null without text),
  // the link set-up of a Camera Link interface, the power cycle of a
  // CoaXPress camera by its identifier.
  std::string getxml(PORT_HANDLE port) const;
  std::shared_ptr<TLXml> LoadXml(PORT_HANDLE port, const FeatureTable& list) const;
  void cfgiface(const CtiInterface& iface) const;
  HRESULT replug(const std::string& identifier);

  // The device map (guarded by DeviceLock(); never held across a GenTL call).
  std::mutex& DeviceLock() const { return deviceLock_; }
  const std::map<std::string, std::shared_ptr<CtiCamBase>>& Devices() const { return devices_; }

  uint8_t Index() const { return index_; }
  const std::filesystem::path& Path() const { return *path_; }
  const CtiVendorFlags& Vendor() const { return vendor_; }
  const char* vendor() const { return VendorName(vendor_); }
  const CtiFunctions& Functions() const { return table_; }
  TL_HANDLE Tl() const { return tl_; }
  const std::vector<std::shared_ptr<CtiInterface>>& Interfaces() const { return interfaces_; }
  std::atomic<uint32_t>& Generation() { return generation_; }

 private:
  uint8_t index_;
  const std::filesystem::path* path_;
  CtiVendorFlags vendor_;
  CtiFunctions table_;
  TL_HANDLE tl_;
  std::vector<std::shared_ptr<CtiInterface>> interfaces_;
  std::atomic<uint32_t> generation_{0};
  mutable std::mutex deviceLock_;
  std::map<std::string, std::shared_ptr<CtiCamBase>> devices_;
  std::set<std::string> refused_;  // device ids whose identifier does not fit (logged once)
};

}  // namespace bcam
