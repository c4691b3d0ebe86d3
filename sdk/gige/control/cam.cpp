// The control connection of one GigE camera: construction, the operations
// of the camera object and the manager loop's hooks.
#include "gige/control/cam.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/wire/bytes.h"
#include "gige/admission/record.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Timeout() drops a camera from the list once it has been silent for longer than this, but only
// while it has neither a session nor a running engine.
constexpr uint32_t kDropAfterMs = 3000;
// A keepalive is due when more than this has passed since the last one; at exactly 500 ms nothing
// is sent yet.
constexpr uint32_t kKeepaliveMs = 500;
// Raised by the stall check in Timeout() and by Disconnect(); both go through `disconnected_`,
// which open() clears.
constexpr uint32_t kEventDisconnect = 129;
constexpr uint32_t kProbePara = 82;  // whether the camera takes repeated copies
// The largest payload putdata() sends as one block; 1024 bytes still go whole and 1025 become two
// chunks.
constexpr size_t kChunk = 1024;
// Exempt from chunking: putdata() sends this para as one block whatever its length.
constexpr uint32_t kParaEnumUpload = 16392;

// Copies a text with its terminator into a caller's buffer.
int CopyText(const std::string& text, uint32_t length, void* out, int answer) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // The terminator counts, so a text of 11 characters needs a buffer of 12. Nothing is written
  // when the buffer is too short.
  if (length < text.size() + 1) return kGigeMoreData;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return answer;
}

}  // namespace

// The identity is set up first, then the two sockets. `lastseen_` starts at the present tick,
// which gives a camera not heard from since its discovery the full drop time before Timeout()
// removes it.
GCam::GCam(GigeLoopLink& link, std::shared_ptr<GAdapter> adapter, const GigeAdmission& admission,
           const VaskcamModelV2* model)
    : link_(&link),
      adapter_(std::move(adapter)),
      hsize_(admission.hsize),
      dsize_(admission.dsize),
      model_(model),
      desc_(admission.description),
      record_(GigeDeviceRecord(admission.description, model)),
      body_(admission.body),
      lastseen_(port::TickMs()),
      loss_(Settings().GvcpLost),
      random_(uint32_t(port::NowNs() / 1000000)) {
  BCAM_LOG_DEBUG("GCam", "sid = %s, model = %s, ip = %s, hsize = %d, dsize = %d", desc_.sid.c_str(),
                 desc_.model.c_str(), desc_.ip.c_str(), hsize_, dsize_);
  GigeIpv4 ip;
  // An address that cannot be parsed leaves both sockets at kGigeNoSocket. The object still
  // exists, but req() then has no socket to send on.
  if (!GigeParseIp(desc_.ip, ip)) return;
  // Decided once for the life of the object: it selects the socket for commands and whether
  // keepalives are broadcast as well.
  unicast_ = adapter_->info.OnSubnet(ip);
  unicastSock_ = gigeos::OpenUdp(adapter_->info.address, false, "GCam");
  if (unicastSock_ != kGigeNoSocket) {
    // Connecting a UDP socket sends nothing; it fixes the peer and lets the system report a
    // missing route. Only an unreachable error makes open() refuse the camera later; other errors
    // are just logged and the socket is kept.
    if (const int err = gigeos::Connect(unicastSock_, GigeEndpoint{ip, desc_.ctrlport}); err != 0) {
      BCAM_LOG_ERROR("sockconn", "errno = %u", unsigned(err));
      if (gigeos::IsUnreachable(err)) {
        unreachable_ = true;
        BCAM_LOG_ERROR("GCam", "unreach");
      }
    }
  }
  broadcastSock_ = gigeos::OpenUdp(adapter_->info.address, true, "GCam");
  // Connected as well, so that SendDatagram() can use either socket without being given a
  // destination.
  if (broadcastSock_ != kGigeNoSocket)
    gigeos::Connect(broadcastSock_, GigeEndpoint{{255, 255, 255, 255}, desc_.ctrlport});
  if (!unicast_ && LogDebugOn())
    LogPrintf("%s: off subnet, broadcast control, sid = %s, ip = %s, adapter = %s", "GCam", desc_.sid.c_str(),
              desc_.ip.c_str(), adapter_->info.ip.c_str());
}

// Ends whatever may still hold on to the camera: first the engine, then the waiters of queued
// commands, then the waiter of the command on the wire, and the sockets last.
GCam::~GCam() {
  BCAM_LOG_DEBUG("~GCam", "sid = %s", desc_.sid.c_str());
  std::shared_ptr<GigeStreamEngine> engine;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock but stopped outside it, because Frames(), which serves the engines,
    // takes the same mutex.
    engine.swap(engine_);
  }
  if (engine) engine->Stop();
  for (const GCmdPtr& c : TakeAll())
    if (c->result) c->result->Complete(BRISOMATCAM_E_UNEXPECTED);
  std::lock_guard<std::mutex> hold(pendingMutex_);
  // The pending command has already left the queue, so TakeAll() did not cover it and its waiter
  // has to be released separately.
  if (pending && pending->result) pending->result->Complete(BRISOMATCAM_E_UNEXPECTED);
  gigeos::Close(unicastSock_);
  gigeos::Close(broadcastSock_);
}

// ---- Identity ----------------------------------------------------------

std::string GCam::Name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return desc_.name;
}

// Returns a copy made under the lock, since Rename() may replace the record from another thread.
VaskcamDeviceV2 GCam::Record() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}

void GCam::Rename(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  desc_.name = name;
  // Rebuilt from the description in the same locked step, so no reader sees the new name with the
  // old record.
  record_ = GigeDeviceRecord(desc_, model_);
}

GigeFrameCallbacks GCam::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

void GCam::DefectCache(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytes != nullptr && length != 0)
    defectCache_.assign(bytes, bytes + length);
  else
    defectCache_.clear();
}

std::vector<uint8_t> GCam::DefectCached() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return defectCache_;
}

// The figures stop() kept from the last engine, all zero before the first stop; Query("stat")
// falls back to them when no engine runs.
GigeStreamStats GCam::SavedStats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

// ---- Queueing ----------------------------------------------------------

GCmdPtr GCam::NewCommand(uint8_t type, uint32_t para) const {
  auto cmd = std::make_shared<GCmd>();
  cmd->type = type;
  cmd->para = para;
  // Stamps the session of this moment. get() sends it unchanged, while put() stamps it again and
  // putIdentity() sets it to 0.
  cmd->session = session_.load();
  return cmd;
}

void GCam::Queue(const GCmdPtr& cmd, bool coalesce) {
  std::lock_guard<std::mutex> lock(mutex_);
  Append(cmd, coalesce);
}

void GCam::Dispatch(GigeLoopLink& link) {
  // With nothing pending the caller sends the front command itself: the
  // reply still comes to the manager loop, but the hand-off to the loop
  // before the send is saved. Otherwise (or while the loop is at the
  // pending command) the loop sends it when the pending one ends.
  std::unique_lock<std::mutex> hold(pendingMutex_, std::try_to_lock);
  if (hold.owns_lock() && !pending) {
    // `hold` stays locked through the send, so the loop cannot time out or replace the pending
    // command while it is being sent.
    TakeNext(port::TickMs());
    return;
  }
  // Released before the wake-up, so that the loop does not run straight into a lock this thread
  // still holds. A failed try_lock also ends in Wake().
  if (hold.owns_lock()) hold.unlock();
  link.Wake();
}

// Completes a prepared command, queues it and gets it sent. Without `wait` the answer 0 means only
// that it was queued; with it the caller gets the command's own result. Type, session, timeout and
// copies are set here, so values the caller put there are overwritten.
HRESULT GCam::put(const GCmdPtr& cmd, bool wait, uint32_t extra) {
  GigeLoopLink* link = Link();
  if (link == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  cmd->replymax = 0;
  // Clamped before it is narrowed to 16 bits: 70000 becomes 65535, where a plain cast would leave
  // 4464.
  cmd->timeout = uint16_t(std::min<uint32_t>(GigeCommandTimeoutMs(extra, timeout), 0xffff));
  // `cmdseq_` holds what the probe in open() learned about repeated copies; it is false until a
  // probe has succeeded.
  cmd->copies = GigeCommandCopies(cmd->para, cmdseq_);
  cmd->type = GIGE_TYPE_PUT;
  cmd->session = session_.load();
  if (wait) {
    cmd->waiting = true;
    // The result must exist before the command is queued: another thread may complete it at once,
    // and a null result means that nobody waits.
    cmd->result = std::make_shared<GRes>();
  }
  Queue(cmd, GigeIsCoalescingPara(cmd->para));
  const uint32_t waittime = wait ? GigeWaitTimeMs(retry, cmd->timeout) : 0;
  BCAM_LOG_VERBOSE("put",
                   "seq = 0x%08x, para = 0x%08x, val = [%d, %d], timeout = %hu, retry = %hu, sendtime = %hu, "
                   "waittime = %u",
                   cmd->seq, cmd->para, cmd->val[0], cmd->val[1], cmd->timeout, retry.load(), cmd->copies, waittime);
  Dispatch(*link);
  return wait ? GigeAwait(*cmd, waittime) : 0;
}

HRESULT GCam::get(uint32_t para, const int32_t (&values)[4], std::vector<uint8_t>* out, uint16_t replymax,
                  uint32_t extra) {
  GigeLoopLink* link = Link();
  if (link == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  // A read always waits, and it keeps the session stamped by NewCommand().
  GCmdPtr cmd = NewCommand(GIGE_TYPE_GET, para);
  std::copy(values, values + 4, cmd->val);
  cmd->replymax = replymax;
  cmd->timeout = uint16_t(std::min<uint32_t>(GigeCommandTimeoutMs(extra, timeout), 0xffff));
  cmd->waiting = true;
  cmd->result = std::make_shared<GRes>();
  Queue(cmd, false);
  const uint32_t waittime = GigeWaitTimeMs(retry, cmd->timeout);
  BCAM_LOG_VERBOSE("get",
                   "seq = 0x%08x, para = 0x%08x, val = [%d, %d], timeout = %hu, retry = %hu, resend = %hu, "
                   "waittime = %u",
                   cmd->seq, para, values[0], values[1], cmd->timeout, retry.load(), cmd->copies, waittime);
  Dispatch(*link);
  const HRESULT hr = GigeAwait(*cmd, waittime);
  // Zero and positive results both count as success. On failure `out` keeps its former content.
  if (hr >= 0 && out != nullptr) {
    const std::vector<uint8_t> reply = cmd->result->Reply();
    const auto value = GigeGetReplyValue(para, reply.data(), reply.size(), uint32_t(values[0]));
    out->assign(value.begin(), value.end());
  }
  return hr;
}

// Writes the MAC or the address settings of a camera without a session. The command carries
// session 0 and goes through the manager's queue instead of this camera's, and the call returns
// when the manager has its outcome.
HRESULT GCam::putIdentity(uint32_t para, const uint8_t* data, size_t length, uint32_t extra) {
  GigeLoopLink* link = Link();
  if (link == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  GCmdPtr cmd = NewCommand(GIGE_TYPE_PUT, para);
  cmd->session = 0;
  cmd->timeout = uint16_t(std::min<uint32_t>(GigeCommandTimeoutMs(extra, timeout), 0xffff));
  GigeIpv4 from;
  if (GigeParseIp(desc_.ip, from)) cmd->answerFrom.push_back(from);
  if (para == GIGE_PARA_NEW_MAC) {
    // A longer buffer is accepted and only its first 6 bytes are used. The payload also carries
    // the camera's current MAC.
    if (length < 6) return BRISOMATCAM_E_INVALIDARG;
    GigeMac mac;
    std::copy_n(data, 6, mac.begin());
    const auto p = GigeNewMacPayload(mac, desc_.mac);
    cmd->payload.assign(p.begin(), p.end());
  } else {
    // The settings block: byte 0 the address configuration, the first
    // address at byte 1 and the second at byte 33, each in network order.
    if (length < 49) return BRISOMATCAM_E_INVALIDARG;
    // Of the 49 bytes only byte 0, bytes 1-4 and bytes 33-36 are read; the rest are ignored.
    GigeIpv4 first, second;
    std::copy_n(data + 1, 4, first.begin());
    std::copy_n(data + 33, 4, second.begin());
    const auto p = GigeIpSettingsPayload(first, desc_.mac, second, data[0]);
    cmd->payload.assign(p.begin(), p.end());
    // Added beside the present address, because a camera that has taken its new address may answer
    // from there.
    cmd->answerFrom.push_back(first);
  }
  return link->SendPutUnopened(cmd, *this);
}

// Sorts a write by para and length: identity paras go to putIdentity(), long data is cut into
// chunks and the rest goes out as one block. Null data is accepted only with length 0, which sends
// an empty payload.
HRESULT GCam::putdata(uint32_t para, const uint8_t* data, size_t length, uint32_t extra) {
  if (data == nullptr && length != 0) return BRISOMATCAM_E_POINTER;
  if (para == GIGE_PARA_NEW_MAC || para == GIGE_PARA_IP_SETTINGS) return putIdentity(para, data, length, extra);
  if (length > kChunk && para != kParaEnumUpload) {
    // Each chunk is waited for (and so retried by the loop): a chunk the
    // camera never answers fails the transfer; the chunks before it stay
    // written.
    const uint32_t count = uint32_t((length - 1) / kChunk + 1);
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t values[4] = {int32_t(i), int32_t(count), 0, 0};
      const size_t at = size_t(i) * kChunk;
      if (const HRESULT hr = putblock(para, values, data + at, std::min(length - at, kChunk), extra); hr < 0) {
        BCAM_LOG_ERROR("putdata", "chunk %u of %u, hr = 0x%08x", i, count, unsigned(hr));
        return hr;
      }
    }
    return 0;
  }
  // A single block carries zeros where a chunk has its index and count.
  const int32_t none[4] = {0, 0, 0, 0};
  return putblock(para, none, data, length, extra);
}

HRESULT GCam::putblock(uint32_t para, const int32_t (&values)[4], const uint8_t* data, size_t length, uint32_t extra) {
  if (data == nullptr && length != 0) return BRISOMATCAM_E_POINTER;
  GCmdPtr cmd = NewCommand(GIGE_TYPE_PUT, para);
  std::copy(values, values + 4, cmd->val);
  // The command owns a copy of the bytes, so it does not depend on the caller's buffer if it
  // outlives a wait that timed out.
  if (length != 0) cmd->payload.assign(data, data + length);
  return put(cmd, true, extra);
}

HRESULT GCam::putval(uint32_t para, int32_t value) {
  // Paras of the stream engine never reach the camera. They are handed to the running engine, and
  // the answer is 0 whether or not there is one.
  if (para >= GIGE_PARA_ENGINE_FIRST) {
    std::shared_ptr<GigeStreamEngine> engine;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The copied pointer keeps the engine alive through Option() even if stop() removes it
      // meanwhile.
      engine = engine_;
    }
    if (engine) engine->Option(para, value);
    return 0;
  }
  GCmdPtr cmd = NewCommand(GIGE_TYPE_PUT, para);
  cmd->val[0] = value;
  return put(cmd, true, 0);
}

HRESULT GCam::putvals(uint32_t para, const int32_t (&values)[4]) {
  GCmdPtr cmd = NewCommand(GIGE_TYPE_PUT, para);
  std::copy(values, values + 4, cmd->val);
  return put(cmd, true, 0);
}

// Answers from one of three places: the table of notified values, the settings on the host, or the
// camera itself by way of getvalarg().
HRESULT GCam::getval(uint32_t para, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (GigeIsNotificationId(para)) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = notifications_.find(para);
    // The camera has not reported this value yet; it is not asked for it here.
    if (it == notifications_.end()) return BRISOMATCAM_E_INVALIDARG;
    *out = it->second;
    return 0;
  }
  switch (para) {
    case GIGE_PARA_SET_TIMEOUT:
      *out = GigeControlTimeoutMs();
      return 0;
    case GIGE_PARA_SET_RETRY:
      *out = GigeControlRetry();
      return 0;
    case GIGE_PARA_SET_LOST:
      *out = loss_.Rate();
      return 0;
    default:
      break;
  }
  // The internal paras left over have no value to read, and the camera does not know them.
  if (para >= GIGE_PARA_INTERNAL_FIRST) return BRISOMATCAM_E_INVALIDARG;
  return getvalarg(para, 0, out);
}

// Reads a para that takes an argument, which travels as the first of the four values. `*out` is
// written only when at least 4 reply bytes came back.
HRESULT GCam::getvalarg(uint32_t para, int32_t value, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  std::vector<uint8_t> reply;
  const int32_t values[4] = {value, 0, 0, 0};
  const HRESULT hr = get(para, values, &reply, 4, 0);
  if (hr < 0) return hr;
  if (reply.size() < 4) return BRISOMATCAM_E_INVALIDARG;
  *out = int32_t(GigeLoad32(reply.data()));
  return hr;
}

// Answers a query by name without sending the camera a command. Success is 0 for most names, but
// "stat" and "hostip" return a byte count, and "busy" returns kGigeBusy while a session is held.
int GCam::Query(const char* name, uint32_t length, void* out) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const std::string n = name;
  std::shared_ptr<GigeStreamEngine> engine;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    engine = engine_;
  }
  if (n == "stat") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (length < sizeof(GigeStreamStats)) return kGigeMoreData;
    const GigeStreamStats s = engine ? engine->Stats() : SavedStats();
    std::memcpy(out, s.data(), s.size());
    return int(s.size());
  }
  // These figures exist only in a running engine and are not kept by stop().
  if (n == "drelkdrv" || n == "drelkapi" || n == "gvsplost" || n == "drvtime")
    return engine ? engine->Query(name, length, out) : BRISOMATCAM_E_UNEXPECTED;
  if (n == "packetsize") {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (length < 4) return kGigeMoreData;
    const uint32_t d = uint32_t(dsize_);
    // Copied bytewise because the caller's buffer need not be aligned for an integer.
    std::memcpy(out, &d, 4);
    return 0;
  }
  if (n == "hostip") return CopyText(adapter_->info.ip, length, out, int(adapter_->info.ip.size() + 1));
  if (n == "nic") return CopyText(adapter_->info.desc, length, out, 0);
  if (n == "pci") return CopyText(adapter_->info.pci, length, out, 0);
  if (n == "mbps") {
    // Tested before the buffer, so an unknown speed answers E_NOTIMPL even for a null `out`.
    if (adapter_->info.speed <= 0) return BRISOMATCAM_E_NOTIMPL;
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (length < 4) return kGigeMoreData;
    const int32_t s = adapter_->info.speed;
    std::memcpy(out, &s, 4);
    return 0;
  }
  // Looks at this object's session alone; a camera held by another host is discovered only by
  // open().
  if (n == "busy") return session_.load() != 0 ? kGigeBusy : 0;
  return BRISOMATCAM_E_INVALIDARG;
}

// ---- Open and close ----------------------------------------------------

HRESULT GCam::open(const Implcfg* config, GigeFrameCallbacks frames, GigeEventSink onevent) {
  GigeLoopLink* link = Link();
  if (link == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (unreachable_) return kGigeUnreachable;
  uint8_t session;
  {
    // The test and the claim share one locked step, so of two threads opening at once only one
    // gets past it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (session_.load() != 0) {
      BCAM_LOG_ERROR("open", "busy, sid = %hhu, %s", session_.load(), desc_.sid.c_str());
      return kGigeBusy;
    }
    session = link->NextSession();
    // Set before the camera has agreed, because the open command must already carry it. Each
    // failure path below has to put it back to 0, or the camera would stay busy for good.
    session_ = session;
  }
  BCAM_LOG_DEBUG("open", "sid = %hhu, %s", session, desc_.sid.c_str());
  std::vector<uint8_t> reply;
  const int32_t none[4] = {0, 0, 0, 0};
  const HRESULT hr = get(GIGE_PARA_OPEN, none, &reply, 1, 0);
  // A refusal arrives in two forms: as the command's result, or as a status byte on a command that
  // succeeded. OnRead() passes that byte on only when it is above 0, so an empty reply means the
  // camera was opened.
  const bool busy = hr == kGigeBusy || (hr >= 0 && !reply.empty() && reply[0] == kGigeOpenBusy);
  if (hr < 0 && !busy) {
    session_ = 0;
    BCAM_LOG_ERROR("open", "err, hr = 0x%08x, sid = %s", unsigned(hr), desc_.sid.c_str());
    return hr;
  }
  if (busy) {
    session_ = 0;
    BCAM_LOG_ERROR("open", "busy, sid = %s", desc_.sid.c_str());
    return kGigeBusy;
  }
  BCAM_LOG_DEBUG("open", "ok, sid = %hhu, %s", session, desc_.sid.c_str());
  gate_.Reset();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = config;
    frames_ = std::move(frames);
    onevent_ = std::move(onevent);
  }
  // Lets this opening raise its own disconnect event even if the previous one ended with one.
  disconnected_ = false;
  // The time goes first: Keepalive() sends nothing until `keepaliveSession_` is set, and by then
  // it must find a fresh tick.
  keepaliveTime_ = port::TickMs();
  keepaliveSession_ = session;
  // Asked until there is a definite outcome. An answer or a time-out settles it for the life of
  // the object, the time-out leaving `cmdseq_` false; any other error leaves the question to the
  // next open. The outcome does not affect what open() returns.
  if (cmdseqProbe_) {
    std::vector<uint8_t> probe;
    const HRESULT p = get(kProbePara, none, &probe, 1, 0);
    if (p == kGigeTimeout) {
      cmdseqProbe_ = false;
    } else if (p >= 0) {
      cmdseqProbe_ = false;
      cmdseq_ = !probe.empty() && probe[0] != 0;
    }
    BCAM_LOG_DEBUG("open", "cmdseq = %d, sid = %s", int(cmdseq_.load()), desc_.sid.c_str());
  }
  return hr;
}

// Undoes open() in a fixed order: engine, queue, camera, events, session. The results of the two
// commands are ignored, so the host side is released even when the camera no longer answers.
// Without a session it does nothing.
void GCam::close() {
  const uint8_t session = session_.load();
  BCAM_LOG_DEBUG("close", "sid = %hhu, %s", session, desc_.sid.c_str());
  if (session == 0) return;
  stop();
  // Handled in req() without being sent: it ends the commands still queued, so that none of them
  // precedes the close command or delays it.
  put(NewCommand(GIGE_TYPE_PUT, GIGE_PARA_FLUSH), true, 0);
  put(NewCommand(GIGE_TYPE_PUT, GIGE_PARA_CLOSE), true, 0);
  // From here DeliverEvent() turns events away; the callbacks are cleared only afterwards.
  gate_.Close();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_ = GigeFrameCallbacks{};
    onevent_ = nullptr;
  }
  keepaliveSession_ = 0;
  // Cleared last, because put() stamps the session on the close command and a new open() must not
  // get in before the callbacks are gone.
  session_ = 0;
}

HRESULT GCam::start(const GigeStartArgs& args) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (engine_) return 1;
  }
  const GigeEngineFactory& factory = GigeEngines();
  // Stands when no factory is installed; otherwise the factory reports its failure through it.
  HRESULT hr = BRISOMATCAM_E_NOTIMPL;
  std::shared_ptr<GigeStreamEngine> engine;
  if (factory) engine = factory(*this, args, hr);
  if (engine) {
    hr = 1;
    // Both are reset before `engineRuns_` is set, since from then on the loop's stall check reads
    // them and an old tick would look like a long stall.
    lastack_ = 0;
    engtick_ = port::TickMs();
    bool kept = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Checked again because the factory ran without the lock and another thread may have stored
      // its engine meanwhile.
      if (!engine_) {
        engine_ = engine;
        kept = true;
      }
    }
    // Another start won the race: its engine runs.
    if (!kept) {
      engine->Stop();
      return 1;
    }
    engineRuns_ = true;
    if (Settings().DrvTime) engine->Option(GIGE_ENGINE_DRIVER_TIMING, 1);
  }
  BCAM_LOG_DEBUG("start", "hr = 0x%08x", unsigned(hr));
  return hr;
}

HRESULT GCam::stop() {
  std::shared_ptr<GigeStreamEngine> engine;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap hands the engine to exactly one caller; a second stop() finds null and answers 1.
    engine.swap(engine_);
  }
  if (!engine) {
    BCAM_LOG_DEBUG("stop", "sfalse");
    return 1;
  }
  BCAM_LOG_DEBUG("stop", "%p", static_cast<void*>(engine.get()));
  engine->Stop();
  // Read after Stop(), so that the saved figures include the last of the engine's work.
  const GigeStreamStats stats = engine->Stats();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stats_ = stats;
  }
  engineRuns_ = false;
  return 0;
}

std::shared_ptr<GigeStreamEngine> GCam::Engine() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_;
}

// The link goes first, so later operations find it null and answer E_UNEXPECTED; only then is the
// queue emptied. Results are completed outside `mutex_`, which is a leaf lock.
void GCam::Detach() {
  link_.store(nullptr, std::memory_order_release);
  std::deque<GCmdPtr> queued;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued = TakeAll();
  }
  for (const GCmdPtr& c : queued)
    if (c->result) c->result->Complete(BRISOMATCAM_E_UNEXPECTED);
}

// ---- Manager loop ------------------------------------------------------

bool GCam::SendDatagram(GigeSocket s, const GigeDatagram& d) {
  int err = 0;
  const int sent = gigeos::Send(s, d.data(), d.WireLength(), err);
  if (sent <= 0) {
    BCAM_LOG_ERROR("socksend", "errno = %u, len = %u", unsigned(err), d.WireLength());
    return false;
  }
  return true;
}

// Sends a keepalive when one is due for the open session. The unsigned difference survives the
// wrap of the tick counter: from 0xffffff00 to 0x00000100 is 512 ms, so one is due.
void GCam::Keepalive(uint32_t now) {
  const uint8_t session = keepaliveSession_.load();
  if (session_.load() == 0 || session == 0 || now - keepaliveTime_.load() <= kKeepaliveMs) return;
  keepaliveTime_ = now;
  GigeDatagram ka;
  BuildGigeKeepalive(session, ka);
  if (unicastSock_ != kGigeNoSocket) SendDatagram(unicastSock_, ka);
  // For a camera off the subnet it goes out on both sockets, whereas a command uses just one.
  if (!unicast_ && broadcastSock_ != kGigeNoSocket) SendDatagram(broadcastSock_, ka);
}

void GCam::TakeNext(uint32_t now) {
  // The caller must hold `pendingMutex_`, since req() works on the pending command.
  if (GCmd* cmd = TakePending(mutex_, now)) req(*cmd);
}

void GCam::NextCommand(uint32_t now) {
  // Done before the lock is taken, so a caller busy sending a command does not hold up the
  // keepalive.
  Keepalive(now);
  std::lock_guard<std::mutex> hold(pendingMutex_);
  TakeNext(now);
}

// Carries out the pending command with `pendingMutex_` held. Internal paras are settled here on
// the host, yet they pass through the queue so that they take effect in order with the commands
// around them. `cmd` is the pending command itself, so `pending` is reset only after its last use.
void GCam::req(GCmd& cmd) {
  if (cmd.para >= GIGE_PARA_INTERNAL_FIRST) {
    switch (cmd.para) {
      case GIGE_PARA_FLUSH: {
        std::deque<GCmdPtr> queued;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // The flush command is already pending and no longer queued, so it is not among these;
          // it completes with 0 below.
          queued = TakeAll();
        }
        for (const GCmdPtr& c : queued)
          if (c->result) c->result->Complete(kGigeTimeout);
        break;
      }
      case GIGE_PARA_SET_TIMEOUT:
        timeout = uint16_t(cmd.val[0]);
        BCAM_LOG_DEBUG("req", "gvcptimeout = %hu", timeout.load());
        break;
      case GIGE_PARA_SET_RETRY:
        // Written to the shared settings and not to this camera alone.
        Settings().GvcpRetry = uint16_t(cmd.val[0]);
        BCAM_LOG_DEBUG("req", "gvcpretry = %hu", uint16_t(cmd.val[0]));
        break;
      case GIGE_PARA_SET_LOST:
        loss_.SetRate(uint16_t(cmd.val[0]));
        BCAM_LOG_DEBUG("req", "gvcplost = %hu", loss_.Rate());
        break;
      default:
        break;
    }
    if (cmd.result) cmd.result->Complete(0);
    pending.reset();
    return;
  }
  BCAM_LOG_VERBOSE("req", "seq = 0x%08x, para = 0x%08x, retry = %hu", cmd.seq, cmd.para, cmd.retries);
  if (cmd.para == GIGE_PARA_OPEN && LogDebugOn()) LogPrintf("%s: open, sid = %s", "req", desc_.sid.c_str());
  if (cmd.para == GIGE_PARA_CLOSE && LogDebugOn()) LogPrintf("%s: close, sid = %s", "req", desc_.sid.c_str());
  GigeCommandFields f;
  f.type = cmd.type;
  f.session = cmd.session;
  f.seq = cmd.seq;
  f.para = cmd.para;
  std::copy(cmd.val, cmd.val + 4, f.val);
  // Points into the command, which must outlive the building of the datagram.
  f.payload = cmd.payload.empty() ? nullptr : cmd.payload.data();
  f.payloadLength = cmd.payload.size();
  GigeDatagram d;
  if (!BuildGigeCommand(f, d)) {
    // A payload its para's body cannot hold: refused, never cut.
    BCAM_LOG_ERROR("req", "bad payload, para = 0x%08x, length = %u", cmd.para, unsigned(f.payloadLength));
    if (cmd.result) cmd.result->Complete(BRISOMATCAM_E_INVALIDARG);
    pending.reset();
    return;
  }
  // A camera off the subnet gets its commands by broadcast; if that socket could not be opened,
  // the unicast one is tried all the same.
  const GigeSocket s = unicast_ || broadcastSock_ == kGigeNoSocket ? unicastSock_ : broadcastSock_;
  bool sent = s != kGigeNoSocket;
  // All copies are the same datagram with the same sequence number. The first failed send ends the
  // round.
  for (uint16_t i = 0; sent && i < cmd.copies; ++i) {
    if (i != 0) gigeos::YieldSlice();
    sent = SendDatagram(s, d);
  }
  // The command is not completed here: it stays pending, and Timeout() sends it again or gives it
  // up.
  if (!sent && LogErrorOn()) LogPrintf("%s: send failed", "req");
}

void GCam::Acknowledge(const uint8_t* d) {
  GigeDatagram ack;
  BuildGigeEventAck(d, ack);
  if (unicastSock_ != kGigeNoSocket) SendDatagram(unicastSock_, ack);
}

// Keeps the latest value per id for getval(); other ids are ignored.
void GCam::Notify(uint32_t id, uint32_t value) {
  if (!GigeIsNotificationId(id)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  notifications_[id] = int32_t(value);
}

void GCam::OnRead(const uint8_t* d, size_t n, uint32_t now) {
  // Set before the datagram is examined, so even a malformed one counts as a sign of life.
  lastseen_ = now;
  const GigeReceived r = ParseGigeDatagram(d, n);
  if (n < 4 || d[0] != kGigeMagic0 || d[1] != kGigeMagic1) return;
  // Open and close answers are recognised by their type byte and may be shorter than a full
  // header, so they come before the length check below. They are matched by para and not by
  // sequence number.
  if (d[3] == GIGE_TYPE_OPEN || d[3] == GIGE_TYPE_CLOSE) {
    const bool isOpen = d[3] == GIGE_TYPE_OPEN;
    BCAM_LOG_DEBUG("onread", "%s res, sid = %s", isOpen ? "open" : "close", desc_.sid.c_str());
    std::lock_guard<std::mutex> hold(pendingMutex_);
    if (pending && pending->para == (isOpen ? GIGE_PARA_OPEN : GIGE_PARA_CLOSE)) {
      if (pending->result) {
        if (isOpen && r.openStatus > 0) {
          const uint8_t status = uint8_t(r.openStatus);
          pending->result->CompleteWith(0, &status, 1);
        } else {
          pending->result->Complete(0);
        }
      }
      pending.reset();
    }
    // The answer has freed the wire, so the next command goes out at once instead of on a later
    // pass.
    TakeNext(now);
    return;
  }
  if (n < kGigeHeaderSize) return;
  if (r.kind == GigeReceivedKind::Event) {
    // Acknowledged before the sequence check, so that a repeat is confirmed again even when it is
    // not delivered. `pendingMutex_` is not held here, which leaves the event sink free to issue
    // commands.
    Acknowledge(d);
    if (GigeAcceptEvent(lastEventSeq_, r.seq, r.para, desc_.sid.c_str()))
      DeliverEvent(r.para, int32_t(n - kGigeHeaderSize), r.payload, r.payloadLength);
    return;
  }
  if (r.kind == GigeReceivedKind::Notification) {
    Acknowledge(d);
    Notify(r.para, r.value);
    return;
  }
  std::lock_guard<std::mutex> hold(pendingMutex_);
  if (r.kind == GigeReceivedKind::Reply || r.kind == GigeReceivedKind::ReplyStatus) {
    // An answer to an earlier command that was already given up has another sequence number and
    // must not complete the present one.
    if (pending && r.seq == pending->seq)
      res(*pending, r, d, n);
    else
      BCAM_LOG_VERBOSE("onread", "stale, seq = 0x%08x, para = 0x%08x, sid = %s", r.seq, r.para, desc_.sid.c_str());
  }
  TakeNext(now);
}

void GCam::res(GCmd& cmd, const GigeReceived& r, const uint8_t* d, size_t n) {
  // A read of a notification value refreshes the stored value; the command
  // itself still completes (a put of such a para waits for its answer too).
  if (GigeIsNotificationId(r.para) && n >= 28 && cmd.type == GIGE_TYPE_GET) Notify(r.para, GigeLoad32(d + 12));
  if ((LogFlagsNow() & LOG_GATE_DEBUG) != 0)
    LogPrintf("%s: seq = 0x%08x, para = 0x%08x, delta = %u, length = %d", "res", cmd.seq, cmd.para,
              port::TickMs() - cmd.firsttime, int(n));
  if (cmd.result) {
    if (r.kind == GigeReceivedKind::Reply) {
      // Without a `replymax` the data of a plain reply is dropped; otherwise it is cut to that
      // many bytes.
      if (cmd.replymax != 0 && n > kGigeHeaderSize)
        cmd.result->CompleteWith(0, d + kGigeHeaderSize, std::min<size_t>(cmd.replymax, n - kGigeHeaderSize));
      else
        cmd.result->Complete(0);
    } else if (n >= 17) {
      // In the status form the data starts at byte 16 and a `replymax` of 0 means no limit: 20
      // bytes received give 4 bytes of data, or 1 with a `replymax` of 1.
      const size_t len = cmd.replymax != 0 ? std::min<size_t>(cmd.replymax, n - 16) : n - 16;
      cmd.result->CompleteWith(r.status, d + 16, len);
    } else {
      cmd.result->Complete(r.status);
    }
  }
  // Must come last, because `cmd` refers to the object released here.
  pending.reset();
}

bool GCam::LoseDatagram() { return loss_.Drop(random_); }

bool GCam::Timeout(uint32_t now) {
  // An open camera is never dropped for silence, nor is one whose engine runs.
  if (session_.load() == 0 && !engineRuns_.load() && now - lastseen_.load() > kDropAfterMs) {
    BCAM_LOG_ERROR("timeout", "disconnect, sid = %s", desc_.sid.c_str());
    return true;
  }
  const uint32_t engtick = engtick_.load();
  if (engineRuns_.load() && now - engtick > GigeStallLimitMs()) {
    std::shared_ptr<GigeStreamEngine> engine;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      engine = engine_;
    }
    if (engine) {
      const uint32_t progress = engine->Progress(now - engtick);
      // No progress since the last check. `engtick_` is left alone, so the stall keeps growing and
      // is tested on each pass, while `disconnected_` keeps the event from being repeated.
      if (progress == lastack_.load()) {
        if (!disconnected_.load() && GigeStallDisconnects()) {
          BCAM_LOG_ERROR("timeout", "disconnect, newtick = %u, engtick = %u, delta = %u, newack = %u, lastack = %u",
                         now, engtick, now - engtick, progress, lastack_.load());
          disconnected_ = true;
          DeliverEvent(kEventDisconnect, 0, nullptr, 0);
        }
      } else {
        // Progress starts a new stall period from this tick.
        engtick_ = now;
        lastack_ = progress;
      }
    }
  }
  // Taken only after the stall check, because an event must not be delivered while this lock is
  // held.
  std::lock_guard<std::mutex> hold(pendingMutex_);
  switch (TimeoutPending(now, true)) {
    case Try::InTime:
      Keepalive(now);
      break;
    case Try::Again:
      req(*pending);
      break;
    case Try::GaveUp:
      TakeNext(now);
      break;
  }
  return false;
}

// Hands an event to the sink given at open, if there is a session and the gate is open. `data` is
// passed on uncopied, so a sink that wants to keep it must copy it.
void GCam::DeliverEvent(uint32_t event, int32_t value, const uint8_t* data, size_t n) {
  if (session_.load() == 0 || gate_.Closing()) return;
  if (!gate_.Enter()) return;
  GigeEventSink sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the sink runs without `mutex_` and may call the camera's operations, which
    // take that lock.
    sink = onevent_;
  }
  // Tested again because a close may have begun since the gate was entered.
  if (sink && !gate_.Closing()) sink(event, value, data, n);
  gate_.Leave();
}

void GCam::Disconnect(const char* tag) {
  BCAM_LOG_DEBUG(tag, "sid = %s, model = %s, ifindex = %d", desc_.sid.c_str(), desc_.model.c_str(),
                 adapter_->info.ifindex);
  // Test and set are one step, so of several threads reporting the loss only the first raises the
  // event.
  if (disconnected_.exchange(true)) return;
  DeliverEvent(kEventDisconnect, 0, nullptr, 0);
}

}  // namespace bcam
