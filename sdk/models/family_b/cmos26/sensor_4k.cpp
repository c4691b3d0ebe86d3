/*
 * Computes the values that devices of this sensor program: mode tables, shutter bytes, gain code,
 * region rule, frame minimum and column offset. Those functions only return or fill in data for
 * the caller to send, while the black level and conversion gain write through the port they are
 * given. None takes a lock, so the caller must hold its own where threads share the sensor.
 */
#include "models/family_b/cmos26/sensor_4k.h"

#include <cmath>

#include "camera/object/pl_base.h"

namespace bcam {

namespace {

constexpr WindowField kSensor4kRows[] = {
    SensorField(0x303c, WindowQuantity::X),          SensorField(0x303d, WindowQuantity::X, 0, 8, 0x1f),
    SensorField(0x303e, WindowQuantity::Width, 48),  SensorField(0x303f, WindowQuantity::Width, 48, 8, 0x1f),
    SensorField(0x3044, WindowQuantity::Y),          SensorField(0x3045, WindowQuantity::Y, 0, 8, 0x1f),
    SensorField(0x3046, WindowQuantity::Height, 48), SensorField(0x3047, WindowQuantity::Height, 48, 8, 0x1f),
};

// The two modes differ in one register.
constexpr ModeValue kSensor4kStart[] = {
    {0x3008, {0x7f, 0x7f}}, {0x3009, {0x00, 0x00}}, {0x300a, {0x5b, 0x5b}}, {0x300b, {0x50, 0x50}},
    {0x3114, {0x02, 0x02}}, {0x3119, {0x00, 0x00}}, {0x311c, {0xc0, 0x9b}}, {0x311d, {0x00, 0x00}},
    {0x3804, {0x02, 0x02}}, {0x3807, {0x60, 0x60}}, {0x3d04, {0x48, 0x48}}, {0x3d05, {0x09, 0x09}},
    {0x3d0c, {0x01, 0x01}}, {kSleepReg, {10, 10}},
};

constexpr double kSensor4kCodesPerDecade = 200.0 / 3.0;  // 0.3 dB steps

}  // namespace

const std::span<const WindowField> kSensor4kWindowRows(kSensor4kRows);
const std::span<const ModeValue> kSensor4kStartMode(kSensor4kStart);

std::vector<RegPair> ModePairs(std::span<const ModeValue> table, uint8_t mode) {
  std::vector<RegPair> out;
  out.reserve(table.size());
  for (const ModeValue& m : table) out.push_back({m.reg, m.value[mode != 0 ? 1 : 0]});
  return out;
}

// `out` needs room for five pairs. A shutter of 0x12345 is split into 0x45, 0x23 and 0x01; bits
// above 19 are dropped, so the caller has to bound it.
void Sensor4kShutterPairs(uint32_t s, RegPair out[5]) {
  out[0] = {kSensor4kHold, 1};
  out[1] = {0x3050, uint16_t(s & 0xff)};
  out[2] = {0x3051, uint16_t((s >> 8) & 0xff)};
  out[3] = {0x3052, uint16_t((s >> 16) & 0x0f)};
  out[4] = {kSensor4kHold, 0};
}

int32_t Sensor4kGainCode(uint16_t percent, double factor) {
  // Zero is answered first because its logarithm is minus infinity, which has no integer value. At
  // factor 1, 400 percent gives 40.1 and so 40, while 50 percent gives -20.
  if (percent == 0) return 0;
  return int32_t(std::trunc(kSensor4kCodesPerDecade * std::log10(factor * percent / 100.0)));
}

RegionRule Sensor4kRegion(uint8_t mode, int32_t stepX, int32_t minWidth) {
  RegionRule r{stepX, 4, minWidth, 372, int32_t(kSensor4kWidth), int32_t(kSensor4kHeight)};
  r.widen = mode == 0;
  return r;
}

HRESULT Sensor4kBlackLevel(RegisterPort& sensor, uint16_t level, bool deep) {
  // The result must fit 10 bits, which allows levels up to 255 for 8-bit output and 4095 for deep
  // output. A level of 256 at 8 bits would become 1024 and be written as 0.
  const uint32_t v = deep ? level / 4u : level * 4u;
  WriteIgnored(sensor, 0x30dc, uint16_t(v & 0xff));
  return sensor.Write(0x30dd, uint16_t((v >> 8) & 3));
}

HRESULT Sensor4kConversionGain(RegisterPort& sensor, PlBase* layer, uint8_t on) {
  WriteIgnored(sensor, 0x3030, on != 0 ? 1 : 0);
  return layer != nullptr ? layer->CallExpoGain() : BRISOMATCAM_S_OK;
}

uint32_t Sensor4kMinFrame(uint8_t mode, uint32_t windowHeight) {
  return mode == 1 ? kSensor4kModeOneFrame : windowHeight + kSensor4kFrameAdd;
}

uint32_t Sensor4kOffsetX(uint8_t mode, const CamRect& window) {
  // A window ending at column 1000 gives 2840 in mode 0. `right` must not exceed 3840, or the
  // unsigned subtraction wraps.
  return mode == 0 ? kSensor4kWidth - uint32_t(window.right) : uint32_t(window.left);
}

}  // namespace bcam
