// The denoise, dynamic defect, correlated double sampling, HDR and
// conversion-gain pages, driven through their controls under Wine against
// the simulated cameras (CGARPO05V2 has denoise, CNOXAL01 two-way conversion
// gain; neither has correlated double sampling, HDR or the other kinds of
// conversion gain), each setting read back through the camera's own getters.
// The pages of features no simulated camera carries are checked on cameras
// without them (values untouched, the camera not written); their rules
// (which page acts for which flags, the buttons' values, the packed halves)
// as tables.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "brisomatcam.h"
#include "child_process.h"
#include "pages_host.h"
#include "pages/gain/gain_rules.h"
#include "rules/conversion_gain.h"
#include "rules/packed_halves.h"

namespace bcam::test {
namespace {

constexpr unsigned kDenoiseOption = BRISOMATCAM_OPTION_DENOISE;
constexpr unsigned kDefectOption = BRISOMATCAM_OPTION_DYNAMIC_DEFECT;
constexpr unsigned kGainOption = BRISOMATCAM_OPTION_CG;

void CheckDenoise(PagesHost& s) {
  HWND nr = s.Page(L"IDD_NR");
  ASSERT_NE(nr, nullptr) << "a camera with denoise shows the section";
  EXPECT_EQ(Text(nr, 1548), L"100");
  EXPECT_EQ(Max(nr, 1445), 100);
  EXPECT_EQ(Pos(nr, 1445), OptionOf(s.cam, kDenoiseOption)) << "the camera's value at the opening";
  Slide(nr, 1445, 40);
  EXPECT_EQ(OptionOf(s.cam, kDenoiseOption), 40);
  EXPECT_EQ(Text(nr, 1552), L"40");
  Slide(nr, 1445, 100);
  EXPECT_EQ(OptionOf(s.cam, kDenoiseOption), 100);
  // The camera's value comes back with reason 7, not with a toggled section.
  ASSERT_GE(s.cam->put_Option(kDenoiseOption, 7), 0);
  Reason(nr, 15);
  EXPECT_EQ(Pos(nr, 1445), 100);
  EXPECT_EQ(Text(nr, 1552), L"100");
  Reason(nr, 7);
  EXPECT_EQ(Pos(nr, 1445), 7);
  EXPECT_EQ(Text(nr, 1552), L"7");
  // Disabled while no camera is open (reason 18), enabled again at the next opening.
  Reason(nr, 18);
  EXPECT_FALSE(Enabled(nr, 1445));
  Reason(nr, 5);
  EXPECT_TRUE(Enabled(nr, 1445));
}

void CheckDynamicDefect(PagesHost& s) {
  HWND dd = s.Page(L"IDD_DYNAMICDEFECT");
  ASSERT_NE(dd, nullptr);
  ASSERT_GE(s.cam->put_Option(kDefectOption, 90 << 16 | 50), 0);
  Reason(dd, 7);
  EXPECT_EQ(Text(dd, 1453), L"0.90");
  EXPECT_EQ(Text(dd, 1454), L"0.50");
  EXPECT_EQ(Pos(dd, 1445), 90);
  EXPECT_EQ(Pos(dd, 1444), 50);
  // Each slider replaces its own half of what the camera has.
  Slide(dd, 1444, 10);
  EXPECT_EQ(OptionOf(s.cam, kDefectOption), 90 << 16 | 10);
  EXPECT_EQ(Text(dd, 1454), L"0.10");
  ASSERT_GE(s.cam->put_Option(kDefectOption, 30 << 16 | 20), 0);
  Slide(dd, 1445, 75);
  EXPECT_EQ(OptionOf(s.cam, kDefectOption), 75 << 16 | 20) << "the hot half as the camera has it";
  EXPECT_EQ(Text(dd, 1453), L"0.75");
  Click(s, dd, 1092);
  EXPECT_EQ(OptionOf(s.cam, kDefectOption), 0);
  EXPECT_EQ(Text(dd, 1453), L"0.00");
  EXPECT_EQ(Text(dd, 1454), L"0.00");
  EXPECT_EQ(Pos(dd, 1445), 0);
  Click(s, dd, 1101);
  EXPECT_EQ(OptionOf(s.cam, kDefectOption), 0x005A005A);
  EXPECT_EQ(Text(dd, 1453), L"0.90");
  EXPECT_EQ(Text(dd, 1454), L"0.90");
  EXPECT_EQ(Pos(dd, 1444), 90);
}

// The pages of options the camera lacks: hidden, and refreshed or clicked
// they leave their values and the camera as they were.
void CheckAbsentQualityPages(PagesHost& s) {
  EXPECT_EQ(s.Page(L"IDD_CDS"), nullptr);
  EXPECT_EQ(s.Page(L"IDD_HDR"), nullptr);
  int v = 0;
  ASSERT_EQ(s.cam->get_Option(BRISOMATCAM_OPTION_CDS, &v), BRISOMATCAM_E_NOTIMPL);
  ASSERT_EQ(s.cam->get_Option(BRISOMATCAM_OPTION_HDR_THRESHOLD, &v), BRISOMATCAM_E_NOTIMPL);
  HWND cds = AnyPage(s, L"IDD_CDS");
  HWND hdr = AnyPage(s, L"IDD_HDR");
  ASSERT_NE(cds, nullptr);
  ASSERT_NE(hdr, nullptr);
  EXPECT_EQ(Text(cds, 1548), L"0") << "no levels";
  Reason(cds, 7);
  Reason(hdr, 7);
  EXPECT_EQ(Text(cds, 1552), L"");
  EXPECT_EQ(Text(hdr, 1453), L"");
  EXPECT_EQ(Text(hdr, 1182), L"");
  Click(s, hdr, 1092);
  EXPECT_EQ(Text(hdr, 1453), L"") << "defaults refused: nothing to show";
}

TEST(Child, DISABLED_QualityOptionPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  CheckDenoise(s);
  CheckDynamicDefect(s);
  CheckAbsentQualityPages(s);
}

TEST(Child, DISABLED_GainPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND cg = s.Page(L"IDD_CG");
  ASSERT_NE(cg, nullptr) << "a two-way camera shows the two-way page";
  EXPECT_EQ(s.Page(L"IDD_CGHDR"), nullptr);
  EXPECT_EQ(s.Page(L"IDD_CGHML"), nullptr);
  // LCG 0, HCG 1; the buttons follow the camera on reason 7.
  Click(s, cg, 1035);
  EXPECT_EQ(OptionOf(s.cam, kGainOption), 0);
  Click(s, cg, 1034);
  EXPECT_EQ(OptionOf(s.cam, kGainOption), 1);
  ASSERT_GE(s.cam->put_Option(kGainOption, 0), 0);
  Reason(cg, 15);
  EXPECT_TRUE(Checked(cg, 1034)) << "a toggled section re-reads nothing";
  Reason(cg, 7);
  EXPECT_TRUE(Checked(cg, 1035));
  EXPECT_FALSE(Checked(cg, 1034));
  // A raw pixel format (reason 16) leaves the buttons usable.
  Reason(cg, 16);
  EXPECT_TRUE(Enabled(cg, 1034));
  EXPECT_TRUE(Enabled(cg, 1035));
  Reason(cg, 18);
  EXPECT_FALSE(Enabled(cg, 1034));
  Reason(cg, 5);
  EXPECT_TRUE(Enabled(cg, 1035));
  EXPECT_TRUE(Checked(cg, 1035));
  // The pages of the other kinds do not act for this camera: their buttons
  // leave the camera's conversion gain alone, even where the value would be
  // one it takes.
  ASSERT_GE(s.cam->put_Option(kGainOption, 0), 0);
  for (const wchar_t* idd : {L"IDD_CGHDR", L"IDD_CGHML"}) {
    HWND other = AnyPage(s, idd);
    ASSERT_NE(other, nullptr);
    for (int id : {1034, 1035, 1036}) {
      ::SendMessageW(other, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(other, id)));
      EXPECT_EQ(OptionOf(s.cam, kGainOption), 0) << id;
    }
    Reason(other, 7);
    EXPECT_FALSE(Checked(other, 1034) || Checked(other, 1035) || Checked(other, 1036)) << "nothing read";
  }
}

TEST(Twain, QualityOptionPagesDriveTheCamera) {
  RunChild("QualityOptionPages", {},
           {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CGARPO05V2", "--"});
}

TEST(Twain, GainPagesDriveTheCamera) {
  RunChild("GainPages", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CNOXAL01", "--"});
}

TEST(TwainPages, GainPagesActForTheirKind) {
  using winshared::GainKind;
  constexpr uint64_t kCg = uint64_t(1) << 26, kHdr = uint64_t(1) << 35, kHml = uint64_t(1) << 56;
  const struct {
    uint64_t flags;
    bool twoWay, withHdr, threeLevel;
  } rows[] = {
      {0, false, false, false},
      {kCg, true, false, false},
      {kHdr, false, true, false},
      {kCg | kHdr, false, true, false},
      {kHml, false, false, false},
      {kCg | kHml, false, false, true},
      {kCg | kHdr | kHml, false, true, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(twain::GainPageActs(GainKind::TwoWay, r.flags), r.twoWay) << std::hex << r.flags;
    EXPECT_EQ(twain::GainPageActs(GainKind::WithHdr, r.flags), r.withHdr) << std::hex << r.flags;
    EXPECT_EQ(twain::GainPageActs(GainKind::ThreeLevel, r.flags), r.threeLevel) << std::hex << r.flags;
  }
  // The HDR page keeps its buttons whatever the format; HDR formats are 14 to 18.
  EXPECT_TRUE(twain::GainPageFollowsFormat(GainKind::TwoWay));
  EXPECT_TRUE(twain::GainPageFollowsFormat(GainKind::ThreeLevel));
  EXPECT_FALSE(twain::GainPageFollowsFormat(GainKind::WithHdr));
  for (unsigned format : {0u, 13u, 14u, 15u, 18u, 19u})
    EXPECT_EQ(winshared::IsHdrPixelFormat(format), format >= 14 && format <= 18) << format;
  // The button that shows a camera value: "HDR" for 2 on the HDR page, "MCG"
  // for 2 on the three-level page (whose third button is LCG), none for 2 on
  // the two-way page.
  const struct {
    GainKind kind;
    int value, button;
    const wchar_t* label;
  } shown[] = {{GainKind::WithHdr, 2, 2, L"HDR"},    {GainKind::ThreeLevel, 2, 1, L"MCG"},
               {GainKind::ThreeLevel, 0, 2, L"LCG"}, {GainKind::ThreeLevel, 1, 0, L"HCG"},
               {GainKind::TwoWay, 0, 1, L"LCG"},     {GainKind::TwoWay, 2, -1, nullptr},
               {GainKind::None, 1, -1, nullptr}};
  for (const auto& r : shown) {
    const int button = winshared::GainButtonOfValue(r.kind, r.value);
    EXPECT_EQ(button, r.button) << static_cast<int>(r.kind) << " " << r.value;
    if (button >= 0 && r.label) EXPECT_STREQ(winshared::GainButtonsOf(r.kind).label[button], r.label);
  }
}

TEST(TwainPages, PackedHalves) {
  // Dead 90 and hot 50; moving Hot to 10 keeps the dead half.
  EXPECT_EQ(winshared::WithLowHalf(90u << 16 | 50, 10), 90u << 16 | 10);
  EXPECT_EQ(winshared::WithHighHalf(90u << 16 | 50, 25), 25u << 16 | 50);
  // HDR: K 150 with B 300.
  EXPECT_EQ(winshared::WithLowHalf(winshared::WithHighHalf(0, 150), 300), (150u << 16) + 300);
  EXPECT_EQ(winshared::HighHalf(0xFFFF0001u), 0xFFFFu);
  EXPECT_EQ(winshared::LowHalf(0xFFFF0001u), 1u);
  EXPECT_EQ(winshared::WithLowHalf(0, 0x1FFFF), 0xFFFFu) << "a half never spills into the other";
  EXPECT_EQ(winshared::kDynamicDefectDefaults, 0x005A005Au);
}

}  // namespace
}  // namespace bcam::test
