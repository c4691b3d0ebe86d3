// Descriptions behind GenTL ports, and the two features driven through an
// interface's own description: the Camera Link link configuration and the
// CoaXPress power cycle.
#include <cstring>

#include "foundation/log/log.h"
#include "gentl/discovery/ports.h"
#include "gentl/discovery/records.h"
#include "gentl/loading/module.h"
#include "port/clock.h"
#include "tl/access/feature_access.h"
#include "tl/access/primitives.h"
#include "tl/description/fetch.h"
#include "tl/description/limits.h"
#include "tl/description/model.h"

namespace bcam {

namespace {

constexpr int64_t kReplugBusyMs = 100, kReplugGapMs = 30;

}  // namespace

std::string CtiModule::getxml(PORT_HANDLE port) const {
  char url[kMaxLocationLength] = {};
  size_t size = sizeof url;
  INFO_DATATYPE type = INFO_DATATYPE_STRING;
  if (const GC_ERROR err = table_.GCGetPortURLInfo(port, 0, URL_INFO_URL, &type, url, &size); err < 0) {
    BCAM_LOG_ERROR("getxml", "GCGetPortURLInfo, err = %d", int(err));
    return {};
  }
  const std::string text(url, strnlen(url, std::min(size, sizeof url)));
  BCAM_LOG_DEBUG("getxml", "%s", text.c_str());
  return GetDescription(text, CtiReadPort(table_, port));
}

std::shared_ptr<TLXml> CtiModule::LoadXml(PORT_HANDLE port, const FeatureTable& list) const {
  const std::string text = getxml(port);
  if (text.empty()) return nullptr;
  return std::make_shared<TLXml>(text, list);
}

void CtiModule::cfgiface(const CtiInterface& iface) const {
  if (iface.tltype != "CL") return;
  const std::shared_ptr<TLXml> model = LoadXml(iface.handle, InterfaceFeatureList);
  if (!model) return;
  WriteEnumEntry(CtiWritePort(table_, iface.handle), model.get(), "CLLinkConfiguration", "GenCP", 0);
}

HRESULT CtiModule::replug(const std::string& identifier) {
  if (!vendor_.magewell) {
    BCAM_LOG_ERROR("replug", "notimpl, %s", identifier.c_str());
    return BRISOMATCAM_E_NOTIMPL;
  }
  std::shared_ptr<CtiCamBase> record;
  {
    std::lock_guard<std::mutex> lock(deviceLock_);
    const auto it = devices_.find(identifier);
    if (it == devices_.end()) return BRISOMATCAM_E_INVALIDARG;
    record = it->second;
  }
  const std::shared_ptr<CtiInterface> iface = record->Interface();
  const std::shared_ptr<TLXml> model = LoadXml(iface->handle, InterfaceFeatureList);
  if (!model) return BRISOMATCAM_E_INVALIDARG;
  if (!iface->busy.Acquire(kReplugBusyMs)) {
    BCAM_LOG_ERROR("replug", "timeout, %s", identifier.c_str());
    return BRISOMATCAM_E_TIMEOUT;
  }
  const PortWriteFn port = CtiWritePort(table_, iface->handle);
  HRESULT hr = WriteCommand(port, model.get(), "CxpPoCxpTurnOff");
  if (hr >= 0) {
    port::SleepMs(kReplugGapMs);
    hr = WriteCommand(port, model.get(), "CxpPoCxpAuto");
  }
  iface->busy.Release();
  BCAM_LOG_DEBUG("replug", "%s, hr = 0x%08x", identifier.c_str(), unsigned(hr));
  return hr;
}

}  // namespace bcam
