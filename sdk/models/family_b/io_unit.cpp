#include "models/family_b/io_unit.h"

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/frame_memory.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t { kIoPulseWord = 0xec0a, kIoRealtimeWord = 0xb600 };
constexpr uint16_t kIoCancelCount = 0xffff;
constexpr uint8_t kIoSoftwareSource = 5;
constexpr uint32_t kIoBracketWaitMs = 10;

// The first failure of a sequence.
struct IoFirstFailure {
  HRESULT hr = BRISOMATCAM_S_OK;
  void operator()(HRESULT r) {
    if (r < 0 && hr >= 0) hr = r;
  }
};

}  // namespace

FamilyBIoDevice::FamilyBIoDevice(const IoUnitForm& form, const VaskcamModelV2* model, Implcfg* cfg,
                                 const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), CIoUsb(*this, form.clock), form_(form) {}

HRESULT FamilyBIoDevice::OpenBracket() {
  const HRESULT hr = form_.bracket == TriggerBracket::LegacyInit ? bLegacyInit(0) : bPause(1);
  port::SleepMs(kIoBracketWaitMs);
  return hr;
}

HRESULT FamilyBIoDevice::CloseBracket() {
  const HRESULT hr = form_.bracket == TriggerBracket::LegacyInit ? bLegacyInit(3) : bPause(0);
  port::SleepMs(kIoBracketWaitMs);
  return hr;
}

HRESULT FamilyBIoDevice::PulseSoftTrigger() {
  FamilyBList pulse;
  pulse.Bridge(kIoPulseWord, 0).Bridge(kIoPulseWord, 1).Bridge(kIoPulseWord, 0);
  const HRESULT hr = pulse.Send(*this, form_.pulseChannel);
  if (hr < 0) BCAM_LOG_ERROR("bSoftTrigger", "pulse, hr = 0x%08x", unsigned(hr));
  return hr;
}

HRESULT FamilyBIoDevice::bSetTrigger(uint8_t) {
  auto hold = Program();
  (void)OpenBracket();
  if (triggerMode == 0) {
    (void)WriteTriggerEnable(0);
    for (const uint16_t word : form_.videoWords) (void)Command(word, 0);
    if (form_.videoReappliesExposure && layer != nullptr) (void)layer->CallExpoBoth();
  } else if (triggerMode == 1) {
    (void)WriteTriggerEnable(1);
    (void)SetTriggerSource(kIoSoftwareSource);
  }
  // External trigger (2): the rows of these units offer none; nothing more.
  (void)bFlush();
  (void)CloseBracket();
  return BRISOMATCAM_S_OK;
}

HRESULT FamilyBIoDevice::bSoftTrigger(uint16_t count) {
  auto hold = Program();
  if (count == kIoCancelCount) {
    const HRESULT hr = WriteTriggerEnable(0);
    if (hr < 0) BCAM_LOG_ERROR("bSoftTrigger", "cancel, hr = 0x%08x", unsigned(hr));
    return hr < 0 ? hr : BRISOMATCAM_S_OK;
  }
  if (count != 0) {
    HRESULT hr = SetBurstCounter(count);
    if (hr < 0) {
      BCAM_LOG_ERROR("bSoftTrigger", "burst %hu, hr = 0x%08x", count, unsigned(hr));
      return hr;
    }
    if (triggerSource == kIoSoftwareSource || triggerMix != 0) {
      hr = PulseSoftTrigger();
      if (hr < 0) return hr;
    }
    return BRISOMATCAM_S_OK;
  }
  // 0: the trigger armed again.
  IoFirstFailure first;
  first(OpenBracket());
  first(WriteTriggerEnable(0));
  port::SleepMs(1);
  first(WriteTriggerEnable(1));
  port::SleepMs(1);
  first(bFlush());
  first(CloseBracket());
  if (first.hr < 0) BCAM_LOG_ERROR("bSoftTrigger", "re-arm, hr = 0x%08x", unsigned(first.hr));
  return first.hr;
}

HRESULT FamilyBIoDevice::bSetRealtime(uint8_t mode) {
  auto hold = Program();
  realtime_ = mode != 0;
  return Command(kIoRealtimeWord, realtime_ ? 0 : slots_);
}

uint16_t FamilyBIoDevice::SlotCount() {
  auto hold = Program();
  return slots_;
}

HRESULT FamilyBIoDevice::SetFrameTiming(uint32_t width, uint32_t height) {
  auto hold = Program();
  const bool deep = Deep();
  const FrameSlots slots = PlanFrameSlots(width, height, deep);
  slots_ = slots.count;
  RegPair words[5];
  FrameSlotWords(slots, realtime_, words);
  (void)FamilyBList().Bridge(words).Send(*this, form_.slotChannel);
  return WriteTransferWords(width, height, deep);
}

HRESULT FamilyBIoDevice::WriteTransferWords(uint32_t width, uint32_t height, bool deep) {
  const TransferBlocks t = CalcTransferBlocks(uint16_t(width), uint16_t(height), deep, form_.blocks.blockBytes);
  (void)Command(form_.blocks.perLine, t.blockWord);
  return Command(form_.blocks.total, t.totalWord);
}

}  // namespace bcam
