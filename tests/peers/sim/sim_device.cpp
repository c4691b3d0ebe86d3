/*
 * Plays the device side of a camera in memory: it answers the device slots, keeps the values they
 * set and produces stamped frames. Most slots go through Answer, which runs the test's hook, looks
 * for an injected result and logs the call; a slot with state then stores its new value only when
 * nothing was injected. GrabFrame is the frame source and takes its results from a script keyed by
 * read number. One mutex guards the shared state, and it is held only for short blocks because
 * Answer, Record and FrameBytes lock it themselves.
 */
#include "peers/sim/sim_device.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"

namespace bcam::sim {

namespace {

// Text beyond 255 characters is cut off, not overrun.
std::string Fmt(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string RectText(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return Fmt("%u, %u, %u, %u", unsigned(a), unsigned(b), unsigned(c), unsigned(d));
}

}  // namespace

// The EEPROM starts with every byte at 0xFF, and its size comes from the configuration.
SimDevice::SimDevice(const SimConfig& config, const VaskcamModelV2* model, uint8_t* resolutionIndex)
    : Cam(model, config.modelFlags, resolutionIndex), config_(config), eeprom_(config.eepromSize, 0xFF) {
  hrOpen = BRISOMATCAM_S_OK;
}

SimDevice::~SimDevice() = default;

void SimDevice::Record(int slot, const char* name, const std::string& args, int64_t answer) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(SimCall{slot, name, args, answer});
}

// An injected result replaces the normal one on every call of the slot until ClearFailures. It may
// be a success code too, so callers must test the injected flag, not the sign of the result,
// before they change state. After FailSlot(13, e), for example, bSetExpoTime is logged with e and
// the stored exposure keeps its old value.
HRESULT SimDevice::Answer(int slot, const char* name, const std::string& args, HRESULT normal, bool* injected) {
  // The hook runs with the mutex free, so it may call back into the device. Calls it makes are
  // logged before this one, and a failure it sets for this slot already applies to this call.
  if (onCall) onCall(slot);
  HRESULT result = normal;
  bool failed = false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto it = failures_.find(slot);
    if (it != failures_.end()) {
      result = it->second;
      failed = true;
    }
  }
  if (injected) *injected = failed;
  Record(slot, name, args, result);
  return result;
}

std::vector<SimCall> SimDevice::Calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

std::vector<SimCall> SimDevice::CallsOf(int slot) const {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<SimCall> out;
  for (const SimCall& c : calls_)
    if (c.slot == slot) out.push_back(c);
  return out;
}

void SimDevice::ClearCalls() {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.clear();
}

void SimDevice::FailSlot(int slot, HRESULT result) {
  std::lock_guard<std::mutex> hold(mutex_);
  failures_[slot] = result;
}

// Drops the scripted read results as well as the slot failures. The default read result and the
// blocking point stay as they are.
void SimDevice::ClearFailures() {
  std::lock_guard<std::mutex> hold(mutex_);
  failures_.clear();
  grabScript_.clear();
}

// Reads are numbered from 0, and the number is the one stamped into the frame. Reads without an
// entry give the default result.
void SimDevice::ScriptGrab(uint32_t n, int result) {
  std::lock_guard<std::mutex> hold(mutex_);
  grabScript_[n] = result;
}

// ---- Frame source ----

void SimDevice::Stamp(uint8_t* frame, size_t bytes, uint32_t seq) {
  // The sequence number is repeated over the frame as a little-endian word, and a tail shorter
  // than 4 bytes gets the word's first bytes. Number 258 over 6 bytes gives 02 01 00 00 02 01.
  uint8_t word[4] = {uint8_t(seq), uint8_t(seq >> 8), uint8_t(seq >> 16), uint8_t(seq >> 24)};
  size_t i = 0;
  for (; i + 4 <= bytes; i += 4) std::memcpy(frame + i, word, 4);
  for (size_t k = 0; i < bytes; ++i, ++k) frame[i] = word[k];
}

// Compares with the full, unmasked stamp. GrabFrame clears high bits in frames of 9 to 15 bits, so
// such a frame matches only while the number has none of the cleared bits set.
bool SimDevice::HasStamp(const uint8_t* frame, size_t bytes, uint32_t seq) {
  uint8_t word[4] = {uint8_t(seq), uint8_t(seq >> 8), uint8_t(seq >> 16), uint8_t(seq >> 24)};
  size_t i = 0;
  for (; i + 4 <= bytes; i += 4)
    if (std::memcmp(frame + i, word, 4) != 0) return false;
  for (size_t k = 0; i < bytes; ++i, ++k)
    if (frame[i] != word[k]) return false;
  return true;
}

// Takes the mutex itself, so it must not be called while the mutex is held.
uint32_t SimDevice::FrameBytes() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return config_.width * config_.height * PixelFormatBytes(config_.pixelFormat);
}

uint32_t SimDevice::GrabCalls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return grabCalls_;
}

void SimDevice::SetGeometry(uint32_t width, uint32_t height, uint8_t pixelFormat, uint8_t bitDepth) {
  std::lock_guard<std::mutex> hold(mutex_);
  config_.width = width;
  config_.height = height;
  config_.pixelFormat = pixelFormat;
  config_.bitDepth = bitDepth;
}

void SimDevice::FollowLayer(PlBase* layer) {
  std::lock_guard<std::mutex> hold(mutex_);
  layer_ = layer;
}

// The caller must hold the mutex. The device takes over the layer's format only when one of the
// two is above 8 bits and the other is not: a device at 8 follows a layer at 12, while a device at
// 12 stays as it is for a layer at 16. Formats without a known depth or size are ignored.
void SimDevice::FollowLayerDepthLocked() {
  if (layer_ == nullptr) return;
  const uint8_t format = layer_->pixelFormat;
  const uint8_t depth = PixelFormatDepth(format);
  if (depth == 0 || PixelFormatBytes(format) == 0) return;
  if ((depth > 8) == (config_.bitDepth > 8)) return;
  config_.pixelFormat = format;
  config_.bitDepth = depth;
}

// Rebuilds the layer's pipeline when only the one of the other depth exists. If the layer has no
// pipeline at all, none is built here.
void SimDevice::BuildLayerPipelineOfItsDepth() {
  PlBase* layer;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    layer = layer_;
  }
  // From here on the mutex is free, so device slots reached from the layer's PLInit can lock it.
  if (layer == nullptr) return;
  const bool deep = PixelFormatDepth(layer->pixelFormat) > 8;
  const bool other = deep ? layer->pipeline16 == nullptr && layer->pipeline8 != nullptr
                          : layer->pipeline8 == nullptr && layer->pipeline16 != nullptr;
  if (other) layer->PLInit(layer->pixelFormat, false);
}

void SimDevice::SetGrabDefault(int result) {
  std::lock_guard<std::mutex> hold(mutex_);
  grabDefault_ = result;
}

// Reads numbered n and above block until their stop event is set.
void SimDevice::BlockFrom(uint32_t n) {
  std::lock_guard<std::mutex> hold(mutex_);
  blockFrom_ = n;
}

void SimDevice::SetReadWait(uint32_t us) {
  std::lock_guard<std::mutex> hold(mutex_);
  config_.readWaitUs = us;
  // -1 restarts the schedule, so the next read is due one full new interval after it begins.
  nextDueUs_ = -1;
}

void SimDevice::SetClockTimestamps(bool on) {
  std::lock_guard<std::mutex> hold(mutex_);
  config_.clockTimestamps = on;
}

void SimDevice::SetGarbageHeader(bool on) {
  std::lock_guard<std::mutex> hold(mutex_);
  garbageHeader_ = on;
}

uint32_t SimDevice::ReadsDone() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return readsDone_;
}

// Gives 1 for a delivered frame, 0 when the read was stopped and -1 when the buffer is null or too
// small; a script can give other values, which pass through unchanged. Each way out goes through
// finish, so ReadsDone also counts stopped and failed reads.
int SimDevice::GrabFrame(uint8_t* buffer, uint32_t capacity, FrameHeader* header, port::Event* stop) {
  SimConfig cfg;
  bool block;
  int64_t waitMs = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    cfg = config_;
    // A blocked read does not use up a number, so later reads block as well until BlockFrom moves
    // the limit up.
    block = grabCalls_ >= blockFrom_;
    if (cfg.readWaitUs != 0) {
      const int64_t nowUs = port::NowNs() / 1000;
      if (nextDueUs_ < 0) nextDueUs_ = nowUs + cfg.readWaitUs;
      // Rounded up to whole milliseconds so that a frame does not come early: 2500 us left gives
      // (2500 + 999) / 1000 = 3 ms. A due time already passed gives zero or less, which means no
      // wait.
      waitMs = (nextDueUs_ - nowUs + 999) / 1000;
    }
  }
  auto finish = [this](int result) {
    std::lock_guard<std::mutex> hold(mutex_);
    ++readsDone_;
    return result;
  };
  if (block) {
    // Without a stop event there is nothing to wait on, so the read returns 0 at once.
    if (stop != nullptr) stop->Wait(port::kWaitForever);
    return finish(0);
  }
  // A read stopped here uses up no number and is not logged, so a script entry for that number
  // still applies to the next read. Without a stop event the wait is skipped.
  if (waitMs > 0 && stop != nullptr && stop->Wait(waitMs)) return finish(0);
  const uint32_t bytes = FrameBytes();
  uint32_t n;
  int result;
  bool garbage;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The due time moves on by one interval from the last due time, not from now. Reads that fall
    // behind therefore return without a wait until they have caught up, and the average rate
    // holds.
    if (cfg.readWaitUs != 0) nextDueUs_ += cfg.readWaitUs;
    n = grabCalls_++;
    auto it = grabScript_.find(n);
    result = it != grabScript_.end() ? it->second : grabDefault_;
    garbage = garbageHeader_;
  }
  // Checked only for a read that would deliver a frame; scripted failures work with any buffer.
  if (result == 1 && (buffer == nullptr || capacity < bytes)) result = -1;
  if (result == 1) {
    Stamp(buffer, bytes, n);
    // Keeps each sample within the bit depth. At 12 bits the mask is (1 << 4) - 1 = 0x0F, so a
    // stamped word 0x1234 becomes 0x0234. 8-bit and full 16-bit frames keep the plain stamp.
    if (PixelFormatBytes(cfg.pixelFormat) == 2 && cfg.bitDepth > 8 && cfg.bitDepth < 16) {
      // Little-endian words: the depth's bits above the low byte stay.
      const uint8_t high = uint8_t((1u << (cfg.bitDepth - 8)) - 1);
      for (uint32_t i = 1; i < bytes; i += 2) buffer[i] &= high;
    }
    if (header) {
      *header = FrameHeader{};
      // Only the reported size is spoiled in garbage mode; the pixels, the sequence number and the
      // timestamp stay right.
      header->width = garbage ? 0xFFFFFFFFu : cfg.width;
      header->height = garbage ? 0x7FFFFFFFu : cfg.height;
      header->flag = FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP;
      header->seq = n;
      // Without the clock the time depends on the read number alone, so it repeats exactly from
      // run to run: with an interval of 1000, read 3 reports 3000.
      header->timestamp = cfg.clockTimestamps ? uint64_t(port::NowNs() / 1000) : uint64_t(n) * cfg.frameIntervalUs;
    }
  }
  Record(-1, "GrabFrame", Fmt("%u", capacity), result);
  return finish(result);
}

// ---- Model hooks ----

HRESULT SimDevice::HookStartStream(unsigned resolution, HRESULT openResult) {
  // Must come before the locked block: it takes the mutex itself and may rebuild the layer's
  // pipeline.
  BuildLayerPipelineOfItsDepth();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The check against the model's preview count keeps the index inside the resolutions in use. A
    // larger index leaves the geometry unchanged.
    if (config_.followResolution && model != nullptr && resolution < model->preview) {
      config_.width = model->res[resolution].width;
      config_.height = model->res[resolution].height;
    }
    FollowLayerDepthLocked();
  }
  // The open result is only logged, not passed on: a failed open still gets S_OK here unless a
  // failure is injected. By this point the geometry has already been updated, even when the answer
  // is an injected failure.
  return Answer(kSimHookStartStream, "StartStream", Fmt("%u, 0x%08x", resolution, unsigned(openResult)),
                BRISOMATCAM_S_OK);
}

HRESULT SimDevice::HookStopStream() { return Answer(kSimHookStopStream, "StopStream", "", BRISOMATCAM_S_OK); }

// ---- State ----

std::vector<uint8_t> SimDevice::Eeprom() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return eeprom_;
}

void SimDevice::SetDefectTable(std::vector<uint8_t> table) {
  std::lock_guard<std::mutex> hold(mutex_);
  defect_ = std::move(table);
}

uint32_t SimDevice::ExposureUs() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return exposureUs_;
}

uint16_t SimDevice::Gain() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return gain_;
}

bool SimDevice::IsPaused() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return paused_;
}

std::vector<FrontBuffer*> SimDevice::Requeued() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return requeued_;
}

void SimDevice::SetOpen(bool open) {
  std::lock_guard<std::mutex> hold(mutex_);
  open_ = open;
}

// ---- Slots ----

HRESULT SimDevice::bWriteRoi(const CamRect& r) {
  bool injected;
  HRESULT hr =
      Answer(2, "bWriteRoi", Fmt("%d, %d, %d, %d", r.left, r.top, r.right, r.bottom), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    // The region is stored before the callback runs, and the mutex is not held during it.
    roiDevice = r;
    bEvtCallback();
  }
  return hr;
}

void SimDevice::SetCaps(uint64_t caps) {
  std::lock_guard<std::mutex> hold(mutex_);
  config_.caps = caps;
}

uint64_t SimDevice::GetCaps() {
  uint64_t extra;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    extra = config_.caps;
  }
  // The configured bits are added to those of the base class, so a test can switch capabilities on
  // but cannot take away one the base class reports.
  uint64_t caps = Cam::GetCaps() | extra;
  Record(3, "GetCaps", "", int64_t(caps));
  return caps;
}

// Logged through Record alone, so neither the hook nor an injected failure affects the answer;
// only SetOpen decides it.
bool SimDevice::IsOpen() {
  bool open;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    open = open_;
  }
  Record(4, "IsOpen", "", open);
  return open;
}

// Leaves the open state alone: IsOpen keeps giving what SetOpen last set.
void SimDevice::bClose() { Record(7, "bClose", "", 0); }

HRESULT SimDevice::bStream(FrontBuffer* buffers, int32_t count) {
  // The logged text holds an address that differs between runs, so tests should not compare it
  // whole.
  return Answer(8, "bStream", Fmt("%p, %d", static_cast<void*>(buffers), count), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bRequeue(FrontBuffer* const* buffers, uint32_t count) {
  bool injected;
  HRESULT hr = Answer(9, "bRequeue", Fmt("%u", count), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    // Pointers are added in the order given, and the list grows over all calls. A buffer handed
    // back twice appears twice.
    requeued_.insert(requeued_.end(), buffers, buffers + count);
  }
  return hr;
}

HRESULT SimDevice::bDeviceReset(uint32_t a, uint32_t b, uint32_t c) {
  return Answer(11, "bDeviceReset", Fmt("%u, %u, %u", a, b, c), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspEn(uint8_t on) { return Answer(12, "bIspEn", Fmt("%u", unsigned(on)), BRISOMATCAM_S_OK); }

HRESULT SimDevice::bSetExpoTime(uint32_t us) {
  bool injected;
  HRESULT hr = Answer(13, "bSetExpoTime", Fmt("%u", us), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    exposureUs_ = us;
  }
  return hr;
}

HRESULT SimDevice::bSetExpoGain(uint16_t gain) {
  bool injected;
  HRESULT hr = Answer(14, "bSetExpoGain", Fmt("%u", unsigned(gain)), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    gain_ = gain;
  }
  return hr;
}

// Writes the same two values as slots 13 and 14, and an injected failure leaves both unchanged.
HRESULT SimDevice::bSetExpoBoth(uint32_t us, uint16_t gain) {
  bool injected;
  HRESULT hr = Answer(15, "bSetExpoBoth", Fmt("%u, %u", us, unsigned(gain)), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    exposureUs_ = us;
    gain_ = gain;
  }
  return hr;
}

HRESULT SimDevice::bSetBandwidth(uint8_t percent, uint8_t precise) {
  return Answer(54, "bSetBandwidth", Fmt("%u, %u", unsigned(percent), unsigned(precise)), BRISOMATCAM_S_OK);
}

void SimDevice::SetBinningLists(std::vector<std::string> values, std::vector<std::string> methods) {
  std::lock_guard<std::mutex> hold(mutex_);
  binValues_ = std::move(values);
  binMethods_ = std::move(methods);
}

namespace {
// Fills at most 64 entries and drops the rest. A text too long for its entry is cut and still ends
// in a zero byte.
void FillTextList(const std::vector<std::string>& from, CamTextList* list) {
  list->count = 0;
  for (const std::string& t : from) {
    if (list->count == 64) break;
    std::snprintf(list->text[list->count++], sizeof list->text[0], "%s", t.c_str());
  }
}
}  // namespace

void SimDevice::GetBinValues(CamTextList* list) {
  std::lock_guard<std::mutex> hold(mutex_);
  FillTextList(binValues_, list);
}

void SimDevice::GetBinMethods(CamTextList* list) {
  std::lock_guard<std::mutex> hold(mutex_);
  FillTextList(binMethods_, list);
}

// The slot takes no arguments: it logs binValue and binMethod as they stand, so both must be set
// before the call.
HRESULT SimDevice::bSetBinning() {
  return Answer(138, "bSetBinning", Fmt("%u, %u", unsigned(binValue), unsigned(binMethod)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bSetBinSkipMode() { return Answer(31, "bSetBinSkipMode", "", BRISOMATCAM_S_OK); }

HRESULT SimDevice::bGetSensorTemperature(int16_t* temperature) {
  int16_t value;
  HRESULT normal;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    value = temperature_;
    normal = temperatureResult_;
  }
  bool injected;
  const HRESULT hr = Answer(38, "bGetSensorTemperature", "", normal, &injected);
  // The output is written only for a result that is not negative and not injected. An injected
  // success code leaves it unchanged too, and a null pointer is accepted.
  if (!injected && hr >= 0 && temperature != nullptr) *temperature = value;
  return hr;
}

void SimDevice::SetTemperature(int16_t value, HRESULT result) {
  std::lock_guard<std::mutex> hold(mutex_);
  temperature_ = value;
  temperatureResult_ = result;
}

void SimDevice::SetFollowResolution(bool on) {
  std::lock_guard<std::mutex> hold(mutex_);
  config_.followResolution = on;
}

HRESULT SimDevice::bSetSequencerExpoTime(uint8_t index, uint32_t us) {
  return Answer(70, "bSetSequencerExpoTime", Fmt("%u, %u", unsigned(index), us), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bSetSequencerGain(uint8_t index, uint16_t gain) {
  return Answer(71, "bSetSequencerGain", Fmt("%u, %u", unsigned(index), unsigned(gain)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bSetSpeed(uint16_t level) {
  return Answer(16, "bSetSpeed", Fmt("%u", unsigned(level)), BRISOMATCAM_S_OK);
}

// The argument is only logged. The new depth comes from the layer's pixelFormat, which must
// therefore be set before this call for the frames to change.
HRESULT SimDevice::bSetHighDepth(uint32_t deep) {
  bool injected;
  const HRESULT hr = Answer(20, "bSetHighDepth", Fmt("%u", deep), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    FollowLayerDepthLocked();
  }
  return hr;
}

HRESULT SimDevice::bReadDefect(std::vector<uint8_t>& table) {
  bool injected;
  std::vector<uint8_t> copy;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    copy = defect_;
  }
  // The normal answer is the table's size in bytes, so an empty table gives 0. An injected result
  // leaves the caller's table as it was.
  HRESULT hr = Answer(18, "bReadDefect", "", HRESULT(copy.size()), &injected);
  if (!injected) table = std::move(copy);
  return hr;
}

HRESULT SimDevice::bSetTrigger(uint8_t previousMode) {
  return Answer(22, "bSetTrigger", Fmt("%u", unsigned(previousMode)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bSoftTrigger(uint16_t count) {
  return Answer(23, "bSoftTrigger", Fmt("%u", unsigned(count)), BRISOMATCAM_S_OK);
}

// The region can only grow: edges 5 and 10 become 4 and 10, and edges 4 and 11 become 4 and 12.
// The log shows the requested edges, so out and req must be different objects for it to be right.
CamRect* SimDevice::bAdjustRoi(CamRect* out, const CamRect* req) {
  // Even edges: left and top rounded down, right and bottom up.
  out->left = req->left & ~1;
  out->top = req->top & ~1;
  out->right = (req->right + 1) & ~1;
  out->bottom = (req->bottom + 1) & ~1;
  Record(25, "bAdjustRoi", Fmt("%d, %d, %d, %d", req->left, req->top, req->right, req->bottom), 0);
  return out;
}

HRESULT SimDevice::bSetLed(uint16_t index, uint16_t state, uint16_t period) {
  return Answer(26, "bSetLed", Fmt("%u, %u, %u", unsigned(index), unsigned(state), unsigned(period)), BRISOMATCAM_S_OK);
}

// Serves both directions: a non-null `to` means a read, otherwise `from` is written. The count is
// cut at the end of the memory, so with 256 bytes, address 250 and length 10 it moves 6 bytes and
// answers 6. An address at or past the end is refused rather than cut to zero.
HRESULT SimDevice::EepromMove(int slot, const char* name, uint32_t address, uint8_t* to, const uint8_t* from,
                              uint32_t length) {
  HRESULT moved;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (address >= eeprom_.size() || (to == nullptr && from == nullptr))
      moved = BRISOMATCAM_E_INVALIDARG;
    else
      moved = HRESULT(std::min<uint32_t>(length, uint32_t(eeprom_.size()) - address));
  }
  bool injected;
  HRESULT hr = Answer(slot, name, Fmt("%u, %u", address, length), moved, &injected);
  // Also keeps out errors and a zero length, so the conversion to size_t below sees positive
  // counts only. The range was worked out in the first locked block and holds as long as the
  // memory keeps its size.
  if (!injected && hr > 0) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (to)
      std::memcpy(to, eeprom_.data() + address, size_t(hr));
    else
      std::memcpy(eeprom_.data() + address, from, size_t(hr));
  }
  return hr;
}

HRESULT SimDevice::bRdEEPROM(uint32_t address, void* buffer, uint32_t length) {
  return EepromMove(27, "bRdEEPROM", address, static_cast<uint8_t*>(buffer), nullptr, length);
}

HRESULT SimDevice::bWrEEPROM(uint32_t address, const void* data, uint32_t length) {
  return EepromMove(28, "bWrEEPROM", address, nullptr, static_cast<const uint8_t*>(data), length);
}

HRESULT SimDevice::bGetEEPROMSize() {
  HRESULT size;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    size = HRESULT(eeprom_.size());
  }
  return Answer(29, "bGetEEPROMSize", "", size);
}

// A null pointer is accepted and logged as the text null; the other ISP slots that take arrays do
// the same.
HRESULT SimDevice::bIspSetWB(const int32_t* g) {
  return Answer(41, "bIspSetWB", g ? Fmt("%d, %d, %d", g[0], g[1], g[2]) : "null", BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspSetBB(const uint16_t* o) {
  return Answer(42, "bIspSetBB", o ? Fmt("%u, %u, %u", unsigned(o[0]), unsigned(o[1]), unsigned(o[2])) : "null",
                BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspSetMatrix(const double* m) {
  return Answer(
      43, "bIspSetMatrix",
      m ? Fmt("%g, %g, %g, %g, %g, %g, %g, %g, %g", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]) : "null",
      BRISOMATCAM_S_OK);
}

// The log keeps the argument order l, w, t, h, as do the two slots after it.
HRESULT SimDevice::bIspSetAWBRect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  return Answer(44, "bIspSetAWBRect", RectText(l, w, t, h), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspSetAERect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  return Answer(45, "bIspSetAERect", RectText(l, w, t, h), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspSetABBRect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  return Answer(46, "bIspSetABBRect", RectText(l, w, t, h), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bIspSetGamma(const void* table, uint8_t depth) {
  // Only the presence of a table is logged, not its contents.
  return Answer(47, "bIspSetGamma", Fmt("%s, %u", table ? "table" : "null", unsigned(depth)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bPause(uint8_t pause) {
  bool injected;
  HRESULT hr = Answer(48, "bPause", Fmt("%u", unsigned(pause)), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    paused_ = pause != 0;
  }
  return hr;
}

HRESULT SimDevice::bFlush() { return Answer(49, "bFlush", "", BRISOMATCAM_S_OK); }

HRESULT SimDevice::bSetRealtime(uint8_t mode) {
  return Answer(50, "bSetRealtime", Fmt("%u", unsigned(mode)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bSetSequencerNumber(uint8_t n) {
  return Answer(69, "bSetSequencerNumber", Fmt("%u", unsigned(n)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bGetHwEvent(uint16_t type) {
  HRESULT on;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto it = hwEvents_.find(type);
    // A type that was never set reads as off, and the lookup adds no entry for it.
    on = (it != hwEvents_.end() && it->second) ? 1 : 0;
  }
  return Answer(74, "bGetHwEvent", Fmt("0x%x", unsigned(type)), on);
}

HRESULT SimDevice::bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) {
  bool injected;
  // The argument appears in the text only when it is not zero: 0x10, 1 without it and 0x10, 1, 5
  // with it.
  const std::string args = argument != 0 ? Fmt("0x%x, %u, %u", unsigned(type), unsigned(on), unsigned(argument))
                                         : Fmt("0x%x, %u", unsigned(type), unsigned(on));
  HRESULT hr = Answer(75, "bSetHwEvent", args, BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    hwEvents_[type] = on;
  }
  return hr;
}

HRESULT SimDevice::bSetTestPattern(uint8_t pattern) {
  return Answer(76, "bSetTestPattern", Fmt("%u", unsigned(pattern)), BRISOMATCAM_S_OK);
}

HRESULT SimDevice::bWriteDefect(uint32_t length, const void* data) {
  bool injected;
  HRESULT hr = Answer(102, "bWriteDefect", Fmt("%u", length), BRISOMATCAM_S_OK, &injected);
  if (!injected) {
    std::lock_guard<std::mutex> hold(mutex_);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Null data empties the table whatever the length, although the log still shows the length
    // passed in.
    defect_.assign(p, p + (p ? length : 0));
  }
  return hr;
}

HRESULT SimDevice::bSetXY(int32_t x, int32_t y) { return Answer(114, "bSetXY", Fmt("%d, %d", x, y), BRISOMATCAM_S_OK); }

HRESULT SimDevice::bSetHeat(uint16_t level) {
  return Answer(32, "bSetHeat", Fmt("%u", unsigned(level)), BRISOMATCAM_S_OK);
}
HRESULT SimDevice::bSetTecEnable(uint8_t on) {
  return Answer(33, "bSetTecEnable", Fmt("%u", unsigned(on)), BRISOMATCAM_S_OK);
}
HRESULT SimDevice::bSetTecTarget(int16_t target) {
  return Answer(34, "bSetTecTarget", Fmt("%d", int(target)), BRISOMATCAM_S_OK);
}
HRESULT SimDevice::bSetFanSpeed(uint16_t speed) {
  return Answer(35, "bSetFanSpeed", Fmt("%u", unsigned(speed)), BRISOMATCAM_S_OK);
}
HRESULT SimDevice::bSetBlackLevel(uint16_t level) {
  return Answer(37, "bSetBlackLevel", Fmt("%u", unsigned(level)), BRISOMATCAM_S_OK);
}
HRESULT SimDevice::bSetLightSource(uint16_t level) {
  return Answer(85, "bSetLightSource", Fmt("%u", unsigned(level)), BRISOMATCAM_S_OK);
}

void SimDevice::AttachLens(LensPort port) {
  std::lock_guard<std::mutex> hold(mutex_);
  lens_ = std::move(port);
}

// Goes to the attached lens port without the hook, the log or injected failures. The port is
// copied under the mutex and called with it free, so the port's function may use the device.
HRESULT SimDevice::bRawCommand(uint16_t reg, uint16_t value) {
  LensPort lens;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    lens = lens_;
  }
  // No write function means E_NOTIMPL, while a function that returns false means E_GEN_FAILURE; a
  // caller can tell a missing lens from a failed command.
  if (!lens.write) return BRISOMATCAM_E_NOTIMPL;
  return lens.write(reg, value) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_GEN_FAILURE;
}

HRESULT SimDevice::bRawRead(uint16_t reg, uint16_t* value) {
  LensPort lens;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    lens = lens_;
  }
  // Tested apart from the write function, so a port may support one direction only.
  if (!lens.read) return BRISOMATCAM_E_NOTIMPL;
  return lens.read(reg, value) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_GEN_FAILURE;
}

}  // namespace bcam::sim
