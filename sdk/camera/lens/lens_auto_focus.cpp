// iLensAutoFocus: the lens protocol, identification and calibration, the
// motion primitives, the aperture list and the saved lens state.
#include "camera/lens/lens_auto_focus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "foundation/log/log.h"
#include "port/clock.h"

namespace bcam {
namespace {

// WaitReady ends when register 0x3100 reads this value.
constexpr uint16_t kStatusReady = 0x91;
// Read from 0x311a, this value tells PowerUp that the ready status can be waited for without a
// limit on reads.
constexpr uint16_t kStatusReliable = 0x6666;

}  // namespace

// The worker starts in the body, after every member is initialised and the sample buffer reserved,
// so it never sees a half-built object.
iLensAutoFocus::iLensAutoFocus(bool isNetwork, IAF* port)
    : isNetwork_(isNetwork), port_(port), statusReliable_(isNetwork) {
  samples_.reserve(kSampleCapacity);
  try {
    thread_ = std::thread([this] { ThreadLoop(); });
  } catch (const std::system_error&) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "iLensAutoFocus");
  }
}

// The flag must drop before the join, because the worker's waits end only when they see it
// cleared.
iLensAutoFocus::~iLensAutoFocus() {
  running_.store(false);
  if (thread_.joinable()) thread_.join();
}

void iLensAutoFocus::AF_Set_Mode(uint32_t mode, bool fixwd, uint32_t nearDist, uint32_t farDist) {
  BCAM_LOG_DEBUG("AF_Set_Mode", "mode = %u, fixwd = %d, near = %u, far = %u", mode, int(fixwd), nearDist, farDist);
  std::lock_guard<std::mutex> lock(modeMutex_);
  fixwd_.store(fixwd);
  near_.store(nearDist);
  far_.store(farDist);
  mode_.store(mode);
  // The request is stored last, so a thread that sees the new request also sees the limits and
  // mode stored before it.
  request_.store(mode);
}

// Only the mode changes; the limits and fixwd of the last request are carried over.
HRESULT iLensAutoFocus::LensCommand(uint32_t command) {
  AF_Set_Mode(command, fixwd_.load(), near_.load(), far_.load());
  return BRISOMATCAM_S_OK;
}

void iLensAutoFocus::OnAfEvent(const uint8_t* record, size_t length) {
  if (record == nullptr || length == 0) return;
  std::lock_guard<std::mutex> lock(eventMutex_);
  // There is one slot, so a newer lens event replaces one that has not been taken.
  if (record[0] == 3 && length >= 6) {
    std::memcpy(lensEvent_, record, 6);
  } else if (record[0] == 4 && length >= 17) {
    uint64_t sum = 0;
    uint32_t weight = 0, seq = 0;
    // The numbers are little-endian, hence the loops from the highest byte down: the sum in bytes
    // 1 to 8, the weight in 9 to 12, the sequence number in 13 to 16. A sum of 5000 with weight 20
    // gives a focus value of 250.
    for (int i = 7; i >= 0; --i) sum = sum << 8 | record[1 + i];
    for (int i = 3; i >= 0; --i) weight = weight << 8 | record[9 + i];
    for (int i = 3; i >= 0; --i) seq = seq << 8 | record[13 + i];
    // A zero weight would divide by zero; the event is dropped and the sequence number stays, so
    // NewFocusEvent does not report it.
    if (weight == 0) return;
    focusValueIn_ = double(sum) / double(weight);
    focusWeightIn_ = double(weight);
    focusSeqIn_ = seq;
  }
}

bool iLensAutoFocus::TakeLensEvent(uint8_t (&event)[6]) {
  std::lock_guard<std::mutex> lock(eventMutex_);
  // The code byte doubles as the slot's full mark; ClearLensEvent empties the slot by zeroing it.
  if (lensEvent_[0] != 3) return false;
  std::memcpy(event, lensEvent_, 6);
  return true;
}

void iLensAutoFocus::ClearLensEvent() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  std::memset(lensEvent_, 0, sizeof(lensEvent_));
}

// Marks the latest measurement as used without copying it. Move calls this after the motion, so
// that a value received on the way is not taken for the new position.
void iLensAutoFocus::DiscardFocusEvents() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  focusSeqUsed_ = focusSeqIn_;
}

bool iLensAutoFocus::NewFocusEvent() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  return focusSeqIn_ != focusSeqUsed_;
}

void iLensAutoFocus::ConsumeFocusEvent() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  // Value, weight and sequence number are copied under one lock, so they belong to the same event.
  focusValue_ = focusValueIn_;
  focusWeight_ = focusWeightIn_;
  focusSeqUsed_ = focusSeqIn_;
}

void iLensAutoFocus::Sleep(int64_t ms) {
  if (running_.load()) port::SleepMs(ms);
}

void iLensAutoFocus::SetReg(uint16_t reg, uint16_t value) { port_->af_Command(reg, value); }

// Callers mostly pass the value they already hold as the preset, so a failed read leaves it
// unchanged.
uint16_t iLensAutoFocus::GetReg(uint16_t reg, uint16_t preset) {
  unsigned v = preset;
  if (port_->af_Query(reg, &v) < 0) return preset;
  return uint16_t(v);
}

void iLensAutoFocus::WaitReady() {
  uint32_t reads = 0;
  while (running_.load()) {
    port::SleepMs(5);
    unsigned v = 0;
    // Failed reads do not count towards the limit of five, which applies only while the status is
    // not known to be reliable.
    if (port_->af_Query(0x3100, &v) < 0) continue;
    ++reads;
    if (v == kStatusReady) return;
    if (!statusReliable_.load() && reads >= 5) return;
  }
}

void iLensAutoFocus::PowerUp() {
  if (!statusReliable_.load() && GetReg(0x311a, 0) == kStatusReliable) statusReliable_.store(true);
  // clang-format off
  static constexpr uint16_t kPowerUp[][2] = {
      {0x3001, 0x0900}, {0x3002, 0x0b00}, {0x3004, 0x0d00}, {0x3005, 0x0e00}, {0x3006, 0x0f00}};
  // clang-format on
  for (const auto& w : kPowerUp) {
    SetReg(w[0], w[1]);
    WaitReady();
  }
}

// Returns false only when the controller is stopping. A network camera that stays silent for over
// 100 ms has its position read from the register instead; other cameras wait for the event.
bool iLensAutoFocus::WaitMotion() {
  int64_t t0 = port::NowMs();
  while (running_.load()) {
    if (isNetwork_ && port::NowMs() - t0 > 100) {
      ClearLensEvent();
      CL_Get_Focus_Motor_Cur();
      return true;
    }
    uint8_t ev[6];
    if (TakeLensEvent(ev)) {
      ClearLensEvent();
      if (isNetwork_ && ev[3] == 1) {
        // Such an event restarts the 100 ms window, so a long motion does not time out while these
        // keep coming.
        t0 = port::NowMs();
        continue;
      }
      // The position is a signed big-endian 16-bit number: bytes 0xFF and 0x38 give -200.
      focusPos_ = int16_t(uint16_t(ev[1]) << 8 | ev[2]);
      endStop_ = (ev[4] & 0x10) != 0;
      Publish();
      return true;
    }
    port::SleepMs(1);
  }
  return false;
}

bool iLensAutoFocus::Move(bool toEnd, uint32_t dir, uint32_t steps) {
  if (toEnd) {
    if (dir) {
      SetReg(0x3014, 0x0500);
    } else {
      SetReg(0x3013, 0x0600);
    }
  } else {
    const uint16_t s = uint16_t(steps);
    // Direction is the sign of the step count in two's complement: 200 steps with dir 0 are
    // written as 0xFF38.
    SetReg(0x3015, dir ? s : uint16_t(-s));
  }
  Sleep(5);
  WaitMotion();
  DiscardFocusEvents();
  if (endStop_) HandleEndStop();
  // Taken last, because HandleEndStop reads the position again and may correct it.
  pos_ = focusPos_;
  return endStop_;
}

void iLensAutoFocus::HandleEndStop() {
  CL_Get_Focus_Motor_Cur();
  targetPos_.store(focusPos_);
  const int32_t mid = nearEnd_ + (farEnd_ - nearEnd_) / 2;
  // The half of the range in which the lens stopped decides which end is corrected. With ends 0
  // and 4000, a stop at 3950 moves the far end to 3950 and highLimit_ to 3910.
  if (focusPos_ > mid) {
    farEndPos_ = focusPos_;
  } else {
    nearEndPos_ = focusPos_;
  }
  highLimit_ = farEndPos_ - kLensLimitMargin;
  lowLimit_ = nearEndPos_ + kLensLimitMargin;
  farEnd_ = farEndPos_;
  nearEnd_ = nearEndPos_;
  Publish();
}

void iLensAutoFocus::CL_Get_Focus_Motor_Cur() {
  SetReg(0x300d, 0xc000);
  WaitReady();
  focusPos_ = int16_t(GetReg(0x3116, uint16_t(focusPos_)));
  BCAM_LOG_VERBOSE("CL_Get_Focus_Motor_Cur", "%hu", uint16_t(focusPos_));
  Publish();
}

void iLensAutoFocus::ReadApertureRange() {
  SetReg(0x300c, 0xb000);
  WaitReady();
  info_.apertureMin = uint8_t(GetReg(0x3113, info_.apertureMin));
  info_.apertureMax = uint8_t(GetReg(0x3114, info_.apertureMax));
}

void iLensAutoFocus::ReadLockBit() {
  SetReg(0x300a, 0x9000);
  WaitReady();
  info_.lockFlag = uint8_t(GetReg(0x310e, info_.lockFlag) & 0x80);
}

void iLensAutoFocus::ReadFocal() {
  SetReg(0x300b, 0xa000);
  WaitReady();
  info_.focalCur = GetReg(0x3110, info_.focalCur);
}

// Drives to the end stop in one direction: the first command and up to five
// repeats until the end stop is reported.
void iLensAutoFocus::FindRange() {
  // A left-over event would end the first WaitMotion before the lens has moved.
  ClearLensEvent();
  for (uint32_t dir : {1u, 0u}) {
    endStop_ = false;
    for (int i = 0; i < 6 && running_.load() && !endStop_; ++i) {
      SetReg(dir ? 0x3014 : 0x3013, dir ? 0x0500 : 0x0600);
      WaitMotion();
    }
    if (dir) {
      farEnd_ = focusPos_;
    } else {
      nearEnd_ = focusPos_;
    }
  }
  // The near end is driven to last, so the lens stands there now and that point becomes zero. Ends
  // at -800 and 3200 turn into 0 and 4000.
  farEnd_ -= nearEnd_;
  SetReg(0x3003, 0x0c00);
  WaitReady();
  nearEnd_ = 0;
  focusPos_ = 0;
}

// The order matters: FindRange must finish before the limits and tolerance are derived from its
// ends, and the focal length must be read before SelectCurve uses it.
void iLensAutoFocus::InitLens() {
  PowerUp();
  Sleep(1);
  SetReg(0x3007, 0x800a);
  WaitReady();
  info_.lensId = GetReg(0x3108, info_.lensId);
  info_.focalMin = GetReg(0x3109, info_.focalMin);
  info_.focalMax = GetReg(0x310a, info_.focalMax);
  BCAM_LOG_DEBUG("CL_Get_ID_Focal_Length_Min_Max", "id = %hu, min = %hu, max = %hu", info_.lensId, info_.focalMin,
                 info_.focalMax);
  Sleep(1);
  SetReg(0x300f, 0x500f);
  WaitReady();
  Sleep(500);
  FindRange();
  Sleep(1);
  ReadApertureRange();
  SetReg(0x3010, 0x1380);
  WaitReady();
  info_.apertureCur = int8_t(info_.apertureMin);
  Sleep(50);
  Sleep(1);
  ReadFocal();
  Sleep(1);
  SetReg(0x300e, 0xc200);
  WaitReady();
  info_.lensValueA = GetReg(0x3118, info_.lensValueA);
  info_.lensValueB = GetReg(0x3119, info_.lensValueB);
  Sleep(1);
  ReadLockBit();
  Sleep(1);
  SetReg(0x3016, 0xf000);
  WaitReady();
  Sleep(1);
  BuildApertureList();
  nearEndPos_ = nearEnd_;
  farEndPos_ = farEnd_;
  lowLimit_ = nearEnd_ + kLensLimitMargin;
  highLimit_ = farEnd_ - kLensLimitMargin;
  apertureIndex_.store(0);
  targetPos_.store(focusPos_);
  pos_ = focusPos_;
  // The tolerance grows with the travel: a span of 8000 gives 3 and one of 12000 gives 5. At 5000
  // or less the field keeps its value, initially 1.
  if (farEnd_ - nearEnd_ > 10000) {
    tolerance_ = 5;
  } else if (farEnd_ - nearEnd_ > 5000) {
    tolerance_ = 3;
  }
  fNumber_ = FNumber();
  SelectCurve();
  Publish();
  // Counted after Publish, so a reader who sees the new count also finds the new lens data.
  identifications_.fetch_add(1);
}

double iLensAutoFocus::FNumber() const {
  // Aperture codes count eighths of a stop, with 8 as f/1: code 24 gives exponent 2 and f/2, code
  // 40 gives exponent 4 and f/4.
  const float exponent = float(info_.apertureCur) * 0.125f - 1.0f;
  return std::sqrt(std::pow(2.0, double(exponent)));
}

void iLensAutoFocus::SelectCurve() {
  entry_ = FindLens(info_.lensId);
  info_.lensName = entry_ != nullptr ? entry_->name : nullptr;
  curve_ = FocusPoly{};
  if (entry_ == nullptr) return;
  // The first curve at or above the current focal length wins, so the table's curves need
  // ascending focal lengths. At 35, curves for 24 and 50 yield the one for 50, relabelled 35;
  // above the last one curve_ stays empty.
  for (const FocusPoly& p : entry_->curves) {
    if (p.focal >= info_.focalCur) {
      curve_ = p;
      curve_.focal = info_.focalCur;
      break;
    }
  }
}

void iLensAutoFocus::BuildApertureList() {
  apertureReady_.store(false);
  ReadApertureRange();
  const uint8_t lo = info_.apertureMin, hi = info_.apertureMax;
  uint32_t s = 0, e = kApertureCodeCount - 1;
  // A limit between two table codes widens the range outwards: the start falls back to the code
  // below, and the next loop moves the end to the code above.
  for (uint32_t i = 0; i < kApertureCodeCount; ++i) {
    if (kApertureCodes[i] == lo) {
      s = i;
      break;
    }
    if (kApertureCodes[i] > lo) {
      s = i > 0 ? i - 1 : 0;
      break;
    }
  }
  for (uint32_t i = kApertureCodeCount; i-- > 0;) {
    if (kApertureCodes[i] == hi) {
      e = i;
      break;
    }
    if (kApertureCodes[i] < hi) {
      e = i < kApertureCodeCount - 1 ? i + 1 : kApertureCodeCount - 1;
      break;
    }
  }
  // A lens reporting its widest aperture above its narrowest gets a list of
  // one entry rather than a negative count.
  if (e < s) e = s;
  const uint32_t count = e - s + 1;
  uint8_t index = apertureIndex_.load();
  const int cur = info_.apertureCur;
  for (uint32_t j = 0; j < count; ++j) {
    apertureList_[j] = kApertureCodes[s + j];
    // A non-zero index is moved to the entry for the current aperture, rounding up between two
    // entries; index 0 stays on the first entry.
    if (index != 0 && (apertureList_[j] == cur || (j > 0 && apertureList_[j - 1] < cur && cur < apertureList_[j])))
      index = uint8_t(j);
  }
  // The outer entries are replaced by the lens's exact limits, while the labels stay those of the
  // table. With a single entry, hi is what remains.
  apertureList_[0] = lo;
  apertureList_[count - 1] = hi;
  info_.apertureCount = count;
  info_.apertureLabels = &kApertureLabels[s];
  if (cur < lo) {
    SetReg(0x3010, 0x1380);
    WaitReady();
    info_.apertureCur = int8_t(lo);
    Sleep(50);
    index = 0;
  } else if (cur > hi) {
    SetReg(0x3011, 0x137f);
    WaitReady();
    info_.apertureCur = int8_t(hi);
    Sleep(50);
    index = uint8_t(count - 1);
  }
  // The list may have become shorter than the index kept from before.
  if (index >= count) index = uint8_t(count - 1);
  apertureIndex_.store(index);
  apertureReady_.store(true);
  Publish();
}

void iLensAutoFocus::Publish() {
  // The block is put together before the lock is taken, so readers are held up only for the copy.
  LensInfoBlock b = info_;
  b.farEnd = int16_t(farEnd_);
  b.focusPos = int16_t(focusPos_);
  b.nearEnd = int16_t(nearEnd_);
  b.targetPos = targetPos_.load();
  b.apertureIndex = apertureIndex_.load();
  std::lock_guard<std::mutex> lock(infoMutex_);
  published_ = b;
}

LensInfoBlock iLensAutoFocus::Info() const {
  std::lock_guard<std::mutex> lock(infoMutex_);
  LensInfoBlock b = published_;
  // The host can change these two after the last Publish, so they are read live.
  b.targetPos = targetPos_.load();
  b.apertureIndex = apertureIndex_.load();
  return b;
}

// The lens-state record at offset 0 of the AF data area: 1, the aperture
// index, the lens id, the target position.
HRESULT iLensAutoFocus::LensState(int op) {
  const LensInfoBlock info = Info();
  uint8_t rec[6] = {};
  if (op == 1) {
    const int16_t target = int16_t(info.targetPos);
    rec[0] = 1;
    rec[1] = info.apertureIndex;
    rec[2] = uint8_t(info.lensId);
    rec[3] = uint8_t(info.lensId >> 8);
    rec[4] = uint8_t(uint16_t(target));
    rec[5] = uint8_t(uint16_t(target) >> 8);
    return port_->af_WriteData(0, rec, sizeof(rec));
  }
  HRESULT hr = port_->af_ReadData(0, rec, sizeof(rec));
  if (hr < 0) {
    BCAM_LOG_ERROR("LensState", "read, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  const uint16_t id = uint16_t(rec[2] | rec[3] << 8);
  // The check precedes any store, so a record saved for another lens changes nothing.
  if (id != info.lensId) {
    BCAM_LOG_ERROR("LensState", "lens %hu stored, %hu fitted", id, info.lensId);
    return BRISOMATCAM_E_CRC;
  }
  targetPos_.store(int16_t(uint16_t(rec[4] | rec[5] << 8)));
  // An index outside the current list falls back to 0.
  apertureIndex_.store(rec[1] < std::max<uint32_t>(info.apertureCount, 1) ? rec[1] : 0);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
