#include "models/korve_window/ckorve09.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "camera/buffers/frame_buffers.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "models/unit_slots.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t {
  k09RegStream = 0x0100,
  k09RegReset = 0x0103,
  k09RegHold = 0x0104,
  k09RegXStart = 0x0344,
  k09RegYStart = 0x0346,
  k09RegXEnd = 0x0348,
  k09RegYEnd = 0x034A,
  k09RegXOutput = 0x034C,
  k09RegYOutput = 0x034E,
  k09RegFrameLength = 0x300A,
  k09RegLineLength = 0x300C,
  k09RegCoarseTime = 0x3012,
  k09RegRowTiming = 0x3016,
  k09RegResetControl = 0x301A,
  k09RegReadMode = 0x3040,
};

constexpr uint16_t k09On = 0x0100;  // hold, reset and streaming as 16-bit words
constexpr uint8_t k09VariantRequest = 0x2e;
constexpr uint8_t k09WindowRequest = 0x2f;

// The start's tables of the two variants.
constexpr RegPair k09Variant1Table[] = {{k09RegStream, 0}, {0x31C6, 0x8006}, {0x0112, 0x0C0C}, {0x31C0, 0},
                                        {0x3140, 0x2214},  {0x304A, 0x10},   {kSleepReg, 30}};
constexpr RegPair k09Variant0Table[] = {{0x30E8, 0x8000}, {0x0112, 0x0C0C}, {0x301A, 0x0010}, {0x3064, 0x0805},
                                        {0x301E, 0x00A8}, {0x31AE, 0x0301}, {0x3176, 0x4000}};
constexpr RegPair k09Pll1[] = {{0x0300, 4}, {0x0302, 2}, {0x0308, 12}, {0x030A, 2}, {0x0304, 8}, {0x0306, 48}};
constexpr RegPair k09Pll0[] = {{0x0300, 8}, {0x0302, 2}, {0x0308, 8}, {0x030A, 4}, {0x0304, 4}, {0x0306, 128}};
constexpr RegPair k09StreamTable[] = {
    {kSleepReg, 10}, {k09RegStream, 0}, {kSleepReg, 10}, {k09RegStream, k09On}, {kSleepReg, 10}};

// One mode's window: the x end over the x start, the y end, the output, the
// frame length and the read-mode step.
struct Window09 {
  uint16_t xSpan, yEnd, width, height, frameLength, step;
};
constexpr Window09 k09Windows[3] = {
    {4095, 3319, 4096, 3288, 3434, 1}, {4093, 3317, 2048, 1644, 1800, 3}, {4089, 3313, 1024, 822, 980, 7}};
constexpr uint16_t k09YStart = 32;
constexpr uint16_t k09XStart[2] = {288, 286};
constexpr uint16_t k09ResetControl[2] = {0x10DE, 0x001E};
constexpr uint32_t k09TicksPerUs[2] = {48, 36};

// Line lengths per speed level and mode, [variant][level][mode].
constexpr uint16_t k09LineLengths[2][6][3] = {
    {{9300, 5200, 3200},
     {9100, 5000, 3000},
     {8900, 4800, 2800},
     {8700, 4600, 2600},
     {8500, 4400, 2400},
     {8300, 4200, 2200}},
    {{6000, 4200, 3000},
     {5700, 3600, 2700},
     {5400, 3300, 2400},
     {5100, 3000, 2100},
     {4800, 2700, 1800},
     {4500, 2400, 1500}},
};

// The default 8-bit linear table.
constexpr uint8_t k09Linear[256] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   1,   1,   1,   2,   2,   3,   3,   3,   4,   4,   5,   6,
    7,   8,   9,   10,  11,  13,  14,  15,  16,  17,  18,  19,  20,  21,  21,  22,  24,  25,  26,  27,  28,  29,
    31,  32,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  48,  49,  50,  52,  53,  54,  56,
    57,  58,  59,  60,  61,  62,  63,  64,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  75,  76,  77,  78,
    79,  81,  82,  83,  84,  85,  86,  88,  89,  90,  91,  92,  93,  94,  95,  96,  96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 106, 107, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117, 118, 119, 120, 121, 123, 124,
    125, 126, 127, 129, 130, 131, 132, 133, 135, 136, 137, 138, 139, 141, 142, 143, 144, 145, 146, 147, 148, 149,
    150, 151, 152, 153, 154, 155, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170,
    171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 190, 191, 192, 193,
    194, 195, 196, 198, 199, 200, 201, 202, 203, 204, 205, 207, 208, 209, 210, 211, 212, 213, 215, 216, 217, 218,
    219, 220, 221, 222, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241,
    242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

}  // namespace

const uint8_t* CKORVE09::DefaultLinearTable() { return k09Linear; }

uint16_t CKORVE09::GainCode(uint32_t x) {
  // Above 507 the code would fall back to the bottom of the first range.
  const uint32_t v = std::min<uint32_t>(x * 105 / 100, 507);
  const uint32_t range = v / 127;
  return uint16_t(0x1000 * (range + 1) + v / (range + 1));
}

uint32_t CKORVE09::LineLengthOf(bool variant1, uint8_t mode, uint16_t level, bool binning) {
  if (level > 5 || mode > 2) return kInitialLineLength;
  const uint32_t line = k09LineLengths[variant1 ? 1 : 0][level][mode];
  return variant1 && binning && mode != 0 ? 2 * line : line;
}

CKORVE09::CKORVE09(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false) {}

uint8_t CKORVE09::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

uint32_t CKORVE09::GetLineLength() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return lineLength_;
}

HRESULT CKORVE09::HookOpenDevice() {
  uint8_t variant = 0;
  uint32_t got = 0;
  const HRESULT hr = VenReq(UsbRequest{USB_IN, k09VariantRequest, 0, 0}, &variant, 1, &got, true);
  deviceFlag = hr >= 0 && got == 1 && variant != 0 ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

void CKORVE09::SoftReset() {
  WriteIgnored(Sensor(), k09RegReset, k09On);
  port::SleepMs(100);
}

HRESULT CKORVE09::WritePll() {
  HRESULT hr = Sensor().Write(k09RegStream, 0);
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), k09RegHold, k09On);
  port::SleepMs(10);
  if (Variant1())
    hr = WalkTable(Sensor(), k09Pll1);
  else
    hr = WalkTable(Sensor(), k09Pll0);
  if (hr < 0) return hr;
  port::SleepMs(5);
  WriteIgnored(Sensor(), k09RegHold, 0);
  port::SleepMs(20);
  return BRISOMATCAM_S_OK;
}

HRESULT CKORVE09::InitSensor() {
  // The sensor answers 0x2E in the first reply byte of register 0; a failed
  // read shows as 0xFFFF.
  static constexpr ChipIdCheck kCheck = {"InitSensor", 0x2E, 0xFFFF, 50, false, 3000, false, false, false};
  HRESULT hr = PollChipId(kCheck, [this](uint16_t& value) {
    uint8_t reply[3] = {};
    value = Sensor().Read(0x0000, reply) < 0 ? 0xFFFF : reply[0];
    return BRISOMATCAM_S_OK;
  });
  if (hr < 0) return hr;
  SoftReset();
  const bool v1 = Variant1();
  if (v1)
    hr = WalkTable(Sensor(), k09Variant1Table);
  else
    hr = WalkTable(Sensor(), k09Variant0Table);
  if (hr < 0) return hr;
  hr = WritePll();
  if (hr < 0) return hr;
  SetWindow();
  WriteIgnored(Sensor(), k09RegResetControl, k09ResetControl[v1 ? 1 : 0]);
  port::SleepMs(30);
  return BRISOMATCAM_S_OK;
}

void CKORVE09::SetWindow() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const uint8_t n = CurrentMode();
  const bool v1 = Variant1();
  const bool binning = n != 0 && !Skipping();
  const Window09& m = k09Windows[n];
  const uint16_t xStart = k09XStart[v1 ? 1 : 0];
  uint16_t xEnd = uint16_t(xStart + m.xSpan), width = m.width;
  if (v1) {
    // Old revisions answer the window request with a status byte.
    const bool newCommands =
        Row() != nullptr && (Row()->model.flag & (MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30)) != 0;
    uint8_t status = 0;
    if (Revision() < 0x100 && !newCommands)
      (void)VenReq(UsbRequest{USB_IN, k09WindowRequest, n, 0}, &status, 1, nullptr, true);
    else
      (void)VenReq(UsbRequest{USB_OUT, k09WindowRequest, n, 0}, nullptr, 0, nullptr, true);
    width = uint16_t(width + 4);
    xEnd = uint16_t(xEnd + 4);
  }
  const RegPair window[] = {{k09RegStream, 0},  {k09RegHold, k09On},       {k09RegXStart, xStart},
                            {k09RegXEnd, xEnd}, {k09RegYStart, k09YStart}, {k09RegYEnd, m.yEnd}};
  (void)WalkTable(Sensor(), window);  // a failure ends the list only
  const uint16_t a = binning && !v1 ? 1 : 0, b = binning && v1 ? 1 : 0;
  const uint16_t readMode = uint16_t((2 * a + b) * 1024 + 65 * m.step);
  if (v1) {
    WriteIgnored(Sensor(), k09RegReadMode, uint16_t(readMode + 512));
  } else {
    WriteIgnored(Sensor(), k09RegReadMode, readMode);
    WriteIgnored(Sensor(), k09RegRowTiming, binning ? 0x212 : 0x111);
  }
  const RegPair output[] = {{0x0400, 0},
                            {0x0404, 0x10},
                            {k09RegXOutput, width},
                            {k09RegYOutput, m.height},
                            {k09RegFrameLength, m.frameLength},
                            {k09RegHold, 0}};
  (void)WalkTable(Sensor(), output);
}

HRESULT CKORVE09::bSetSpeed(uint16_t level) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const uint8_t n = CurrentMode();
  const bool v1 = Variant1();
  const uint32_t line = LineLengthOf(v1, n, level, n != 0 && !Skipping());
  if (v1) {
    WriteIgnored(Sensor(), k09RegLineLength, uint16_t(line));
    port::SleepMs(20);
  } else {
    const RegPair program[] = {
        {k09RegStream, 0}, {k09RegLineLength, uint16_t(line)}, {kSleepReg, 20}, {k09RegStream, k09On}, {kSleepReg, 30}};
    (void)WalkTable(Sensor(), program);  // a failure ends the list only
  }
  lineLength_ = line;
  return BRISOMATCAM_S_OK;
}

HRESULT CKORVE09::bSetExpoTime(uint32_t us) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const double value = double(us) * k09TicksPerUs[Variant1() ? 1 : 0] / double(std::max<uint32_t>(lineLength_, 1));
  uint32_t lines = uint32_t(value);
  if (lines > 0xFFFF) {
    // The register has 16 bits: a longer count would wrap to a short exposure.
    BCAM_LOG_ERROR("bSetExpoTime", "%u us is %u lines at line length %u, held at 65535", unsigned(us), lines,
                   unsigned(lineLength_));
    lines = 0xFFFF;
  }
  return Sensor().Write(k09RegCoarseTime, uint16_t(lines));
}

HRESULT CKORVE09::bSetExpoGain(uint16_t gain) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const RegPair program[] = {
      {k09RegHold, k09On},
      {0x3056, GainCode(gain)},
      {0x3058, GainCode(uint32_t(gain) * 1515 / 1000)},
      {0x305A, GainCode(uint32_t(gain) * 156 / 100)},
      {0x305C, GainCode(gain)},
      {k09RegHold, 0},
  };
  const HRESULT hr = WalkTable(Sensor(), program);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CKORVE09::bSetBinSkipMode() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  WriteIgnored(Sensor(), k09RegStream, 0);
  port::SleepMs(10);
  SetWindow();
  if (layer == nullptr) return BRISOMATCAM_S_OK;
  (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  WriteIgnored(Sensor(), k09RegStream, k09On);
  port::SleepMs(10);
  (void)layer->CallExpoTime();
  return layer->ExpoTime(true);
}

HRESULT CKORVE09::HookStartStream(unsigned resolution, HRESULT) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  const HRESULT hr = InitSensor();
  if (hr < 0) return hr;
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  const HRESULT walked = WalkTable(Sensor(), k09StreamTable);
  return walked < 0 ? walked : BRISOMATCAM_S_OK;
}

HRESULT CKORVE09::HookStopStream() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  SoftReset();
  return BRISOMATCAM_S_OK;
}

HRESULT CKORVE09::HookSwitchStillRes(unsigned resolution, int enter, int) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  port::SleepMs(10);
  if (enter) {
    (void)bSetSpeed(0);
    uint32_t time = 0;
    uint16_t gain = 0;
    if (layer != nullptr && layer->PipelineExpo(&time, &gain)) (void)bSetExpoTime(time);
  } else if (layer != nullptr) {
    (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  }
  SetWindow();
  port::SleepMs(100);
  WriteIgnored(Sensor(), k09RegResetControl, k09ResetControl[Variant1() ? 1 : 0]);
  port::SleepMs(100);
  return BRISOMATCAM_S_OK;
}

int32_t CKORVE09::HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height,
                                port::Event* stop) {
  const uint32_t bytes = FrameBytes(width, height);
  const int32_t first = GrabUnitFrame(layer, *this, buffer, bytes, stop);
  // The still's frame comes second on variant 1: read again into the same buffer.
  if (first <= 0 || !Variant1() || buffer->snapMarker == 0) return first;
  return GrabUnitFrame(layer, *this, buffer, bytes, stop);
}

BCAM_UNIT_FACTORY(KORVE09)

}  // namespace bcam
