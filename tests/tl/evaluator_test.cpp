// A real GenICam file, the fake camera's of a GenICam camera library in
// Debian, built into a model and compared node by node with that library's
// own GenApi evaluator (genapi_evaluator.py): for every feature the table
// lists, the evaluator writes a value through the file's node graph into a
// fake device, and the bytes that change are the register the file means.
// The model must name the same address and length and the byte order in
// which those bytes hold the value, and the same enumeration entries; the
// features it drops are the expected ones. Native Linux builds only (the
// evaluator runs under the system's Python).
#include <gtest/gtest.h>

#include "feature_cam_fixture.h"
#include "support/library_copy.h"
#include "tl/camera/camera_description.h"
#include "tl_fixture.h"

#if defined(BCAM_PYTHON3)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bcam {
namespace {

struct Measured {
  std::string kind;  // the evaluator's node class
  bool hasRegister = false;
  uint64_t address = 0;
  uint32_t length = 0;
  std::vector<uint8_t> bytes;
  std::string written;  // the integer written, or "-"
  std::vector<std::pair<std::string, int64_t>> entries;
};

std::string RunEvaluator(const std::string& args) {
  const std::string cmd = std::string(BCAM_PYTHON3) + " '" + BCAM_GENAPI_EVALUATOR + "' " + args;
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
  } else {
    ADD_FAILURE() << cmd;
  }
  return out;
}

std::map<std::string, Measured> Evaluate(const std::filesystem::path& xml, const std::filesystem::path& dir) {
  std::string names;
  for (const auto& [name, kind] : CameraFeatureList) names += name + "\n";
  test::WriteFile(dir / "names.txt", names);
  std::istringstream out(RunEvaluator("measure '" + xml.string() + "' '" + (dir / "names.txt").string() + "'"));
  std::map<std::string, Measured> features;
  for (std::string line; std::getline(out, line);) {
    std::istringstream in(line);
    std::string what, name;
    in >> what >> name;
    Measured& m = features[name];
    if (what == "feature") {
      in >> m.kind;
    } else if (what == "register") {
      std::string hex;
      in >> m.address >> m.length >> hex >> m.written;
      m.hasRegister = true;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        m.bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    } else if (what == "entry") {
      std::string entry;
      int64_t value = 0;
      in >> entry >> value;
      m.entries.emplace_back(entry, value);
    }
  }
  return features;
}

uint64_t Decode(const std::vector<uint8_t>& bytes, bool littleEndian) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes.size(); ++i) v = v << 8 | bytes[littleEndian ? bytes.size() - 1 - i : i];
  return v;
}

uint64_t Truncated(int64_t value, uint32_t length) {
  return length >= 8 ? uint64_t(value) : uint64_t(value) & ((uint64_t(1) << (8 * length)) - 1);
}

// Every feature the evaluator knows is a node of the same register, or one
// of `dropped`; every node is one the evaluator knows.
void ExpectModelMatches(const TLXml& model, const std::map<std::string, Measured>& evaluated,
                        const std::set<std::string>& dropped) {
  for (const auto& [name, m] : evaluated) {
    SCOPED_TRACE(name + " (" + m.kind + ")");
    const TLNode* node = model.FindNode(name);
    if (dropped.count(name)) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(m.hasRegister);
    EXPECT_EQ(node->address, m.address);
    EXPECT_EQ(node->length, m.length);
    if (node->kind == NodeKind::String) continue;
    // The value written, in the node's byte order, is what the bytes hold.
    const int64_t value =
        m.written == "-" ? (node->kind == NodeKind::Command ? node->command.commandValue : 1) : std::stoll(m.written);
    EXPECT_EQ(Decode(m.bytes, node->littleEndian != 0), Truncated(value, node->length));
    if (node->kind == NodeKind::Enumeration) {
      std::vector<std::pair<std::string, int64_t>> ours;
      for (uint32_t i = 0; i < node->enumeration.count; ++i)
        ours.emplace_back(node->enumeration.entryNames[i], node->enumeration.entryValues[i]);
      auto theirs = m.entries;
      std::sort(ours.begin(), ours.end());
      std::sort(theirs.begin(), theirs.end());
      EXPECT_EQ(ours, theirs);
    }
  }
  for (const auto& [name, node] : model.nodes()) EXPECT_TRUE(evaluated.count(name)) << name;
}

class OutsideDescription : public testing::Test {
 protected:
  void SetUp() override {
    RunEvaluator("extract '" + xml_.string() + "'");
    text_ = test::ReadFile(xml_);
    ASSERT_FALSE(text_.empty());
  }
  test::TempDir dir_;
  std::filesystem::path xml_ = dir_.path() / "fake-camera.xml";
  std::string text_;
};

TEST_F(OutsideDescription, ModelAgreesWithTheEvaluator) {
  test::LogCapture log;
  const TLXml model(text_, CameraFeatureList);
  ASSERT_EQ(model.status(), BRISOMATCAM_S_OK);
  // The shapes the file shows: a StringReg, an Integer through pValue to a
  // big-endian IntReg, an Enumeration taken as a Boolean.
  ASSERT_TRUE(model.HasNode("DeviceModelName"));
  EXPECT_EQ(model.FindNode("DeviceModelName")->address, 0x68u);
  EXPECT_EQ(model.FindNode("DeviceModelName")->length, 32u);
  EXPECT_EQ(model.FindNode("Width")->address, 0x100u);
  EXPECT_EQ(model.FindNode("TriggerMode")->address, 0x300u);
  EXPECT_EQ(model.FindNode("TriggerMode")->kind, NodeKind::Boolean);
  EXPECT_EQ(model.FindNode("OffsetX")->integer.inc, 1);
  // A Float in the file where the table says Integer.
  EXPECT_TRUE(tltest::HasLine(log.Lines(), "parse: type mismatch, AcquisitionFrameRate"));
  ExpectModelMatches(model, Evaluate(xml_, dir_.path()), {"AcquisitionFrameRate"});
  // Over the device module's table, the three features it lists.
  EXPECT_EQ(TLXml(text_, DeviceFeatureList).NodeCount(), 3u);
}

TEST_F(OutsideDescription, PatchedRegistersAgreeWithTheEvaluator) {
  // Gain behind a 2-byte little-endian IntReg; Fan behind a MaskedIntReg,
  // which the model drops rather than guess its register.
  const std::string patch =
      "<Integer Name=\"Gain\"><pValue>GainRegister</pValue></Integer>\n"
      "<IntReg Name=\"GainRegister\"><Address>0x140</Address><Length>2</Length><AccessMode>RW</AccessMode>"
      "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
      "<Integer Name=\"Fan\"><pValue>FanRegister</pValue></Integer>\n"
      "<MaskedIntReg Name=\"FanRegister\"><Address>0x144</Address><Length>4</Length><AccessMode>RW</AccessMode>"
      "<pPort>Device</pPort><Bit>3</Bit><Endianess>BigEndian</Endianess></MaskedIntReg>\n";
  std::string patched = text_;
  const size_t end = patched.rfind("</RegisterDescription>");
  ASSERT_NE(end, std::string::npos);
  patched.insert(end, patch);
  const auto file = dir_.path() / "patched.xml";
  test::WriteFile(file, patched);
  test::LogCapture log;
  const TLXml model(patched, CameraFeatureList);
  ASSERT_EQ(model.status(), BRISOMATCAM_S_OK);
  const auto evaluated = Evaluate(file, dir_.path());
  ASSERT_TRUE(evaluated.count("Gain") && evaluated.count("Fan"));
  EXPECT_EQ(evaluated.at("Gain").bytes, (std::vector<uint8_t>{0x34, 0x12}));
  EXPECT_TRUE(evaluated.at("Fan").hasRegister);
  EXPECT_TRUE(tltest::HasLine(log.Lines(), "checkNode: Fan, pValue FanRegister not usable"));
  ExpectModelMatches(model, evaluated, {"AcquisitionFrameRate", "Fan"});
  EXPECT_EQ(model.FindNode("Gain")->littleEndian, 1u);
}

TEST_F(OutsideDescription, TheCameraDescriptionOfTheRealFile) {
  // A standard description has no ClsName.
  test::LogCapture log;
  EXPECT_EQ(TLCamXml(text_, [](uint64_t, void*, uint64_t*) { return 0; }).status(), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(tltest::HasLine(log.Lines(), "init: no cls"));
  // Patched with a class name and a sensor type, over a port holding a model
  // name at the file's 0x68 and a sensor size at 0x11c and 0x118.
  std::string patched = text_;
  patched.insert(patched.rfind("</RegisterDescription>"),
                 "<StringReg Name=\"ClsName\"><Address>0x2000</Address><Length>8</Length></StringReg>"
                 "<Enumeration Name=\"SensorType\"><EnumEntry Name=\"GlobalShutterCMOS\"><Value>0</Value></EnumEntry>"
                 "</Enumeration>\n");
  std::map<uint64_t, std::string> registers = {{0x68, "Fake model"},
                                               {0x2000, "fakecls"},
                                               {0x11c, std::string("\0\0\x02\x80", 4)},
                                               {0x118, std::string("\0\0\x01\xe0", 4)}};
  const PortReadFn port = [&](uint64_t a, void* b, uint64_t* n) {
    std::memset(b, 0, size_t(*n));
    if (registers.count(a)) std::memcpy(b, registers[a].data(), std::min<size_t>(registers[a].size(), size_t(*n)));
    return 0;
  };
  test::LogCapture patchedLog;
  const TLCamXml d(patched, port);
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(d.model, "Fake model");
  EXPECT_EQ(d.resolutions[0].width, 640u);
  EXPECT_EQ(d.resolutions[0].height, 480u);
  EXPECT_EQ(d.rawFormats, (std::vector<uint8_t>{0}));
  EXPECT_EQ(d.row.bayer, 1) << "the last Bayer entry, BayerRG8";
  const auto lines = patchedLog.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "rawflag: duplicated raw8"), 3);
}

// The simulated feature camera's description against the evaluator: for
// every Integer, Boolean, Enumeration and Command node with a register, the
// bytes the SDK sends for the evaluator's value are the bytes the
// evaluator's own GenApi writes into its fake device.
TEST(FeatureCamDescription, TheSdkWritesTheEvaluatorsBytes) {
  test::TempDir dir;
  const auto xml = dir.path() / "feature_cam.xml";
  const std::string text = tltest::FeatureCamXml();
  test::WriteFile(xml, text);
  const auto evaluated = Evaluate(xml, dir.path());
  auto model = std::make_shared<const TLXml>(text, CameraFeatureList);
  ASSERT_EQ(model->status(), BRISOMATCAM_S_OK);
  size_t compared = 0;
  std::set<std::string> constants;
  for (const auto& [name, node] : model->nodes()) {
    if (!IsIntegral(node.kind)) continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(evaluated.count(name));
    const Measured& m = evaluated.at(name);
    if (!m.hasRegister) {
      constants.insert(name);
      continue;
    }
    featurecam::FeatureCam cam;
    FeatureAccess access;
    access.Attach(tltest::CameraOnly(model, cam));
    switch (node.kind) {
      case NodeKind::Integer:
        access.put_integral<uint32_t>(name.c_str(), uint32_t(std::stoll(m.written)));
        break;
      case NodeKind::Boolean:
        access.put_bool<bool>(name.c_str(), true);
        break;
      case NodeKind::Command:
        access.put_command(name.c_str());
        break;
      default: {
        std::string entry;
        for (const auto& [e, value] : m.entries)
          if (std::to_string(value) == m.written) entry = e;
        access.put_enum(name.c_str(), entry.c_str());
      }
    }
    const auto writes = cam.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].address, m.address);
    EXPECT_EQ(writes[0].bytes, m.bytes);
    ++compared;
  }
  EXPECT_EQ(constants, (std::set<std::string>{"FlashZoneInc", "MultiROIInc", "SequencerInc"}));
  EXPECT_GE(compared, 40u);
}

std::string Joined(const std::vector<std::string_view>& names) {
  std::string s;
  for (const std::string_view n : names) s += (s.empty() ? "" : ",") + std::string(n);
  return s;
}

// The simulated camera's model row, field by field, against what a short
// ElementTree script reads from the same description (tl/camera_row.py).
TEST(FeatureCamDescription, TheRowAgreesWithTheDescriptionsNumbers) {
  const std::string cmd = std::string(BCAM_PYTHON3) + " '" + BCAM_CAMERA_ROW + "' '" + BCAM_FEATURE_CAM_XML + "'";
  std::map<std::string, std::string> expected;
  {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    std::istringstream in(out);
    for (std::string field, value; in >> field >> value;) expected[field] = value;
  }
  featurecam::FeatureCam cam;
  const TLCamXml d(tltest::FeatureCamXml(), cam.ReadPort());
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  const TLNode* pixel = d.FindNode("PixelFormat");
  ASSERT_NE(pixel, nullptr);
  std::vector<std::string_view> pixelNames(pixel->enumeration.entryNames.begin(), pixel->enumeration.entryNames.end());
  const std::map<std::string, std::string> ours = {
      {"expo_min", std::to_string(d.row.expo_min)},
      {"expo_max", std::to_string(d.row.expo_max)},
      {"expo_def", std::to_string(d.row.expo_def)},
      {"gain_min", std::to_string(d.row.gain_min)},
      {"gain_max", std::to_string(d.row.gain_max)},
      {"gain_def", std::to_string(d.row.gain_def)},
      {"roi_count", std::to_string(d.row.roi_count)},
      {"ioctrol", std::to_string(d.row.model.ioctrol)},
      {"user_sets", std::to_string(d.UserSetCount())},
      {"multi_roi_inc", std::to_string(d.multiRoiInc)},
      {"sequencer_inc", std::to_string(d.sequencerInc)},
      {"flash_zone_inc", std::to_string(d.flashZoneInc)},
      {"io_inc", std::to_string(d.ioInc)},
      {"bin", Joined(d.binNames)},
      {"bin_mode", Joined(d.binModeNames)},
      {"pixel_formats", Joined(pixelNames)},
  };
  EXPECT_EQ(ours, expected);
}

}  // namespace
}  // namespace bcam
#endif
