#include "gige/driver/gdrv.h"

#include <cstdio>
#include <cstring>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/admission/flags.h"

namespace bcam {

namespace {

constexpr const char* kDriverName = "drelkdrv";

HRESULT FromWin32(uint32_t error) { return error == 0 ? 0 : HRESULT(0x80070000u | (error & 0xffffu)); }

bool FourSockets(const GigeStreamSetup& s) { return (s.flags & MODEL_FLAG_GIGE_FOUR_SOCKETS) != 0; }

}  // namespace

std::unique_ptr<GigeDriverDevice> ChkDrv(const GigeStreamSetup& setup, GigeDriverVersion& version) {
  version = {};
  uint32_t error = 0;
  std::unique_ptr<GigeDriverDevice> device = OpenGigeDriver(kDriverName, error);
  if (!device) {
    BCAM_LOG_DEBUG("chkdrv", "drelkdrv not found, maybe not installed or enabled");
    return nullptr;
  }
  uint32_t returned = 0;
  error = device->Control(kDrvSelect, setup.adapter.mac.data(), 6, nullptr, 0, returned);
  if (error != 0) {
    if (Settings().GigeBusy && error == kWinErrorBusy)
      BCAM_LOG_ERROR("chkdrv", "NIC busy");
    else if (error == kWinErrorNotFound)
      BCAM_LOG_ERROR("chkdrv", "find mac failed, maybe disabled for this NIC");
    else
      BCAM_LOG_ERROR("chkdrv", "errno = %u", error);
    return nullptr;
  }
  uint32_t v[3] = {0, 0, 0};
  if (device->Control(kDrvVersion, nullptr, 0, v, sizeof v, returned) == 0 && returned >= sizeof v)
    version = {v[0], v[1], v[2]};
  BCAM_LOG_DEBUG("chkdrv", "ver = %u.%u.%u", version.major, version.minor, version.build);
  const uint32_t needed = FourSockets(setup) ? 5 : 2;
  if (version.major < needed) {
    BCAM_LOG_ERROR("chkdrv", "version too low, %u", version.major);
    return nullptr;
  }
  BCAM_LOG_DEBUG("chkdrv", "ok");
  return device;
}

GDrv::GDrv(GigeStreamSetup setup, const GigeStartArgs& args, std::unique_ptr<GigeDriverDevice> device,
           GigeDriverVersion version)
    : GEng(std::move(setup), args), device_(std::move(device)), version_(version) {
  for (auto& q : queues_) q.store(false);
  if (status_ < 0) return;
  if (!device_ || !device_->MakeEvent()) {
    BCAM_LOG_ERROR("GDrv", "no event");
    status_ = BRISOMATCAM_E_FAIL;
    return;
  }
  if (!OpenSockets()) return;
  status_ = Bind(args);
  if (status_ < 0) return;
  thread_ = std::thread([this] { loop(); });
  threadId_ = thread_.get_id();
}

GDrv::~GDrv() {
  BCAM_LOG_DEBUG("~GDrv", "%s", setup_.sid.c_str());
  Stop();
  if (LogDebugOn() && device_) {
    StreamStats s;
    if (ReadStats(s))
      LogPrintf(
          "%s: %s, totalframe = %u, recv = %llu, backwardlost = %llu, forwardlost = %llu, ack = %u, drop = %u, "
          "discard = %u, duplicated = %llu, beind = %llu, overflow = %llu",
          "~GDrv", setup_.ip.c_str(), s.totalframe, (unsigned long long)s.recv, (unsigned long long)s.backwardlost,
          (unsigned long long)s.forwardlost, s.ack, s.drop, s.discard, (unsigned long long)s.duplicated,
          (unsigned long long)s.beind, (unsigned long long)s.overflow);
  }
  for (GigeSocket& s : sockets_) gigeos::Close(s);
  device_.reset();
}

bool GDrv::OpenSockets() {
  const int count = FourSockets(setup_) ? 4 : 1;
  for (int i = 0; i < count; ++i) {
    sockets_[size_t(i)] =
        gigeos::OpenStreamSocket(setup_.adapter.address, setup_.camera, 0, local_[size_t(i)], status_);
    if (status_ < 0) return false;
    socketCount_ = i + 1;
  }
  if (count == 4) {
    const uint16_t ports[3] = {local_[1].port, local_[2].port, local_[3].port};
    if (!AppendGigeStartPorts(ports, start_)) {
      BCAM_LOG_ERROR("GDrv", "no room for the ports, spktlen = %hu", uint16_t(start_.length));
      status_ = BRISOMATCAM_E_INVALIDARG;
      return false;
    }
    BCAM_LOG_DEBUG("GDrv", "spktlen = %hu", uint16_t(start_.length));
  }
  return true;
}

HRESULT GDrv::Bind(const GigeStartArgs& args) {
  GigeBindFields f;
  f.maxnum = sizes_.maxnum;
  f.hsizemode = setup_.hsizemode;
  f.hsize = uint32_t(setup_.hsize);
  f.dsize = uint32_t(setup_.dsize);
  f.gsize = sizes_.gsize;
  f.waitPercent = waitPercent_.load();
  f.session = setup_.session;
  f.adapterMac = setup_.adapter.mac;
  f.cameraMac = setup_.cameraMac;
  f.cameraIp = setup_.camera.ip;
  f.hostIp = setup_.adapter.address;
  f.streamPort = setup_.camera.port;
  f.localPort = local_[0].port;
  f.event = device_->EventValue();
  f.area = uint64_t(reinterpret_cast<uintptr_t>(area_.data()));
  f.fsize = uint32_t(sizes_.fsize);
  f.fourSockets = socketCount_ == 4;
  for (int i = 0; i < 3; ++i) f.ports[i] = local_[size_t(i) + 1].port;
  for (const GigeFrameSlot& slot : args.buffers) {
    buffers_.push_back(slot);
    references_.emplace_back(uint64_t(buffers_.size() - 1));
    f.buffers.push_back(
        {uint64_t(reinterpret_cast<uintptr_t>(slot.data)), uint64_t(reinterpret_cast<uintptr_t>(slot.buffer))});
  }
  bind_ = BuildGigeBindRecord(f);
  uint32_t returned = 0;
  const uint32_t error =
      device_->Control(GigeDriverBindCode(version_.major), bind_.data(), uint32_t(bind_.size()), nullptr, 0, returned);
  if (error != 0) {
    if (error == kWinErrorNotFound)
      BCAM_LOG_ERROR("binddrv", "bind failed, maybe disabled for this NIC");
    else
      BCAM_LOG_ERROR("binddrv", "bind failed, errno = %u", error);
    device_.reset();
    return FromWin32(error);
  }
  if (loss_.Rate() != 0) PutDrv(GIGE_ENGINE_LOST, loss_.Rate());
  PutDrv(GIGE_ENGINE_FORWARD_LOST, int32_t(Settings().GvspForwardLost));
  PutDrv(GIGE_ENGINE_TICK, sizes_.tick);
  BCAM_LOG_DEBUG("binddrv", "ok");
  return 0;
}

void GDrv::PutDrv(uint32_t id, int32_t value) {
  if (!device_) return;
  const uint32_t record[2] = {id, uint32_t(value)};
  uint32_t returned = 0;
  if (const uint32_t error = device_->Control(kDrvPut, record, sizeof record, nullptr, 0, returned); error != 0)
    BCAM_LOG_ERROR("putdrv", "errno = %u", error);
}

void GDrv::Stop() {
  if (stopped_.exchange(true)) return;
  gate_.Stop();
  if (!thread_.joinable()) return;
  if (std::this_thread::get_id() == threadId_) {
    thread_.detach();
    return;
  }
  // A wait request in flight ends when cancelled; one the loop sends just
  // after a cancel is cancelled on the next round.
  while (!loopDone_.load(std::memory_order_acquire)) {
    device_->Cancel();
    device_->WaitEvent(1);
  }
  thread_.join();
}

void GDrv::loop() {
  BCAM_LOG_DEBUG("loopdrv", "<--");
  const uint32_t wait = GigeDriverWaitCode(version_.major);
  for (;;) {
    if (flush_.exchange(false)) PutDrv(GIGE_ENGINE_FLUSH, 0);
    ApplyPriority(priority_);
    if (!gate_.Pass()) break;
    uint32_t returned = 0;
    const uint32_t error = device_->Control(wait, nullptr, 0, nullptr, 0, returned);
    if (stopped_.load(std::memory_order_acquire)) break;
    if (error != 0) {
      // A driver that stops answering: logged and raised once per run of
      // failures, the loop goes on at the event's pace.
      if (!waitFailing_) {
        BCAM_LOG_ERROR("loopdrv", "errno = %u", error);
        fatal(GIGE_FATAL_RECEIVE);
      }
      waitFailing_ = true;
    } else {
      waitFailing_ = false;
      const GigeDriverMessage m = ReadGigeDriverMessage(area_.data(), version_.major);
      if (m.type == 1) {
        OnFrameMessage(m);
        continue;
      }
      OnMessage(m);
    }
    device_->WaitEvent(5);
  }
  gate_.Leave();
  BCAM_LOG_DEBUG("loopdrv", "-->");
  loopDone_.store(true, std::memory_order_release);
}

int GDrv::Registered(uint64_t address) const {
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (uint64_t(reinterpret_cast<uintptr_t>(buffers_[i].buffer)) == address) return int(i);
  return -1;
}

void GDrv::OnFrameMessage(const GigeDriverMessage& m) {
  if (LogDebugOn()) {
    if (version_.major >= 5)
      LogPrintf("%s: fno = %u, length = %u, backwardlost = %u, forwardlost = %u, ptr = %p, kptr = %p", "loopdrv",
                m.value, m.length, m.backwardlost, m.forwardlost, reinterpret_cast<void*>(uintptr_t(m.buffer)),
                reinterpret_cast<void*>(uintptr_t(m.reference)));
    else
      LogPrintf("%s: fno = %u, length = %u, ptr = %p, kptr = %p", "loopdrv", m.value, m.length,
                reinterpret_cast<void*>(uintptr_t(m.buffer)), reinterpret_cast<void*>(uintptr_t(m.reference)));
  }
  // The driver names the buffer by its address: only a registered one is
  // touched, and only within the frame size.
  const int i = Registered(m.buffer);
  if (i < 0 || m.length > sizes_.fsize || m.length > buffers_[size_t(i)].capacity) {
    BCAM_LOG_ERROR("loopdrv", "bad frame, fno = %u, length = %u, ptr = %p", m.value, m.length,
                   reinterpret_cast<void*>(uintptr_t(m.buffer)));
    return;
  }
  references_[size_t(i)].store(m.reference, std::memory_order_release);
  if (setup_.frames.done)
    setup_.frames.done(buffers_[size_t(i)].buffer, GigeFrameEnd{m.length, 0, m.value, true, m.reference});
}

void GDrv::OnMessage(const GigeDriverMessage& m) {
  switch (m.type) {
    case 2: {
      int err = 0;
      if (gigeos::Send(sockets_[0], start_.data(), start_.WireLength(), err) <= 0)
        BCAM_LOG_ERROR("socksend", "errno = %u, len = %u", unsigned(err), start_.WireLength());
      break;
    }
    case 0:
      if (m.value == 0) break;
      if (m.value == 0xC00002B6u)
        BCAM_LOG_ERROR("loopdrv", "fatal, maybe disabled for this NIC");
      else
        BCAM_LOG_ERROR("loopdrv", "fatal, status = 0x%08x", m.value);
      fatal(GIGE_FATAL_RECEIVE);
      break;
    default:
      BCAM_LOG_ERROR("loopdrv", "bad type = %d", int(m.type));
      break;
  }
}

HRESULT GDrv::Cycle(int queue, FrontBuffer* b) {
  uint8_t* slot = area_.data() + GigeDriverSlotOffset(version_.major) + 16 * size_t(queue);
  const int i = Registered(uint64_t(reinterpret_cast<uintptr_t>(b)));
  if (i < 0) {
    BCAM_LOG_ERROR("cycle", "not the driver's, fptr = %p", static_cast<void*>(b));
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(b));
  const uint64_t reference = references_[size_t(i)].load(std::memory_order_acquire);
  std::memcpy(slot, &address, 8);
  std::memcpy(slot + 8, &reference, 8);
  uint32_t returned = 0;
  const uint32_t error = device_->Control(GigeDriverCycleCode(queue), nullptr, 0, nullptr, 0, returned);
  if (error != 0) {
    BCAM_LOG_ERROR("cycle", "c = %u, fptr = %p, kptr = %p, errno = %u", unsigned(queue), static_cast<void*>(b),
                   reinterpret_cast<void*>(uintptr_t(reference)), error);
    return FromWin32(error);
  }
  if (LogVerboseOn())
    LogPrintf("%s: ok, c = %u, fptr = %p, kptr = %p", "cycle", unsigned(queue), static_cast<void*>(b),
              reinterpret_cast<void*>(uintptr_t(reference)));
  return 0;
}

HRESULT GDrv::HandBack(FrontBuffer* const* list, uint32_t count) {
  if (list == nullptr || !device_ || stopped_.load(std::memory_order_acquire)) return BRISOMATCAM_E_UNEXPECTED;
  if (version_.major <= 3) {
    std::lock_guard<std::mutex> lock(handMutex_);
    for (uint32_t i = 0; i < count; ++i)
      if (const HRESULT hr = Cycle(0, list[i]); hr < 0) return hr;
    return 0;
  }
  int q = -1;
  while (q < 0) {
    for (int i = 0; i < 4 && q < 0; ++i) {
      bool free = false;
      if (queues_[size_t(i)].compare_exchange_strong(free, true, std::memory_order_acq_rel)) q = i;
    }
    if (q < 0) std::this_thread::yield();
  }
  HRESULT hr = 0;
  for (uint32_t i = 0; i < count && hr >= 0; ++i) hr = Cycle(q, list[i]);
  queues_[size_t(q)].store(false, std::memory_order_release);
  return hr < 0 ? hr : 0;
}

// The loop sends the flush itself; the priority is the loop thread's own.
void GDrv::Option(uint32_t para, int32_t value) {
  GEng::Option(para, value);
  if (para != GIGE_ENGINE_FLUSH && para != GIGE_ENGINE_PRIORITY) PutDrv(para, value);
}

int GDrv::Query(const char* name, uint32_t length, void* out) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  if (std::strcmp(name, "drelkapi") == 0) {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (length < sizeof(int)) return BRISOMATCAM_E_MORE_DATA;
    const int major = int(version_.major);
    std::memcpy(out, &major, sizeof major);
    return 0;
  }
  if (std::strcmp(name, "drelkdrv") == 0) {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%u.%u.%u", version_.major, version_.minor, version_.build);
    // Wide text of the caller's width (two bytes a character on Windows).
    const size_t units = length / sizeof(BrisomatcamChar);
    if (units < size_t(n) + 1) return BRISOMATCAM_E_MORE_DATA;
    BrisomatcamChar* w = static_cast<BrisomatcamChar*>(out);
    for (int i = 0; i <= n; ++i) w[i] = BrisomatcamChar(text[i]);
    return 0;
  }
  if (std::strcmp(name, "drvtime") == 0) {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    if (length < kGigeDriverTimingBytes) return BRISOMATCAM_E_MORE_DATA;
    uint8_t in[kGigeDriverTimingBytes] = {};
    const uint64_t id = GIGE_ENGINE_DRIVER_TIMING;
    std::memcpy(in, &id, sizeof id);
    uint8_t record[kGigeDriverTimingBytes] = {};
    uint32_t returned = 0;
    if (!device_ || device_->Control(kDrvTiming, in, sizeof in, record, sizeof record, returned) != 0 ||
        returned != kGigeDriverTimingBytes)
      return BRISOMATCAM_E_NOTIMPL;
    std::memcpy(out, record, sizeof record);
    return 0;
  }
  return GEng::Query(name, length, out);
}

bool GDrv::ReadStats(StreamStats& out) {
  uint8_t record[kGigeDriverStatsBytes] = {};
  uint32_t returned = 0;
  const uint32_t error = device_ ? device_->Control(kDrvStats, nullptr, 0, record, sizeof record, returned) : 1;
  if (error != 0 || returned < sizeof record) {
    BCAM_LOG_ERROR("statdrv", "errno = %u", error);
    return false;
  }
  out = GigeDriverStatsOf(record);
  return true;
}

GigeStreamStats GDrv::Stats() {
  StreamStats s;
  const bool read = ReadStats(s);
  std::lock_guard<std::mutex> lock(statsMutex_);
  if (read) lastStats_ = s;
  return GigeStatsBytes(lastStats_);
}

uint32_t GDrv::Progress(uint32_t) {
  uint8_t record[kGigeDriverAckBytes] = {};
  const uint32_t one = 1;
  std::memcpy(record + 24, &one, sizeof one);
  uint32_t returned = 0;
  if (!device_ || device_->Control(kDrvStats, record, sizeof record, record, sizeof record, returned) != 0) return 1;
  uint32_t ack = 1;
  std::memcpy(&ack, record + 24, sizeof ack);
  return ack;
}

bool GDrv::InterruptGrab(bool enter) { return gate_.Interrupt(enter, std::this_thread::get_id() == threadId_); }

}  // namespace bcam
