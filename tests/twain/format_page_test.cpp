// The bit-depth, pixel-format, mode, sampling and flip pages, driven
// through their controls under Wine against the simulated cameras
// (monochrome CNOXAL01 with 8 and 12 bits, colour CKORVE06 with bin and
// skip), each setting read back from the camera and, for the mode and the
// flips, seen in the frames it delivers. Beside them the format pages'
// rules as tables over model flags and device lists: labels, the list's
// items with the camera's exclusions, the deep format, the checked button.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/models/flags.h"
#include "models/korve_window/ckorve06.h"
#include "pages/format/format_rules.h"
#include "pages/page_choice.h"
#include "pages_host.h"
#include "child_process.h"
#include "support/deepened_scene.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"
#include "support/tone_reference.h"
#include "window/aux_rects.h"

namespace bcam::test {
namespace {

using twain::FormatItem;
using twain::FormatTexts;

const FormatTexts kEnglish = {L"%u Bits", L"Packed"};

// Makes the page of another format-page kind the acting one, as the
// acquisition window would for a camera with other formats.
HWND ActAs(PagesHost& s, int kind, const wchar_t* idd) {
  s.device->setFormatPageKind(kind);
  for (const wchar_t* other : {L"IDD_BITDEPTH", L"IDD_FORMAT", L"IDD_FORMAT3"})
    s.device->panel().SetSectionPresent(other, std::wstring(other) == idd);
  HWND page = AnyPage(s, idd);
  Reason(page, 5);
  return page;
}

int Option(ICam* cam, unsigned option) {
  int v = -1;
  EXPECT_GE(cam->get_Option(option, &v), 0) << option;
  return v;
}

std::vector<FormatItem> ListItems(HWND page) {
  std::vector<FormatItem> items;
  HWND list = ::GetDlgItem(page, 1452);
  const LRESULT n = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t text[64] = {};
    ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back({text, static_cast<unsigned>(::SendMessageW(list, CB_GETITEMDATA, i, 0))});
  }
  return items;
}

void ChooseItem(PagesHost& s, HWND page, int entry) {
  ::SendDlgItemMessageW(page, 1452, CB_SETCURSEL, entry, 0);
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(1452, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(page, 1452)));
  s.Pump();
}

// The camera's sample depth as the pages and the black-balance sliders see it.
void ExpectDepth(PagesHost& s, bool deep) {
  int d = -1;
  EXPECT_GE(s.cam->get_BitDepth(&d), 0);
  EXPECT_EQ(d, deep ? 1 : 0);
  EXPECT_EQ(Option(s.cam, 0x1a), deep ? 2 : 0) << "RAW12 or RAW8";
  HWND bb = s.Page(L"IDD_BBMONO");
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(Max(bb, 1077), deep ? 4095 : 255) << "the black-balance slider follows reason 16";
}

// The scene CNOXAL01 films at a sample depth, as the source delivers it: the
// runner's 8-bit scene, its samples shifted up in a deeper format.
RoadScene NoxalScene(unsigned depth) {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(0x124F))->bayer, 8);
  if (depth > 8) road.scene = std::make_shared<DeepenedScene>(road.scene, depth);
  road.look = DefaultLook(*RowOf(FindModelByPid(0x124F)));
  return road;
}

// The scene CKORVE06 films, as the source delivers it.
RoadScene KorveScene() {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(0x6801))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(0x6801)));
  return road;
}

struct Frame {
  std::vector<uint8_t> rows;
  uint32_t w = 0, h = 0;
  size_t stride() const { return (24 * w + 31) / 32 * 4; }
};

Frame Delivered(PagesHost& s) {
  twain::CTWAIN* source = s.device;
  Frame f;
  source->GetImageSize(f.w, f.h);
  f.rows.resize(f.stride() * f.h);
  EXPECT_TRUE(source->GetImage(f.rows.data(), f.rows.size(), f.w, f.h));
  return f;
}

// The frame with its flips undone.
Frame Unflipped(Frame f, bool h, bool v) {
  const size_t stride = f.stride();
  if (h) {
    for (uint32_t y = 0; y < f.h; ++y) {
      uint8_t* row = f.rows.data() + y * stride;
      for (uint32_t a = 0, b = f.w - 1; a < b; ++a, --b) std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
    }
  }
  if (v) {
    for (uint32_t a = 0, b = f.h - 1; a < b; ++a, --b)
      std::swap_ranges(f.rows.begin() + a * stride, f.rows.begin() + (a + 1) * stride, f.rows.begin() + b * stride);
  }
  return f;
}

std::string SceneCheck(const RoadScene& road, const Frame& f) {
  uint32_t counter = 0;
  return CheckProcessedFrame(road, DeliveredFrame{f.rows.data(), f.w, f.h, f.stride(), 0}, counter);
}

std::optional<uint32_t> Counter(const RoadScene& road, const Frame& f) {
  return usbsim::ReadSceneCounter(ViewOf(road, DeliveredFrame{f.rows.data(), f.w, f.h, f.stride(), 0}));
}

TEST(Child, DISABLED_FormatPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  // RAW8 and RAW12 without a device list: the bit-depth page.
  EXPECT_EQ(s.device->formatPageKind(), 1);
  EXPECT_EQ(s.Page(L"IDD_FORMAT"), nullptr);
  EXPECT_EQ(s.Page(L"IDD_FORMAT3"), nullptr);
  HWND page = s.Page(L"IDD_BITDEPTH");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, 1003), L"8 Bits");
  EXPECT_EQ(Text(page, 1002), L"12 Bits");
  EXPECT_TRUE(Checked(page, 1003));
  ExpectDepth(s, false);
  Click(s, page, 1002);
  EXPECT_EQ(Option(s.cam, 0x06), 1);
  ExpectDepth(s, true);
  // Frames keep coming after the camera's restart in the deeper format, and
  // the first later one shows the scene.
  const RoadScene deepScene = NoxalScene(12);
  const std::optional<uint32_t> before = Counter(deepScene, Delivered(s));
  std::string deepCheck = "no later frame";
  EXPECT_TRUE(s.Until([&] {
    const Frame f = Delivered(s);
    const std::optional<uint32_t> now = Counter(deepScene, f);
    if (!now || (before && *now <= *before)) return false;
    deepCheck = SceneCheck(deepScene, f);
    return true;
  }));
  EXPECT_EQ(deepCheck, "");
  Click(s, page, 1003);
  EXPECT_EQ(Option(s.cam, 0x06), 0);
  ExpectDepth(s, false);
  std::string last;
  EXPECT_TRUE(s.Until([&] { return (last = SceneCheck(NoxalScene(8), Delivered(s))).empty(); })) << last;
  ASSERT_GE(s.cam->put_Option(0x06, 1), 0);
  Reason(page, 7);
  EXPECT_TRUE(Checked(page, 1002));
  EXPECT_FALSE(Checked(page, 1003));
  ASSERT_GE(s.cam->put_Option(0x06, 0), 0);
  // A page of another kind does nothing on this camera.
  HWND list = AnyPage(s, L"IDD_FORMAT");
  Reason(list, 5);
  EXPECT_EQ(::SendDlgItemMessageW(list, 1452, CB_GETCOUNT, 0, 0), 0);

  // The list, were it the chosen page: the model's two formats; a choice
  // writes its code and deepens the samples.
  list = ActAs(s, 3, L"IDD_FORMAT");
  EXPECT_EQ(ListItems(list), (std::vector<FormatItem>{{L"8 Bits", 0}, {L"12 Bits", 2}}));
  EXPECT_EQ(::SendDlgItemMessageW(list, 1452, CB_GETCURSEL, 0, 0), 0);
  ChooseItem(s, list, 1);
  ExpectDepth(s, true);
  ChooseItem(s, list, 0);
  ExpectDepth(s, false);
  // A camera whose exclusions do not follow the resolution keeps the list
  // at a resolution change; an opening fills it again.
  ::SendDlgItemMessageW(list, 1452, CB_DELETESTRING, 1, 0);
  Reason(list, 21);
  EXPECT_EQ(ListItems(list).size(), 1u);
  Reason(list, 5);
  EXPECT_EQ(ListItems(list).size(), 2u);

  // The three-way page: the deep raw format; "HDR" writes the device's
  // first format, which this camera has not (RAW8), and the buttons then
  // show what the camera took.
  HWND three = ActAs(s, 2, L"IDD_FORMAT3");
  EXPECT_EQ(Text(three, 1003), L"8 Bits");
  EXPECT_EQ(Text(three, 1002), L"12 Bits");
  EXPECT_EQ(Text(three, 1009), L"16 Bits (RAW8)");
  Click(s, three, 1002);
  ExpectDepth(s, true);
  EXPECT_TRUE(Checked(three, 1002));
  Click(s, three, 1009);
  ExpectDepth(s, false);
  EXPECT_TRUE(Checked(three, 1003));
  EXPECT_FALSE(Checked(three, 1009));

  // A monochrome camera leaves both mode buttons unchecked.
  HWND mode = AnyPage(s, L"IDD_MODE");
  EXPECT_EQ(s.Page(L"IDD_MODE"), nullptr);
  Reason(mode, 5);
  EXPECT_FALSE(Checked(mode, 1007));
  EXPECT_FALSE(Checked(mode, 1008));
}

bool Grey(const Frame& f) {
  for (uint32_t y = 0; y < f.h; ++y) {
    const uint8_t* p = f.rows.data() + y * f.stride();
    for (uint32_t x = 0; x < f.w; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

TEST(Child, DISABLED_ModePages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  const RoadScene road = KorveScene();
  EXPECT_EQ(s.device->formatPageKind(), 0) << "RAW8 alone: no format page";
  for (const wchar_t* idd : {L"IDD_BITDEPTH", L"IDD_FORMAT", L"IDD_FORMAT3"}) EXPECT_EQ(s.Page(idd), nullptr) << idd;

  // Colour or grey: the frames follow.
  HWND mode = s.Page(L"IDD_MODE");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(Checked(mode, 1007));
  Click(s, mode, 1008);
  int grey = -1;
  EXPECT_GE(s.cam->get_Chrome(&grey), 0);
  EXPECT_EQ(grey, 1);
  EXPECT_TRUE(s.Until([&] { return Grey(Delivered(s)); })) << "grey frames";
  Click(s, mode, 1007);
  EXPECT_GE(s.cam->get_Chrome(&grey), 0);
  EXPECT_EQ(grey, 0);
  std::string last;
  EXPECT_TRUE(s.Until([&] { return (last = SceneCheck(road, Delivered(s))).empty(); })) << last;
  ASSERT_GE(s.cam->put_Chrome(1), 0);
  Reason(mode, 7);
  EXPECT_TRUE(Checked(mode, 1008));
  EXPECT_FALSE(Checked(mode, 1007));
  ASSERT_GE(s.cam->put_Chrome(0), 0);

  // Bin or skip: what the camera reports.
  HWND sample = s.Page(L"IDD_SAMPLE");
  ASSERT_NE(sample, nullptr);
  for (const auto& [button, skip] : {std::pair{1321, 1}, std::pair{1320, 0}}) {
    Click(s, sample, button);
    int now = -1;
    EXPECT_GE(s.cam->get_Mode(&now), 0);
    EXPECT_EQ(now, skip) << button;
  }
  ASSERT_GE(s.cam->put_Mode(1), 0);
  Reason(sample, 7);
  EXPECT_TRUE(Checked(sample, 1321));
  EXPECT_FALSE(Checked(sample, 1320));

  // Each flip mirrors the delivered frames; the exposure rectangle stays on
  // the same sensor area.
  HWND flip = s.Page(L"IDD_FLIP");
  ASSERT_NE(flip, nullptr);
  const int w = s.device->imageWidth(), h = s.device->imageHeight();
  // Off-centre, so that each flip moves it on the display.
  const BrisomatcamRect ae = {8, 16, w / 3, h / 4};
  ASSERT_GE(s.cam->put_AEAuxRect(&ae), 0);
  const struct {
    int button;
    bool h, v;
  } steps[] = {{1222, true, false}, {1223, true, true}, {1222, false, true}, {1223, false, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "h " << step.h << " v " << step.v);
    Click(s, flip, step.button);
    int hf = -1, vf = -1;
    EXPECT_GE(s.cam->get_HFlip(&hf), 0);
    EXPECT_GE(s.cam->get_VFlip(&vf), 0);
    EXPECT_EQ(hf, step.h ? 1 : 0);
    EXPECT_EQ(vf, step.v ? 1 : 0);
    EXPECT_TRUE(s.Until([&] { return (last = SceneCheck(road, Unflipped(Delivered(s), step.h, step.v))).empty(); }))
        << last;
    if (step.h || step.v) EXPECT_NE(SceneCheck(road, Delivered(s)), "") << "the frame is mirrored";
    const twain::AuxRect want = twain::CameraToDisplay(ae, step.h, step.v, w, h);
    const twain::AuxRect got = s.device->auxRect(CDevice::kAeRect);
    EXPECT_EQ(std::vector<double>({got.left, got.top, got.right, got.bottom}),
              std::vector<double>({want.left, want.top, want.right, want.bottom}));
  }
  ASSERT_GE(s.cam->put_HFlip(1), 0);
  Reason(flip, 7);
  EXPECT_TRUE(Checked(flip, 1222));
  EXPECT_FALSE(Checked(flip, 1223));
}

TEST(Twain, FormatPagesDriveTheCamera) {
  RunChild("FormatPages", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CNOXAL01", "--"});
}

TEST(Twain, ModeSamplingAndFlipPagesDriveTheCamera) {
  RunChild("ModePages", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

constexpr uint64_t kRaw8 = MODEL_FLAG_RAW8;

TEST(TwainPages, DeepButtonLabelsFollowTheModelFlags) {
  const struct {
    uint64_t flags;
    const wchar_t *bitDepth, *threeWay;
  } rows[] = {
      {kRaw8 | MODEL_FLAG_RAW12PACK, L"12 Bits(Packed)", L"12 Bits(Packed)"},
      {kRaw8 | MODEL_FLAG_RAW12, L"12 Bits", L"12 Bits"},
      {kRaw8 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK, L"12 Bits", L"12 Bits"},
      {kRaw8 | MODEL_FLAG_RAW10, L"10 Bits", L"10 Bits"},
      {kRaw8 | MODEL_FLAG_RAW10PACK, L"10 Bits", L"10 Bits(Packed)"},
      {kRaw8 | MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK, L"10 Bits", L"10 Bits"},
      {kRaw8 | MODEL_FLAG_RAW11, L"11 Bits", L"11 Bits"},
      {kRaw8 | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK, L"10 Bits", L"12 Bits(Packed)"},
      {MODEL_FLAG_GMCY8 | MODEL_FLAG_GMCY12, L"12 Bits", L"16 Bits"},
      {kRaw8 | MODEL_FLAG_RAW14, L"14 Bits", L"14 Bits"},
      {kRaw8 | MODEL_FLAG_RAW16, L"16 Bits", L"16 Bits"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(twain::DeepButtonText(kEnglish, twain::BitDepthPageLabel(r.flags)), r.bitDepth) << std::hex << r.flags;
    EXPECT_EQ(twain::DeepButtonText(kEnglish, twain::ThreeWayPageLabel(r.flags)), r.threeWay) << std::hex << r.flags;
  }
  // Translated texts take their own words.
  EXPECT_EQ(twain::DeepButtonText({L"%u Bit", L"Gepackt"}, {12, true}), L"12 Bit(Gepackt)");
  EXPECT_EQ(twain::HdrText(kEnglish, "HDR12HL"), L"16 Bits (HDR12HL)");
}

TEST(TwainPages, ThreeWayPageChoosesAndShowsFormats) {
  const struct {
    uint64_t flags;
    unsigned deep;
  } deep[] = {
      {kRaw8 | MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK, 1},
      {kRaw8 | MODEL_FLAG_RAW10PACK | MODEL_FLAG_RAW11, 19},
      {kRaw8 | MODEL_FLAG_RAW11 | MODEL_FLAG_RAW12, 13},
      {kRaw8 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK, 2},
      {kRaw8 | MODEL_FLAG_RAW12PACK, 12},
      {kRaw8 | MODEL_FLAG_RAW14, 3},
      {kRaw8, 4},
  };
  for (const auto& d : deep) EXPECT_EQ(twain::DeepRawFormat(d.flags), d.deep) << std::hex << d.flags;
  // The camera in HDR12HL checks "HDR" alone.
  const struct {
    unsigned format;
    int choice;
  } shown[] = {{0, 0}, {2, 1}, {12, 1}, {19, 1}, {4, 1}, {14, 2}, {17, 2}, {18, 2}, {8, 1}};
  for (const auto& c : shown) EXPECT_EQ(twain::ThreeWayChoice(c.format), c.choice) << c.format;
}

TEST(TwainPages, FormatListHoldsTheModelsAndTheDevicesFormats) {
  auto all = [](unsigned) { return true; };
  // RAW8 with RAW12PACK: kind 1 (the bit-depth page), and as a list.
  twain::CameraAnswers packed;
  packed.flags = kRaw8 | MODEL_FLAG_RAW12PACK;
  EXPECT_EQ(twain::FormatPageKind(packed), 1);
  EXPECT_EQ(twain::FormatListItems(packed.flags, {}, kEnglish, all),
            (std::vector<FormatItem>{{L"8 Bits", 0}, {L"12 Bits (Packed)", 12}}));
  // Every flag, then the device's own formats (an HDR form with its bits,
  // others by name; a code without a name is left out).
  const uint64_t every = kRaw8 | MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK | MODEL_FLAG_RAW11 | MODEL_FLAG_RAW12 |
                         MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW14 | MODEL_FLAG_RAW16 | MODEL_FLAG_RGB888 |
                         MODEL_FLAG_YUV411 | MODEL_FLAG_VUYY | MODEL_FLAG_UYVY | MODEL_FLAG_YUV444;
  const unsigned device[] = {17, 8, 99};
  EXPECT_EQ(twain::FormatListItems(every, device, kEnglish, all), (std::vector<FormatItem>{{L"8 Bits", 0},
                                                                                           {L"10 Bits", 1},
                                                                                           {L"10 Bits (Packed)", 19},
                                                                                           {L"11 Bits", 13},
                                                                                           {L"12 Bits", 2},
                                                                                           {L"12 Bits (Packed)", 12},
                                                                                           {L"14 Bits", 3},
                                                                                           {L"16 Bits", 4},
                                                                                           {L"RGB888", 8},
                                                                                           {L"YUV411", 5},
                                                                                           {L"VUYY", 6},
                                                                                           {L"UYVY", 11},
                                                                                           {L"YUV444", 7},
                                                                                           {L"16 Bits (HDR12HL)", 17},
                                                                                           {L"RGB888", 8}}));
  EXPECT_EQ(twain::FormatListItems(MODEL_FLAG_GMCY8 | MODEL_FLAG_GMCY12, {}, kEnglish, all),
            (std::vector<FormatItem>{{L"8 Bits", 0}, {L"12 Bits", 2}}));

  // A camera whose exclusions follow the resolution ("isepf"): the list
  // filled again after a change holds only what "checkepf" allows there.
  const std::map<int, std::set<unsigned>> excluded = {{0, {}}, {1, {2, 17}}};
  twain::CameraAnswers epf;
  epf.flags = kRaw8 | MODEL_FLAG_RAW12;
  epf.extendedFormats = true;
  epf.deviceFormats = 1;
  epf.firstDeviceFormat = 17;
  EXPECT_EQ(twain::FormatPageKind(epf), 3);
  const unsigned hdr[] = {17};
  for (const auto& [resolution, out] : excluded) {
    auto checkepf = [&out](unsigned code) { return out.count(code) == 0; };
    std::vector<FormatItem> want = {{L"8 Bits", 0}, {L"12 Bits", 2}, {L"16 Bits (HDR12HL)", 17}};
    std::erase_if(want, [&](const FormatItem& i) { return out.count(i.code) != 0; });
    EXPECT_EQ(twain::FormatListItems(epf.flags, hdr, kEnglish, checkepf), want) << resolution;
  }
  // Without "isepf", one HDR form beside RAW8 and RAW12: the three-way page.
  epf.extendedFormats = false;
  EXPECT_EQ(twain::FormatPageKind(epf), 2);
}

}  // namespace
}  // namespace bcam::test
