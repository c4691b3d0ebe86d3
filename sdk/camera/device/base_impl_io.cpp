// The I/O lines of cameras whose model row has them: IoControl checks the
// line, the type and the value against the type table, forwards to the
// device's I/O controller and keeps the saved settings in the store, from
// which the first open replays them. Also the self-trigger record of models
// that trigger on image content.
#include <cstdio>
#include <cstring>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"
#include "usb/io/io_controller.h"

namespace bcam {

namespace {

constexpr uint32_t kAny = 0xFFFFFFFF;
constexpr unsigned kTriggerSource = 14;
constexpr unsigned kTriggerDelay = 16;
constexpr unsigned kStrobeDelayTime = 36;
constexpr unsigned kStrobeDuration = 38;
constexpr unsigned kDelayLine = 4;  // a trigger-delay line beyond the line count

struct IoType {
  unsigned type;  // the set type; type - 1 reads it back
  const char* name;
  uint32_t min, max;
  bool saved;
};

// clang-format off
// Every settable type, in the order the first open replays them.
constexpr IoType kIoTypes[] = {
    {4, "GPIODIR", 0, 1, true},            {6, "FORMAT", 0, 5, true},
    {8, "OUTPUTINVERTER", 0, 1, true},     {10, "INPUTACTIVATION", 0, 3, true},
    {12, "DEBOUNCERTIME", 0, 20000, true}, {14, "TRIGGERSOURCE", 0, 5, false},
    {16, "TRIGGERDELAY", 0, 5000000, true}, {18, "BURSTCOUNTER", 1, 65535, true},
    {20, "COUNTERSOURCE", 0, 2, true},     {22, "COUNTERVALUE", 1, 65535, true},
    {24, "RESETCOUNTER", 0, kAny, false},  {26, "PWM_FREQ", 0, kAny, false},
    {28, "PWM_DUTYRATIO", 0, 100, false},  {30, "PWMSOURCE", 0, 2, true},
    {32, "OUTPUTMODE", 0, 5, true},        {34, "STROBEDELAYMODE", 0, 1, true},
    {36, "STROBEDELAYTIME", 0, 5000000, true}, {38, "STROBEDURATION", 0, 5000000, true},
    {40, "USERVALUE", 0, 7, true},         {42, "UART_ENABLE", 0, 1, false},
    {44, "UART_BAUDRATE", 0, 4, false},    {46, "UART_LINEMODE", 0, 1, false},
    {48, "EXPO_ACTIVE_MODE", 0, 1, true},  {50, "EXPO_START_LINE", 0, 16384, true},
    {52, "EXPO_END_LINE", 0, 16384, true}, {54, "EXEVT_ACTIVE_MODE", 0, 1, true},
    {56, "OUTPUTCOUNTERVALUE", 0, 65535, true}, {58, "OUTPUT_PAUSE", 0, 1, false},
    {62, "USER_PULSE_HIGH", 0, kAny, false}, {64, "USER_PULSE_LOW", 0, kAny, false},
    {66, "USER_PULSE_NUMBER", 0, kAny, false},
};
// clang-format on

struct IoCounter {
  unsigned type;
  const char* name;
};
constexpr IoCounter kIoCounters[] = {
    {67, "external trigger number"},
    {69, "number after debounce"},
    {71, "effective number"},
};

constexpr unsigned kLineFree[] = {9, 10, 17, 18, 19, 20, 21, 22, 29, 30, 47, 48, 51, 52, 53, 54, 55, 56};

const IoType* FindType(unsigned setType) {
  for (const IoType& t : kIoTypes)
    if (t.type == setType) return &t;
  return nullptr;
}

bool LineFree(unsigned type) {
  for (unsigned t : kLineFree)
    if (t == type) return true;
  return false;
}

void IoKey(char (&key)[32], unsigned line, unsigned type) { std::snprintf(key, sizeof key, "Io%ux%u", line, type); }

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::IoControl(unsigned line, unsigned type, int value, int* out) {  // 109
  constexpr const char* kName = "IoControl";
  if (model_->ioctrol == 0 || io_ == nullptr) return BRISOMATCAM_E_NOTIMPL;
  const uint64_t caps = device_->GetCaps();
  if (type >= 41 && type <= 46 && (caps & CAM_CAP_UART_IO) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (type >= 47 && type <= 54 && (caps & CAM_CAP_EXPO_ACTIVE_IO) == 0) return BRISOMATCAM_E_NOTIMPL;
  const bool delayLine = line == kDelayLine && (type == kTriggerDelay - 1 || type == kTriggerDelay);
  if (line >= model_->ioctrol && !delayLine) {
    BCAM_LOG_ERROR(kName, "bad, line = %u", line);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const unsigned passed = LineFree(type) ? 0 : line;
  const IoType* row = FindType((type & 1) ? type + 1 : type);
  const char* typeName = row != nullptr ? row->name : "";
  if ((type & 1) == 0) {
    if (row != nullptr && (uint32_t(value) < row->min || uint32_t(value) > row->max)) {
      BCAM_LOG_ERROR(kName, "out of range, line = %u, type = %u(%s), out = %d, range = [%d, %d]", line, type, typeName,
                     value, int(row->min), int(row->max));
      return BRISOMATCAM_E_INVALIDARG;
    }
    if ((type == kTriggerDelay || type == kStrobeDelayTime || type == kStrobeDuration) &&
        uint32_t(value) > layer_->expoMax) {
      BCAM_LOG_ERROR(kName, "max exposure time, line = %u, type = %u(%s), out = %d > %d", line, type, typeName, value,
                     int(layer_->expoMax));
      return BRISOMATCAM_E_INVALIDARG;
    }
    BCAM_LOG_DEBUG(kName, "line = %u, type = %u(%s), out = %d", line, type, typeName, value);
  } else if (out == nullptr) {
    return BRISOMATCAM_E_POINTER;
  }
  const HRESULT hr = io_->Control(passed, type, value, out);
  if (hr >= 0 && (type & 1) == 0 && row != nullptr && row->saved && cfg_ != nullptr) {
    char key[32];
    IoKey(key, passed, type);
    cfg_->PutU32(key, uint32_t(value));
  }
  for (const IoCounter& c : kIoCounters) {
    if (c.type != type || !LogDebugOn()) continue;
    if (hr >= 0)
      LogPrintf("%s: %s, line = %u, val = %d", kName, c.name, line, *out);
    else
      LogPrintf("%s: %s, line = %u, hr = 0x%08x", kName, c.name, line, unsigned(hr));
  }
  return hr;
}

// The trigger source first, then every saved setting of every line
// (line-free types on line 0 only). Only settings the store holds go out:
// several lines share some of the controller's registers (the strobe, the
// trigger delays), and a line never set must not overwrite what another
// line saved. A setting the controller does not know (E_NOTIMPL) is passed
// over; any other failure ends that line's replay.
void BaseImpl::RestoreIoLines() {
  if (cfg_ == nullptr || !cfg_->HasTree() || model_->ioctrol == 0 || io_ == nullptr) return;
  char key[32];
  IoKey(key, 0, kTriggerSource);
  io_->RestoreTriggerSource(cfg_->GetUintRange(key, 5, 0, 5));
  for (unsigned line = 0; line < model_->ioctrol; ++line) {
    for (const IoType& t : kIoTypes) {
      if (!t.saved || (line > 0 && LineFree(t.type))) continue;
      IoKey(key, line, t.type);
      uint32_t v = 0;
      if (!cfg_->TryGetUint(key, v, t.min, t.max)) continue;
      const HRESULT hr = IoControl(line, t.type, int(v), nullptr);
      if (hr == BRISOMATCAM_E_NOTIMPL) continue;
      if (hr < 0) break;
    }
  }
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_SelfTrigger(const VaskcamSelfTrigger* settings) {  // 144
  if ((model_->flag & MODEL_FLAG_SELFTRIGGER) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (settings == nullptr) return BRISOMATCAM_E_POINTER;
  return layer_->SetSelfTrigger(*settings);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_SelfTrigger(VaskcamSelfTrigger* settings) {  // 145
  if ((model_->flag & MODEL_FLAG_SELFTRIGGER) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (settings == nullptr) return BRISOMATCAM_E_POINTER;
  std::memcpy(settings, &layer_->selfTrigger, sizeof *settings);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
