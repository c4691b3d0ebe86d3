#include "usb/accessories/af_adapter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/store/eeprom_cfg_blob.h"
#include "foundation/log/log.h"
#include "port/clock.h"

namespace bcam {
namespace {

enum : uint16_t {
  kCmdStart = 0x0002,
  kCmdSteps = 0x0003,
  kCmdDirection = 0x0004,
  kCmdOpenA = 0x0005,
  kCmdParam13 = 0x0006,
  kCmdSpeed = 0x0007,
  kCmdMaxPosition = 0x0008,
  kCmdOpenB = 0x0009,
  kCmdReverse = 0x0010,
  kCmdAbsolute = 0xff00,
  kCmdOpenC = 0xff01,
};
enum : uint16_t { kRegThermistorFitted = 0, kRegPosition = 1, kRegStatus = 2, kRegDigital = 9, kRegThermistor = 16 };

constexpr int32_t kMaxPositionLimit = 65000;

// clang-format off
// Resistance in kOhm of the thermistor from -30 to +80 degrees, 1 degree apart.
constexpr float kThermistor[111] = {
    175.2876f, 165.0387f, 155.433f, 146.4552f, 138.0481f, 130.2341f, 122.8624f, 115.9736f, 109.5123f, 103.3623f,
    97.6037f, 92.0947f, 86.9305f, 82.0877f, 77.5442f, 73.2798f, 69.2759f, 65.5149f, 61.9809f, 58.6587f,
    55.5345f, 52.5954f, 49.8294f, 47.2253f, 44.7727f, 42.462f, 40.2841f, 38.2307f, 36.294f, 34.4668f,
    32.7421f, 31.1138f, 29.5759f, 28.1229f, 26.7496f, 25.4513f, 24.2234f, 23.0618f, 21.9625f, 20.9218f,
    19.9364f, 19.0029f, 18.1184f, 17.28f, 16.4852f, 15.7313f, 15.0161f, 14.3375f, 13.6932f, 13.0815f,
    12.5005f, 11.9485f, 11.4239f, 10.9252f, 10.451f, 10.0f, 9.5709f, 9.1626f, 8.7738f, 8.4037f,
    8.0512f, 7.7154f, 7.3954f, 7.0904f, 6.7996f, 6.5223f, 6.2577f, 6.0053f, 5.7645f, 5.5345f,
    5.315f, 5.1053f, 4.905f, 4.7136f, 4.5307f, 4.3558f, 4.1887f, 4.0287f, 3.8758f, 3.7294f,
    3.5893f, 3.4553f, 3.3269f, 3.2039f, 3.0862f, 2.9733f, 2.8652f, 2.7616f, 2.6622f, 2.5669f,
    2.4755f, 2.3879f, 2.3038f, 2.2231f, 2.1456f, 2.0712f, 1.9998f, 1.9312f, 1.8653f, 1.8019f,
    1.7411f, 1.6826f, 1.6264f, 1.5723f, 1.5203f, 1.4703f, 1.4222f, 1.3759f, 1.3313f, 1.2884f,
    1.2471f};

// Minimum, maximum and default of each parameter (by its get or set action).
struct ParamInfo {
  int32_t actions[2];
  int32_t min, max, def;
};
constexpr ParamInfo kParamInfo[] = {
    {{5, 6}, 0, 0, 0},  {{7, 8}, 0, 0, 0},         {{9, 10}, 0, 1000, 100}, {{11, 12}, 0, 5000, 1000},
    {{13, 14}, 0, 0, 0}, {{15, 16}, 0, 255, 0}, {{27, 28}, 0, 65000, 60000},
};
// clang-format on

HRESULT Give(int32_t* out, int32_t value) {
  if (out == nullptr) return BRISOMATCAM_S_FALSE;
  *out = value;
  return BRISOMATCAM_S_OK;
}

}  // namespace

bool CTESKAR::ReadRegister(uint16_t reg, uint16_t& value) {
  const HRESULT hr = bReadFPGA(reg, &value);
  if (hr < 0) BCAM_LOG_ERROR("AAF", "register %hu, hr = 0x%08x", reg, unsigned(hr));
  return hr >= 0;
}

HRESULT CTESKAR::HookOpenDevice() {
  RawEeprom eeprom(*this);
  const EepromCfg cfg = LoadEEPROMCfg(eeprom);
  if (cfg.bytes.size() >= sizeof(AafSettings) && cfg.version > 1) {
    std::memcpy(&settings_, cfg.bytes.data(), sizeof(AafSettings));
    settings_.param7 = 0;
    settings_.maxPosition = std::clamp(settings_.maxPosition, 0, kMaxPositionLimit);
    settings_.param9 = std::clamp(settings_.param9, 0, 1000);
    settings_.param11 = std::clamp(settings_.param11, 0, 5000);
    settings_.param15 = std::clamp(settings_.param15, 0, 255);
    // Both flags go to the device as one bit.
    settings_.reverseDir = settings_.reverseDir != 0;
    settings_.param13 = settings_.param13 != 0;
    cfgLoaded = true;
  }
  atOpen_ = settings_;
  Command(kCmdOpenA, 0x0050);
  Command(kCmdOpenB, 0x0014);
  Command(kCmdOpenC, 0);
  Command(kCmdReverse, settings_.reverseDir);
  Command(kCmdMaxPosition, uint16_t(settings_.maxPosition));
  return MoveTo(settings_.lastPosition);
}

void CTESKAR::CloseUSB() {
  if (HandleOpen() && hrOpen >= 0 && std::memcmp(&settings_, &atOpen_, sizeof(AafSettings)) != 0) {
    RawEeprom eeprom(*this);
    SaveEEPROMCfg(eeprom, kBlobVersion, &settings_, sizeof(AafSettings), kBlobMax);
    atOpen_ = settings_;
  }
  CUsb::CloseUSB();
}

HRESULT CTESKAR::MoveTo(int32_t position) {
  const HRESULT hr = Command(kCmdAbsolute, uint16_t(position));
  uint16_t now = 0;
  if (ReadRegister(kRegPosition, now)) settings_.lastPosition = now;
  return hr;
}

// A move reads where the motor stands first; without that reading the
// distance and direction are unknown, so nothing is sent.
HRESULT CTESKAR::SetNewPosition(int32_t target) {
  if (target < 0 || target > settings_.maxPosition) {
    BCAM_LOG_DEBUG("SetNewPosition", "target position out of range");
    return BRISOMATCAM_E_INVALIDARG;
  }
  uint16_t c = 0;
  const HRESULT hr = bReadFPGA(kRegPosition, &c);
  if (hr < 0) {
    BCAM_LOG_ERROR("SetNewPosition", "position read, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  settings_.lastPosition = c;
  if (target == c) return Command(kCmdStart, 0);
  Command(kCmdDirection, uint16_t((target < c ? 1 : 0) ^ settings_.reverseDir));
  Command(kCmdSteps, uint16_t(std::abs(target - int32_t(c))));
  Command(kCmdSpeed, 0x0064);
  Command(kCmdParam13, settings_.param13);
  return Command(kCmdStart, 1);
}

HRESULT CTESKAR::SetParam(int32_t& field, int32_t value, int32_t min, int32_t max) {
  if (value < min || value > max) {
    BCAM_LOG_ERROR("AAF", "value %d outside %d..%d", value, min, max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (value == field) return BRISOMATCAM_S_FALSE;
  field = value;
  return BRISOMATCAM_S_OK;
}

HRESULT CTESKAR::AAF(int32_t action, int32_t value, int32_t* out) {
  AafSettings& s = settings_;
  switch (action) {
    case 1:
      return SetNewPosition(value);
    case 2: {
      if (out == nullptr) return BRISOMATCAM_S_FALSE;
      uint16_t p = 0;
      const HRESULT hr = bReadFPGA(kRegPosition, &p);
      if (hr < 0) return hr;
      s.lastPosition = p;
      *out = p;
      return BRISOMATCAM_S_OK;
    }
    case 3:
      if (value < 0 || value > s.maxPosition) return BRISOMATCAM_E_INVALIDARG;
      return MoveTo(value);
    case 5: {
      const uint8_t on = value != 0;
      if (on == s.reverseDir) return BRISOMATCAM_S_FALSE;
      s.reverseDir = on;
      return Command(kCmdReverse, on);
    }
    case 6:
      return Give(out, s.reverseDir);
    case 8:
      return Give(out, s.param7);
    case 10:
      return Give(out, s.param9);
    case 12:
      return Give(out, s.param11);
    case 14:
      return Give(out, s.param13);
    case 16:
      return Give(out, s.param15);
    case 28:
      return Give(out, s.maxPosition);
    case 7:
      return SetParam(s.param7, value, 0, 0);
    case 9:
      return SetParam(s.param9, value, 0, 1000);
    case 11:
      return SetParam(s.param11, value, 0, 5000);
    case 13: {
      const uint8_t on = value != 0;
      if (on == s.param13) return BRISOMATCAM_S_FALSE;
      s.param13 = on;
      return BRISOMATCAM_S_OK;
    }
    case 15:
      return SetParam(s.param15, value, 0, 255);
    case 20:
      return Temperature(out);
    case 22: {
      if (out == nullptr) return BRISOMATCAM_S_FALSE;
      uint16_t v = 0;
      const HRESULT hr = bReadFPGA(kRegStatus, &v);
      if (hr < 0) return hr;
      *out = v != 0 ? 1 : 0;
      return BRISOMATCAM_S_OK;
    }
    case 23:
      Command(kCmdSteps, 0);
      return Command(kCmdStart, 0);
    case 27: {
      const HRESULT hr = SetParam(s.maxPosition, value, 0, kMaxPositionLimit);
      if (hr != BRISOMATCAM_S_OK) return hr;
      return Command(kCmdMaxPosition, uint16_t(value));
    }
    case 253:
    case 254:
    case 255: {
      if (out == nullptr) return BRISOMATCAM_S_FALSE;
      for (const ParamInfo& p : kParamInfo) {
        if (value != p.actions[0] && value != p.actions[1]) continue;
        *out = action == 253 ? p.min : action == 254 ? p.max : p.def;
        return BRISOMATCAM_S_OK;
      }
      return BRISOMATCAM_E_INVALIDARG;
    }
    default:
      BCAM_LOG_ERROR("AAF", "action %d", action);
      return BRISOMATCAM_E_INVALIDARG;
  }
}

bool CTESKAR::ThermistorTenths(uint16_t a, int32_t& tenths) {
  if (a >= 4075) return false;
  const float r = 10.0f * float(a) / float(4095 - a);
  double t;
  if (r > kThermistor[0]) {
    t = -30;
  } else if (r < kThermistor[110]) {
    t = 80;
  } else {
    t = 80;
    for (int i = 0; i < 110; ++i) {
      if (kThermistor[i] >= r && r >= kThermistor[i + 1]) {
        t = double(kThermistor[i] - r) / double(kThermistor[i] - kThermistor[i + 1]) + i - 30;
        break;
      }
    }
  }
  tenths = int32_t(std::trunc(t * 10));
  return true;
}

int32_t CTESKAR::DigitalTenths(uint16_t reg) {
  const int32_t v = reg >> 5;
  const double t = (v & 0x400) ? -(2048 - v) * 0.125 : v * 0.125;
  return int32_t(std::trunc(t * 10));
}

// Any failed register read answers its error and caches nothing.
HRESULT CTESKAR::Temperature(int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_S_FALSE;
  const int64_t now = port::NowMs();
  if (tempValid_ && now - tempTick_ <= kTemperatureCacheMs) {
    *out = tempTenths_;
    return BRISOMATCAM_S_OK;
  }
  uint16_t fitted = 0, reading = 0;
  HRESULT hr = bReadFPGA(kRegThermistorFitted, &fitted);
  if (hr < 0) return hr;
  int32_t tenths = 0;
  bool done = false;
  if (fitted != 0) {
    hr = bReadFPGA(kRegThermistor, &reading);
    if (hr < 0) return hr;
    done = ThermistorTenths(reading, tenths);
  }
  if (!done) {
    uint16_t digital = 0;
    hr = bReadFPGA(kRegDigital, &digital);
    if (hr < 0) return hr;
    tenths = DigitalTenths(digital);
  }
  if (tenths > -2730) {
    tempValid_ = true;
    tempTick_ = now;
    tempTenths_ = tenths;
  }
  *out = tenths;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
