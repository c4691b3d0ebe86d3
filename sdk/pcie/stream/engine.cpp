#include "pcie/stream/engine.h"

#include "foundation/log/log.h"
#include "pcie/channel/blocks.h"
#include "port/clock.h"
#include "tl/access/primitives.h"

namespace bcam::pcie {

namespace {

constexpr uint8_t kSampleDepth[20] = {8, 10, 12, 14, 16, 12, 16, 24, 24, 8, 12, 12, 12, 11, 16, 16, 16, 16, 16, 10};

}  // namespace

uint8_t SampleDepth(uint8_t rawCode) {
  if (rawCode < sizeof kSampleDepth) return kSampleDepth[rawCode];
  BCAM_LOG_ERROR("WriteMode", "raw format %u, 8 bits", unsigned(rawCode));
  return 8;
}

void ModeParams(uint32_t tap, uint32_t cl, uint8_t bits, uint8_t (&params)[12]) {
  params[0] = 0x04;
  params[1] = uint8_t(cl);
  params[2] = bits;
  params[3] = uint8_t(tap >> 24);
  params[4] = uint8_t(tap >> 16);
  params[5] = uint8_t(tap >> 8);
  params[6] = uint8_t(tap);
  for (int i = 7; i < 12; ++i) params[i] = 0;
}

uint32_t PciEng::FeatureValue(const PortReadFn& read, const char* name) const {
  const TLCamXml* camera = record_->Camera().get();
  const TLNode* node = camera->FindNode(name);
  if (node == nullptr) return 0;
  if (node->enumeration.entryValues.size() == 1) return uint32_t(node->enumeration.entryValues[0]);
  uint32_t value = 0;
  if (TLReadIntegral<uint32_t>(read, camera, name, &value, 0) < 0) return 0;
  return value;
}

PciEng::PciEng(std::shared_ptr<PciCam> record, const PortReadFn& read, uint8_t rawCode, PciStreamHost host)
    : record_(std::move(record)), state_(std::make_shared<State>()) {
  state_->host = std::move(host);
  PciBase& channel = *record_->Channel();
  BCAM_LOG_DEBUG("PciEng", "id = %s", channel.Id().c_str());
  uint32_t error = 0;
  state_->file = OpenStreamFile(channel, error);
  HRESULT opened = BRISOMATCAM_S_OK;
  if (!state_->file) {
    BCAM_LOG_ERROR("PciEng", "errno = %u, %s", unsigned(error), channel.Id().c_str());
    opened = StreamOpenResult(error);
  }
  if (record_->Camera()) {
    const uint32_t tap = FeatureValue(read, "DeviceTapGeometry");
    const uint32_t cl = FeatureValue(read, "ClConfiguration");
    const uint8_t bits = SampleDepth(rawCode);
    uint8_t params[12];
    ModeParams(tap, cl, bits, params);
    const int32_t r = channel.WriteFpgaBlock(kFpgaMode, params);
    BCAM_LOG_DEBUG("WriteMode", "tap = 0x%08x, bits = %hhu, cl = %hhu, hr = 0x%08x", tap, bits, uint8_t(cl),
                   unsigned(r));
  }
  const int32_t started = channel.WriteFPGA(kFpgaStreamStart);
  status_ = opened < 0 ? opened : started;
  if (status_ < 0) return;
  thread_ = std::thread([state = state_] { loop(state); });
}

PciEng::~PciEng() {
  PciBase& channel = *record_->Channel();
  BCAM_LOG_DEBUG("~PciEng", "id = %s", channel.Id().c_str());
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> guard(state_->mutex);
      state_->ending = true;
    }
    state_->woken.notify_all();
    if (state_->host.stop) state_->host.stop();
    if (std::this_thread::get_id() == thread_.get_id())
      thread_.detach();
    else
      thread_.join();
  }
  channel.WriteFPGA(kFpgaStreamEnd);
  state_->file.reset();
}

void PciEng::State::Wait(int64_t ms) {
  std::unique_lock<std::mutex> lock(mutex);
  port::WaitFor(woken, lock, ms, [this] { return ending; });
}

bool PciEng::Flush() { return state_->file && state_->file->Flush(); }

void PciEng::loop(const std::shared_ptr<State>& state) {
  PciStreamHost& host = state->host;
  BCAM_LOG_DEBUG("loop", "<--");
  StreamSlot slot;
  bool failing = false;
  while (host.pass()) {
    if (slot.token == nullptr) {
      slot = host.get();
      if (slot.token == nullptr) {
        state->Wait(kNoBufferWaitMs);
        continue;
      }
    }
    const StreamRead r = state->file->Read(slot.data, slot.capacity, kStreamPollMs);
    if (r.kind == StreamRead::kIdle) continue;
    if (r.kind == StreamRead::kFailed) {
      if (!failing) BCAM_LOG_ERROR("loop", "errno = %u", unsigned(r.error));
      failing = true;
      host.deliver(slot, false);
      slot = StreamSlot{};
      state->Wait(kFailedReadWaitMs);
      continue;
    }
    failing = false;
    const bool whole = r.bytes != 0 && r.bytes == slot.frameBytes;
    if (!whole && r.bytes != 0) state->lost.fetch_add(1);
    host.deliver(slot, whole);
    slot = StreamSlot{};
  }
  if (slot.token != nullptr) host.deliver(slot, false);
  BCAM_LOG_DEBUG("loop", "-->");
}

}  // namespace bcam::pcie
