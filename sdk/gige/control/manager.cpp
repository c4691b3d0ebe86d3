// The GigE manager: construction and teardown, the loop, discovery, the
// manager's own commands and the adapter bookkeeping.
#include "gige/control/manager.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "gige/wire/bytes.h"
#include "gige/admission/camera_check.h"
#include "gige/admission/model.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr int kLoopWaitMs = 5;
constexpr uint32_t kBroadcastEveryMs = 999;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

GMngr::GMngr(Options options, std::function<void()> callback) : options_(options) {
  callback_ = std::move(callback);
  hasCallback_ = static_cast<bool>(callback_);
  wake_ = gigeos::OpenWakeSocket();
  std::string error;
  shared_ = gigeos::OpenSessionWord(error);
  if (shared_) {
    sessionWord_ = shared_->Word();
  } else if (LogErrorOn()) {
    LogPrintf("%s: shm exception, %s", "GMngr", error.c_str());
  }
  BCAM_LOG_DEBUG("GMngr", "ok, sid = %u", SessionCounter());
  loop_ = std::thread([this] { Loop(); });
}

GMngr::~GMngr() {
  BCAM_LOG_DEBUG("~GMngr", "<--");
  running_ = false;
  Wake();
  if (loop_.joinable()) loop_.join();
  replacements_.clear();
  if (watch_) watch_->Stop();
  std::map<std::string, std::shared_ptr<GCam>> devices;
  std::vector<std::shared_ptr<GCam>> alive;
  std::deque<GCmdPtr> queued;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    devices.swap(devices_);
    for (const auto& w : made_)
      if (auto c = w.lock()) alive.push_back(std::move(c));
    made_.clear();
    queued = TakeAll();
  }
  for (const GCmdPtr& c : queued)
    if (c->result) c->result->Complete(BRISOMATCAM_E_UNEXPECTED);
  devices.clear();
  // Connections still held by camera objects answer E_UNEXPECTED from now on.
  for (const auto& c : alive) c->Detach();
  alive.clear();
  if (pending && pending->result) pending->result->Complete(BRISOMATCAM_E_UNEXPECTED);
  for (const auto& a : adapters_) {
    gigeos::Close(a->send);
    if (a->receive != a->send) gigeos::Close(a->receive);
  }
  gigeos::Close(wake_);
  shared_.reset();
  BCAM_LOG_DEBUG("~GMngr", "-->");
}

bool GMngr::AddCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!callback || hasCallback_) return false;
  callback_ = std::move(callback);
  hasCallback_ = true;
  return true;
}

void GMngr::CallBack() {
  std::function<void()> cb;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cb = callback_;
  }
  if (cb) cb();
}

void GMngr::Wake() { gigeos::SendWake(wake_); }

uint32_t GMngr::SessionCounter() const {
  return std::atomic_ref<uint32_t>(*sessionWord_).load(std::memory_order_acquire);
}

uint8_t GMngr::NextSession() {
  std::atomic_ref<uint32_t> word(*sessionWord_);
  for (;;) {
    const uint32_t v = word.fetch_add(1, std::memory_order_acq_rel) + 1;
    if ((v & 0xff) != 0) return uint8_t(v);
  }
}

// ---- Lists and finding -------------------------------------------------

std::shared_ptr<GCam> GMngr::Find(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto first = [this](auto pred) -> std::shared_ptr<GCam> {
    for (const auto& [sid, cam] : devices_)
      if (pred(*cam)) return cam;
    return nullptr;
  };
  if (StartsWith(id, "~")) {
    const std::string key = id.substr(1);
    if (auto it = devices_.find(key); it != devices_.end()) return it->second;
    return first([&](const GCam& c) { return c.Sn() == key; });
  }
  if (StartsWith(id, "ip:")) {
    const std::string ip = id.substr(3);
    return first([&](const GCam& c) { return c.Ip() == ip; });
  }
  if (StartsWith(id, "sn:")) {
    const std::string sn = id.substr(3);
    return first([&](const GCam& c) { return c.Sn() == sn; });
  }
  if (StartsWith(id, "name:")) {
    const std::string name = id.substr(5);
    return first([&](const GCam& c) {
      const std::string n = c.Name();
      return !n.empty() && n == name;
    });
  }
  return first([&](const GCam& c) { return c.Sn() == id; });
}

void GMngr::EnumList(std::vector<VaskcamDeviceV2>& records) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [sid, cam] : devices_) records.push_back(cam->Record());
}

std::vector<std::shared_ptr<GCam>> GMngr::Cameras() const {
  std::vector<std::shared_ptr<GCam>> out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [sid, cam] : devices_) out.push_back(cam);
  return out;
}

std::vector<GigeAdapterInfo> GMngr::Adapters() const {
  std::lock_guard<std::mutex> lock(adaptersCopyMutex_);
  return adaptersCopy_;
}

// ---- The loop ----------------------------------------------------------

bool GMngr::AddAdapter(GigeAdapterInfo info, const char* tag) {
  auto a = std::make_shared<GAdapter>(std::move(info));
  if (!gigeos::OpenAdapterSockets(a->info, a->send, a->receive)) return false;
  gigeos::LogAdapter(tag, a->info);
  adapters_.push_back(std::move(a));
  return true;
}

void GMngr::PublishAdapters() {
  std::lock_guard<std::mutex> lock(adaptersCopyMutex_);
  adaptersCopy_.clear();
  for (const auto& a : adapters_)
    if (a->Open()) adaptersCopy_.push_back(a->info);
}

void GMngr::InitLoop() {
  if (LogVerboseOn()) LogPrintf("%s", "initloop");
  for (GigeAdapterInfo& info : gigeos::ScanAdapters(options_.wifi)) AddAdapter(std::move(info), "initloop");
  PublishAdapters();
  watch_ = gigeos::StartAddressWatch(
      [this] {
        const uint32_t n = ++notify_;
        BCAM_LOG_DEBUG("notifyloop", "notify = %u", n);
        Wake();
      },
      [this] {
        if (LogDebugOn()) LogPrintf("%s", "notifystop");
        for (const auto& cam : Cameras()) cam->Disconnect("notifystop");
      });
  gigeos::RaiseLoopPriority();
}

void GMngr::Loop() {
  BCAM_LOG_DEBUG("loop", "<--");
  InitLoop();
  uint32_t t0 = port::TickMs();
  Broadcast();
  std::vector<GigeSocket> sockets;
  std::vector<uint8_t> readable;
  std::vector<GAdapter*> adapterOf;  // per socket: the adapter it belongs to, or null
  std::vector<std::shared_ptr<GCam>> cams;
  std::vector<uint8_t> buffer(kGigeMaxDatagram);
  while (running_) {
    cams.clear();
    ApplyReplacements();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& [sid, cam] : devices_) cams.push_back(cam);
    }
    sockets.assign(1, wake_);
    adapterOf.assign(1, nullptr);
    for (const auto& a : adapters_) {
      if (a->receive == kGigeNoSocket) continue;
      if (std::find(sockets.begin(), sockets.end(), a->receive) != sockets.end()) continue;
      sockets.push_back(a->receive);
      adapterOf.push_back(a.get());
    }
    const size_t camFirst = sockets.size();
    for (const auto& c : cams) sockets.push_back(c->UnicastSocket());
    readable.assign(sockets.size(), 0);
    gigeos::WaitReadable(sockets, readable, kLoopWaitMs);
    if (!running_) break;

    uint32_t now = port::TickMs();
    NextManagerCommand(now);
    for (const auto& c : cams) c->NextCommand(now);
    if (readable[0]) gigeos::DrainWake(wake_);
    for (size_t i = 1; i < camFirst; ++i)
      if (readable[i]) ReadAdapter(*adapterOf[i], now);
    for (size_t i = 0; i < cams.size(); ++i) {
      if (!readable[camFirst + i]) continue;
      GCam& cam = *cams[i];
      for (;;) {
        const int n = gigeos::Receive(cam.UnicastSocket(), buffer.data(), buffer.size(), nullptr);
        if (n < 4) break;
        if (cam.LoseDatagram()) break;
        cam.OnRead(buffer.data(), size_t(n), port::TickMs());
      }
    }

    now = port::TickMs();
    bool removed = false;
    for (const auto& c : cams) {
      if (!c->Timeout(now)) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = devices_.find(c->Sid()); it != devices_.end() && it->second == c) {
        devices_.erase(it);
        removed = true;
      }
    }
    if (removed) {
      CallBack();
      CleanAdapters(true);
    }
    if (now - t0 > kBroadcastEveryMs) {
      Broadcast();
      t0 = now;
    }
    ManagerTimeout(now);
    if (notify_.exchange(0) != 0) NotifyProc();
  }
  BCAM_LOG_DEBUG("loop", "-->");
}

void GMngr::Broadcast() {
  GigeDatagram request;
  BuildGigeDiscovery(request);
  for (const auto& a : adapters_) {
    if (a->sendcount % 10 == 0 && LogVerboseOn())
      LogPrintf("%s: %s, send = %d, recv = %d", "broadcast", a->info.name.c_str(), a->sendcount, a->recvcount);
    if (!a->Open()) continue;
    int err = 0;
    if (gigeos::SendTo(a->send, request.data(), request.WireLength(), a->target, err) > 0) ++a->sendcount;
  }
}

void GMngr::ReadAdapter(GAdapter& a, uint32_t now) {
  std::shared_ptr<GAdapter> self;
  for (const auto& p : adapters_)
    if (p.get() == &a) self = p;
  uint8_t buffer[kGigeMaxDatagram];
  for (;;) {
    GigeEndpoint from;
    const int n = gigeos::Receive(a.receive, buffer, sizeof buffer, &from);
    if (n < 4) break;
    if (buffer[0] != kGigeMagic0 || buffer[1] != kGigeMagic1) continue;
    ++a.recvcount;
    if (buffer[3] == GIGE_TYPE_DISCOVERY) {
      Discovery(self, from, buffer + 4, size_t(n) - 4, now);
    } else if (buffer[3] == GIGE_TYPE_REPLY && n > 11) {
      OnManagerReply(ParseGigeDatagram(buffer, size_t(n)), from, now);
    }
  }
}

// ---- Discovery ---------------------------------------------------------

void GMngr::Discovery(const std::shared_ptr<GAdapter>& a, const GigeEndpoint& from, const uint8_t* body, size_t n,
                      uint32_t now) {
  GigeIdentity id;
  std::string ip;
  if (DecodeGigeIdentity(body, n, id) < 0 || !fix_sn(id, ip, from.ip, a->info.ifindex)) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (auto it = devices_.find(id.sid); it != devices_.end()) {
      const std::shared_ptr<GCam> cam = it->second;
      if (cam->Adapter()->info.mac != a->info.mac) {
        lock.unlock();
        BCAM_LOG_ERROR("discovery", "conflict, sid = %s", id.sid.c_str());
        return;
      }
      // Only the address the camera was found at refreshes or renames it: a
      // reply from elsewhere is a stray or a spoof (a camera that really
      // moved is dropped after its silence and found again).
      if (cam->Ip() != ip) {
        lock.unlock();
        BCAM_LOG_ERROR("discovery", "ignore, sid = %s, ip = %s", id.sid.c_str(), ip.c_str());
        return;
      }
      cam->Seen(now);
      const bool renamed = cam->Name() != id.name;
      if (renamed) cam->Rename(id.name);
      lock.unlock();
      if (renamed) {
        BCAM_LOG_DEBUG("discovery", "update name");
        CallBack();
      }
      const std::vector<uint8_t> changed = GigeBodyWithoutName(body, n);
      if (!changed.empty() && changed != cam->Body()) Redescribe(cam, a, from, body, n, changed);
      return;
    }
  }
  GigeAdmission admission;
  if (!AdmitGigeDescription(body, n, from.ip, a->info.ifindex, a->info.mtu, admission)) return;
  const VaskcamModelV2* model = RegisterGigeModel(admission.description);
  if (model == nullptr) {
    BCAM_LOG_ERROR("discovery", "model table full, sid = %s", admission.description.sid.c_str());
    return;
  }
  auto cam = std::make_shared<GCam>(static_cast<GigeLoopLink&>(*this), a, admission, model);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!devices_.emplace(cam->Sid(), cam).second) {
      BCAM_LOG_ERROR("discovery", "conflict, sid = %s", cam->Sid().c_str());
      return;
    }
    made_.erase(std::remove_if(made_.begin(), made_.end(), [](const auto& w) { return w.expired(); }), made_.end());
    made_.push_back(cam);
  }
  BCAM_LOG_DEBUG("discovery", "ok, sid = %s", cam->Sid().c_str());
  CallBack();
}

// A listed camera whose reply describes it otherwise than its record (new
// firmware, say): the new description passes the checks of a new camera's
// and then replaces the record, under the same sid, once no camera object
// of this process holds the connection and no stream runs on it (until
// then the old record serves, and a later reply makes the change). A
// refused description leaves the record as it was, logged once per change.
void GMngr::Redescribe(const std::shared_ptr<GCam>& cam, const std::shared_ptr<GAdapter>& a, const GigeEndpoint& from,
                       const uint8_t* body, size_t n, const std::vector<uint8_t>& changed) {
  if (cam->Session() != 0 || cam->Engine()) return;
  std::vector<uint8_t>& refused = cam->RefusedBody();
  if (refused == changed) return;
  auto refuse = [&](const char* why) {
    BCAM_LOG_ERROR("discovery", "keep description, %s, sid = %s", why, cam->Sid().c_str());
    refused = changed;
  };
  GigeAdmission admission;
  if (!AdmitGigeDescription(body, n, from.ip, a->info.ifindex, a->info.mtu, admission)) return refuse("refused");
  if (admission.description.sid != cam->Sid()) return refuse("other sid");
  // Model rows are never rewritten: the new record would stream at sizes
  // its model's row does not give.
  if (!GigeModelRowFits(admission.description)) return refuse("model row differs");
  const VaskcamModelV2* model = RegisterGigeModel(admission.description);
  if (model == nullptr) return refuse("model table full");
  auto fresh = std::make_shared<GCam>(static_cast<GigeLoopLink&>(*this), a, admission, model);
  fresh->Seen(cam->LastSeen());
  // Made at the start of the next round, when the loop holds no copies of
  // the map's connections.
  for (Replacement& r : replacements_)
    if (r.old == cam) {
      r.fresh = std::move(fresh);
      return;
    }
  replacements_.push_back(Replacement{cam, std::move(fresh)});
}

void GMngr::ApplyReplacements() {
  if (replacements_.empty()) return;
  std::vector<std::string> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Replacement& r : replacements_) {
      const auto it = devices_.find(r.old->Sid());
      // Held by the map and this entry alone: no camera object holds the
      // connection and no finder has it (both take it under this mutex).
      if (it == devices_.end() || it->second != r.old || r.old.use_count() > 2) continue;
      if (r.old->Session() != 0) continue;
      it->second = r.fresh;
      made_.erase(std::remove_if(made_.begin(), made_.end(), [](const auto& w) { return w.expired(); }), made_.end());
      made_.push_back(r.fresh);
      done.push_back(r.fresh->Sid());
    }
  }
  // The connections left over close here, outside the mutex.
  replacements_.clear();
  for (const std::string& sid : done) BCAM_LOG_DEBUG("discovery", "update description, sid = %s", sid.c_str());
  if (!done.empty()) CallBack();
}

// ---- The manager's own commands ----------------------------------------

HRESULT GMngr::SendPutUnopened(const GCmdPtr& cmd, GCam& cam) {
  if (!cam.Adapter()) return BRISOMATCAM_E_INVALIDARG;
  const GigeMac& mac = cam.Adapter()->info.mac;
  cmd->adapterMac = mac;
  cmd->val[0] = int32_t(GigeLoad32(mac.data()));
  cmd->val[1] = int32_t(GigeLoad16(mac.data() + 4));
  cmd->type = GIGE_TYPE_PUT;
  cmd->session = 0;
  cmd->waiting = true;
  cmd->result = std::make_shared<GRes>();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Append(cmd, false);
  }
  const uint32_t waittime = GigeWaitTimeMs(retry, cmd->timeout);
  BCAM_LOG_VERBOSE("put",
                   "seq = 0x%08x, para = 0x%08x, val = [%d, %d], timeout = %hu, retry = %hu, resend = %hu, "
                   "waittime = %u",
                   cmd->seq, cmd->para, cmd->val[0], cmd->val[1], cmd->timeout, retry.load(), cmd->copies, waittime);
  BCAM_LOG_DEBUG("put", "identity write, para = %u, sid = %s, ip = %s", cmd->para, cam.Sid().c_str(), cam.Ip().c_str());
  Wake();
  return GigeAwait(*cmd, waittime);
}

void GMngr::NextManagerCommand(uint32_t now) {
  if (GCmd* cmd = TakePending(mutex_, now)) SendManagerCommand(*cmd);
}

void GMngr::SendManagerCommand(GCmd& cmd) {
  GigeDatagram d;
  GAdapter* through = nullptr;
  for (const auto& a : adapters_)
    if (a->Open() && a->info.mac == cmd.adapterMac) through = a.get();
  if (through == nullptr || !BuildGigeUnopenedPut(cmd.seq, cmd.para, cmd.payload.data(), cmd.payload.size(), d)) {
    BCAM_LOG_ERROR("req", "no adapter, seq = 0x%08x, para = 0x%08x", cmd.seq, cmd.para);
    if (cmd.result) cmd.result->Complete(BRISOMATCAM_E_INVALIDARG);
    pending.reset();
    return;
  }
  int err = 0;
  if (gigeos::SendTo(through->send, d.data(), d.WireLength(), through->target, err) > 0) {
    ++through->sendcount;
  } else if (LogErrorOn()) {
    LogPrintf("%s: errno = %u, len = %u", "socksend", unsigned(err), d.WireLength());
  }
}

void GMngr::OnManagerReply(const GigeReceived& r, const GigeEndpoint& from, uint32_t now) {
  if (!pending || r.seq != pending->seq) return;
  // The answer must name the command's para and come from the camera: the
  // address it was found at, or the address being written.
  const auto& ok = pending->answerFrom;
  if (r.para != pending->para || std::find(ok.begin(), ok.end(), from.ip) == ok.end()) {
    BCAM_LOG_ERROR("onread", "ignore, seq = 0x%08x, para = 0x%08x, ip = %s", r.seq, r.para,
                   GigeDottedIp(from.ip.data()).c_str());
    return;
  }
  BCAM_LOG_DEBUG("res", "seq = 0x%08x, para = 0x%08x, delta = %u, length = %d", r.seq, r.para, now - pending->firsttime,
                 int(r.payloadLength + kGigeHeaderSize));
  if (pending->result) pending->result->Complete(0);
  pending.reset();
  NextManagerCommand(now);
}

void GMngr::ManagerTimeout(uint32_t now) {
  switch (TimeoutPending(now, false)) {
    case Try::InTime:
      break;
    case Try::Again:
      SendManagerCommand(*pending);
      break;
    case Try::GaveUp:
      NextManagerCommand(now);
      break;
  }
}

// ---- Adapter changes ---------------------------------------------------

void GMngr::NotifyProc() {
  if (LogDebugOn()) LogPrintf("%s", "notifyproc");
  std::vector<GigeAdapterInfo> scan = gigeos::ScanAdapters(options_.wifi);
  bool vanished = false;
  for (const auto& a : adapters_) {
    if (!a->Open()) continue;
    const bool still =
        std::any_of(scan.begin(), scan.end(), [&](const GigeAdapterInfo& s) { return s.SameAs(a->info); });
    if (still) continue;
    BCAM_LOG_DEBUG("notifyproc", "del, %s, mtu = %d, ifindex = %d", a->info.ip.c_str(), a->info.mtu, a->info.ifindex);
    if (a->receive != a->send) gigeos::Close(a->receive);
    gigeos::Close(a->send);
    a->receive = kGigeNoSocket;
    vanished = true;
  }
  if (vanished) CleanAdapters(false);
  for (GigeAdapterInfo& s : scan) {
    const bool known = std::any_of(adapters_.begin(), adapters_.end(), [&](const auto& a) {
      return a->info.ifindex == s.ifindex || a->info.mac == s.mac || a->info.name == s.name;
    });
    if (!known) AddAdapter(std::move(s), "notifyproc");
  }
  PublishAdapters();
}

void GMngr::CleanAdapters(bool retry) {
  BCAM_LOG_DEBUG("cleanadapter", "retry = %d", int(retry));
  std::vector<std::shared_ptr<GAdapter>> used;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [sid, cam] : devices_) used.push_back(cam->Adapter());
  }
  for (auto it = adapters_.begin(); it != adapters_.end();) {
    const auto& a = *it;
    if (a->Open() || std::find(used.begin(), used.end(), a) != used.end()) {
      ++it;
      continue;
    }
    BCAM_LOG_DEBUG("cleanadapter", "%s, mtu = %d, ifindex = %d", a->info.ip.c_str(), a->info.mtu, a->info.ifindex);
    it = adapters_.erase(it);
  }
  if (retry) {
    const uint32_t n = ++notify_;
    BCAM_LOG_DEBUG("cleanadapter", "notify = %u", n);
  }
}

}  // namespace bcam
