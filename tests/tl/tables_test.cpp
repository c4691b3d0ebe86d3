// The feature-name tables: every name with its kind, the counts, the small
// tables whole, and the lookups (exact and case-sensitive).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tl/names/element_names.h"
#include "tl/names/tables.h"

namespace bcam {
namespace {

// One row holds the expected names of a single kind as text, with their number written out beside
// it. The camera test splits the text, compares it with count, and then looks up each name in
// CameraFeatureList. The separate number catches a name lost from the text itself, which the
// lookups alone would not notice.
struct KindNames {
  NodeKind kind;
  size_t count;
  const char* names;  // separated by blanks
};

// The camera list as the devices' firmware documents it, group by group.
const KindNames kCameraGroups[] = {
    {NodeKind::String, 7, "DeviceModelName ClsName DeviceID DeviceUserID FPGAVersion HardwareVersion ProductionDate"},
    {NodeKind::Integer, 94,
     "OemID Uptime SensorWidth SensorHeight WidthMax HeightMax BitRange Width Height OffsetX OffsetY "
     "ExposureTime Gain BlackLevel Heat Fan TECTarget TecVoltage FPNCEnable Sharpen DenoiseLevel "
     "PowerConsumption LightSource SensorTemperature ChamberTemperature ChamberHumidity "
     "HorizontalMultiROINumber HorizontalMultiROISelector HorizontalMultiROIOffset "
     "HorizontalMultiROIWidth VerticalMultiROINumber VerticalMultiROISelector VerticalMultiROIOffset "
     "VerticalMultiROIHeight AcquisitionFrameRate MaxFrameRate MinFrameRate DebouncerTime TriggerDelay "
     "SoftwareTriggerDelay BurstCounter CounterValue PWMFreq PWMDutyRatio StrobeDelayTime "
     "StrobeDuration UserValue UARTBaudrate ExpoStartLine ExpoEndLine OutputCounterValue UserPulseHigh "
     "UserPulseLow UserPulseNumber ExternalTriggerNumber DebouncerTriggerNumber EffectiveTriggerNumber "
     "AutoExposureStep ActualExposureTime LineLength LineTime DynamicDefectT1 DynamicDefectT2 "
     "SequencerNumber SequencerSelector SequencerExposureTime SequencerGain MultiROIInc SequencerInc "
     "IOInc CDS OverClock AntiBlooming VoltageBias ConnectionConfigDefault FlashZoneInc "
     "FlashZoneAddress FlashZoneSize FlashStatus FlashEraseAddress FlashEraseSize EEPROMAddress "
     "EEPROMSize AETarget AETimeMin AETimeMax AEGainMin AEGainMax AEThreshold AEPeak AEDampTime "
     "AEDamoGain AEOverThreshold AEOverPolicy"},
    {NodeKind::Float, 2, "PhysicalPixelWidth PhysicalPixelHeight"},
    {NodeKind::Command, 9,
     "AcquisitionStart AcquisitionStop DeviceReset ROIEnable SoftwareTrigger ResetCounter UserSetLoad "
     "UserSetSave FlashErase"},
    {NodeKind::Enumeration, 31,
     "SensorType PixelFormat Binning BinningMode ConversionGain ResetSeqTimestamp IOLine SupportedMode "
     "GPIODir IOFormat InputActivation TriggerSource CounterSource PWMSource OutputMode "
     "StrobeDelayMode UARTLineMode ExpoActiveMode ExpoEvtActiveMode InputState DeviceTapGeometry "
     "ClConfiguration ReadoutMode Lane ScanDirection ConnectionConfig UserSetSelector "
     "FlashZoneSelector AEMode AEPolicy HZ"},
    {NodeKind::Boolean, 17,
     "TECEnable MechanicalShutter LowNoise LowPower DPCEnable DenoiseEnable RealTime TailLight "
     "AntiShutter GlobalReset TriggerMode SoftwareTriggerAlwaysEnable OutputInverter UARTEnable "
     "OutputPause SequencerMode BlacklevelAutoadjust"},
};

// Splits at any run of white space. The long lists are built from adjacent string literals, which
// the compiler joins with nothing between them, so each piece but the last must end in a blank;
// otherwise two names fuse into one.
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Compares in both directions: the lookups show that every expected name is in the table with the
// right kind, and the counts show that the table holds nothing more.
TEST(FeatureTables, CameraListHoldsEveryNameWithItsKind) {
  size_t total = 0;
  for (const KindNames& g : kCameraGroups) {
    const auto names = Words(g.names);
    EXPECT_EQ(names.size(), g.count) << int(g.kind);
    size_t ofKind = 0;
    // Counts the table's own entries of this kind. A name added to the table but not to the group
    // above passes every lookup and shows only here.
    for (const auto& [name, kind] : CameraFeatureList) ofKind += kind == g.kind ? 1 : 0;
    EXPECT_EQ(ofKind, g.count) << int(g.kind);
    for (const std::string& n : names) {
      const auto kind = FeatureKind(CameraFeatureList, n);
      // ASSERT ends the test here, because the next line dereferences the optional.
      ASSERT_TRUE(kind.has_value()) << n;
      EXPECT_EQ(*kind, g.kind) << n;
    }
    total += names.size();
  }
  // The groups add up as 7 + 94 + 2 + 9 + 31 + 17 = 160.
  EXPECT_EQ(total, 160u);
  // Also covers entries of a kind that has no group above, which the loop would never count.
  EXPECT_EQ(CameraFeatureList.size(), 160u);
}

// These lists are short enough to be written out and compared whole, so an added, missing or
// retyped entry fails the equality.
TEST(FeatureTables, SmallListsAreExact) {
  const FeatureTable device = {{"PixelFormat", NodeKind::Enumeration},
                               {"Width", NodeKind::Integer},
                               {"Height", NodeKind::Integer},
                               {"DeviceTapGeometry", NodeKind::Enumeration}};
  const FeatureTable grabber = {
      {"CLPixelFormat", NodeKind::Enumeration},      {"CLPixelWidth", NodeKind::Integer},
      {"CLPixelHeight", NodeKind::Integer},          {"CLTapConfiguration", NodeKind::Enumeration},
      {"SelectAreaGeometry", NodeKind::Enumeration}, {"CLCameraType", NodeKind::Enumeration},
      {"CxpCtrlPktPayloadSize", NodeKind::Integer}};
  const FeatureTable iface = {{"CLLinkConfiguration", NodeKind::Enumeration},
                              {"CxpLinkConfiguration", NodeKind::Enumeration},
                              {"CxpPoCxpTurnOff", NodeKind::Command},
                              {"CxpPoCxpAuto", NodeKind::Command}};
  EXPECT_EQ(DeviceFeatureList, device);
  EXPECT_EQ(GrabberFeatureList, grabber);
  EXPECT_EQ(InterfaceFeatureList, iface);
  // The sizes are fixed apart from the copies above, so adding the same entry to a table and its
  // copy still fails until the number is changed as well.
  EXPECT_EQ(DeviceFeatureList.size(), 4u);
  EXPECT_EQ(GrabberFeatureList.size(), 7u);
  EXPECT_EQ(InterfaceFeatureList.size(), 4u);
}

// Each refused name is a near miss of a listed one, differing in case, by a trailing blank or by a
// single letter, so a lookup that trims, folds case or corrects spelling would fail here. The
// empty name is refused too.
TEST(FeatureTables, LookupIsExactAndKeepsTheDevicesSpelling) {
  struct Case {
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"ExposureTime", true},
      {"exposuretime", false},
      {"EXPOSURETIME", false},
      {"ExposureTime ", false},
      {"AEDamoGain", true},
      {"AEDampGain", false},
      {"HZ", true},
      {"Hz", false},
      {"RealTime", true},
      {"Realtime", false},
      {"", false},
  };
  // Only the presence of a result is compared here; the kinds of some names follow below.
  for (const Case& c : cases) EXPECT_EQ(FeatureKind(CameraFeatureList, c.name).has_value(), c.listed) << c.name;
  // The kinds that differ from what the names suggest.
  EXPECT_EQ(FeatureKind(CameraFeatureList, "Gain"), NodeKind::Integer);
  // A model built over this table therefore refuses a Boolean element named ROIEnable and reports
  // a type mismatch.
  EXPECT_EQ(FeatureKind(CameraFeatureList, "ROIEnable"), NodeKind::Command);
  EXPECT_EQ(FeatureKind(CameraFeatureList, "FPNCEnable"), NodeKind::Integer);
  EXPECT_EQ(FeatureKind(CameraFeatureList, "AEOverPolicy"), NodeKind::Integer);
  // The two policy names look alike but differ in kind, so only this one can carry named entries.
  EXPECT_EQ(FeatureKind(CameraFeatureList, "AEPolicy"), NodeKind::Enumeration);
  // The element name has to keep this spelling, since it is the one the descriptions use; with
  // another, the byte order in them would not be found.
  EXPECT_EQ(xmlname::kEndianess, "Endianess");
}

}  // namespace
}  // namespace bcam
