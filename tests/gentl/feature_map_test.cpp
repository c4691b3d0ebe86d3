// The feature map of the feature camera objects (the part the GenTL and PCIe
// objects share) over a description with a node for every feature the map
// writes: each setting reaches the register its description names with the
// row's conversion (the bytes the port journal recorded), two-write rows
// make the second write only after the first, names the feature table does
// not have answer E_NOTIMPL with no port traffic, and the getters, named
// values, EEPROM, flash, I/O lines and gamma table keep their rules and
// ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/models/table.h"
#include "models/feature_cam/feature_slots.h"
#include "peers/feature_cam/feature_cam.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

using featurecam::FeatureCam;

// Dividing line of the test port: addresses below it go to the simulated camera, addresses from
// here on to the test's own journaled memory. A register placed lower would drop out of the
// journal the tests compare.
constexpr uint64_t kMapBase = 0x20000;       // the test's registers start here
constexpr uint64_t kEepromWindow = 0x30000;  // EEPROM byte k at the window + k
// Zones are spaced 0x1000 apart from here, so zone 2 starts at 0x42000. The registers and the 256
// EEPROM bytes end well below this address, so flash data cannot overwrite them.
constexpr uint64_t kFlashBase = 0x40000;     // the flash zones, one after another
constexpr uint32_t kIoInc = 8;

// One register of the test's part of the description.
struct MapNode {
  const char* name;
  // Used verbatim as the XML element name and compared as text in NodeXml, so the spelling and
  // case must match the description format.
  const char* kind;  // "Integer", "Boolean", "Enumeration", "Command"
  // Entry names with their register values, emitted for the Enumeration kind. Values need not be
  // consecutive: AEPolicy has 0 and 2, Lane starts at 1.
  std::vector<std::pair<std::string, int>> entries = {};
};

// Every feature the map writes or reads, in the kind the feature table
// gives it; the names the table lacks are declared too (as integers) to show
// that they still move nothing.
const std::vector<MapNode>& Nodes() {
  // The position in this list fixes a node's address, so inserting an entry moves the ones after
  // it. The tests stay correct because they ask AddressOf instead of holding addresses.
  // EEPROMAddress has to stay last, since its 256 bytes run past the 0x40 reserved for a node.
  static const std::vector<MapNode> nodes = {
      {"DeviceReset", "Command"},
      {"ExposureTime", "Integer"},
      {"Gain", "Integer"},
      {"BurstCounter", "Integer"},
      {"SoftwareTrigger", "Command"},
      {"Heat", "Integer"},
      {"TECEnable", "Boolean"},
      {"TECTarget", "Integer"},
      {"Fan", "Integer"},
      {"ConversionGain", "Enumeration", {{"LCG", 0}, {"HCG", 1}, {"MCG", 2}, {"HDR", 3}}},
      {"BlackLevel", "Integer"},
      {"LowNoise", "Boolean"},
      {"RealTime", "Boolean"},
      {"AcquisitionFrameRate", "Integer"},
      {"Sharpen", "Integer"},
      {"DenoiseLevel", "Integer"},
      {"DenoiseEnable", "Boolean"},
      {"AntiShutter", "Boolean"},
      {"GlobalReset", "Boolean"},
      {"SequencerMode", "Boolean"},
      {"SequencerNumber", "Integer"},
      {"SequencerExposureTime", "Integer"},
      {"SequencerGain", "Integer"},
      {"TecVoltage", "Integer"},
      {"LightSource", "Integer"},
      {"OverClock", "Integer"},
      {"BitRange", "Integer"},
      {"LowPower", "Boolean"},
      {"DPCEnable", "Boolean"},
      {"ReadoutMode", "Enumeration", {{"IWR", 0}, {"ITR", 1}}},
      {"TailLight", "Boolean"},
      {"FPNCEnable", "Integer"},
      {"CDS", "Integer"},
      {"MechanicalShutter", "Boolean"},
      {"LineLength", "Integer"},
      {"Lane", "Enumeration", {{"L1", 1}, {"L2", 2}}},
      {"VoltageBias", "Integer"},
      {"ScanDirection", "Enumeration", {{"Up", 0}, {"Down", 1}}},
      {"BlacklevelAutoadjust", "Boolean"},
      {"UserSetSelector", "Enumeration", {{"Default", 0}, {"UserSet1", 1}, {"UserSet2", 2}}},
      {"UserSetLoad", "Command"},
      {"UserSetSave", "Command"},
      {"AntiBlooming", "Integer"},
      {"DynamicDefectT1", "Integer"},
      {"DynamicDefectT2", "Integer"},
      {"AEMode", "Enumeration", {{"Off", 0}, {"On", 1}}},
      {"AETarget", "Integer"},
      {"AEPolicy", "Enumeration", {{"A", 0}, {"B", 2}}},
      {"AETimeMin", "Integer"},
      {"AETimeMax", "Integer"},
      {"AEGainMin", "Integer"},
      {"AEGainMax", "Integer"},
      {"AEThreshold", "Integer"},
      {"AEPeak", "Integer"},
      {"AEDampTime", "Integer"},
      {"AEDamoGain", "Integer"},
      {"AEOverThreshold", "Integer"},
      {"AEOverPolicy", "Integer"},
      {"HZ", "Enumeration", {{"50", 0}, {"60", 1}}},
      {"SensorTemperature", "Integer"},
      {"MaxFrameRate", "Integer"},
      {"LineTime", "Integer"},
      {"OemID", "Integer"},
      {"ActualExposureTime", "Integer"},
      {"EEPROMSize", "Integer"},
      {"FlashZoneAddress", "Integer"},
      {"FlashZoneSize", "Integer"},
      {"FlashStatus", "Integer"},
      {"FlashEraseAddress", "Integer"},
      {"FlashEraseSize", "Integer"},
      {"FlashErase", "Command"},
      {"TriggerSource", "Enumeration", {{"L0", 0}, {"L1", 1}, {"Soft", 5}}},
      {"TriggerDelay", "Integer"},
      {"SoftwareTriggerDelay", "Integer"},
      {"InputState", "Enumeration", {{"Lo", 0}, {"Hi", 1}}},
      // Not in the feature table:
      {"ISP", "Integer"},
      {"Led", "Integer"},
      {"WhiteBalance", "Integer"},
      {"Pause", "Integer"},
      {"Flush", "Command"},
      {"HwPercent", "Integer"},
      {"TestPattern", "Integer"},
      {"HdrK", "Integer"},
      {"HdrThreshold", "Integer"},
      {"ResetDefect", "Command"},
      {"Gamma", "Integer"},
      {"HwEvent", "Integer"},
      {"UART", "Integer"},
      {"ExposurePostDelay", "Integer"},
      // Last: the EEPROM's bytes follow its window.
      {"EEPROMAddress", "Integer"},
  };
  return nodes;
}

// 0x40 bytes per register (room for the per-line and per-zone offsets).
uint64_t AddressOf(const std::string& name) {
  // Node i lies at kMapBase + 0x40 * i: DeviceReset at 0x20000, ExposureTime at 0x20040, Gain at
  // 0x20080. The largest offset used on top, 48 for flash zone 3, still leaves room for its four
  // bytes.
  const auto& n = Nodes();
  for (size_t i = 0; i < n.size(); ++i)
    if (name == n[i].name) return kMapBase + 0x40 * i;
  // An unknown name marks the test as failed without stopping it. The 0 returned lies below
  // kMapBase, so it cannot match a journaled write by accident.
  ADD_FAILURE() << "no node " << name;
  return 0;
}

// Builds two elements for a node: the feature itself and the register that its pValue points to.
// Keeping them linked by name is what lets a feature write end up at a known address.
std::string NodeXml(const MapNode& n, uint64_t address) {
  std::ostringstream s;
  // The suffix gives the register a name of its own, so feature and register do not collide.
  const std::string reg = std::string(n.name) + "MapReg";
  s << "<" << n.kind << " Name=\"" << n.name << "\">";
  if (std::string(n.kind) == "Enumeration")
    for (const auto& [entry, value] : n.entries)
      s << "<EnumEntry Name=\"" << entry << "\"><Value>" << value << "</Value></EnumEntry>";
  s << "<pValue>" << reg << "</pValue>";
  // The on and off values fix what a Boolean puts in its register: 1 or 0, which is what the
  // expected writes of these rows contain.
  if (std::string(n.kind) == "Boolean") s << "<OnValue>1</OnValue><OffValue>0</OffValue>";
  // Executing a command stores this value, hence the expected 1 for SoftwareTrigger, UserSetLoad
  // and FlashErase.
  if (std::string(n.kind) == "Command") s << "<CommandValue>1</CommandValue>";
  // Four bytes, big-endian, is the layout that Poke stores and Writes decodes; change one and the
  // others must follow. Signed lets a poked uint32_t(-3) come back as -3. The address goes out in
  // decimal.
  s << "</" << n.kind << "><IntReg Name=\"" << reg << "\"><Address>" << address
    << "</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Signed</Sign>"
       "<Endianess>BigEndian</Endianess></IntReg>\n";
  return s.str();
}

// The simulated camera's description with its own nodes of these names
// renamed away, and the test's nodes (`with`: all, else none of them).
std::string MapDescription(bool with) {
  // Starts from the simulated camera's full description, so features without a test node keep
  // their own registers below kMapBase.
  std::string xml = ReadFile(HostPath(BCAM_FEATURE_CAM_XML));
  for (const MapNode& n : Nodes()) {
    const std::string from = std::string("Name=\"") + n.name + "\"";
    // The search pattern includes the closing quote, so a replaced name such as "GainUnused" no
    // longer matches "Gain". That lets the loop resume at the same position without finding its
    // own result again.
    for (size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at))
      xml.replace(at, from.size(), std::string("Name=\"") + n.name + "Unused\"");
  }
  // IOInc is added in both modes, so a bench without the features still differs from a full one in
  // the feature nodes alone.
  std::string extra = "<Integer Name=\"IOInc\"><Value>" + std::to_string(kIoInc) + "</Value></Integer>\n";
  if (with)
    for (const MapNode& n : Nodes()) extra += NodeXml(n, AddressOf(n.name));
  // The nodes go in just before the Port element. If the description had no such element, rfind
  // would give npos and insert would throw std::out_of_range, so a changed description shows up at
  // once.
  xml.insert(xml.rfind("<Port Name=\"Device\"/>"), extra);
  return xml;
}

// The port: the simulated camera below kMapBase, plain memory above it
// (unwritten bytes read 0), every access above it journaled.
struct MapPort {
  FeatureCam cam{ReadFile(HostPath(BCAM_FEATURE_CAM_ZIP))};
  // Sparse, one entry per byte written. Tests also inspect it directly to see where a byte landed.
  std::map<uint64_t, uint8_t> memory;
  // Reads and writes in call order. Accesses to the simulated camera are not entered here.
  std::vector<featurecam::JournalEntry> journal;

  // The count is passed by pointer; the memory branch transfers all of it and leaves it unchanged.
  HRESULT Read(uint64_t a, void* b, uint64_t* n) {
    if (a < kMapBase) return cam.Read(a, b, n);
    auto* p = static_cast<uint8_t*>(b);
    // Checking count first keeps a read from creating entries, which operator[] would do for a
    // missing address.
    for (uint64_t i = 0; i < *n; ++i) p[i] = memory.count(a + i) ? memory[a + i] : 0;
    journal.push_back({false, a, std::vector<uint8_t>(p, p + *n), 0});
    return BRISOMATCAM_S_OK;
  }
  HRESULT Write(uint64_t a, const void* b, uint64_t* n) {
    if (a < kMapBase) return cam.Write(a, b, n);
    const auto* p = static_cast<const uint8_t*>(b);
    for (uint64_t i = 0; i < *n; ++i) memory[a + i] = p[i];
    // The bytes are copied into the entry, so the record stays valid after the caller's buffer is
    // gone.
    journal.push_back({true, a, std::vector<uint8_t>(p, p + *n), 0});
    return BRISOMATCAM_S_OK;
  }
  // Sets a register behind the port's back: nothing is journaled, so preparing a value does not
  // count as traffic. The highest byte comes first: 0x12345678 is stored as 12 34 56 78.
  void Poke(uint64_t a, uint32_t v) {
    for (int i = 0; i < 4; ++i) memory[a + i] = uint8_t(v >> (24 - 8 * i));
  }
  // The writes above kMapBase as (address, big-endian 32-bit value).
  std::vector<std::pair<uint64_t, uint32_t>> Writes() const {
    std::vector<std::pair<uint64_t, uint32_t>> out;
    // Keeps call order, so comparing the result with an expected list also checks which write came
    // first.
    for (const auto& e : journal) {
      if (!e.write) continue;
      uint32_t v = 0;
      // At most the first four bytes are decoded. A longer block write, such as one to the EEPROM,
      // still yields one pair with its address and leading bytes.
      for (size_t i = 0; i < e.bytes.size() && i < 4; ++i) v = v << 8 | e.bytes[i];
      out.push_back({e.address, v});
    }
    return out;
  }
};

// A feature camera object over the map.
class MapCam final : public FeatureSlots {
 public:
  MapCam(const VaskcamModelV2* m, uint64_t flags, bool with) : FeatureSlots(m, flags, nullptr) {
    // Done in the constructor body because Read() hands out access to the port member, which has
    // to be constructed by then.
    description_ = std::make_shared<TLCamXml>(MapDescription(with), Read());
    FeatureSources s;
    // The same two port functions serve the description and the feature access, so traffic from
    // either goes through the one journal.
    s.camera = DescribedPorts{description_, Read(), Write()};
    features.Attach(std::move(s));
  }
  std::shared_ptr<const TLCamXml> Description() const override { return description_; }
  // Stays true even after Close, so the E_UNEXPECTED answers expected there must come from the
  // detached features, not from this check.
  bool IsOpen() override { return true; }
  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }
  void Close() {
    // Detaches the features before dropping this object's reference to the description; afterwards
    // Description() returns null.
    features.Detach();
    description_.reset();
  }
  MapPort port;

 private:
  PortReadFn Read() {
    // The function captures this, so it must not outlive the MapCam, and a MapCam must stay where
    // it was built.
    return [this](uint64_t a, void* b, uint64_t* n) { return port.Read(a, b, n); };
  }
  PortWriteFn Write() {
    return [this](uint64_t a, const void* b, uint64_t* n) { return port.Write(a, b, n); };
  }
  std::shared_ptr<TLCamXml> description_;
};

// A model row with the maxima the conversions use.
struct Row {
  Row() {
    // The expected values of the Sharpen, Denoise and LowNoise rows rest on these three numbers:
    // 250 becomes 50, 50 becomes 5, and a LowNoise request of 0 is written as 1. Changing one
    // means changing its row.
    row.sharpen_max = 100;
    row.denoise_max = 10;
    row.low_noise_def = 1;
  }
  // The empty braces zero the other fields before the constructor body sets its three.
  ModelRow row{};
};

// rows is declared before cam because cam takes a pointer into it on construction; members are
// built in declaration order and destroyed in reverse, so the model outlives the camera.
struct MapBench {
  explicit MapBench(uint64_t flags = 0, bool with = true) : cam(&rows.row.model, flags, with) {}
  Row rows;
  MapCam cam;
};

using Writes = std::vector<std::pair<uint64_t, uint32_t>>;
// One expected write. The offset selects an element of an indexed register:
// W("SequencerExposureTime", 5000, 2 * 16) is the third element, 32 bytes past the base.
std::pair<uint64_t, uint32_t> W(const char* name, uint32_t value, uint32_t offset = 0) {
  return {AddressOf(name) + offset, value};
}

// Runs a row three ways: on a full description, on one without the feature nodes, and again on the
// first camera after Close. This pins the written bytes and both error answers for the same call.
TEST(FeatureMap, EverySetterWritesItsFeatureWithTheRowsConversion) {
  const struct {
    // Printed on failure, but also examined below: a label containing "UserSet" changes the
    // expected error, so rename with care.
    const char* row;
    std::function<HRESULT(FeatureSlots&)> call;
    // Order matters, as the vectors are compared element by element. SoftTrigger(3) must give
    // BurstCounter 3 and then SoftwareTrigger 1. Values are the raw 32 bits: TecTarget -50 is
    // 0xFFFFFFCE, and AEThreshold 0x105 keeps its low byte, 5.
    Writes want;
  } cases[] = {
      {"DeviceReset", [](FeatureSlots& c) { return c.bDeviceReset(0, 0, 0); }, {W("DeviceReset", 1)}},
      {"ExposureTime", [](FeatureSlots& c) { return c.bSetExpoTime(0x12345678); }, {W("ExposureTime", 0x12345678)}},
      {"Gain", [](FeatureSlots& c) { return c.bSetExpoGain(0xFFFF); }, {W("Gain", 0xFFFF)}},
      {"SoftTrigger",
       [](FeatureSlots& c) { return c.bSoftTrigger(3); },
       {W("BurstCounter", 3), W("SoftwareTrigger", 1)}},
      {"Heat", [](FeatureSlots& c) { return c.bSetHeat(2); }, {W("Heat", 2)}},
      {"TecEnable", [](FeatureSlots& c) { return c.bSetTecEnable(7); }, {W("TECEnable", 1)}},
      {"TecTarget", [](FeatureSlots& c) { return c.bSetTecTarget(-50); }, {W("TECTarget", uint32_t(-50))}},
      {"Fan", [](FeatureSlots& c) { return c.bSetFanSpeed(3); }, {W("Fan", 3)}},
      {"BlackLevel", [](FeatureSlots& c) { return c.bSetBlackLevel(0x1FF); }, {W("BlackLevel", 0x1FF)}},
      {"LowNoise: the model's default without a pipeline",
       [](FeatureSlots& c) { return c.bSetLowNoise(0); },
       {W("LowNoise", 1)}},
      {"Realtime", [](FeatureSlots& c) { return c.bSetRealtime(1); }, {W("RealTime", 1)}},
      {"FrameRate", [](FeatureSlots& c) { return c.bSetFrameRate(250); }, {W("AcquisitionFrameRate", 250)}},
      {"Sharpen 250 of maximum 100", [](FeatureSlots& c) { return c.bSetSharpen(250, 0, 0); }, {W("Sharpen", 50)}},
      {"Denoise 50 of maximum 10",
       [](FeatureSlots& c) { return c.bSetDenoise(1, 50); },
       {W("DenoiseLevel", 5), W("DenoiseEnable", 1)}},
      {"Denoise 0", [](FeatureSlots& c) { return c.bSetDenoise(0, 0); }, {W("DenoiseEnable", 0)}},
      {"AntiShutter", [](FeatureSlots& c) { return c.bSetAntiShutter(1); }, {W("AntiShutter", 1)}},
      {"GlobalReset", [](FeatureSlots& c) { return c.bGlobalReset(1); }, {W("GlobalReset", 1)}},
      {"Sequencer", [](FeatureSlots& c) { return c.bSetSequencerMode(1); }, {W("SequencerMode", 1)}},
      {"SequencerNumber", [](FeatureSlots& c) { return c.bSetSequencerNumber(3); }, {W("SequencerNumber", 3)}},
      {"SequencerExpoTime at index 2",
       [](FeatureSlots& c) { return c.bSetSequencerExpoTime(2, 5000); },
       {W("SequencerExposureTime", 5000, 2 * 16)}},
      {"SequencerGain at index 1",
       [](FeatureSlots& c) { return c.bSetSequencerGain(1, 200); },
       {W("SequencerGain", 200, 16)}},
      {"TecVoltageMax", [](FeatureSlots& c) { return c.bSetTecVoltageMax(12); }, {W("TecVoltage", 12)}},
      {"LightSource", [](FeatureSlots& c) { return c.bSetLightSource(2); }, {W("LightSource", 2)}},
      {"OverClock", [](FeatureSlots& c) { return c.bSetOverClock(1); }, {W("OverClock", 1)}},
      {"BitRange", [](FeatureSlots& c) { return c.bSetBitRange(2); }, {W("BitRange", 2)}},
      {"LowPower", [](FeatureSlots& c) { return c.bSetLowPower(1); }, {W("LowPower", 1)}},
      {"DefectHW", [](FeatureSlots& c) { return c.bSetDefectCorrection(1); }, {W("DPCEnable", 1)}},
      {"ReadoutMode 3: ITR", [](FeatureSlots& c) { return c.bSetReadoutMode(3); }, {W("ReadoutMode", 1)}},
      {"ReadoutMode 0: IWR", [](FeatureSlots& c) { return c.bSetReadoutMode(0); }, {W("ReadoutMode", 0)}},
      {"TailLight", [](FeatureSlots& c) { return c.bSetTailLight(1); }, {W("TailLight", 1)}},
      {"Fpnc", [](FeatureSlots& c) { return c.bSetFpncHw(1); }, {W("FPNCEnable", 1)}},
      {"Cds", [](FeatureSlots& c) { return c.bSetCds(3); }, {W("CDS", 1)}},
      {"MechanicalShutter", [](FeatureSlots& c) { return c.bSetMechanicalShutter(1); }, {W("MechanicalShutter", 1)}},
      {"LineLength", [](FeatureSlots& c) { return c.bSetLineLength(4000); }, {W("LineLength", 4000)}},
      {"Lane", [](FeatureSlots& c) { return c.bSetLane(2); }, {W("Lane", 2)}},
      {"VoltageBias", [](FeatureSlots& c) { return c.bSetVoltageBias(300); }, {W("VoltageBias", 300)}},
      {"ScanDirection", [](FeatureSlots& c) { return c.bSetScanDirection(1); }, {W("ScanDirection", 1)}},
      {"BlacklevelAutoadjust", [](FeatureSlots& c) { return c.bSetBlacklevelAuto(1); }, {W("BlacklevelAutoadjust", 1)}},
      {"LoadUserSet 2",
       [](FeatureSlots& c) { return c.bUserSetLoad(2); },
       {W("UserSetSelector", 2), W("UserSetLoad", 1)}},
      {"SaveUserSet 1",
       [](FeatureSlots& c) { return c.bUserSetSave(1); },
       {W("UserSetSelector", 1), W("UserSetSave", 1)}},
      {"AntiBlooming", [](FeatureSlots& c) { return c.bSetAntiBlooming(3); }, {W("AntiBlooming", 3)}},
      {"DynamicDefect",
       [](FeatureSlots& c) { return c.bSetDynamicDefect(10, 20); },
       {W("DynamicDefectT1", 10), W("DynamicDefectT2", 20)}},
      {"AEMode", [](FeatureSlots& c) { return c.bSetAEMode(1); }, {W("AEMode", 1)}},
      {"AETarget", [](FeatureSlots& c) { return c.bSetAETarget(120); }, {W("AETarget", 120)}},
      {"AEPolicy", [](FeatureSlots& c) { return c.bSetAEPolicy(2); }, {W("AEPolicy", 2)}},
      {"AETimeRange",
       [](FeatureSlots& c) { return c.bSetAETime(100, 200000); },
       {W("AETimeMin", 100), W("AETimeMax", 200000)}},
      {"AEGainRange",
       [](FeatureSlots& c) { return c.bSetAEGain(100, 500); },
       {W("AEGainMin", 100), W("AEGainMax", 500)}},
      {"AEThreshold (uint8)", [](FeatureSlots& c) { return c.bSetAEThreshold(0x105); }, {W("AEThreshold", 5)}},
      {"AEPeak (uint8)", [](FeatureSlots& c) { return c.bSetAEPeak(7); }, {W("AEPeak", 7)}},
      {"AEDamp: the second to AEDamoGain",
       [](FeatureSlots& c) { return c.bSetAEDamp(3, 4); },
       {W("AEDampTime", 3), W("AEDamoGain", 4)}},
      {"AEOverThreshold", [](FeatureSlots& c) { return c.bSetAEOverThreshold(9); }, {W("AEOverThreshold", 9)}},
      {"AEOverPolicy", [](FeatureSlots& c) { return c.bSetAEOverPolicy(2); }, {W("AEOverPolicy", 2)}},
      {"Hz", [](FeatureSlots& c) { return c.bSetHz(1); }, {W("HZ", 1)}},
  };
  for (const auto& c : cases) {
    // A new bench per row, so the journal holds no writes from earlier rows.
    MapBench b;
    EXPECT_EQ(c.call(b.cam), BRISOMATCAM_S_OK) << c.row;
    // Compares writes alone; a setter that also reads a register above kMapBase would still pass.
    EXPECT_EQ(b.cam.port.Writes(), c.want) << c.row;
    // Without the features: E_NOTIMPL and nothing written; after close
    // E_UNEXPECTED (the user-set rows: no set to select, E_INVALIDARG).
    const bool counted = std::string(c.row).find("UserSet") != std::string::npos;
    // Same call against a description whose matching names were renamed away, so the lookup by
    // name finds nothing.
    MapBench none(0, false);
    EXPECT_EQ(c.call(none.cam), counted ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_NOTIMPL) << c.row;
    EXPECT_TRUE(none.cam.port.Writes().empty()) << c.row;
    b.cam.Close();
    EXPECT_EQ(c.call(b.cam), counted ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_UNEXPECTED) << c.row;
  }
}

// Many of these names do have a node in the test description, which shows that a node by itself
// does not make a feature reachable.
TEST(FeatureMap, NamesTheFeatureTableLacksMoveNothing) {
  // The arrays are real buffers, so a refusal cannot be put down to a null argument.
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int32_t wb[3] = {256, 256, 256};
  const uint16_t bb[3] = {1, 2, 3};
  const uint8_t gamma[512] = {};
  const uint8_t text[4] = {'a', 'b', 'c', 'd'};
  uint8_t read[4] = {};
  const struct {
    const char* row;
    std::function<HRESULT(FeatureSlots&)> call;
  } cases[] = {
      {"IspEn", [](FeatureSlots& c) { return c.bIspEn(1); }},
      {"Led", [](FeatureSlots& c) { return c.bSetLed(1, 2, 3); }},
      {"WhiteBalance", [&](FeatureSlots& c) { return c.bIspSetWB(wb); }},
      {"BlackBalance", [&](FeatureSlots& c) { return c.bIspSetBB(bb); }},
      {"Matrix", [&](FeatureSlots& c) { return c.bIspSetMatrix(matrix); }},
      {"AwbRect", [](FeatureSlots& c) { return c.bIspSetAWBRect(1, 2, 3, 4); }},
      {"AeRect", [](FeatureSlots& c) { return c.bIspSetAERect(1, 2, 3, 4); }},
      {"AbbRect", [](FeatureSlots& c) { return c.bIspSetABBRect(1, 2, 3, 4); }},
      {"Pause", [](FeatureSlots& c) { return c.bPause(1); }},
      {"Flush", [](FeatureSlots& c) { return c.bFlush(); }},
      {"HwPercent", [](FeatureSlots& c) { return c.bSetHwPercent(50); }},
      {"TestPattern", [](FeatureSlots& c) { return c.bSetTestPattern(1); }},
      {"HdrKB", [](FeatureSlots& c) { return c.bSetHdr(1, 2); }},
      {"HdrThreshold", [](FeatureSlots& c) { return c.bSetHdrThreshold(1); }},
      {"ExpoPostDelay: never capable", [](FeatureSlots& c) { return c.bSetExposurePostDelay(1); }},
      {"ExpoPreDelay", [](FeatureSlots& c) { return c.bSetExposurePreDelay(1); }},
      {"LinePostDelay", [](FeatureSlots& c) { return c.bSetLinePostDelay(1); }},
      {"LinePreDelay", [](FeatureSlots& c) { return c.bSetLinePreDelay(1); }},
      {"ResetDefect without capability 16", [](FeatureSlots& c) { return c.bResetDefect(); }},
      {"Gamma", [&](FeatureSlots& c) { return c.bIspSetGamma(gamma, 8); }},
      {"HwEvent with flag 42", [](FeatureSlots& c) { return c.bSetHwEvent(1, 1, 0); }},
      {"UART write", [&](FeatureSlots& c) { return c.bWriteUart(text, 4); }},
      {"UART read", [&](FeatureSlots& c) { return c.bReadUart(read, 4); }},
  };
  for (const auto& c : cases) {
    // Flag 42 is set on purpose: HwEvent must be refused here although its flag is present, while
    // the next test covers the call without it.
    MapBench b(1ull << 42);
    EXPECT_EQ(c.call(b.cam), BRISOMATCAM_E_NOTIMPL) << c.row;
    // The whole journal is checked, not just the writes, so even a read above kMapBase would fail
    // the row. It also shows that building the camera causes no such traffic.
    EXPECT_TRUE(b.cam.port.journal.empty()) << c.row;
  }
}

// The same call can reach different values or be refused, depending on the model flags and the
// number of entries the description offers.
TEST(FeatureMap, GatedRowsFollowTheModelFlagsAndCounts) {
  const struct {
    const char* name;
    // The flag decides what mode 2 means: with bit 26 it selects entry 2, MCG; with bit 35 entry
    // 3, HDR. Modes 0 and 1 give LCG and HCG in the rows tried. With neither flag the call is
    // refused and nothing is written.
    uint64_t flags;
    uint8_t mode;
    HRESULT result;
    Writes want;
  } conv[] = {
      {"flag 26, mode 2: MCG", 1ull << 26, 2, 0, {W("ConversionGain", 2)}},
      {"flag 35, mode 2: HDR", 1ull << 35, 2, 0, {W("ConversionGain", 3)}},
      {"flag 26, mode 0: LCG", 1ull << 26, 0, 0, {W("ConversionGain", 0)}},
      {"flag 35, mode 1: HCG", 1ull << 35, 1, 0, {W("ConversionGain", 1)}},
      {"neither flag", 0, 2, BRISOMATCAM_E_NOTIMPL, {}},
  };
  for (const auto& c : conv) {
    MapBench b(c.flags);
    EXPECT_EQ(b.cam.bSetConversionGain(c.mode), c.result) << c.name;
    EXPECT_EQ(b.cam.port.Writes(), c.want) << c.name;
  }
  MapBench b;
  // Matches the three entries of UserSetSelector. Valid numbers are therefore 0 to 2, and the next
  // lines try the first values outside on either side, 3 and -1.
  EXPECT_EQ(b.cam.GetUserSet(), 3);
  EXPECT_EQ(b.cam.bUserSetLoad(3), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(b.cam.bUserSetSave(-1), BRISOMATCAM_E_INVALIDARG);
  // A bad set number is refused before the selector is touched, so no half-finished load or save
  // remains.
  EXPECT_TRUE(b.cam.port.journal.empty());
  // SoftTrigger without BurstCounter: E_NOTIMPL and no SoftwareTrigger.
  MapBench none(0, false);
  EXPECT_EQ(none.cam.bSoftTrigger(1), BRISOMATCAM_E_NOTIMPL);
  // The first write of the pair fails, so the trigger must not fire with a burst count that was
  // not set.
  EXPECT_TRUE(none.cam.port.journal.empty());
  // SetHwEvent without flag 42 writes nothing.
  EXPECT_EQ(b.cam.bSetHwEvent(1, 1, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(b.cam.port.journal.empty());
}

TEST(FeatureMap, GettersKeepTheirResultRules) {
  MapBench b;
  MapPort& p = b.cam.port;
  const struct {
    // Values around the limit: -2730 is the highest reading refused and -2729 the lowest accepted
    // here. The 77 is a marker placed in the output beforehand; finding it again shows that a
    // failed read leaves the caller's variable alone.
    int32_t reading;
    HRESULT result;
    int16_t out;
  } temps[] = {{-2731, BRISOMATCAM_E_FAIL, 77}, {-2730, BRISOMATCAM_E_FAIL, 77}, {253, 0, 253}, {-2729, 0, -2729}};
  for (const auto& t : temps) {
    p.Poke(AddressOf("SensorTemperature"), uint32_t(t.reading));
    int16_t out = 77;
    EXPECT_EQ(b.cam.bGetSensorTemperature(&out), t.result) << t.reading;
    EXPECT_EQ(out, t.out) << t.reading;
  }
  // HwEvent is no feature of the table: the read answers E_NOTIMPL.
  p.Poke(AddressOf("HwEvent"), 0);
  // The register exists and was just set to 0, yet the call is refused.
  EXPECT_EQ(b.cam.bGetHwEvent(0), BRISOMATCAM_E_NOTIMPL);
  p.Poke(AddressOf("MaxFrameRate"), 1234);
  EXPECT_EQ(b.cam.GetMaxFrameRate(), 1234u);
  EXPECT_EQ(b.cam.GetMinFrameRate(), 0u) << "no MinFrameRate node";
  p.Poke(AddressOf("TecVoltage"), uint32_t(-3));
  // A negative reading is reported as 0, not passed on, so a caller cannot mistake it for an error
  // code.
  EXPECT_EQ(b.cam.bGetTecVoltage(), 0);
  p.Poke(AddressOf("TecVoltage"), 9);
  EXPECT_EQ(b.cam.bGetTecVoltage(), 9);
  // LineLength and LineTime were not poked, so their registers read 0 and the getters return that
  // as a normal value.
  EXPECT_EQ(b.cam.GetLineLength(), 0u);
  EXPECT_EQ(b.cam.GetLineTime(), 0u);
  // ActualExposureTime: written, then read back.
  p.Poke(AddressOf("ActualExposureTime"), 0);
  // The register held 0 before the call, so 1000 can come back only if the argument was written
  // first.
  EXPECT_EQ(b.cam.GetActualExposureTime(1000), 1000u);
  MapBench none(0, false);
  // Without the feature the argument is returned as it came, with no port access.
  EXPECT_EQ(none.cam.GetActualExposureTime(1000), 1000u);
  EXPECT_TRUE(none.cam.port.journal.empty());
  // The getter returns an unsigned number, so the error arrives as its bit pattern and has to be
  // cast for comparison.
  EXPECT_EQ(none.cam.GetLineTime(), uint32_t(BRISOMATCAM_E_NOTIMPL));
  uint8_t on = 9;
  // 5 checks that a nonzero register is reported as exactly 1; the starting value 9 shows that the
  // output was really written.
  p.Poke(AddressOf("SequencerMode"), 5);
  EXPECT_EQ(b.cam.bGetSequencerMode(&on), BRISOMATCAM_S_OK);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(b.cam.bGetSequencerMode(nullptr), BRISOMATCAM_E_POINTER);
  CamTextList names{};
  b.cam.GetBinValues(&names);
  // Fatal on mismatch, because the next line indexes entry 1.
  ASSERT_EQ(names.count, 2u);
  EXPECT_STREQ(names.text[1], "2x2");
}

TEST(FeatureMap, NamedValues) {
  MapBench b;
  char text[64] = "untouched";
  // The call succeeds but leaves the buffer as it was, so a success result alone does not mean
  // text was delivered.
  EXPECT_EQ(b.cam.GetNamedValue("revision", text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(b.cam.GetNamedValue("hwversion", text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "rev B");
  // "oemid" behind capability bit 19, which a description with OemID has.
  b.cam.port.Poke(AddressOf("OemID"), 0x1234);
  int32_t oem = 0;
  EXPECT_EQ(b.cam.GetNamedValue("oemid", &oem), BRISOMATCAM_S_OK);
  EXPECT_EQ(oem, 0x1234);
  MapBench none(0, false);
  EXPECT_EQ(none.cam.GetNamedValue("oemid", &oem), BRISOMATCAM_E_NOTIMPL);
  // The missing producer is reported even though the output pointer is null.
  EXPECT_EQ(b.cam.GetNamedValue("ctipath", nullptr), BRISOMATCAM_E_NOTIMPL) << "no producer behind the map";
  EXPECT_EQ(b.cam.GetNamedValue("nosuch", text), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(b.cam.PutNamedValue("name", "left", 0), BRISOMATCAM_S_OK);
  // The name goes to the simulated camera below kMapBase, so it is checked in that camera's bytes
  // and not in the journal. "left" fills 4 of 16 bytes and the rest must be zero.
  EXPECT_EQ(b.cam.port.cam.Bytes(0x40), (std::vector<uint8_t>{'l', 'e', 'f', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(b.cam.PutNamedValue("other", "x", 0), BRISOMATCAM_E_NOTIMPL);
  b.cam.Close();
  EXPECT_EQ(b.cam.GetNamedValue("productiondate", text), BRISOMATCAM_E_UNEXPECTED);
}

// ---- Device memory -------------------------------------------------------

struct MemoryBench : MapBench {
  // Gives the full map a 256-byte EEPROM and four flash zones of 0x1000 bytes. Poke is used
  // throughout, so tests start with no setup writes in the journal.
  MemoryBench() {
    cam.port.Poke(AddressOf("EEPROMSize"), 256);
    for (uint32_t k = 0; k < 4; ++k) {
      // Zone entries are 16 bytes apart in the address and size registers; zone 3 reads its
      // address, 0x43000, at offset 48.
      cam.port.Poke(AddressOf("FlashZoneAddress") + 16 * k, uint32_t(kFlashBase + 0x1000 * k));
      cam.port.Poke(AddressOf("FlashZoneSize") + 16 * k, 0x1000);
    }
  }
};

TEST(DeviceMemory, EepromRangesAndBytes) {
  const uint64_t window = AddressOf("EEPROMAddress");
  const struct {
    // A range is valid when address < 256 and length <= 256 - address, and success returns the
    // length. Address 255 with length 0 is fine, 256 with length 0 is not. For 10 + 0xFFFFFFFF a
    // 32-bit sum would wrap to 9 and look valid, so that row guards against a plain addition.
    uint32_t address, length;
    HRESULT result;
  } ranges[] = {
      {0, 255, 255},
      {0, 256, 256},
      {0, 257, BRISOMATCAM_E_INVALIDARG},
      {255, 0, 0},
      {255, 1, 1},
      {256, 0, BRISOMATCAM_E_INVALIDARG},
      {10, 0xFFFFFFFFu, BRISOMATCAM_E_INVALIDARG},
      {16, 8, 8},
  };
  for (const auto& r : ranges) {
    MemoryBench b;
    std::vector<uint8_t> buffer(256);
    // Leaves just the accesses of the call below for the count that follows.
    b.cam.port.journal.clear();
    EXPECT_EQ(b.cam.bRdEEPROM(r.address, buffer.data(), r.length), r.result) << r.address << "+" << r.length;
    const auto& j = b.cam.port.journal;
    // The size read, then (for a valid range with bytes) one read at the window + address.
    const size_t reads = r.result > 0 ? 2 : 1;
    // Fatal because j[1] is used next; reading past the end of the journal would be undefined.
    ASSERT_EQ(j.size(), reads) << r.address << "+" << r.length;
    if (reads == 2) {
      EXPECT_EQ(j[1].address, window + r.address);
      EXPECT_EQ(j[1].bytes.size(), r.length);
    }
  }
  MemoryBench b;
  std::vector<uint8_t> bytes(256), back(256);
  // 7 is odd, so the 256 bytes all differ and a shifted or swapped byte is noticed. The last one
  // is 255 * 7 + 1 = 1786, stored as 250.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 1);
  // Writing answers S_OK, whereas reading answers the number of bytes.
  EXPECT_EQ(b.cam.bWrEEPROM(0, bytes.data(), 256), BRISOMATCAM_S_OK) << "the whole EEPROM";
  EXPECT_EQ(b.cam.bRdEEPROM(0, back.data(), 256), 256);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(b.cam.port.memory[window + 255], bytes[255]);
  b.cam.port.journal.clear();
  // 200 + 57 = 257, one byte past the end. The whole request is refused; the part that would fit
  // is not written.
  EXPECT_EQ(b.cam.bWrEEPROM(200, bytes.data(), 57), BRISOMATCAM_E_INVALIDARG);
  // Checks writes rather than the journal, since reading the size register is part of the range
  // check.
  EXPECT_TRUE(b.cam.port.Writes().empty());
  EXPECT_EQ(b.cam.bGetEEPROMSize(), 256);
  b.cam.port.Poke(AddressOf("EEPROMSize"), 0);
  // A size of 0 counts as having no EEPROM, hence E_NOTIMPL instead of a range error.
  EXPECT_EQ(b.cam.bRdEEPROM(0, back.data(), 1), BRISOMATCAM_E_NOTIMPL);
}

TEST(DeviceMemory, FlashOperations) {
  MemoryBench b;
  // The zone goes in the top byte and the operation in the lower 24 bits: op(2, 5) is 0x02000005.
  const auto op = [](uint32_t zone, uint32_t operation) { return zone << 24 | operation; };
  // Zones run from 0 to 3, so 4 is the first bad one.
  EXPECT_EQ(b.cam.bRwcFlash(op(4, 0), 0, 0, nullptr), BRISOMATCAM_E_INVALIDARG) << "bad zone";
  // Operation 0 returns the zone's size, here the value MemoryBench stored.
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 0), 0, 0, nullptr), 0x1000);
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 1), 0, 0, nullptr), 0x10000) << "no FlashEBlock";
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 2), 0, 0, nullptr), 1024) << "no FlashRwBlock";
  b.cam.port.Poke(AddressOf("FlashStatus"), 1);
  // Operation 3 reports the status register: 1 is answered as pending, 0 as done.
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 3), 0, 0, nullptr), BRISOMATCAM_E_PENDING);
  b.cam.port.Poke(AddressOf("FlashStatus"), 0);
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 3), 0, 0, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 84), 0, 0, nullptr), 3000);
  EXPECT_EQ(b.cam.bRwcFlash(op(0, 7), 0, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
  // Write then read inside zone 2 (User); outside it refused before any access.
  uint8_t bytes[16], back[16] = {};
  for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(0xA0 + i);
  // Operations 5 and 4 write and read, with offsets relative to the zone, and return the byte
  // count.
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 5), 0x100, 16, bytes), 16);
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 4), 0x100, 16, back), 16);
  EXPECT_EQ(std::memcmp(bytes, back, 16), 0);
  // Zone 2 starts at 0x42000, so offset 0x100 must land at 0x42100. This checks the absolute
  // place, which the round trip alone would not.
  EXPECT_EQ(b.cam.port.memory[kFlashBase + 0x2000 + 0x100], 0xA0);
  b.cam.port.journal.clear();
  // 0xFF8 + 16 = 0x1008 passes the zone's end at 0x1000, so writing it would spill into zone 3.
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 5), 0xFF8, 16, bytes), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 4), 0x1000, 1, back), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 4), 0, 1, nullptr), BRISOMATCAM_E_INVALIDARG);
  // Reads are tolerated, as the zone's limits come from registers; a refused call must not write.
  for (const auto& e : b.cam.port.journal) EXPECT_FALSE(e.write);
  // Erase: the block is 65536 (no FlashEBlock), so 4096 is not aligned.
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 6), 4096, 65536, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(b.cam.port.Writes().empty());
  // A zone of 65536 bytes erased whole: address, size, command in that order.
  b.cam.port.Poke(AddressOf("FlashZoneSize") + 16 * 2, 0x10000);
  b.cam.port.journal.clear();
  EXPECT_EQ(b.cam.bRwcFlash(op(2, 6), 0, 0x10000, nullptr), BRISOMATCAM_S_OK);
  // The command must come last because it starts the erase with whatever address and size are
  // stored. The address is absolute: 0x42000 for zone 2.
  EXPECT_EQ(b.cam.port.Writes(), (Writes{W("FlashEraseAddress", uint32_t(kFlashBase + 0x2000)),
                                         W("FlashEraseSize", 0x10000), W("FlashErase", 1)}));
}

TEST(DeviceMemory, IoControlReachesEachLinesRegister) {
  MemoryBench b;
  int out = 0;
  const struct {
    unsigned line, type;
    int value;
    HRESULT result;
    Writes want;
  } writes[] = {
      {2, 14, 3, 0, {W("TriggerSource", 3, 2 * kIoInc)}},
      {2, 18, 5, 0, {W("BurstCounter", 5)}},
      {4, 16, 100, 0, {W("SoftwareTriggerDelay", 100)}},
      {1, 16, 100, 0, {W("TriggerDelay", 100, kIoInc)}},
      {0, 2, 0, BRISOMATCAM_E_INVALIDARG, {}},
      {0, 70, 0, BRISOMATCAM_E_INVALIDARG, {}},
      {0, 4, 1, BRISOMATCAM_E_NOTIMPL, {}},  // GPIODir: not in this description
  };
  for (const auto& w : writes) {
    // The camera is shared by the rows, so the journal is emptied before each call.
    b.cam.port.journal.clear();
    EXPECT_EQ(b.cam.IoCtrl(w.line, w.type, w.value, nullptr), w.result) << w.line << ", " << w.type;
    EXPECT_EQ(b.cam.port.Writes(), w.want) << w.line << ", " << w.type;
  }
  b.cam.port.journal.clear();
  // Type 13 reads a value and needs somewhere to put it. With the features missing, as two lines
  // further on, E_NOTIMPL takes precedence over the null pointer.
  EXPECT_EQ(b.cam.IoCtrl(0, 13, 0, nullptr), BRISOMATCAM_E_POINTER);
  MapBench none(0, false);
  EXPECT_EQ(none.cam.IoCtrl(0, 13, 0, nullptr), BRISOMATCAM_E_NOTIMPL);
  b.cam.port.Poke(AddressOf("InputState") + 3 * kIoInc, 1);
  EXPECT_EQ(b.cam.IoCtrl(3, 59, 0, &out), BRISOMATCAM_S_OK);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(b.cam.IoCtrl(0, 57, 0, &out), BRISOMATCAM_E_INVALIDARG) << "57 reads nothing";
  // Covers the calls since the journal was last cleared: neither the reads nor the refusals may
  // write.
  EXPECT_TRUE(b.cam.port.Writes().empty());
}

TEST(DeviceMemory, GammaDeeperThanSixteenBitsIsRefused) {
  MapBench b;
  // 17 is the first depth over the limit and 255 the largest a byte can hold. The answer differs
  // from the E_NOTIMPL that depth 8 gets in the test of missing names, so the depth is checked
  // before the feature is looked up.
  EXPECT_EQ(b.cam.bIspSetGamma(nullptr, 17), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(b.cam.bIspSetGamma(nullptr, 255), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(b.cam.port.journal.empty());
}

}  // namespace
}  // namespace bcam::test
