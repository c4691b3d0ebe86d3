// Admission of discovery replies: the decoded description is repaired and
// checked rule by rule, each refusal with its own log line. Every case is a
// profile of the simulated camera with one thing broken, encoded by the
// camera's own encoder and admitted as the manager would.
// Rows of data and tables of cases stay one per line, as written.
// clang-format off
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gige/admission/camera_check.h"
#include "gige/admission/flags.h"
#include "peers/gige_sim/sim_description.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

using gigesim::SimBit;
using gigesim::SimCameraProfile;

constexpr GigeIpv4 kFrom = {10, 1, 2, 3};
constexpr int kIfindex = 7;

// `edit` breaks the stock profile, and `check` looks at the admitted description. Lines beyond
// those listed are not an error, so an empty list does not demand silence.
struct CheckCase {
  const char* name;
  std::function<void(SimCameraProfile&)> edit;
  bool accepted;
  std::vector<std::string> lines;  // each must be logged
  std::function<void(const GigeDescription&)> check = nullptr;
};

// Returns null for an id that is not there, and the cases use the result unchecked, so ids 11, 12
// and 15 must stay in the stock profile. The pointer holds until the list next grows or shrinks.
gigesim::SimPara* Para(SimCameraProfile& p, uint32_t id) {
  for (auto& a : p.para)
    if (a.id == id) return &a;
  return nullptr;
}
void DropPara(SimCameraProfile& p, uint32_t id) {
  std::erase_if(p.para, [id](const gigesim::SimPara& a) { return a.id == id; });
}

// Goes through the encoded bytes instead of handing over the profile, so decoding is tested
// together with the rules.
bool Admit(const SimCameraProfile& p, GigeAdmission& out, int mtu = 1500) {
  const std::vector<uint8_t> body = gigesim::EncodeDescriptionBody(p);
  return AdmitGigeDescription(body.data(), body.size(), kFrom, kIfindex, mtu, out);
}

// Each case starts from a fresh stock profile and its own log capture, so neither edits nor lines
// carry over to the next one. `extraFlags` are added to the log flags before the admission runs.
void RunCases(const std::vector<CheckCase>& cases, uint32_t extraFlags = 0) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    LogFlags |= extraFlags;
    SimCameraProfile p = gigesim::SimColourCamera();
    c.edit(p);
    GigeAdmission a;
    EXPECT_EQ(Admit(p, a), c.accepted);
    const std::vector<std::string> lines = log.Lines();
    // Searches the whole log for each wanted line, so neither order nor extra lines matter.
    for (const std::string& want : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "missing: " << want;
    // Runs for refused replies as well if a check is given; an empty function counts as false and
    // is skipped.
    if (c.check) c.check(a.description);
  }
}

// The general line of a refusal. Cases that expect a more specific one mostly leave it out.
const std::string kFailed = "gige_unpack: failed, ip = 10.1.2.3";

TEST(GigeAdmission, TheStockCameraIsAdmittedAndLogged) {
  test::LogCapture log;
  GigeAdmission a;
  // Uses an MTU of 9000 where the other tests keep the default 1500, because the packet data size
  // is checked here.
  ASSERT_TRUE(Admit(gigesim::SimColourCamera(), a, 9000));
  EXPECT_EQ(a.hsize, 16);
  EXPECT_EQ(a.dsize, 8000);  // bit 45 set by the repair
  EXPECT_EQ(a.description.ip, "10.1.2.3");
  EXPECT_TRUE(a.description.flags & MODEL_FLAG_GIGE);
  const auto lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "gige_unpack: ip = 10.1.2.3, pdate = 20240102, model = SIMCAM-C1, hwver = A1, fwver = 1.2.3, "
                      "fpgaver = 0.9, res = 2, hsize = 16"),
            lines.end());
}

// One of the two trailer letters is enough: 'X' in first place or 'W' in second place is accepted,
// and a trailer with neither is bad magic. Header size mode 1 passes and mode 2 is refused. The
// bad trailer is logged with its own reason as well as the general line.
TEST(GigeAdmission, RepliesOfTheWrongShapeAreDropped) {
  RunCases({
      {"17 resolutions", [](auto& p) { p.res.resize(17, p.res[1]); }, false, {kFailed}},
      {"no resolution", [](auto& p) { p.res.clear(); }, false, {kFailed}},
      {"no parameter", [](auto& p) { p.para.clear(); }, false, {kFailed}},
      {"empty model", [](auto& p) { p.model = ""; }, false, {kFailed}},
      {"header size mode 2", [](auto& p) { p.hsizemode = 2; }, false, {kFailed}},
      {"bad magic", [](auto& p) { p.trailer = {'Y', 'Z'}; }, false, {"gige_unpack: bad magic", kFailed}},
      {"trailer 'X' alone", [](auto& p) { p.trailer = {'X', '?'}; }, true, {}},
      {"trailer 'W' alone", [](auto& p) { p.trailer = {'?', 'W'}; }, true, {}},
      {"header size mode 1", [](auto& p) { p.hsizemode = 1; }, true, {}},
  });
}

TEST(GigeAdmission, IdentityRepairs) {
  RunCases({
      {"serial number from the MAC",
       [](auto& p) {
         // With no serial number, the six MAC bytes become twelve lower-case hex digits. The empty
         // `sid` is then built from that serial number and the interface index, which gives
         // 001122aabbcc~7.
         p.sn = "";
         p.sid = "";
         p.mac = {0x00, 0x11, 0x22, 0xaa, 0xbb, 0xcc};
       },
       true,
       {},
       [](const GigeDescription& d) {
         EXPECT_EQ(d.sn, "001122aabbcc");
         EXPECT_EQ(d.sid, "001122aabbcc~7");
       }},
      {"absent texts read as empty",
       [](auto& p) {
         // A text marked absent has to behave like an empty one even though room was reserved for
         // it. The stock MAC then supplies the serial number.
         p.sn.absent = true;
         p.sn.cap = 8;
         p.sid.absent = true;
       },
       true,
       {},
       [](const GigeDescription& d) { EXPECT_EQ(d.sid, "02005e100001~7"); }},
      {"no serial number and no MAC",
       [](auto& p) {
         // An all-zero MAC cannot stand in for the serial number, so nothing is left to identify
         // the camera by and the reply is refused.
         p.sn = "";
         p.mac = {};
       },
       false,
       {"fix_sn: mac zero"}},
  });
}

// The small size 4096 is repaired to 65536 and the camera is kept. 70000 is larger but still
// refused, so the rule is more than a minimum, while 131072, twice 65536, passes as it is.
TEST(GigeAdmission, FlashEraseBlock) {
  RunCases({
      {"4096 becomes 65536", [](auto& p) { p.flashblock = 4096; }, true,
       {"fix_camera: bad flash erase block size, fix: 4096, 65536"},
       [](const GigeDescription& d) { EXPECT_EQ(d.flashblock, 65536u); }},
      {"70000", [](auto& p) { p.flashblock = 70000; }, false, {"fix_camera: bad flash erase block size, 70000"}},
      {"131072", [](auto& p) { p.flashblock = 131072; }, true, {}},
  });
}

// Dates have six or eight digits or are missing; "2024-010" has eight characters but fails on the
// hyphen. One sensor bit must be set, neither none nor two. In names a blank and DEL are refused
// but bytes from 0x80 up pass, so characters must not be compared as signed, where those bytes
// would look smaller than a blank.
TEST(GigeAdmission, IdentityAndOpticsRules) {
  RunCases({
      {"date of 7 digits", [](auto& p) { p.pdate = "2024010"; }, false, {"fix_camera: bad product date"}},
      {"date with a hyphen", [](auto& p) { p.pdate = "2024-010"; }, false, {"fix_camera: bad product date"}},
      {"date of 6 digits", [](auto& p) { p.pdate = "240102"; }, true, {}},
      {"no date", [](auto& p) { p.pdate = ""; }, true, {}},
      {"no sensor bit", [](auto& p) { p.flags &= ~SimBit(0); }, false, {"fix_camera: no sensor flag"}},
      {"two sensor bits", [](auto& p) { p.flags |= SimBit(2); }, false, {"fix_camera: sensor flag conflict"}},
      {"model with a blank", [](auto& p) { p.model = "SIM CAM"; }, false, {"fix_camera: bad model name"}},
      {"model with DEL", [](auto& p) { p.model = "SIM\x7f"; }, false, {"fix_camera: bad model name"}},
      {"model with high bytes", [](auto& p) { p.model = "SIM\xc3\xa9"; }, true, {}},
      {"oem with a blank", [](auto& p) { p.oem = "a b"; }, false, {"fix_camera: bad oem name"}},
      {"pixel width 0", [](auto& p) { p.xpixsz = 0; }, false, {"fix_camera: bad xpixsz = 0.000000, ypixsz = 2.900000"}},
      {"5 I/O lines", [](auto& p) { p.ioctrol = 5; }, false, {"fix_camera: bad ioctrol = 5"}},
  });
}

// The first resolution must be the largest and have the ratio 1/1, and no ratio may have a
// numerator below its denominator, so 1/2 fails. Resolutions are counted from 0, which puts a
// default of 2 one past the end of the stock camera's two.
TEST(GigeAdmission, ResolutionRules) {
  RunCases({
      {"first ratio not 1/1", [](auto& p) { p.res[0].num = 2; }, false, {"fix_camera: bad res"}},
      {"larger second", [](auto& p) { p.res[1].width = 1000, p.res[1].height = 480; }, false,
       {"checkGResolution: max res must be at first", "fix_camera: bad res"}},
      {"denominator 0", [](auto& p) { p.res[1].den = 0; }, false, {"checkGResolution: bad ratio Denominator, 0"}},
      {"numerator below", [](auto& p) { p.res[1].num = 1, p.res[1].den = 2; }, false,
       {"checkGResolution: bad ratio Numerator, 1"}},
      {"no frame rate", [](auto& p) { p.res[1].maxframerate = 0; }, false, {"checkGResolution: maxframerate empty"}},
      {"no hmin", [](auto& p) { p.res[1].hmin.clear(); }, false, {"checkGResolution: hmin empty"}},
      {"hmin of 3 for 2 formats", [](auto& p) { p.res[0].hmin = {1, 2, 3}; }, false,
       {"checkGResolution: hmin size != 2"}},
      {"hmin of 3 for 3 formats",
       [](auto& p) {
         // `hmin` holds either one value or one for each pixel format. The format listed here
         // raises the count from 2 to 3, so three values now fit, and the single value of the
         // second resolution is valid too.
         p.res[0].hmin = {1, 2, 3};
         p.res[1].hmin = {1};
         p.pixfmts = {14};
       },
       true, {}},
      {"mode not LN", [](auto& p) { p.res[0].modes[0].name = "XX"; }, false, {"checkGResolution: bad name, XX"}},
      {"mode without maxfps", [](auto& p) { p.res[0].modes[0].maxfps.clear(); }, false,
       {"checkGResolution: empty hmin or maxfps"}},
      {"default resolution 2", [](auto& p) { p.defres = 2; }, false, {"fix_camera: bad defres, 2"}},
  });
}

TEST(GigeAdmission, IspOffsets) {
  RunCases({
      {"three offsets",
       [](auto& p) {
         // Bit 18 turns the offsets on, and their number is then checked. Three do not fit two
         // resolutions.
         p.flags |= SimBit(18);
         p.ispoffset = {1, 2, 3};
       },
       false, {"fix_camera: bad ispoffset"}},
      {"two per resolution",
       [](auto& p) {
         // Two resolutions with two offsets each make four.
         p.flags |= SimBit(18);
         p.ispoffset = {1, 2, 3, 4};
       },
       true, {}},
      {"bin/skip rule",
       [](auto& p) {
         // Bit 5 changes the expected number, and six offsets pass for the same two resolutions.
         p.flags |= SimBit(18) | SimBit(5);
         p.ispoffset = {1, 2, 3, 4, 5, 6};
       },
       true, {}},
      {"without ISP the list is dropped", [](auto& p) { p.ispoffset = {1, 2, 3}; }, true, {},
       [](const GigeDescription& d) { EXPECT_TRUE(d.ispoffset.empty()); }},
  });
}

// The I/O lines and trigger bit 20 depend on each other: the trigger needs lines, and lines
// without the trigger are refused. It also needs the software trigger, bit 19.
TEST(GigeAdmission, TriggerAndColourRules) {
  RunCases({
      {"trigger without lines", [](auto& p) { p.ioctrol = 0; }, false, {"fix_camera: bad ioctrol"}},
      {"trigger without software", [](auto& p) { p.flags &= ~SimBit(19); }, false,
       {"fix_camera: no trigger software"}},
      {"lines without trigger", [](auto& p) { p.flags &= ~SimBit(20); }, false, {"fix_camera: bad ioctrol, 2"}},
      {"single trigger without software",
       [](auto& p) {
         // The lines are set to 0 as well, since with bit 20 cleared the stock camera's 2 lines
         // would be refused by the earlier rule and the single trigger rule would not be reached.
         p.flags &= ~(SimBit(19) | SimBit(20));
         p.flags |= SimBit(21);
         p.ioctrol = 0;
       },
       false, {"fix_camera: bad trigger single"}},
      {"mono camera with bayer 0",
       [](auto& p) {
         // Contradictions in a mono camera are repaired and logged: `bayer` becomes 4 and the
         // lowest bit of `flags2` is cleared. The opposite, a colour camera with `bayer` 4, is
         // refused in the next case.
         p.flags |= SimBit(4);
         p.bayer = 0;
         p.flags2 = 1;
       },
       true, {"fix_camera: mono camera force bayer to MONO", "fix_camera: mono camera force no curve"},
       [](const GigeDescription& d) {
         EXPECT_EQ(d.bayer, 4);
         EXPECT_EQ(d.flags2 & 1, 0u);
       }},
      {"colour camera with MONO bayer", [](auto& p) { p.bayer = 4; }, false,
       {"fix_camera: color camera use MONO bayer"}},
  });
}

// Exposure, id 11, is compared unsigned, so a maximum of -1 is the largest value there is. Gain,
// id 12, is compared signed, and the same -1 falls below its minimum of 100.
TEST(GigeAdmission, ParameterRules) {
  // The HDR defaults 0, 70000 and 4095 all lie within the ranges given with them, so it is the HDR
  // rules that refuse them, not the range check. Those rules need ids 54, 55 and 56 together: a
  // lone 54 with the same default 0 passes. A flash zone of 0x8000 is logged as half of a 65536
  // block, but the camera is still admitted.
  RunCases({
      {"exposure minimum 0", [](auto& p) { Para(p, 11)->min = 0; }, false, {"fix_camera: para range error, 0 <= 0"}},
      {"exposure default above max", [](auto& p) { Para(p, 11)->def = 2000000; }, false,
       {"fix_camera: para range error, 11, [10, 1000000], def = 2000000"}},
      {"exposure compared unsigned", [](auto& p) { Para(p, 11)->max = -1; }, true, {}},
      {"gain compared signed", [](auto& p) { Para(p, 12)->max = -1; }, false,
       {"fix_camera: para range error, 12, [100, -1], def = 100"}},
      {"no exposure", [](auto& p) { DropPara(p, 11); }, false, {"fix_camera: no EXPOTIME"}},
      {"no gain", [](auto& p) { DropPara(p, 12); }, false, {"fix_camera: no EXPOGAIN"}},
      {"odd ROI factor",
       [](auto& p) { p.roifactor[1] = 3; }, false, {"fix_camera: roifactor error, [2, 3, 2, 2]"}},
      {"odd ROI minimum", [](auto& p) { p.roimin[1] = 15; }, false, {"fix_camera: roimin error, [16, 15]"}},
      {"odd ROI values without ROI",
       [](auto& p) {
         // With bit 3 cleared there is no ROI, and the odd minimum that was refused one case
         // earlier is no longer looked at.
         p.flags &= ~SimBit(3);
         p.roimin[1] = 15;
       },
       true, {}},
      {"two flash zones", [](auto& p) { p.flashzones = {0x10000, 0x10000}; }, false,
       {"fix_camera: mandatory flash (sensor, defect pixel, user)"}},
      {"flash zone of half a block", [](auto& p) { p.flashzones = {0x10000, 0x8000, 0}; }, true,
       {"fix_camera: flash length error, 32768"}},
      {"HDR k 0",
       [](auto& p) { p.para.insert(p.para.end(), {{54, 0, 100, 0}, {55, 0, 10, 0}, {56, 0, 10, 0}}); }, false,
       {"fix_camera: bad hdr k def, 0"}},
      {"HDR b 70000",
       [](auto& p) { p.para.insert(p.para.end(), {{54, 0, 100, 1}, {55, 0, 70000, 70000}, {56, 0, 10, 0}}); },
       false, {"fix_camera: bad hdr b def, 70000"}},
      {"HDR threshold 4095",
       [](auto& p) { p.para.insert(p.para.end(), {{54, 0, 100, 1}, {55, 0, 10, 0}, {56, 0, 5000, 4095}}); },
       false, {"fix_camera: bad hdr threshold def, 4095"}},
      {"HDR paras not all there", [](auto& p) { p.para.push_back({54, 0, 100, 0}); }, true, {}},
      {"fan minimum 1", [](auto& p) { p.para.push_back({4124, 1, 100, 1}); }, false,
       {"fix_camera: para bad range, [1, 100]"}},
      {"heat maximum 0", [](auto& p) { p.para.push_back({32, 0, 0, 0}); }, false, {"fix_camera: para bad range, [0, 0]"}},
      {"clock timing without vminmax",
       [](auto& p) {
         // Bit 38 requires all three timing values to be non-zero. `vminmax` is left at 0, and the
         // log line prints all three.
         p.flags |= SimBit(38);
         p.vminmargin = 3;
         p.sensorclock = 7;
       },
       false, {"fix_camera: bad vminmargin(3), sensorclock(7) or vminmax(0)"}},
      {"clock timing needs no speed",
       [](auto& p) {
         // With the timing values complete, the speed parameter may be missing. The next case
         // drops it without bit 38 and is refused.
         p.flags |= SimBit(38);
         p.vminmargin = p.sensorclock = p.vminmax = 1;
         DropPara(p, 15);
       },
       true, {}},
      {"no speed", [](auto& p) { DropPara(p, 15); }, false, {"fix_camera: no speed"}},
      {"speed from 1", [](auto& p) { Para(p, 15)->min = 1; }, false, {"fix_camera: speed range error, [1, 3]"}},
      {"overclock maximum 0", [](auto& p) { p.para.push_back({63, 0, 0, 0}); }, false,
       {"fix_camera: overclock range error, [0, 0]"}},
  });
}

// The lambda builds a valid camera of this kind, and each refused case then breaks one of its
// conditions. Gain is removed because its mere presence is refused, even with the valid range 100
// to 200 in the last case.
TEST(GigeAdmission, GhoptoCameras) {
  auto ghopto = [](SimCameraProfile& p) {
    // Bits 4 and 26 are the mono and CG flags demanded along with bit 56, and `bayer` 4 goes with
    // mono. The "not mono" case changes `bayer` as well, so that the rule for colour cameras does
    // not refuse it instead.
    p.flags |= SimBit(56) | SimBit(4) | SimBit(26);
    p.bayer = 4;
    DropPara(p, 12);
  };
  RunCases({
      {"accepted", ghopto, true, {},
       [](const GigeDescription& d) { EXPECT_TRUE(d.flags2 & GIGE_FLAG2_HW_DEFECT_RESET); }},
      {"not mono", [&](auto& p) { ghopto(p), p.flags &= ~SimBit(4), p.bayer = 1; }, false,
       {"fix_camera: ghopto no flag MONO"}},
      {"with CGHDR", [&](auto& p) { ghopto(p), p.flags |= SimBit(35); }, false,
       {"fix_camera: ghopto exist bad flag CGHDR"}},
      {"without CG", [&](auto& p) { ghopto(p), p.flags &= ~SimBit(26); }, false, {"fix_camera: ghopto no flag CG"}},
      {"with gain", [&](auto& p) { ghopto(p), p.para.push_back({12, 100, 200, 100}); }, false,
       {"fix_camera: exist bad EXPOGAIN"}},
  });
}

// Entries are pairs of id and offset. Id 1 is the timestamp, which is refused without a clock if
// it comes first but accepted in second place. One kind of overlap is refused, while ids 1 and 3
// at offsets 8 and 4 are logged and admitted. The trailer limit is 8192 bytes, so 8193 is the
// first size refused.
TEST(GigeAdmission, FrameInformationRules) {
  RunCases({
      {"non-positive offsets are dropped",
       [](auto& p) { p.frameinfo.insert(p.frameinfo.begin(), {{2, 0}, {3, -4}}); }, true, {},
       [](const GigeDescription& d) {
         // Both inserted entries are gone, offset 0 as well as -4, and the five stock entries
         // follow from id 0. The assertion guards the index below.
         ASSERT_EQ(d.frameinfo.size(), 5u);
         EXPECT_EQ(d.frameinfo[0].id, 0);
       }},
      {"timestamp first without a clock", [](auto& p) { p.tsclock = 0, p.frameinfo = {{1, 12}, {0, 4}}; }, false,
       {"fix_camera: bad tsclock"}},
      {"timestamp second without a clock", [](auto& p) { p.tsclock = 0, p.frameinfo = {{0, 4}, {1, 12}}; }, true, {}},
      {"an id twice", [](auto& p) { p.frameinfo.push_back({0, 60}); }, false, {"fix_camera: bad frameinfo"}},
      {"overlap by the rule", [](auto& p) { p.frameinfo = {{1, 12}, {6, 16}}; }, false, {"fix_camera: bad frameinfo"}},
      {"a real overlap the rule misses", [](auto& p) { p.frameinfo = {{1, 8}, {3, 4}}; }, true,
       {"fix_camera: frameinfo overlap, id = 1, id = 3"}},
      {"trailer of 8193 bytes", [](auto& p) { p.extrabytes = 8193; }, false,
       {"fix_camera: extrabytes too big, 8193 > 8192"}},
      {"AE percent without mean",
       [](auto& p) {
         // Parameter 24 requires the frame information to carry both the mean, id 8, and the peak,
         // id 9. Here the mean is missing.
         p.para.push_back({24, 0, 100, 10});
         p.frameinfo = {{9, 8}};
       },
       false, {"fix_camera: support aepercent, frameinfo np meany"}},
      {"AE percent without peak",
       [](auto& p) {
         // The same with the peak missing.
         p.para.push_back({24, 0, 100, 10});
         p.frameinfo = {{8, 8}};
       },
       false, {"fix_camera: support aepercent, frameinfo no peaky"}},
  });
}

// An unsuitable default is replaced by format 0 and logged; it does not cost the camera its
// admission. Format 2 is valid through a flag of the stock camera.
TEST(GigeAdmission, DefaultPixelFormat) {
  RunCases({
      {"YUV444 not offered", [](auto& p) { p.deffmt = 7; }, true,
       {"fix_deffmt: bad default pixel format, force to 0"},
       [](const GigeDescription& d) { EXPECT_EQ(d.deffmt, 0); }},
      {"RAW12 by flag", [](auto& p) { p.deffmt = 2; }, true, {},
       [](const GigeDescription& d) { EXPECT_EQ(d.deffmt, 2); }},
      {"HDR format listed",
       [](auto& p) {
         // Format 14 has to be in the camera's list to be kept as the default, so both are set.
         p.deffmt = 14;
         p.pixfmts = {14};
       },
       true, {}, [](const GigeDescription& d) { EXPECT_EQ(d.deffmt, 14); }},
  });
}

// With LOG_LENIENT set, a bad date, an empty model, missing parameters and a bad trailer are let
// through. The limits on counts, indexes and sizes still refuse: 17 resolutions, default
// resolution 2, a missing `hmin`, a trailer of 9000 bytes. Repairs run as before, so a flash block
// of 4096 still becomes 65536 and entries with non-positive offsets still disappear.
TEST(GigeAdmission, LenientModeKeepsTheLimitsLaterCodeNeeds) {
  RunCases(
      {
          {"bad date", [](auto& p) { p.pdate = "x"; }, true, {}},
          {"no parameter", [](auto& p) { p.para.clear(); }, true, {}},
          {"empty model", [](auto& p) { p.model = ""; }, true, {}},
          {"bad magic", [](auto& p) { p.trailer = {0, 0}; }, true, {}},
          {"17 resolutions", [](auto& p) { p.res.resize(17, p.res[1]); }, false, {kFailed}},
          {"no resolution", [](auto& p) { p.res.clear(); }, false, {kFailed}},
          {"header size mode 2", [](auto& p) { p.hsizemode = 2; }, false, {kFailed}},
          {"default resolution 2", [](auto& p) { p.defres = 2; }, false, {"fix_camera: bad defres, 2"}},
          {"no hmin", [](auto& p) { p.res[1].hmin.clear(); }, false, {"checkGResolution: hmin empty"}},
          {"mode without hmin", [](auto& p) { p.res[0].modes[0].hmin.clear(); }, false,
           {"checkGResolution: hmin empty"}},
          {"trailer of 9000 bytes", [](auto& p) { p.extrabytes = 9000; }, false,
           {"fix_camera: extrabytes too big, 9000 > 8192"}},
          {"non-positive offsets are dropped", [](auto& p) { p.frameinfo.push_back({2, -1}); }, true, {},
           [](const GigeDescription& d) { EXPECT_EQ(d.frameinfo.size(), 5u); }},
          {"flash block still repaired", [](auto& p) { p.flashblock = 4096; }, true, {},
           [](const GigeDescription& d) { EXPECT_EQ(d.flashblock, 65536u); }},
      },
      LOG_LENIENT);
}

TEST(GigeAdmission, MalformedRepliesAreDroppedWithTheirLine) {
  test::LogCapture log;
  std::vector<uint8_t> body = gigesim::EncodeDescriptionBody(gigesim::SimColourCamera());
  // Half of a valid body, so decoding runs out of bytes. This needs the direct call below, because
  // Admit encodes a complete body itself.
  body.resize(body.size() / 2);
  GigeAdmission a;
  EXPECT_FALSE(AdmitGigeDescription(body.data(), body.size(), kFrom, kIfindex, 1500, a));
  // Compares the whole log, unlike RunCases: a reply that cannot be decoded must leave exactly
  // this one line.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kFailed});
}

}  // namespace
}  // namespace bcam
// clang-format on
