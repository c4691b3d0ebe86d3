// A loaded GenTL producer (`CtiModule`) and its opened interfaces
// (`CtiInterface`). Modules are made by the manager's loader and live until
// the manager's teardown; their fields do not change after creation, but
// for the generation counter and what the device discovery keeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gentl/api/functions.h"
#include "gentl/loading/busy_semaphore.h"
#include "gentl/loading/vendor.h"

namespace bcam {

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

  // One pass of the device-list update; true when the list changed. No
  // devices are discovered by this build: the pass changes nothing.
  bool loopiface();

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
};

}  // namespace bcam
