#include "gentl/entry/backend.h"

#include "foundation/config/dll_cfg.h"
#include "foundation/enumeration/enumeration.h"
#include "foundation/log/log.h"
#include "foundation/startup/process_object.h"
#include "foundation/startup/sequence.h"
#include "gentl/entry/lookup.h"

namespace bcam {

namespace {

void FiniProcess() { cticam_fini(); }

void EnumList(DeviceList& list) { CtiEnumList(list); }

}  // namespace

HRESULT CtiBackEnd::Init(const BrisomatcamChar* const* producers, std::function<void()> callback) {
  if (Settings().DisableCti) {
    BCAM_LOG_DEBUG("cticam_init", "disable");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (calls_.fetch_add(1) != 0) return BRISOMATCAM_S_FALSE;
  if (LogDebugOn()) LogPrintf("%s", "cticam_init");
  ProducerList list;
  if (producers != nullptr) {
    for (; *producers != nullptr && **producers != 0; ++producers) list.emplace_back(*producers);
  } else {
    list = SearchProducers();
  }
  if (list.empty()) return 0;
  const auto count = HRESULT(list.size());
  auto* manager = new CtiMngr(std::move(list), std::move(callback));
  manager->Start();
  manager_.store(manager, std::memory_order_release);
  return count;
}

void CtiBackEnd::Fini() { delete manager_.exchange(nullptr); }

CtiMngr* CtiBackEnd::Release() { return manager_.exchange(nullptr); }

CtiBackEnd& CtiProcess() {
  static CtiBackEnd& backEnd = *KeepForProcess(new CtiBackEnd);  // the manager's threads may outlive statics
  return backEnd;
}

HRESULT cticam_init(const BrisomatcamChar* const* producers, std::function<void()> callback) {
  const HRESULT hr = CtiProcess().Init(producers, std::move(callback));
  if (CtiProcess().Manager() != nullptr) {
    EnumBackends().gentl = EnumList;
    Hooks().ctiFini = FiniProcess;
  }
  return hr;
}

void cticam_fini() {
  EnumBackends().gentl = nullptr;
  if (startup_detail::ProcessExit()) {
    // The process ends: its threads are gone, its producers may be too.
    if (CtiMngr* m = CtiProcess().Release()) m->Abandon();
    return;
  }
  CtiProcess().Fini();
}

CtiMngr* CtiManager() { return CtiProcess().Manager(); }

}  // namespace bcam
