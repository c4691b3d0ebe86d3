#include "gentl/loading/manager.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "gentl/loading/library.h"
#include "port/clock.h"

namespace bcam {

namespace fs = std::filesystem;

namespace {

constexpr size_t kTextSize = 1024;

std::string PathUtf8(const fs::path& p) {
  const auto u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

void* LookUp(void* library, const char* name) { return gentlos::Symbol(library, name); }

// What one producer opened while loading, closed again when it is unusable.
struct Opened {
  gentlos::Library library = nullptr;
  CtiFunctions table;
  TL_HANDLE tl = nullptr;
  bool haveTl = false;
  std::vector<std::shared_ptr<CtiInterface>> interfaces;
};

void Ignore(const fs::path& file, Opened& o) {
  BCAM_LOG_DEBUG("init", "ignore");
  if (KeptOnFailure(ProducerVendor(file))) return;
  if (o.table.IFClose)
    for (const auto& iface : o.interfaces) o.table.IFClose(iface->handle);
  if (o.haveTl && o.table.TLClose) o.table.TLClose(o.tl);
  if (o.table.GCCloseLib) o.table.GCCloseLib();
  gentlos::Close(o.library);
}

void LogInfo(const CtiFunctions& t, TL_INFO_CMD cmd, const char* what) {
  char text[kTextSize] = {};
  INFO_DATATYPE type = INFO_DATATYPE_STRING;
  size_t size = sizeof text;
  if (t.GCGetInfo(cmd, &type, text, &size) < 0) return;
  text[kTextSize - 1] = 0;
  BCAM_LOG_DEBUG("init", "%s = %s", what, text);
}

}  // namespace

CtiMngr::CtiMngr(ProducerList producers, std::function<void()> callback)
    : callback_(std::move(callback)), producers_(std::move(producers)) {}

CtiMngr::~CtiMngr() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    running_.store(false);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (const auto& m : modules_) m->Close();
}

void CtiMngr::Start() {
  thread_ = std::thread([this] { Run(); });
}

void CtiMngr::Abandon() {
  running_.store(false);
  if (thread_.joinable()) thread_.detach();
}

void CtiMngr::Run() {
  init();
  if (modules_.empty()) return;
  if (!Wait(kFirstPassMs)) return;
  while (running_.load()) {
    bool changed = false;
    for (const auto& m : modules_) changed = m->loopiface() || changed;
    if (changed && callback_) callback_();
    passes_.fetch_add(1);
    if (!Wait(kPassPeriodMs)) return;
  }
}

bool CtiMngr::Wait(int64_t ms) {
  const int64_t start = port::NowMs();
  std::unique_lock<std::mutex> lock(waitMutex_);
  for (int64_t waited = 0; waited < ms; waited = port::NowMs() - start) {
    if (port::WaitFor(wake_, lock, std::min(kStepMs, ms - waited), [this] { return !running_.load(); })) return false;
  }
  return running_.load();
}

void CtiMngr::init() {
  for (const fs::path& file : producers_) Load(file);
  loaded_.store(true, std::memory_order_release);
  BCAM_LOG_DEBUG("init", "vec = %u", unsigned(modules_.size()));
}

void CtiMngr::Load(const fs::path& file) {
  const std::string text = PathUtf8(file);
  std::string error;
  Opened o;
  o.library = gentlos::Open(file, error);
  if (o.library == nullptr) {
    BCAM_LOG_DEBUG("init", "load failed, %s, err = %s", text.c_str(), error.c_str());
    return;
  }
  BCAM_LOG_DEBUG("init", "load ok, %s", text.c_str());
  if (!BindCtiFunctions(LookUp, o.library, o.table)) {
    BCAM_LOG_ERROR("init", "load fun failed");
    return Ignore(file, o);
  }
  const CtiFunctions& t = o.table;
  if (const GC_ERROR err = t.GCInitLib(); err < 0) {
    BCAM_LOG_ERROR("init", "GCInitLib, err = %d", int(err));
    return Ignore(file, o);
  }
  if (LogDebugOn()) {
    LogInfo(t, TL_INFO_MODEL, "model");
    LogInfo(t, TL_INFO_VERSION, "version");
  }
  if (const GC_ERROR err = t.TLOpen(&o.tl); err < 0) {
    BCAM_LOG_ERROR("init", "TLOpen, err = %d", int(err));
    return Ignore(file, o);
  }
  o.haveTl = true;
  if (const GC_ERROR err = t.TLUpdateInterfaceList(o.tl, nullptr, kInterfaceListTimeoutMs); err < 0) {
    BCAM_LOG_ERROR("init", "TLUpdateInterfaceList, err = %d", int(err));
    return Ignore(file, o);
  }
  uint32_t count = 0;
  if (const GC_ERROR err = t.TLGetNumInterfaces(o.tl, &count); err < 0) {
    BCAM_LOG_ERROR("init", "TLGetNumInterfaces, err = %d", int(err));
    return Ignore(file, o);
  }
  BCAM_LOG_DEBUG("init", "iface, num = %u", unsigned(count));
  for (uint32_t i = 0; i < count; ++i) {
    char id[kTextSize] = {};
    char tltype[kTextSize] = {};
    size_t size = sizeof id;
    if (const GC_ERROR err = t.TLGetInterfaceID(o.tl, i, id, &size); err < 0) {
      BCAM_LOG_ERROR("init", "TLGetInterfaceID, err = %d", int(err));
      return Ignore(file, o);
    }
    id[kTextSize - 1] = 0;
    BCAM_LOG_DEBUG("init", "ifaceid = %s", id);
    INFO_DATATYPE type = INFO_DATATYPE_STRING;
    size = sizeof tltype;
    if (const GC_ERROR err = t.TLGetInterfaceInfo(o.tl, id, INTERFACE_INFO_TLTYPE, &type, tltype, &size); err < 0) {
      BCAM_LOG_ERROR("init", "TLGetInterfaceInfo, err = %d", int(err));
      return Ignore(file, o);
    }
    tltype[kTextSize - 1] = 0;
    BCAM_LOG_DEBUG("init", "tltype = %s", tltype);
    IF_HANDLE handle = nullptr;
    if (const GC_ERROR err = t.TLOpenInterface(o.tl, id, &handle); err < 0) {
      BCAM_LOG_ERROR("init", "TLOpenInterface, err = %d", int(err));
      return Ignore(file, o);
    }
    BCAM_LOG_DEBUG("init", "hIface = %p", handle);
    o.interfaces.push_back(std::make_shared<CtiInterface>(handle, id, tltype));
  }
  if (o.interfaces.empty()) return Ignore(file, o);
  BCAM_LOG_DEBUG("init", "ok, %u", unsigned(o.interfaces.size()));
  modules_.push_back(
      std::make_unique<CtiModule>(uint8_t(modules_.size()), &file, o.table, o.tl, std::move(o.interfaces)));
}

}  // namespace bcam
