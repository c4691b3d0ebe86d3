// The parameter map of a GigE camera: each setting of the camera object
// that is one put of a numbered para, with its gate, the width of each
// value and the number of values, as one table. A failed gate answers
// E_NOTIMPL before anything is sent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "brisomatcam.h"

namespace bcam {

class GCam;
struct GigeDescription;

enum class GigeSlot : uint8_t {
  Reset,
  IspEnable,
  ExposureTime,
  ExpoGain,
  ExpoBoth,
  Speed,
  SoftTrigger,
  Led,
  BinSkip,
  Heat,
  TecEnable,
  TecTarget,
  Fan,
  ConvGain,
  BlackLevel,
  LowNoise,
  WhiteBalance,
  BlackBalance,
  AwbRect,
  AeRect,
  AbbRect,
  Pause,
  Flush,
  Realtime,
  FrameRate,
  Bandwidth,
  Sharpen,
  Denoise,
  AePercent,
  AntiShutter,
  ExpoPostDelay,
  ExpoPreDelay,
  LinePostDelay,
  LinePreDelay,
  GlobalReset,
  Sequencer,
  SequencerNumber,
  SequencerExpoTime,
  SequencerExpoGain,
  HwEvent,
  TestPattern,
  TecVoltageMax,
  LightSource,
  HdrK,
  HdrB,
  HdrThreshold,
  HdrGain,
  OverClock,
  BitRange,
  ModeSeqTimestamp,
  ResetSensor,
  ResetSeqTimestamp,
  XY,
  ResetDefect,
  LowPower,
  WriteFpgaReg,
  DefectHW,
  ReadoutMode,
  TailLight,
  Cds,
  TriggerCancelMode,
  MechanicalShutter,
  LineLength,
  Lane,
  VoltageBias,
  AntiBlooming,
  DynamicDefect,
  AEMode,
  AETarget,
  AEPolicy,
  AETimeRange,
  AEGainRange,
  AEThreshold,
  AEPeak,
  AEDamp,
  AEOverThreshold,
  AEOverPolicy,
  Hz,
  Count
};

enum class GigeGate : uint8_t {
  None,
  Listed,          // the description lists `arg`
  ModelBit,        // model flag bit `arg`
  DescBit,         // description flag bit `arg`
  Caps,            // capability bits `arg`
  ModelBitListed,  // model flag bit `arg` (or `arg2`) and `para` listed
};

struct GigeSlotRow {
  GigeSlot slot;
  const char* name;
  uint32_t para;
  GigeGate gate;
  uint64_t arg;
  uint32_t arg2;
  uint8_t widths[4];  // bits of each value: 8, 16 or 32; 0 ends the list
};

std::span<const GigeSlotRow> GigeSlotTable();
const GigeSlotRow& GigeSlotOf(GigeSlot slot);

// What a gate is judged on.
struct GigeGateInput {
  const GigeDescription* description;
  uint64_t modelFlags;
  uint64_t caps;
};
bool GigeGateOpen(const GigeSlotRow& row, const GigeGateInput& in);

// The put of a slot: the gate, then one value (putval) or several
// (putvals), each cut to its width.
HRESULT GigePutSlot(GCam& cam, const GigeGateInput& in, GigeSlot slot, std::initializer_list<uint32_t> values);
// The gate of a slot alone (for the slots that also read).
HRESULT GigeCheckSlot(const GigeGateInput& in, GigeSlot slot);

}  // namespace bcam
