/*
 * Runs one vendor's set-up when a producer is wrapped and later closes that producer from the
 * inside out: device map, interfaces, transport layer, library.
 */
#include "gentl/loading/module.h"

#include "foundation/log/log.h"
#include "gentl/loading/protocol_map.h"

namespace bcam {

CtiModule::CtiModule(uint8_t index, const std::filesystem::path* path, const CtiFunctions& table, TL_HANDLE tl,
                     std::vector<std::shared_ptr<CtiInterface>> interfaces)
    : index_(index),
      path_(path),
      vendor_(ProducerVendor(*path)),
      table_(table),
      tl_(tl),
      interfaces_(std::move(interfaces)) {
  BCAM_LOG_DEBUG("CtiModule", "vendor = %s", vendor());
  if (vendor_.activeSilicon) {
    WriteClProtocolMap();
  } else if (vendor_.magewell) {
    for (const auto& iface : interfaces_) cfgiface(*iface);
  }
}

void CtiModule::Close() {
  if (LogDebugOn()) LogPrintf("%s", "~CtiModule");
  {
    // The map is emptied for every vendor, also for those whose handles stay open below.
    std::lock_guard<std::mutex> lock(deviceLock_);
    devices_.clear();
  }
  if (KeptAtTeardown(vendor_)) return;
  // A table entry may be null, so each is tested before its call.
  if (table_.IFClose)
    for (const auto& iface : interfaces_) table_.IFClose(iface->handle);
  if (table_.TLClose) table_.TLClose(tl_);
  if (table_.GCCloseLib) table_.GCCloseLib();
}

}  // namespace bcam
