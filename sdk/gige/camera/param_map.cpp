#include "gige/camera/param_map.h"

#include "foundation/log/log.h"
#include "gige/control/cam.h"
#include "gige/camera/rules.h"

namespace bcam {

namespace {

constexpr uint64_t B(unsigned bit) { return uint64_t{1} << bit; }

using S = GigeSlot;
using G = GigeGate;

// clang-format off
// One row per slot, in the order of GigeSlot. Gate arguments: a para for
// Listed, a mask of flag bits for ModelBit and DescBit, capability bits for
// Caps; ModelBitListed needs a bit of the mask and the para in arg2.
constexpr GigeSlotRow kSlots[] = {
    {S::Reset, "bReset", 3, G::None, 0, 0, {32}},
    {S::IspEnable, "bIspEn", 61, G::None, 0, 0, {8}},
    {S::ExposureTime, "SetExposureTime", 11, G::None, 0, 0, {32}},
    {S::ExpoGain, "SetExpoGain", 12, G::None, 0, 0, {16}},
    {S::ExpoBoth, "SetExpoBoth", 47, G::None, 0, 0, {32, 16}},
    {S::Speed, "SetSpeed", 15, G::None, 0, 0, {16}},
    {S::SoftTrigger, "SoftTrigger", 8233, G::None, 0, 0, {16}},
    {S::Led, "SetLed", 27, G::Listed, 27, 0, {16, 16, 16}},
    {S::BinSkip, "SetBinSkip", 25, G::None, 0, 0, {32}},
    {S::Heat, "SetHeat", 32, G::Listed, 32, 0, {16}},
    {S::TecEnable, "SetTecEnable", 4125, G::DescBit, B(17), 0, {32}},
    {S::TecTarget, "SetTecTarget", 4126, G::Listed, 4126, 0, {32}},
    {S::Fan, "SetFan", 4124, G::Listed, 4124, 0, {16}},
    {S::ConvGain, "SetConvGain", 19, G::ModelBitListed, B(26) | B(35), 19, {8}},
    {S::BlackLevel, "SetBlackLevel", 18, G::Listed, 18, 0, {16}},
    {S::LowNoise, "SetLowNoise", 22, G::DescBit, B(40), 0, {32}},
    {S::WhiteBalance, "bIspSetWB", 48, G::None, 0, 0, {32, 32, 32}},
    {S::BlackBalance, "bIspSetBB", 49, G::None, 0, 0, {16, 16, 16}},
    {S::AwbRect, "bIspSetAWBRect", 44, G::None, 0, 0, {16, 16, 16, 16}},
    {S::AeRect, "bIspSetAERect", 45, G::None, 0, 0, {16, 16, 16, 16}},
    {S::AbbRect, "bIspSetABBRect", 46, G::None, 0, 0, {16, 16, 16, 16}},
    {S::Pause, "bPause", 8, G::None, 0, 0, {8}},
    {S::Flush, "bFlush", 42, G::None, 0, 0, {32}},
    {S::Realtime, "SetRealtime", 43, G::None, 0, 0, {8}},
    {S::FrameRate, "SetFrameRate", 4113, G::ModelBit, B(38), 0, {32, 32}},
    {S::Bandwidth, "SetBandwidth", 4112, G::ModelBit, B(38), 0, {8}},
    {S::Sharpen, "SetSharpen", 20, G::Listed, 20, 0, {16}},
    {S::Denoise, "SetDenoise", 21, G::Listed, 21, 0, {8}},
    {S::AePercent, "SetAePercent", 24, G::Listed, 24, 0, {8}},
    {S::AntiShutter, "SetAntiShutter", 26, G::Listed, 26, 0, {8}},
    {S::ExpoPostDelay, "SetExpoPostDelay", 8272, G::Caps, 0x200, 0, {32}},
    {S::ExpoPreDelay, "SetExpoPreDelay", 8273, G::Caps, 0x200, 0, {32}},
    {S::LinePostDelay, "SetLinePostDelay", 8275, G::Caps, 0x200, 0, {32}},
    {S::LinePreDelay, "SetLinePreDelay", 8275, G::Caps, 0x200, 0, {32}},
    {S::GlobalReset, "SetGlobalReset", 23, G::Listed, 23, 0, {32}},
    {S::Sequencer, "SetSequencer", 8276, G::Listed, 8276, 0, {8}},
    {S::SequencerNumber, "SetSequencerNumber", 8277, G::Listed, 8276, 0, {32}},
    {S::SequencerExpoTime, "SetSequencerExpoTime", 8278, G::Listed, 8276, 0, {32, 32}},
    {S::SequencerExpoGain, "SetSequencerExpoGain", 8279, G::Listed, 8276, 0, {32, 32}},
    {S::HwEvent, "SetHwEvent", 51, G::ModelBit, B(42), 0, {16, 8}},
    {S::TestPattern, "SetTestPattern", 38, G::Listed, 38, 0, {32}},
    {S::TecVoltageMax, "SetTecVoltageMax", 4127, G::Listed, 4127, 0, {32}},
    {S::LightSource, "SetLightSource", 33, G::ModelBitListed, B(43), 33, {16}},
    {S::HdrK, "SetHdrKB", 54, G::None, 0, 0, {16}},
    {S::HdrB, "SetHdrKB", 55, G::None, 0, 0, {16}},
    {S::HdrThreshold, "SetHdrThreshold", 56, G::None, 0, 0, {16}},
    {S::HdrGain, "SetHdrGain", 74, G::Listed, 74, 0, {16, 16}},
    {S::OverClock, "SetOverClock", 63, G::Listed, 63, 0, {8}},
    {S::BitRange, "SetBitRange", 88, G::Listed, 88, 0, {8}},
    {S::ModeSeqTimestamp, "SetModeSeqTimestamp", 89, G::Listed, 89, 0, {8}},
    {S::ResetSensor, "ResetSensor", 64, G::Listed, 64, 0, {32}},
    {S::ResetSeqTimestamp, "ResetSeqTimestamp", 84, G::Listed, 84, 0, {32}},
    {S::XY, "SetXY", 65, G::Listed, 65, 0, {32, 32}},
    {S::ResetDefect, "ResetDefect", 66, G::Caps, 0x10000, 0, {32}},
    {S::LowPower, "SetLowPower", 67, G::Listed, 67, 0, {8}},
    {S::WriteFpgaReg, "WriteFpgaReg", 68, G::None, 0, 0, {16, 16}},
    {S::DefectHW, "SetDefectHW", 66, G::None, 0, 0, {32}},
    {S::ReadoutMode, "SetReadoutMode", 71, G::Listed, 71, 0, {8}},
    {S::TailLight, "SetTailLight", 72, G::Listed, 72, 0, {32}},
    {S::Cds, "SetCds", 81, G::Listed, 81, 0, {8}},
    {S::TriggerCancelMode, "SetTriggerCancelMode", 85, G::Listed, 85, 0, {8}},
    {S::MechanicalShutter, "SetMechanicalShutter", 86, G::Listed, 86, 0, {8}},
    {S::LineLength, "SetLineLength", 96, G::Listed, 96, 0, {32}},
    {S::Lane, "SetLane", 90, G::None, 0, 0, {8}},
    {S::VoltageBias, "SetVoltageBias", 91, G::None, 0, 0, {16}},
    {S::AntiBlooming, "SetAntiBlooming", 95, G::None, 0, 0, {8}},
    {S::DynamicDefect, "SetDynamicDefect", 98, G::None, 0, 0, {32, 32}},
    {S::AEMode, "SetAEMode", 100, G::None, 0, 0, {8}},
    {S::AETarget, "SetAETarget", 101, G::None, 0, 0, {16}},
    {S::AEPolicy, "SetAEPolicy", 102, G::None, 0, 0, {8}},
    {S::AETimeRange, "SetAETimeRange", 103, G::None, 0, 0, {32, 32}},
    {S::AEGainRange, "SetAEGainRange", 104, G::None, 0, 0, {16, 16}},
    {S::AEThreshold, "SetAEThreshold", 105, G::None, 0, 0, {8}},
    {S::AEPeak, "SetAEPeak", 106, G::None, 0, 0, {8}},
    {S::AEDamp, "SetAEDamp", 107, G::None, 0, 0, {16, 16}},
    {S::AEOverThreshold, "SetAEOverThreshold", 108, G::None, 0, 0, {16}},
    {S::AEOverPolicy, "SetAEOverPolicy", 109, G::None, 0, 0, {16}},
    {S::Hz, "SetHz", 110, G::None, 0, 0, {8}},
};
// clang-format on

static_assert(std::size(kSlots) == size_t(GigeSlot::Count), "one row per slot");

constexpr bool InOrder() {
  for (size_t i = 0; i < std::size(kSlots); ++i)
    if (size_t(kSlots[i].slot) != i) return false;
  return true;
}
static_assert(InOrder(), "rows in the order of GigeSlot");

uint32_t Cut(uint32_t v, uint8_t width) {
  if (width == 8) return v & 0xff;
  if (width == 16) return v & 0xffff;
  return v;
}

}  // namespace

std::span<const GigeSlotRow> GigeSlotTable() { return kSlots; }

const GigeSlotRow& GigeSlotOf(GigeSlot slot) { return kSlots[size_t(slot)]; }

bool GigeGateOpen(const GigeSlotRow& row, const GigeGateInput& in) {
  const GigeDescription& d = *in.description;
  switch (row.gate) {
    case GigeGate::None:
      return true;
    case GigeGate::Listed:
      return GigeListed(d, uint32_t(row.arg));
    case GigeGate::ModelBit:
      return (in.modelFlags & row.arg) != 0;
    case GigeGate::DescBit:
      return (d.flags & row.arg) != 0;
    case GigeGate::Caps:
      return (in.caps & row.arg) != 0;
    case GigeGate::ModelBitListed:
      return (in.modelFlags & row.arg) != 0 && GigeListed(d, row.arg2);
  }
  return false;
}

HRESULT GigeCheckSlot(const GigeGateInput& in, GigeSlot slot) {
  const GigeSlotRow& row = GigeSlotOf(slot);
  if (in.description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (!GigeGateOpen(row, in)) {
    BCAM_LOG_VERBOSE(row.name, "not listed, para = %u", row.para);
    return BRISOMATCAM_E_NOTIMPL;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT GigePutSlot(GCam& cam, const GigeGateInput& in, GigeSlot slot, std::initializer_list<uint32_t> values) {
  if (const HRESULT hr = GigeCheckSlot(in, slot); hr < 0) return hr;
  const GigeSlotRow& row = GigeSlotOf(slot);
  int32_t v[4] = {0, 0, 0, 0};
  size_t count = 0;
  for (uint32_t value : values) {
    if (count == 4 || row.widths[count] == 0) break;
    v[count] = int32_t(Cut(value, row.widths[count]));
    ++count;
  }
  return count <= 1 ? cam.putval(row.para, v[0]) : cam.putvals(row.para, v);
}

}  // namespace bcam
