/*
 * Keeps one map entry per channel and lets a thread probe the channels to add or drop camera
 * records. EnumList and Find read the same map under the manager lock. The functions at the end
 * hold the single manager of the process and hook it into enumeration and shutdown. They answer
 * with nothing found while no manager exists.
 */
#include "pcie/manager/manager.h"

#include "foundation/enumeration/enumeration.h"
#include "foundation/log/log.h"
#include "foundation/startup/process_object.h"
#include "foundation/startup/sequence.h"
#include "port/clock.h"

namespace bcam::pcie {

PciMngr::PciMngr(std::function<void()> changed, ChannelMap channels) : changed_(std::move(changed)) {
  for (auto& [id, channel] : channels) map_.emplace(id, Entry{std::move(channel), nullptr});
  // Started last, when the map is filled; the thread reads it from then on.
  if (!map_.empty()) thread_ = std::thread([this] { Run(); });
}

// The thread is joined before the map is emptied, because a pass indexes it. `drop` is declared
// outside the locked block, so the records and channels are released after the lock.
PciMngr::~PciMngr() {
  running_.store(false);
  if (thread_.joinable()) thread_.join();
  std::map<std::string, Entry> drop;
  {
    std::lock_guard<std::mutex> guard(lock_);
    drop.swap(map_);
  }
}

void PciMngr::Wait(int64_t ms) {
  const int64_t end = port::NowMs() + ms;
  while (running_.load() && port::NowMs() < end) port::SleepMs(kManagerStepMs);
}

void PciMngr::Run() {
  Wait(kFirstPassMs);
  while (running_.load()) {
    // The callback runs on this thread without the manager lock, so it may call EnumList or Find.
    // It must not destroy the manager, whose destructor joins this thread.
    if (Pass() && changed_) changed_();
    Wait(kPassIntervalMs);
  }
}

bool PciMngr::Pass() {
  std::vector<std::pair<std::string, std::shared_ptr<PciBase>>> channels;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Copying the shared pointers lets the slow probes run without the manager lock.
    for (const auto& [id, entry] : map_) channels.emplace_back(id, entry.channel);
  }
  bool changed = false;
  for (const auto& [id, channel] : channels) {
    if (!running_.load()) break;
    // A channel in use is skipped and its record stays as it was.
    if (!channel->Busy().TryTake()) continue;
    int32_t r;
    {
      uint8_t word[8];
      std::lock_guard<std::mutex> guard(channel->Lock());
      // Just the result counts; the bytes read are not looked at.
      r = channel->ReadRegister(kManifestRegister, word, sizeof word, kProbeTimeoutMs);
    }
    bool present;
    {
      std::lock_guard<std::mutex> guard(lock_);
      present = map_[id].camera != nullptr;
      if (r < 0 && present) {
        // Drops the manager's reference alone; a caller that got the record from Find keeps it
        // alive.
        map_[id].camera.reset();
        changed = true;
      }
    }
    if (r >= 0 && !present) {
      // Built with no manager lock held, so lookups do not wait for the description, but with the
      // busy semaphore still taken.
      auto record = std::make_shared<PciCam>(channel);
      std::lock_guard<std::mutex> guard(lock_);
      map_[id].camera = std::move(record);
      changed = true;
    }
    // Given back after the map is updated, so the next holder finds the new state. A `continue` or
    // return added above would leave the channel marked as in use.
    channel->Busy().Give();
  }
  return changed;
}

void PciMngr::EnumList(std::vector<VaskcamDeviceV2>& list) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [id, entry] : map_)
    if (entry.camera && entry.camera->Model() != nullptr) list.push_back(entry.camera->Record());
}

// The prefix picks the key: "sn:A1" compares "A1" with the device id. Text with no known prefix
// gives null, as does a channel without a record.
std::shared_ptr<PciCam> PciMngr::Find(const std::string& text) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!text.empty() && text[0] == '|') {
    const auto it = map_.find(text.substr(1));
    return it != map_.end() ? it->second.camera : nullptr;
  }
  const bool sn = text.rfind("sn:", 0) == 0, name = text.rfind("name:", 0) == 0;
  if (!sn && !name) return nullptr;
  const std::string wanted = text.substr(sn ? 3 : 5);
  for (const auto& [id, entry] : map_) {
    if (!entry.camera || !entry.camera->Camera()) continue;
    const TLCamXml& camera = *entry.camera->Camera();
    if (sn && camera.deviceid == wanted) return entry.camera;
    // Without the empty check, a bare "name:" would match a camera that has no user id.
    if (name && !camera.userid.empty() && camera.userid == wanted) return entry.camera;
  }
  return nullptr;
}

// Call it once for each semaphore taken: Give does not check who holds the channel.
void PciMngr::Release(const PciCam& record) {
  std::lock_guard<std::mutex> guard(lock_);
  record.Channel()->Busy().Give();
}

// ---- The process's back-end ----------------------------------------------

namespace {

std::mutex g_sourceMutex;
std::function<void(ChannelMap&)> g_source;
std::atomic<bool> g_started{false};
std::atomic<PciMngr*> g_manager{nullptr};

void EnumListHook(DeviceList& list) { PciEnumList(list); }

}  // namespace

// Read when pcicam_init builds a manager, so it must be set before that call.
void SetChannelSource(std::function<void(ChannelMap&)> source) {
  std::lock_guard<std::mutex> guard(g_sourceMutex);
  g_source = std::move(source);
}

HRESULT pcicam_init(std::function<void()> changed) {
  // The exchange lets one caller through, even when several threads call at once.
  if (g_started.exchange(true)) return BRISOMATCAM_S_FALSE;
  if (LogDebugOn()) LogPrintf("%s", "pcicam_init");
  ChannelMap channels;
  {
    std::lock_guard<std::mutex> guard(g_sourceMutex);
    if (g_source)
      g_source(channels);
    else
      FindChannels(channels);
  }
  g_manager.store(new PciMngr(std::move(changed), std::move(channels)), std::memory_order_release);
  EnumBackends().pcie = EnumListHook;
  Hooks().pciFini = pcicam_fini;
  return BRISOMATCAM_S_OK;
}

void pcicam_fini() {
  // Taking the pointer out first means a second call finds null and returns.
  PciMngr* manager = g_manager.exchange(nullptr);
  if (manager == nullptr) return;
  EnumBackends().pcie = nullptr;
  // At the end of the process its threads are gone: nothing is joined.
  if (startup_detail::ProcessExit()) {
    // The started flag stays set on this path, so a later pcicam_init makes no new manager.
    KeepForProcess(manager);
    return;
  }
  delete manager;
  // Cleared after the delete, so a new manager cannot start while the old one is still ending.
  g_started.store(false);
}

PciMngr* PciManager() { return g_manager.load(std::memory_order_acquire); }

void PciEnumList(std::vector<VaskcamDeviceV2>& list) {
  if (PciMngr* m = PciManager()) m->EnumList(list);
}

std::shared_ptr<PciCam> PciFind(const std::string& text) {
  PciMngr* m = PciManager();
  return m != nullptr ? m->Find(text) : nullptr;
}

std::string PciNarrow(const BrisomatcamChar* id) {
  std::string out;
  // 0xE9 is kept as one byte, while 0x4E2D becomes 0x01. A null id gives an empty text, which Find
  // answers with null.
  for (const BrisomatcamChar* c = id; c != nullptr && *c != 0; ++c)
    out.push_back(uint32_t(*c) <= 0xFF ? char(*c) : '\x01');
  return out;
}

HRESULT PciIsBusy(const BrisomatcamChar* id) {
  if (id == nullptr || PciManager() == nullptr) return BRISOMATCAM_E_INVALIDARG;
  return PciFind(PciNarrow(id)) ? BRISOMATCAM_E_NOTIMPL : BRISOMATCAM_E_INVALIDARG;
}

}  // namespace bcam::pcie
