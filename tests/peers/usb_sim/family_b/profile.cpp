/*
 * Describes the family-B models as data: one table row per model class holds the identity,
 * framing, cooler and image-processor settings and a pointer to the function that decodes the
 * sensor's registers. Helper functions build the rows of models that differ in few fields. The
 * simulated bridge can thus play another model by taking another row, found by name through
 * FamilyBProfileOf or, for the default, through NoxalProfile. Rows are constant and shared, so
 * changing state belongs in SimFamilyBState and not here.
 */
#include "peers/usb_sim/family_b/profile.h"

#include <cstring>

#include "peers/usb_sim/family_b/garpo_readouts.h"
#include "peers/usb_sim/family_b/readouts.h"
#include "peers/usb_sim/sim_noxal_readout.h"

namespace bcam::usbsim {

namespace {

// Fixes the sensor argument of DecodeNoxalFrame, so that the decoder fits the two-argument
// function pointer a profile stores.
sensormodel::SensorFrame DecodeNoxalProfile(const SimFamilyBState& state, const FilmReference& reference) {
  return DecodeNoxalFrame(kNoxalSensor, state, reference);
}

// A power word of 0 is what marks the cooler as absent; the other two words then carry no meaning.
constexpr SimCoolerWords kNoCooler = {0, 0, 0};

// The NOXAL sensors behind the V4 bridge: ids at 0xff00/0xfe00, the gate
// 0x0100, the window 0x0800/0x0900 and the frame's quad count, the V4
// cooler block.
constexpr SimFamilyBProfile NoxalV4Profile(const char* modelClass, uint16_t chipId, SimFamilyBDecode decode,
                                           bool sensorTrigger) {
  // Filled by position up to quadCount, the closing true; the members after it keep their
  // defaults. The 0 before sensorTrigger is the tone depth, so these models have no image
  // processor in the camera.
  return {modelClass,
          0xff00,
          chipId,
          0xfe00,
          0x4000,
          0x0100,
          SimFrameSize::BridgeV4,
          SimStandby::Bank2,
          SimFraming::Trailer68,
          {0x4200, 0x4500, 0x4300},
          decode,
          0,
          sensorTrigger,
          true};
}

// The sensor of CGARPO05 and CGARPO05V2 behind the bandwidth bridge: the
// gate 0x0a00, the window in quarters of 0xa200, standby at 0x3000, the
// 68-byte trailer, a 10-bit image processor with its exposure sums; the
// revision's RGB888 word `rgbWord` (0: none).
constexpr SimFamilyBProfile Garpo05Profile(const char* modelClass, uint16_t rgbWord) {
  // The false, empty and zero values near the end repeat the struct's defaults. They have to be
  // written out because the initialiser goes by position and the last member, ispSums, must be
  // reached. A member inserted into the struct ahead of them would shift their meaning here and in
  // the long rows of the table.
  return {modelClass,
          0xffff,
          0x230b,
          0xfeff,
          0,
          0x0a00,
          SimFrameSize::BridgeA2Quarter,
          SimStandby::Sensor3000,
          SimFraming::Trailer68,
          kNoCooler,
          DecodeGarpo05Frame,
          10,
          false,
          false,
          rgbWord,
          {},
          0,
          true};
}

// The trailers of the GARPO bridges: 52 bytes, or 60 with the frame number
// 4 bytes before the end on the FPGA versions of the range.
constexpr SimTrailerForm kGarpo01Trailer = {52, 60, 4, 0x0202, 0x0fff};
// The range starts two versions earlier than the one above: FPGA version 0x0201 gets the 60-byte
// trailer with its fields here, but the bare 52-byte one under kGarpo01Trailer.
constexpr SimTrailerForm kGarpo03Trailer = {52, 60, 4, 0x0200, 0x0fff};
// First is greater than last, so the range is empty and no version falls into it. Every bridge
// gets the short form, 52 bytes without a frame number or ticks.
constexpr SimTrailerForm kGarpo04Trailer = {52, 52, 4, 1, 0};
// The high byte follows at 0x121f. GARPO03, GARPO04 and GARPO04V2 use this register; the other
// rows leave the member at 0 and so report no sensor temperature.
constexpr uint16_t kGarpoTempLow = 0x121e;
// The trailer of CGARPO02, CGARPO06 and CGARPO08: 60 bytes with the frame
// number 4 bytes before the end on every bridge.
constexpr SimTrailerForm kGarpo60Trailer = {60, 60, 4, 0, 0xffff};

// The first row must stay NOXAL01, because NoxalProfile returns it by index; the order of the rest
// is free, as they are found by name. Chip ids do not identify a row: 0x250a stands in both
// GARPO01 and GARPO04, and 0x432A in four NOXAL rows. Rows that end at the decoder take the
// defaults for all that follows, which means no tone table, no exposure sums and no RGB output. A
// gate word of 0, as in the WERTO rows, lets frames flow whenever the sensor streams.
const SimFamilyBProfile kProfiles[] = {
    {"NOXAL01",
     0xffff,
     0x432A,
     0xfeff,
     0x6000,
     0x0a00,
     SimFrameSize::Bank3,
     SimStandby::Bank2,
     SimFraming::Trailer68,
     {0xa000, 0xf000, 0x2600},
     DecodeNoxalProfile},
    {"NOXAL02",
     0xffff,
     0x432A,
     0xfeff,
     0x6000,
     0x0a00,
     SimFrameSize::Bank3,
     SimStandby::Bank2,
     SimFraming::Trailer68,
     {0xa000, 0xf000, 0x2600},
     DecodeNoxalProfile},
    {"FENRI01", 0xffff, 0x230b, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2, SimStandby::Bank2, SimFraming::LeadWord,
     kNoCooler, DecodeFenri01Frame},
    {"FENRI01V3", 0xffff, 0x174a, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2Quarter, SimStandby::Bank2,
     SimFraming::Trailer68, kNoCooler, DecodeFenri01V3Frame},
    {"NOXAL04",
     0xffff,
     0x485a,
     0xfeff,
     0x6100,
     0x0a00,
     SimFrameSize::BridgeA2Quarter,
     SimStandby::Sensor3000,
     SimFraming::Trailer68,
     {0xa000, 0xf000, 0x4800},
     DecodeNoxal04Frame,
     12,
     false,
     false,
     0,
     {},
     0,
     true},
    {"NOXAL04V4",
     0xff00,
     0x585a,
     0xfe00,
     0x4000,
     0x0100,
     SimFrameSize::BridgeV4,
     SimStandby::Sensor3000,
     SimFraming::Trailer68,
     {0x4200, 0x4500, 0x4300},
     DecodeNoxal04V4Frame,
     12,
     false,
     false,
     0,
     {},
     0,
     true},
    NoxalV4Profile("NOXAL01V4", 0x432A, DecodeNoxalV4Frame, false),
    NoxalV4Profile("NOXAL02V4", 0x432A, DecodeNoxalV4Frame, false),
    {"NOXAL03",
     0xffff,
     0x428A,
     0xfeff,
     0x6000,
     0x0a00,
     SimFrameSize::BridgeA2Quarter,
     SimStandby::Bank2,
     SimFraming::Trailer68,
     {0xa000, 0xf000, 0x2600},
     DecodeNoxal03Frame},
    NoxalV4Profile("NOXAL03V4", 0x428A, DecodeNoxal03V4Frame, true),
    Garpo05Profile("GARPO05", 0),
    Garpo05Profile("GARPO05V2", 0x1f01),
    {"WERTO01V2",
     0xff00,
     0x676c,
     0xfe00,
     0,
     0,
     SimFrameSize::BridgeV4,
     SimStandby::Sensor0100,
     SimFraming::Trailer60,
     kNoCooler,
     DecodeWerto01V2Frame,
     12,
     false,
     false,
     0,
     {},
     0,
     true},
    {"WERTO02",
     0xff00,
     0x676c,
     0xfe00,
     0,
     0,
     SimFrameSize::BridgeV4,
     SimStandby::Sensor0100,
     SimFraming::Trailer60,
     kNoCooler,
     DecodeWerto02Frame,
     12,
     false,
     false,
     0,
     {},
     0,
     true},
    {"GARPO07",
     0xffff,
     0x183a,
     0xfeff,
     0,
     0x0a00,
     SimFrameSize::BridgeA2Quarter,
     SimStandby::Bank0,
     SimFraming::Trailer68,
     kNoCooler,
     DecodeGarpo07Frame,
     12,
     false,
     false,
     0x1f01,
     {},
     0,
     true},
    {"GARPO01", 0xffff, 0x250a, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2Eighth, SimStandby::Bank2, SimFraming::Ranged,
     kNoCooler, DecodeGarpo01Frame, 10, false, false, 0, kGarpo01Trailer, 0, true},
    {"GARPO03", 0xffff, 0x264a, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2Quarter, SimStandby::Bank2, SimFraming::Ranged,
     kNoCooler, DecodeGarpo03Frame, 12, false, false, 0, kGarpo03Trailer, kGarpoTempLow, true},
    {"GARPO04", 0xffff, 0x250a, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2Eighth, SimStandby::Bank2, SimFraming::Ranged,
     kNoCooler, DecodeGarpo04Frame, 12, false, false, 0, kGarpo04Trailer, kGarpoTempLow, true},
    {"GARPO04V2", 0xffff, 0x264b, 0xfeff, 0, 0x0a00, SimFrameSize::BridgeA2Quarter, SimStandby::Bank2,
     SimFraming::Ranged, kNoCooler, DecodeGarpo04V2Frame, 12, false, false, 0, kGarpo03Trailer, kGarpoTempLow, true},
    {"GARPO09",
     0xffff,
     0x511a,
     0xfeff,
     0,
     0x0a00,
     SimFrameSize::BridgeA2Quarter,
     SimStandby::Bank0,
     SimFraming::Trailer68,
     kNoCooler,
     DecodeGarpo09Frame,
     10,
     false,
     false,
     0,
     {},
     0,
     true},
    {"GARPO08", 0xffff, 0x1254, 0xfeff, 0, 0, SimFrameSize::BridgeA2Quarter, SimStandby::Bank2Running,
     SimFraming::Ranged, kNoCooler, DecodeGarpo08Frame, 12, false, false, 0, kGarpo60Trailer, 0, true},
    {"GARPO02", 0xffff, 0x334b, 0xfeff, 0, 0, SimFrameSize::BridgeA2Quarter, SimStandby::Sensor3000, SimFraming::Ranged,
     kNoCooler, DecodeGarpo02Frame, 10, false, false, 0, kGarpo60Trailer, 0, true},
    {"GARPO06", 0xffff, 0x585c, 0xfeff, 0, 0, SimFrameSize::BridgeA2Quarter, SimStandby::Sensor3000, SimFraming::Ranged,
     kNoCooler, DecodeGarpo06Frame, 10, false, false, 0, kGarpo60Trailer, 0, true},
};

}  // namespace

// Matches the full name with regard to case, so "GARPO04" does not find "GARPO04V2", and a name
// with a leading C, as in "CGARPO04", finds nothing. The pointer refers to static data that the
// caller must not free.
const SimFamilyBProfile* FamilyBProfileOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimFamilyBProfile& p : kProfiles)
    if (std::strcmp(p.modelClass, modelClass) == 0) return &p;
  // An unknown class is an ordinary result, the same as a null name, so callers have to test for
  // null before using the profile.
  return nullptr;
}

// One row serves both models, since NOXAL01 and NOXAL02 differ in nothing but the name. Returning
// a reference spares callers the null test that the lookup by name requires.
const SimFamilyBProfile& NoxalProfile() { return kProfiles[0]; }

}  // namespace bcam::usbsim
