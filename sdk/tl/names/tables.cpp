#include "tl/names/tables.h"

#include <initializer_list>

namespace bcam {
namespace {

struct KindGroup {
  NodeKind kind;
  std::initializer_list<const char*> names;
};

FeatureTable TableOfGroups(std::initializer_list<KindGroup> groups) {
  FeatureTable table;
  for (const KindGroup& g : groups)
    for (const char* name : g.names) table.emplace(name, g.kind);
  return table;
}

}  // namespace

// Grouped by kind, each group in the order the devices' firmware lists them.
const FeatureTable CameraFeatureList = TableOfGroups({
    {NodeKind::String,
     {"DeviceModelName", "ClsName", "DeviceID", "DeviceUserID", "FPGAVersion", "HardwareVersion", "ProductionDate"}},
    {NodeKind::Integer,
     {"OemID",
      "Uptime",
      "SensorWidth",
      "SensorHeight",
      "WidthMax",
      "HeightMax",
      "BitRange",
      "Width",
      "Height",
      "OffsetX",
      "OffsetY",
      "ExposureTime",
      "Gain",
      "BlackLevel",
      "Heat",
      "Fan",
      "TECTarget",
      "TecVoltage",
      "FPNCEnable",
      "Sharpen",
      "DenoiseLevel",
      "PowerConsumption",
      "LightSource",
      "SensorTemperature",
      "ChamberTemperature",
      "ChamberHumidity",
      "HorizontalMultiROINumber",
      "HorizontalMultiROISelector",
      "HorizontalMultiROIOffset",
      "HorizontalMultiROIWidth",
      "VerticalMultiROINumber",
      "VerticalMultiROISelector",
      "VerticalMultiROIOffset",
      "VerticalMultiROIHeight",
      "AcquisitionFrameRate",
      "MaxFrameRate",
      "MinFrameRate",
      "DebouncerTime",
      "TriggerDelay",
      "SoftwareTriggerDelay",
      "BurstCounter",
      "CounterValue",
      "PWMFreq",
      "PWMDutyRatio",
      "StrobeDelayTime",
      "StrobeDuration",
      "UserValue",
      "UARTBaudrate",
      "ExpoStartLine",
      "ExpoEndLine",
      "OutputCounterValue",
      "UserPulseHigh",
      "UserPulseLow",
      "UserPulseNumber",
      "ExternalTriggerNumber",
      "DebouncerTriggerNumber",
      "EffectiveTriggerNumber",
      "AutoExposureStep",
      "ActualExposureTime",
      "LineLength",
      "LineTime",
      "DynamicDefectT1",
      "DynamicDefectT2",
      "SequencerNumber",
      "SequencerSelector",
      "SequencerExposureTime",
      "SequencerGain",
      "MultiROIInc",
      "SequencerInc",
      "IOInc",
      "CDS",
      "OverClock",
      "AntiBlooming",
      "VoltageBias",
      "ConnectionConfigDefault",
      "FlashZoneInc",
      "FlashZoneAddress",
      "FlashZoneSize",
      "FlashStatus",
      "FlashEraseAddress",
      "FlashEraseSize",
      "EEPROMAddress",
      "EEPROMSize",
      "AETarget",
      "AETimeMin",
      "AETimeMax",
      "AEGainMin",
      "AEGainMax",
      "AEThreshold",
      "AEPeak",
      "AEDampTime",
      "AEDamoGain",
      "AEOverThreshold",
      "AEOverPolicy"}},
    {NodeKind::Float, {"PhysicalPixelWidth", "PhysicalPixelHeight"}},
    {NodeKind::Command,
     {"AcquisitionStart", "AcquisitionStop", "DeviceReset", "ROIEnable", "SoftwareTrigger", "ResetCounter",
      "UserSetLoad", "UserSetSave", "FlashErase"}},
    {NodeKind::Enumeration,
     {"SensorType",
      "PixelFormat",
      "Binning",
      "BinningMode",
      "ConversionGain",
      "ResetSeqTimestamp",
      "IOLine",
      "SupportedMode",
      "GPIODir",
      "IOFormat",
      "InputActivation",
      "TriggerSource",
      "CounterSource",
      "PWMSource",
      "OutputMode",
      "StrobeDelayMode",
      "UARTLineMode",
      "ExpoActiveMode",
      "ExpoEvtActiveMode",
      "InputState",
      "DeviceTapGeometry",
      "ClConfiguration",
      "ReadoutMode",
      "Lane",
      "ScanDirection",
      "ConnectionConfig",
      "UserSetSelector",
      "FlashZoneSelector",
      "AEMode",
      "AEPolicy",
      "HZ"}},
    {NodeKind::Boolean,
     {"TECEnable", "MechanicalShutter", "LowNoise", "LowPower", "DPCEnable", "DenoiseEnable", "RealTime", "TailLight",
      "AntiShutter", "GlobalReset", "TriggerMode", "SoftwareTriggerAlwaysEnable", "OutputInverter", "UARTEnable",
      "OutputPause", "SequencerMode", "BlacklevelAutoadjust"}},
});

const FeatureTable DeviceFeatureList = {
    {"PixelFormat", NodeKind::Enumeration},
    {"Width", NodeKind::Integer},
    {"Height", NodeKind::Integer},
    {"DeviceTapGeometry", NodeKind::Enumeration},
};

const FeatureTable GrabberFeatureList = {
    {"CLPixelFormat", NodeKind::Enumeration},      {"CLPixelWidth", NodeKind::Integer},
    {"CLPixelHeight", NodeKind::Integer},          {"CLTapConfiguration", NodeKind::Enumeration},
    {"SelectAreaGeometry", NodeKind::Enumeration}, {"CLCameraType", NodeKind::Enumeration},
    {"CxpCtrlPktPayloadSize", NodeKind::Integer},
};

const FeatureTable InterfaceFeatureList = {
    {"CLLinkConfiguration", NodeKind::Enumeration},
    {"CxpLinkConfiguration", NodeKind::Enumeration},
    {"CxpPoCxpTurnOff", NodeKind::Command},
    {"CxpPoCxpAuto", NodeKind::Command},
};

std::optional<NodeKind> FeatureKind(const FeatureTable& table, std::string_view name) {
  const auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace bcam
