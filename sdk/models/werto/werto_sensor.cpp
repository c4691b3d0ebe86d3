/*
 * Holds what the units of this sensor share: the start-up table, the gain, exposure and
 * temperature rules, and the writes that carry them. A unit supplies its clock factor and bridge
 * data; exposure turns time into lines with that factor and lineLength_. lineLength_ is the base
 * set by the speed and writtenLineLength_ the value last sent; they differ while a long exposure
 * has stretched the line. Helpers such as WriteLineLength and ReadHalfClock take no lock
 * themselves and expect the caller to hold program_.
 */
#include "models/werto/werto_sensor.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "models/exposure_timing.h"
#include "models/werto/werto_registers.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr RegPair kWertoStartup[] = {
    {kWertoRun, 0x0000},    {0x31be, 0x000b}, {0x31ae, 0x0304}, {0x31c6, 0x8002}, {0x31c0, 0x06db},
    {0x0112, 0x0c0c},       {0x3f3c, 0x0001}, {0x3ed2, 0x449d}, {0x31e0, 0x0741}, {0x31e6, 0x1000},
    {0x3ede, 0x40e0},       {kWertoTempControl, 0x0001}, {kWertoTempControl, 0x0011},
};
static_assert(std::size(kWertoStartup) == 13);

// The coarse range of the gain: below `below`, D and d.
struct WertoGainRange {
  uint16_t below, d1, d2;
};
constexpr WertoGainRange kWertoGainRanges[] = {{200, 100, 9}, {300, 200, 10}, {400, 300, 14}, {0xFFFF, 400, 122}};

// f and k of the read-mode word by mode (others as mode 0).
constexpr uint16_t kWertoReadF[3] = {0, 1, 1};
constexpr uint16_t kWertoReadK[3] = {1, 3, 7};

}  // namespace

CWertoSensor::CWertoSensor(const WertoBridgeData& data, const VaskcamModelV2* model, Implcfg* cfg,
                           const BrisomatcamChar* path)
    : UnitDevice(nullptr, 1, model, cfg, path, 4, false), data_(data) {}

uint8_t CWertoSensor::CurrentMode() const { return Mode(); }

bool CWertoSensor::NewFpga() const { return chipVersion >= kFpgaNewFrom && chipVersion <= kFpgaNewTo; }

bool CWertoSensor::Usb2Row() const {
  constexpr uint64_t kUsb3Bits = MODEL_FLAG_USB30 | MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30;
  // Without a row the answer is no, and the USB 3 values apply.
  return Row() != nullptr && (Row()->model.flag & kUsb3Bits) == 0;
}

bool CWertoSensor::Deep() const { return layer != nullptr && layer->IsHighBitFormat(); }

HRESULT CWertoSensor::BridgeCommand(uint16_t word, uint16_t value) {
  // Read once, so word and value are combined with the same key.
  const uint16_t key = SessionKey();
  return VenWrite(data_.bridgeRequest, uint16_t(word ^ key), uint16_t(value ^ key));
}

uint32_t CWertoSensor::WrittenLineLength() {
  ProgramLock hold(program_);
  return writtenLineLength_;
}

bool CWertoSensor::HalfClock() {
  ProgramLock hold(program_);
  return halfClock_;
}

uint16_t CWertoSensor::WindowHeight() {
  ProgramLock hold(program_);
  return uint16_t(windowHeight_);
}

uint32_t CWertoSensor::GetLineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

// ---- Pure rules ----

uint16_t CWertoSensor::GainCode(uint16_t gain, uint8_t mode) {
  // Gain 100 in mode 0: b = 140, c = 64 x 140 / 100 = 89, code 89 x 128 + 9 = 11401. Other modes
  // halve b to 70 and give 5641.
  uint16_t b = uint16_t((11u * gain) / 10u + 30u);
  if (mode != 0) b = uint16_t(b >> 1);
  const WertoGainRange* r = kWertoGainRanges;
  while (b >= r->below) ++r;
  const uint32_t c = (64u * b) / r->d1;
  return uint16_t(c * 128u + r->d2);
}

int16_t CWertoSensor::TemperatureOf(uint16_t raw) { return int16_t((double(raw) - 331.92) * 8.15594160345812); }

uint16_t CWertoSensor::ReadModeWord(uint8_t mode, bool bin, bool fullForm) {
  const uint8_t m = mode < 3 ? mode : 0;
  const uint16_t s = m != 0 && bin ? 1 : 0;
  // k x 65 puts k in bits 0 to 2 and again in bits 6 to 8. Mode 1, binned, in full form: 0x4000 +
  // 0x2000 + 0x0800 + 195 = 0x68C3.
  return uint16_t((fullForm ? 0x4000 : 0) + kWertoReadF[m] * 0x2000 + s * 0x0800 + kWertoReadK[m] * 65);
}

uint64_t CWertoSensor::ExposureLinesOf(uint32_t us, uint32_t clockFactor, uint32_t lineLength) {
  const int32_t ll = int32_t(lineLength);
  if (ll == 0) return 0;
  // 1000 us at factor 534 and line length 38400 is 13.9, rounded to 14 lines. A count that would
  // not fit 32 bits becomes 0, as it does for a zero line length.
  const double n = double(us) * double(clockFactor) / double(ll) + 0.5;
  return n >= 4294967296.0 || n < 0 ? 0 : uint64_t(n);
}

// ---- Slots ----

HRESULT CWertoSensor::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  if (WritesFrameLengthWithExposure()) WriteIgnored(Sensor(), kWertoFrameLength, uint16_t(windowHeight_ + 100));
  // A line length that would pass 16 bits stops doubling; the lines then
  // hold at 0xFFFF (logged).
  const HalvedLines e = HalveToSixteenBits(ExposureLinesOf(us, ClockFactor(), lineLength_), lineLength_);
  // Compared with the last written value, not with lineLength_, so a short exposure after a long
  // one brings the base length back.
  if (e.lineLength != writtenLineLength_) {
    WriteIgnored(Sensor(), kWertoLineLengthAlias, uint16_t(e.lineLength));
    writtenLineLength_ = e.lineLength;
  }
  return Sensor().Write(kWertoLines, e.lines);
}

HRESULT CWertoSensor::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  const RegPair table[] = {{kWertoHold, kWertoHoldOn}, {kWertoGain, GainCode(gain, CurrentMode())}, {kWertoHold, 0}};
  return WalkTable(Sensor(), table);
}

HRESULT CWertoSensor::bGetSensorTemperature(int16_t* temperature) {
  ProgramLock hold(program_);
  HRESULT hr = Sensor().Write(kWertoTempControl, 0x0011);
  if (hr < 0) return hr;
  uint8_t reply[3] = {};
  hr = Sensor().Read(kWertoTemperature, reply);
  if (hr < 0) return hr;
  if (temperature != nullptr) *temperature = TemperatureOf(uint16_t(reply[0] << 8 | reply[1]));
  return BRISOMATCAM_S_OK;
}

HRESULT CWertoSensor::HookStopStream() {
  ProgramLock hold(program_);
  WriteIgnored(Sensor(), kWertoRun, 0);
  port::SleepMs(20);
  (void)bLegacyInit(0);
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

// ---- Programs ----

HRESULT CWertoSensor::AwaitSensor() {
  return PollChipId(*data_.chipCheck, [this](uint16_t& id) {
    uint8_t reply[3] = {};
    // A failed read yields idAfterFailedRead and still reports success, so the poll judges an id
    // and not an error.
    id = Sensor().Read(kWertoChipIdReg, reply) >= 0 ? uint16_t(reply[0] << 8 | reply[1]) : data_.idAfterFailedRead;
    return BRISOMATCAM_S_OK;
  });
}

void CWertoSensor::ReadHalfClock() {
  uint8_t reply[3] = {};
  const bool ok = Sensor().Read(kWertoClockControl, reply) >= 0;
  // A failed read counts as full clock.
  halfClock_ = ok && ((reply[0] << 8 | reply[1]) & kWertoHalfClockBit) != 0;
}

HRESULT CWertoSensor::WriteStartupTable() { return WalkTable(Sensor(), kWertoStartup); }

HRESULT CWertoSensor::WriteLineLength(uint32_t lineLength) {
  // Both lengths are replaced, so a stretch by an earlier exposure is forgotten and the exposure
  // has to be sent again after a speed change.
  lineLength_ = lineLength & 0xFFFF;
  writtenLineLength_ = lineLength_;
  WriteIgnored(Sensor(), kWertoHold, kWertoHoldOn);
  WriteIgnored(Sensor(), kWertoLineLength, uint16_t(lineLength_));
  return Sensor().Write(kWertoHold, 0);
}

}  // namespace bcam
