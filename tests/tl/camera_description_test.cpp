// The camera description: TLCamXml of the simulated feature camera and of
// small descriptions whose nodes lie on its registers, the model row it
// fills, its queries, and what descriptions and ports that misbehave give.
#include <gtest/gtest.h>

#include <cstring>

#include "feature_cam_fixture.h"
#include "tl/camera/camera_description.h"
#include "tl/camera/pixel_format_names.h"

namespace bcam {
namespace {

using namespace tltest;

// Entry values run from 0 in list order and have nothing to do with the entry names: Enum("Lane",
// {"1", "2", "4"}) gives the values 0, 1 and 2. Repeated names are kept, each with its own value.
// The text in extra goes in as it is, after the last entry.
std::string Enum(const std::string& name, const std::vector<std::string>& entries, const std::string& extra = "") {
  std::string s = "<Enumeration Name=\"" + name + "\">";
  for (size_t i = 0; i < entries.size(); ++i)
    s += "<EnumEntry Name=\"" + entries[i] + "\"><Value>" + std::to_string(i) + "</Value></EnumEntry>";
  return s + extra + "</Enumeration>\n";
}

// The children are pasted in as raw XML. An empty string gives a node with a name and nothing
// else, which is enough for tests that look at a feature's presence.
std::string Int(const std::string& name, const std::string& children) {
  return "<Integer Name=\"" + name + "\">" + children + "</Integer>\n";
}

// A camera on the simulated camera's identity and sensor-size registers.
std::string CameraBody(const std::vector<std::string>& pixelFormats, const std::string& extra = "") {
  // The three strings and two sizes are read through the port, so a test changes them by poking
  // the register before it builds the TLCamXml. SensorType and PixelFormat are plain XML without a
  // register. Nodes in extra come last, and a name already used here would be defined twice.
  return StringAt("DeviceModelName", 0x0, 32) + StringAt("ClsName", 0x20, 16) + StringAt("FPGAVersion", 0x50, 12) +
         IntegerAt("SensorWidth", 0x100, 4, false) + IntegerAt("SensorHeight", 0x104, 4, false) +
         Enum("SensorType", {"GlobalShutterCMOS"}) + Enum("PixelFormat", pixelFormats) + extra;
}

TEST(CameraDescription, TheSimulatedCamerasModel) {
  FeatureCam cam;
  test::LogCapture log;
  // The registers are read while the object is built, so the log capture has to exist before this
  // line for the init lines to be found.
  const TLCamXml d(FeatureCamXml(), cam.ReadPort());
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(d.model, "FC2000C");
  EXPECT_EQ(d.cls, "fc2000c-sim");
  EXPECT_EQ(d.fpga, "1.2.03040506");
  EXPECT_EQ(d.hardware, "rev B");
  EXPECT_EQ(d.deviceid, "FC0001");
  // An empty user id or production date is no error: the status is still OK and the init line
  // prints nothing after the equals sign.
  EXPECT_EQ(d.userid, "");
  EXPECT_EQ(d.pdate, "");
  EXPECT_TRUE(HasLine(log.Lines(),
                      "init: model = FC2000C(fc2000c-sim), fpga = 1.2.03040506, hardware = rev B, "
                      "deviceid = FC0001, userid = , pdate = "));
  EXPECT_TRUE(HasLine(log.Lines(), "init: sensorwidth = 2048, sensorheight = 1536"));
  EXPECT_TRUE(HasLine(log.Lines(), "initmodel: bin[1] = 2x2"));
  EXPECT_TRUE(HasLine(log.Lines(), "init: ok"));
  EXPECT_EQ(d.rawFormats, (std::vector<uint8_t>{kRaw8, kRaw12, kRaw12Packed}));
  EXPECT_EQ(d.binNames, (std::vector<std::string_view>{"1x1", "2x2"}));
  EXPECT_EQ(d.binModeNames, (std::vector<std::string_view>{"Average", "Sum"}));
  EXPECT_EQ(d.multiRoiInc, 64u);
  EXPECT_EQ(d.sequencerInc, 16u);
  EXPECT_EQ(d.ioInc, 4u);
  EXPECT_EQ(d.flashZoneInc, 16u);
  EXPECT_EQ(d.UserSetCount(), 3u);
  EXPECT_EQ(d.FeatureCaps(), ModelBit(26)) << "Uptime";
  // This camera yields no lanes, so the count is 0 and the array, which is not initialised, must
  // not be looked at.
  uint8_t lanes[kMaxLaneValues];
  EXPECT_EQ(d.LaneValues(lanes), 0u);

  const ModelRow& r = d.row;
  // The whole flag word is compared, not a masked part, so a bit that is set without being
  // expected fails the test just as a lost one does.
  EXPECT_EQ(r.model.flag, MODEL_FLAG_SENSOR0 | MODEL_FLAG_RAW8 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK |
                              MODEL_FLAG_ROI_HARDWARE | MODEL_FLAG_LOW_NOISE | MODEL_FLAG_TRIGGER_SOFTWARE |
                              MODEL_FLAG_TRIGGER_EXTERNAL | MODEL_FLAG_BIT24 | MODEL_FLAG_DDR |
                              MODEL_FLAG_PRECISE_FRAMERATE | ModelBit(52));
  EXPECT_EQ(r.bayer, 1);
  EXPECT_EQ(r.default_pixel_format, kRaw8);
  EXPECT_EQ(r.expo_min, 10u);
  EXPECT_EQ(r.expo_max, 2147483647u) << "0xFFFFFFFF held in 32 signed bits";
  EXPECT_EQ(r.expo_def, 10000u);
  EXPECT_EQ(r.gain_min, 100);
  EXPECT_EQ(r.gain_max, 1600);
  EXPECT_EQ(r.gain_def, 100);
  EXPECT_EQ(r.roi_count, 8) << "4 x 2";
  EXPECT_EQ(r.model.ioctrol, 4u);
  EXPECT_EQ(r.ae_step, 3u);
  EXPECT_EQ(r.model.preview, 1u);
  EXPECT_EQ(r.model.maxspeed, 9u);
  EXPECT_EQ(r.speed_def, 9);
  EXPECT_EQ(r.hdr_k_def, 1);
  EXPECT_EQ(r.res[0].width, 2048u);
  EXPECT_EQ(r.res[0].height, 1536u);
  EXPECT_EQ(r.res[0].ratio_num, 1u);
  EXPECT_EQ(r.res[0].ratio_den, 1u);
  EXPECT_STREQ(r.model_class, "fc2000c-sim");
  // The row's name is an array of BrisomatcamChar, which need not be char. Copying it character by
  // character into a std::string allows a comparison with a narrow literal, which works here
  // because the name is plain ASCII.
  const std::basic_string<BrisomatcamChar> name(r.model.name);
  EXPECT_EQ(std::string(name.begin(), name.end()), "FC2000C");
}

// The row must not point into the object that filled it. The pointers are taken inside the inner
// block and read after it, when both descriptions have been destroyed.
TEST(CameraDescription, TheRowOutlivesTheDescription) {
  FeatureCam cam;
  const VaskcamModelV2* added = nullptr;
  const char* kept = nullptr;
  {
    const TLCamXml d(FeatureCamXml(), cam.ReadPort());
    ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
    // The class text and the resolutions must lie elsewhere than in the description's own cls and
    // resolutions members, or the row would dangle once the block ends.
    EXPECT_NE(static_cast<const void*>(d.row.model_class), static_cast<const void*>(d.cls.c_str()));
    EXPECT_NE(static_cast<const void*>(d.row.res), static_cast<const void*>(d.resolutions));
    kept = d.row.model_class;
    // The returned pointer is used after the block, so the entry has to live on independently of
    // d.
    added = FindOrAddModelByClass(d.row.model_class, d.row, false);
    ASSERT_NE(added, nullptr);
    // The same camera described again keeps the same texts.
    const TLCamXml again(FeatureCamXml(), cam.ReadPort());
    EXPECT_EQ(again.row.model_class, kept);
    // Adding the same class again must return the entry that is already there. Together with the
    // pointer check above, this shows that describing a camera twice makes neither a second text
    // nor a second entry.
    EXPECT_EQ(FindOrAddModelByClass(again.row.model_class, again.row, false), added);
  }
  // RowOf goes from the model pointer handed out to callers back to the full row, so the sizes are
  // checked by both routes: the width through the row, the height through the model.
  const ModelRow* row = RowOf(added);
  EXPECT_STREQ(row->model_class, "fc2000c-sim");
  EXPECT_EQ(row->res[0].width, 2048u);
  EXPECT_EQ(added->res[0].height, 1536u);
  EXPECT_EQ(added->name[0], BrisomatcamChar('F'));
}

// One list of PixelFormat entries and what the row must hold afterwards. The expected bits and
// pattern are compared for failing lists too.
struct PixelCase {
  std::vector<std::string> entries;
  HRESULT status;
  // Raw format codes in the order in which the entries first give them, without repeats:
  // Mono12Packed before Mono12 gives 12, 2.
  std::vector<uint8_t> raw;
  uint64_t bits;  // raw-format and monochrome bits
  // Pattern number: 0 is GB, 1 RG, 2 BG, 3 GR and 4 monochrome.
  uint8_t bayer;
  // A log line that must appear, or nullptr where the case makes no demand on the log.
  const char* line;
};

TEST(CameraDescription, PixelFormatEntriesGiveRawFormats) {
  const uint64_t kPacked19 = ModelBit(57);
  // The first usable entry settles the pattern: BayerGB10Packed before BayerBG10Packed gives 0.
  // After BayerGR16, Mono8 adds neither a code nor a flag, while BayerXY14 still counts as 14 bit
  // although XY is no known pattern. A list without a usable entry gives E_INVALIDARG, yet the row
  // is still expected to show monochrome and pattern 4.
  const PixelCase cases[] = {
      {{"BayerRG8", "BayerRG12", "BayerRG12Packed"},
       0,
       {0, 2, 12},
       MODEL_FLAG_RAW8 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK,
       1,
       nullptr},
      {{"Mono8", "Mono10Packed"}, 0, {0, 19}, MODEL_FLAG_MONO | MODEL_FLAG_RAW8 | kPacked19, 4, nullptr},
      {{"Mono12Packed", "Mono12"}, 0, {12, 2}, MODEL_FLAG_MONO | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW12, 4, nullptr},
      {{"Mono8", "Mono8"}, 0, {0}, MODEL_FLAG_MONO | MODEL_FLAG_RAW8, 4, "rawflag: duplicated raw8"},
      {{"BayerGB10Packed", "BayerBG10Packed"}, 0, {19}, kPacked19, 0, "initmodel: duplicated raw10pack"},
      {{"BayerGR16", "Mono8", "BayerXY14"}, 0, {4, 3}, MODEL_FLAG_RAW16 | MODEL_FLAG_RAW14, 3, nullptr},
      {{"Mono8", "BayerRG8"}, 0, {0}, MODEL_FLAG_MONO | MODEL_FLAG_RAW8, 4, nullptr},
      {{"RGB8"}, BRISOMATCAM_E_INVALIDARG, {}, MODEL_FLAG_MONO, 4, "initmodel: pixelformat empty"},
      {{"Mono9", "Mono", "BayerRG"}, BRISOMATCAM_E_INVALIDARG, {}, MODEL_FLAG_MONO, 4, "initmodel: pixelformat empty"},
  };
  // The flags this test judges. Bits that come from the rest of CameraBody, such as the sensor
  // type, are masked off. RAW10 is in the mask though no case expects it, so a 10-bit format set
  // by mistake shows up.
  const uint64_t kShown = MODEL_FLAG_MONO | MODEL_FLAG_RAW8 | MODEL_FLAG_RAW10 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW14 |
                          MODEL_FLAG_RAW16 | MODEL_FLAG_RAW12PACK | kPacked19;
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.entries));
    FeatureCam cam;
    test::LogCapture log;
    const TLCamXml d(Described(CameraBody(c.entries)), cam.ReadPort());
    EXPECT_EQ(d.status(), c.status);
    EXPECT_EQ(d.rawFormats, c.raw);
    EXPECT_EQ(d.row.model.flag & kShown, c.bits);
    EXPECT_EQ(d.row.bayer, c.bayer);
    if (c.line) EXPECT_TRUE(HasLine(log.Lines(), c.line));
  }
}

TEST(CameraDescription, LimitsDefaultsAndPresence) {
  // Each feature has a limits node and, where the case needs one, a second node with the suffix
  // Def for its default. ExposureTime has no such node and GainDef lies above the maximum, so
  // these two take the fallback paths; Heat, Fan, TECTarget and VoltageBias have defaults inside
  // their limits, which must come through unchanged.
  const std::string extra =
      Int("ExposureTime", "<Min>10</Min><Max>1000000</Max>") + Int("Gain", "<Min>100</Min><Max>500</Max>") +
      Int("GainDef", "<Value>600</Value>") + Int("Heat", "<Max>3</Max>") + Int("HeatDef", "<Value>2</Value>") +
      Int("Fan", "<Max>5</Max>") + Int("FanDef", "<Value>4</Value>") +
      "<Boolean Name=\"TECEnable\"><Address>0x10</Address></Boolean><Integer Name=\"TECEnableDef\"><Value>1</Value>"
      "</Integer>" +
      Int("TECTarget", "<Min>-500</Min><Max>400</Max>") + Int("TECTargetDef", "<Value>-100</Value>") +
      Int("TecVoltage", "<Min>2</Min><Max>140</Max>") + Enum("ConversionGain", {"LCG", "HCG", "HDR"}) +
      Enum("Lane", {"1", "2", "4"}) + Int("VoltageBias", "<Min>1</Min><Max>9</Max>") +
      Int("VoltageBiasDef", "<Value>5</Value>") + Int("AutoExposureStep", "<Value>7</Value>") +
      Enum("ClConfiguration", {"Base"}) + Int("OffsetY", "") + Int("SensorTemperature", "") +
      "<Float Name=\"PhysicalPixelWidth\"><Value>3.45</Value></Float>" + Enum("Binning", {"1x1"}) + Int("Sharpen", "") +
      Int("CDS", "<Max>2</Max>") + Int("DynamicDefectT1", "") + Int("DynamicDefectT2", "") + Enum("AEMode", {"Off"}) +
      Int("IOInc", "<Value>8</Value>");
  FeatureCam cam;
  const TLCamXml d(Described(CameraBody({"BayerGB8"}, extra)), cam.ReadPort());
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  const ModelRow& r = d.row;
  // The two fallbacks differ: a missing exposure default becomes 10000, whereas a gain default of
  // 600 outside 100..500 becomes 100, which here is also the minimum.
  EXPECT_EQ(r.expo_def, 10000u) << "def 0 outside 10..1000000";
  EXPECT_EQ(r.gain_def, 100) << "def 600 outside 100..500";
  EXPECT_EQ(r.heat_max, 3);
  EXPECT_EQ(r.heat_def, 2);
  EXPECT_EQ(r.model.maxfanspeed, 5u);
  EXPECT_EQ(r.fan_speed_def, 4);
  EXPECT_EQ(r.tec_on_def, 1);
  EXPECT_EQ(r.tec_target_min, -500);
  EXPECT_EQ(r.tec_target_max, 400);
  EXPECT_EQ(r.tec_target_def, -100);
  EXPECT_EQ(r.tec_voltage_max, 140);
  // Maximum in the upper 16 bits, minimum in the lower: 140 and 2 give 140 x 65536 + 2 = 9175042.
  EXPECT_EQ(d.tecVoltageRange, (140u << 16) | 2u);
  EXPECT_EQ(r.cg_def, 0);
  EXPECT_EQ(d.laneCount, 3);
  EXPECT_EQ(r.voltage_bias_min, 1);
  EXPECT_EQ(r.voltage_bias_max, 9);
  EXPECT_EQ(r.voltage_bias_def, 5);
  EXPECT_EQ(r.ae_step, 7u);
  EXPECT_EQ(r.cds_max, 2);
  EXPECT_FLOAT_EQ(r.model.pixelwidth, 3.45f);
  // The description has a PhysicalPixelWidth but no height, so the height must take over the
  // width's 3.45.
  EXPECT_FLOAT_EQ(r.model.pixelheight, 3.45f);
  EXPECT_EQ(r.bayer, 0);
  EXPECT_EQ(d.ioInc, 8u);
  const uint64_t expected = MODEL_FLAG_SENSOR0 | MODEL_FLAG_BIT36 | MODEL_FLAG_RAW8 | MODEL_FLAG_HEAT | MODEL_FLAG_FAN |
                            MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_TEC | MODEL_FLAG_CG | MODEL_FLAG_CGHDR |
                            MODEL_FLAG_ROI_HARDWARE | MODEL_FLAG_TEMPERATURE | MODEL_FLAG_BIT24 | MODEL_FLAG_DDR |
                            MODEL_FLAG_PRECISE_FRAMERATE | ModelBit(51);
  EXPECT_EQ(r.model.flag, expected);
  EXPECT_TRUE(d.binNames.empty()) << "a single Binning entry";
  EXPECT_TRUE(d.binModeNames.empty());
  EXPECT_EQ(d.FeatureCaps(), ModelBit(3) | ModelBit(20) | ModelBit(33) | ModelBit(34));
  uint8_t lanes[kMaxLaneValues];
  ASSERT_EQ(d.LaneValues(lanes), 3u);
  // The result is the entry's value, not its name: the third Lane entry is called "4" but Enum
  // gave it the value 2.
  EXPECT_EQ(lanes[2], 2);
}

// A 12-character FPGA text is split into two, two and eight characters, and the first two parts
// lose a leading zero: 010203040506 becomes 1.2.03040506. A text of another length, here 11, stays
// as it was read.
TEST(CameraDescription, IdentityTextsAndTheirFailures) {
  struct Case {
    const char* what;
    std::string fpga;
    std::string expected;
  };
  const Case cases[] = {
      {"12 characters", "010203040506", "1.2.03040506"},
      {"no leading zeros", "112203040506", "11.22.03040506"},
      {"11 characters", "01020304050", "01020304050"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureCam cam;
    cam.PokeText(0x50, c.fpga);
    const TLCamXml d(Described(CameraBody({"Mono8"})), cam.ReadPort());
    EXPECT_EQ(d.status(), BRISOMATCAM_S_OK);
    EXPECT_EQ(d.fpga, c.expected);
  }
  // A string whose read fails stays at its length in NULs; init goes on.
  FeatureCam cam;
  // Only the read at 0x50, the FPGA text, is refused, and every other one goes to the simulated
  // camera. The lambda holds cam by reference, so cam has to outlive it.
  const PortReadFn failFpga = [&](uint64_t a, void* b, uint64_t* n) {
    return a == 0x50 ? int32_t(BRISOMATCAM_E_FAIL) : cam.Read(a, b, n);
  };
  test::LogCapture log;
  const TLCamXml d(Described(CameraBody({"Mono8"})), failFpga);
  EXPECT_EQ(d.status(), BRISOMATCAM_S_OK);
  // The length has to be spelled out: comparing with "" would fail, since the string holds 12
  // NULs. They are not split with dots although there are 12 of them.
  EXPECT_EQ(d.fpga, std::string(12, '\0'));
  EXPECT_TRUE(HasLine(log.Lines(), "TLReadString: addr = 0x50, hr = 0x80004005"));
}

TEST(CameraDescription, StatusRules) {
  struct Case {
    const char* what;
    std::string body;
    // Changes the camera before the description is built; nullptr leaves the registers as the
    // fixture sets them.
    std::function<void(FeatureCam&)> setUp;
    HRESULT status;
    const char* line;
  };
  // Lacks SensorHeight as well as ClsName, but the expected log line names the class, so that
  // check has to come before the one for the size.
  const std::string noCls = StringAt("DeviceModelName", 0x0, 32) + IntegerAt("SensorWidth", 0x100, 4, false);
  // A node that is absent gives E_NOTIMPL for ClsName and SensorHeight but E_INVALIDARG for
  // SensorType. A node that is present with an unusable value, such as an empty model name or a
  // zero width, gives E_INVALIDARG, and a size read that fails passes on its own code.
  const Case cases[] = {
      {"no RegisterDescription", "", nullptr, BRISOMATCAM_E_FAIL, nullptr},
      {"no ClsName", noCls, nullptr, BRISOMATCAM_E_NOTIMPL, "init: no cls"},
      {"empty model name", CameraBody({"Mono8"}), [](FeatureCam& c) { c.PokeText(0, ""); }, BRISOMATCAM_E_INVALIDARG,
       nullptr},
      {"zero width", CameraBody({"Mono8"}), [](FeatureCam& c) { c.Poke(0x100, 0); }, BRISOMATCAM_E_INVALIDARG,
       "init: sensorwidth = 0, sensorheight = 1536"},
      {"size read refused", CameraBody({"Mono8"}), [](FeatureCam& c) { c.MoveAtMost(3); }, BRISOMATCAM_E_MORE_DATA,
       nullptr},
      {"no SensorType",
       StringAt("DeviceModelName", 0x0, 32) + StringAt("ClsName", 0x20, 16) +
           IntegerAt("SensorWidth", 0x100, 4, false) + IntegerAt("SensorHeight", 0x104, 4, false) +
           Enum("PixelFormat", {"Mono8"}),
       nullptr, BRISOMATCAM_E_INVALIDARG, nullptr},
      {"no SensorHeight node",
       StringAt("DeviceModelName", 0x0, 32) + StringAt("ClsName", 0x20, 16) + IntegerAt("SensorWidth", 0x100, 4, false),
       nullptr, BRISOMATCAM_E_NOTIMPL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureCam cam;
    // An empty std::function throws when called, hence the test. The change must come before the
    // constructor, which reads the registers.
    if (c.setUp) c.setUp(cam);
    test::LogCapture log;
    // An empty body stands for a document with another root element. Described would supply the
    // RegisterDescription that this case has to lack.
    const TLCamXml d(c.body.empty() ? std::string("<x/>") : Described(c.body), cam.ReadPort());
    EXPECT_EQ(d.status(), c.status);
    if (c.line) EXPECT_TRUE(HasLine(log.Lines(), c.line));
  }
}

TEST(CameraDescription, BoundsOnWhatTheDescriptionCounts) {
  std::vector<std::string> many;
  // Far more entries than any name list keeps. The numbered names show which ones survive.
  for (int i = 0; i < 3000; ++i) many.push_back("B" + std::to_string(i));
  std::vector<std::string> ten(many.begin(), many.begin() + 10);
  // The enumeration's own value, 5, points past its single entry. It must be logged and fall back
  // to the SENSOR0 flag, not be used as an index.
  const std::string sensorPastEnd =
      "<Enumeration Name=\"SensorType\"><EnumEntry Name=\"ProgressiveCCD\"><Value>0</Value>"
      "</EnumEntry><Value>5</Value></Enumeration>";
  const std::string body =
      StringAt("DeviceModelName", 0x0, 32) + StringAt("ClsName", 0x20, 16) + IntegerAt("SensorWidth", 0x100, 4, false) +
      IntegerAt("SensorHeight", 0x104, 4, false) + sensorPastEnd + Enum("PixelFormat", {"Mono8"}) +
      Enum("Binning", many) + Enum("BinningMode", many) + Enum("Lane", ten) +
      Int("HorizontalMultiROINumber", "<Max>2147483647</Max>") + Int("VerticalMultiROINumber", "<Max>2147483647</Max>");
  FeatureCam cam;
  // Fills the 32-byte register to the end, leaving no room for a NUL, so the read must go by the
  // length and still give exactly 32 characters.
  cam.PokeText(0, std::string(32, 'M'));
  test::LogCapture log;
  const TLCamXml d(Described(body), cam.ReadPort());
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(d.row.model.flag & (MODEL_FLAG_SENSOR0 | MODEL_FLAG_SENSOR1 | MODEL_FLAG_SENSOR2), MODEL_FLAG_SENSOR0);
  EXPECT_TRUE(HasLine(log.Lines(), "initmodel: sensortype 5 of 1 entries"));
  EXPECT_EQ(d.binNames.size(), kMaxBinNames);
  // The first names are kept and the rest dropped: a last name of B63 means B0 to B63, 64 in all.
  EXPECT_EQ(d.binNames.back(), "B63");
  EXPECT_EQ(d.binModeNames.size(), kMaxBinNames);
  uint8_t lanes[kMaxLaneValues];
  // Ten lanes are offered, but the caller's array has kMaxLaneValues elements, so the count must
  // stop there or the write would run past its end.
  EXPECT_EQ(d.LaneValues(lanes), kMaxLaneValues);
  EXPECT_EQ(lanes[7], 7);
  // 2147483647 x 2147483647 is about 2 to the power of 62, too much for 32 bits. The product has
  // to be limited to 65535, not cut to its low bits.
  EXPECT_EQ(d.row.roi_count, 65535);
  EXPECT_EQ(std::basic_string<BrisomatcamChar>(d.row.model.name).size(), 32u);
  // A name longer than the row keeps: a 200-byte register behind the model name.
  const std::string longName(200, 'N');
  // Answers a request for exactly 200 bytes at 0x1000, so the name must be asked for in one piece.
  // Anything else goes to the simulated camera.
  const PortReadFn port = [&](uint64_t a, void* b, uint64_t* n) -> int32_t {
    if (a == 0x1000 && *n == 200) {
      std::memcpy(b, longName.data(), 200);
      return 0;
    }
    return cam.Read(a, b, n);
  };
  // Cutting the body at ClsName drops its own DeviceModelName, so the 200-byte node put in front
  // is the one definition of that name.
  const TLCamXml wide(
      Described(StringAt("DeviceModelName", 0x1000, 200) + body.substr(body.find("<StringReg Name=\"ClsName\""))),
      port);
  ASSERT_EQ(wide.status(), BRISOMATCAM_S_OK);
  EXPECT_EQ(wide.model.size(), 200u);
  // The description keeps all 200 characters while the row's copy is cut to 127. The string is
  // built up to the first NUL, so this also shows that the cut name is terminated.
  EXPECT_EQ(std::basic_string<BrisomatcamChar>(wide.row.model.name).size(), 127u);
}

TEST(CameraDescription, FlashZones) {
  FeatureCam cam;
  const TLCamXml d(FeatureCamXml(), cam.ReadPort());
  ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
  test::LogCapture log;
  const std::pair<uint32_t, int32_t> zones[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {255, -1}};
  for (const auto& [zone, value] : zones) EXPECT_EQ(d.FlashZone(zone), value) << zone;
  EXPECT_TRUE(HasLine(log.Lines(), "FlashZone: bad zone, 4"));
  EXPECT_TRUE(HasLine(log.Lines(), "FlashZone: bad zone, 255")) << "the camera has no Code zone";
  // The User zone (value 2) holds 4096 bytes, at 0x414 + 2 x 16.
  struct Check {
    uint32_t address, length;
    HRESULT hr;
  };
  // The start must lie inside the zone and the end must not pass it: 4000 + 100 = 4100 is too far,
  // 4095 + 1 = 4096 just fits, and 4096 is refused even with length 0. The last two cases wrap in
  // 32 bits, 10 + 0xFFFFFFFF to 9 and 0xFFFFFFFF + 2 to 1, so a plain sum would let them through.
  const Check checks[] = {{4000, 100, BRISOMATCAM_E_INVALIDARG},
                          {0, 4096, BRISOMATCAM_S_OK},
                          {4095, 1, BRISOMATCAM_S_OK},
                          {4096, 0, BRISOMATCAM_E_INVALIDARG},
                          {10, 0xFFFFFFFF, BRISOMATCAM_E_INVALIDARG},
                          {0xFFFFFFFF, 2, BRISOMATCAM_E_INVALIDARG}};
  for (const Check& c : checks) EXPECT_EQ(d.FlashCheckSize(2, c.address, c.length, cam.ReadPort()), c.hr) << c.address;
  EXPECT_TRUE(HasLine(log.Lines(), "FlashCheckSize: invalidarg, size = 4096, addr = 4000, len = 100"));
  // The zone size is read through the port on each check, so a failed read must come back as its
  // own code and not as a bad argument.
  cam.FailNext(BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(d.FlashCheckSize(2, 0, 1, cam.ReadPort()), BRISOMATCAM_E_TIMEOUT);
  // Erase: 16 bytes at 8 into the Defect zone (0x8000).
  cam.ClearJournal();
  EXPECT_EQ(d.FlashEraseZone(cam.ReadPort(), cam.WritePort(), 1, 8, 16), BRISOMATCAM_S_OK);
  // The start is relative to the zone: 0x8000 + 8 = 0x8008, sent with the high byte first. Address
  // and length have to be written before the command, since the command starts the erase with what
  // the two registers then hold.
  EXPECT_EQ(cam.Writes(), (std::vector<JournalEntry>{Wrote(0x450, {0, 0, 0x80, 0x08}), Wrote(0x454, {0, 0, 0, 16}),
                                                     Wrote(0x458, {0, 0, 0, 1})}));
  // The first access is the read of the zone's base address. Zone 1 lies one step of 16 bytes
  // after the register at 0x410.
  EXPECT_EQ(cam.Journal()[0].address, 0x410u + 16);
  // Erased bytes read 0xFF. The 8 bytes on either side are checked as well, so an erase that
  // starts early or runs on is noticed.
  for (size_t i = 0x8000; i < 0x8020; ++i) EXPECT_EQ(cam.Flash()[i], (i >= 0x8008 && i < 0x8018) ? 0xFF : 0x00) << i;
  // Missing or mistyped nodes.
  FeatureCam other;
  // Has the zone and erase addresses but no FlashEraseSize, so the sequence must stop at the
  // length write with E_NOTIMPL.
  const TLCamXml noErase(Described(CameraBody({"Mono8"}, IntegerAt("FlashZoneAddress", 0x410, 4, false) +
                                                             IntegerAt("FlashEraseAddress", 0x450, 4, false))),
                         other.ReadPort());
  EXPECT_EQ(noErase.FlashEraseZone(other.ReadPort(), other.WritePort(), 0, 0, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteIntegral: notimpl, FlashEraseSize"));
  const TLCamXml intErase(
      Described(CameraBody(
          {"Mono8"}, IntegerAt("FlashZoneAddress", 0x410, 4, false) + IntegerAt("FlashEraseAddress", 0x450, 4, false) +
                         IntegerAt("FlashEraseSize", 0x454, 4, false) + IntegerAt("FlashErase", 0x458, 4, false))),
      other.ReadPort());
  // The table lists FlashErase as a Command: an Integer element of that name is no node.
  EXPECT_EQ(intErase.FlashEraseZone(other.ReadPort(), other.WritePort(), 0, 0, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteCommand: notimpl, FlashErase"));
}

TEST(PixelFormatNames, NamedCodesAndPatterns) {
  struct Case {
    uint8_t code, pattern;
    const char* name;
  };
  // The HDR names carry no pattern, so code 14 gives the same text for patterns 2 and 4, but a
  // pattern above 4 still gives nullptr. Codes 8, 13 and 20 have no name with any pattern.
  const Case cases[] = {
      {14, 2, "HDR8HL"},
      {14, 4, "HDR8HL"},
      {18, 0, "HDR14HL"},
      {3, 1, "BayerRG14"},
      {0, 0, "BayerGB8"},
      {1, 1, "BayerRG10"},
      {4, 3, "BayerGR16"},
      {12, 2, "BayerBG12Packed"},
      {19, 0, "BayerGB10Packed"},
      {19, 3, "BayerGR10Packed"},
      {12, 4, "Mono12Packed"},
      {19, 4, "Mono10Packed"},
      {2, 4, "Mono12"},
      {8, 1, nullptr},
      {13, 4, nullptr},
      {20, 4, nullptr},
      {0, 5, nullptr},
      {14, 5, nullptr},
      {255, 255, nullptr},
  };
  for (const Case& c : cases) {
    const char* got = PixelFormatEntryName(c.code, c.pattern);
    if (c.name == nullptr)
      EXPECT_EQ(got, nullptr) << int(c.code) << "/" << int(c.pattern);
    else
      EXPECT_STREQ(got, c.name) << int(c.code) << "/" << int(c.pattern);
  }
  // Tries all 65536 pairs, to catch a look-up that runs past a table. The counters are unsigned
  // because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (unsigned code = 0; code < 256; ++code)
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
      const bool named = (code <= 4 || code == 12 || (code >= 14 && code <= 19)) && pattern <= 4;
      EXPECT_EQ(PixelFormatEntryName(uint8_t(code), uint8_t(pattern)) != nullptr, named) << code << "/" << pattern;
    }
}

TEST(PixelFormatNames, EveryNameReadsBackIntoItsCode) {
  // Code 14 could not make the round trip: its name is the same for different patterns, so the
  // pattern cannot be got back from it.
  for (const uint8_t code : {0, 1, 2, 3, 4, 12, 19})
    for (uint8_t pattern = 0; pattern <= 4; ++pattern) {
      const char* name = PixelFormatEntryName(code, pattern);
      // Must stop the test here, because building a std::string from a null pointer in CameraBody
      // is undefined.
      ASSERT_NE(name, nullptr);
      SCOPED_TRACE(name);
      FeatureCam cam;
      const TLCamXml d(Described(CameraBody({name})), cam.ReadPort());
      ASSERT_EQ(d.status(), BRISOMATCAM_S_OK);
      // An assertion rather than an expectation, since element 0 is read below.
      ASSERT_EQ(d.rawFormats.size(), 1u);
      EXPECT_EQ(d.row.bayer, pattern);
      EXPECT_STREQ(PixelFormatEntryName(d.rawFormats[0], d.row.bayer), name);
    }
  // The simulated camera's own entries.
  FeatureCam cam;
  const TLCamXml d(FeatureCamXml(), cam.ReadPort());
  const TLNode* pixel = d.FindNode("PixelFormat");
  ASSERT_NE(pixel, nullptr);
  // The loop uses one index for both lists, so they must be equally long. This holds because each
  // of this camera's entries gives a raw format of its own, with none skipped or repeated.
  ASSERT_EQ(d.rawFormats.size(), pixel->enumeration.count);
  for (size_t i = 0; i < d.rawFormats.size(); ++i)
    EXPECT_EQ(PixelFormatEntryName(d.rawFormats[i], d.row.bayer), pixel->enumeration.entryNames[i]);
}

}  // namespace
}  // namespace bcam
