// The misc section driven through its controls under Wine against the
// simulated colour CKORVE06 and monochrome CNOXAL01: each switch writes its
// camera option or is cleared and disabled where the camera lacks it, the
// lists show and write the camera's values; beside them the tone-mapping
// choices both deliverables share, as a table.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "pages_host.h"
#include "settings/misc_switches.h"

namespace bcam::test {
namespace {

constexpr int kDebayerList = 1452, kToneList = 1086, kShutterList = 1024, kReadoutList = 1025;

std::vector<std::wstring> Items(HWND page, int list) {
  std::vector<std::wstring> items;
  const auto n = ::SendDlgItemMessageW(page, list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t text[256] = {};
    ::SendDlgItemMessageW(page, list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}
int Current(HWND page, int list) { return static_cast<int>(::SendDlgItemMessageW(page, list, CB_GETCURSEL, 0, 0)); }

TEST(Child, DISABLED_MiscPage) {
  const bool colour = std::getenv("BCAM_MONO") == nullptr;
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND page = s.Page(L"IDD_MISC");
  ASSERT_NE(page, nullptr);
  HVaskcam h = s.device->camera();
  // The camera keeps its settings for the next tests of the prefix: what
  // this test changes is put back at its end.
  struct Kept {
    ICam* cam;
    int demosaic = 0, curve = 0;
    bool colour;
    ~Kept() {
      if (!colour) return;
      cam->put_Option(BRISOMATCAM_OPTION_DEMOSAIC, demosaic);
      cam->put_Option(BRISOMATCAM_OPTION_CURVE, curve);
    }
  } kept{s.cam, 0, 0, colour};
  if (colour) {
    kept.demosaic = OptionOf(s.cam, BRISOMATCAM_OPTION_DEMOSAIC);
    kept.curve = OptionOf(s.cam, BRISOMATCAM_OPTION_CURVE);
  }

  // The switches: written, or cleared and disabled without the option.
  const struct {
    int box;
    unsigned option;
  } switches[] = {{1102, BRISOMATCAM_OPTION_LOW_NOISE},
                  {1469, BRISOMATCAM_OPTION_LOW_POWERCONSUMPTION},
                  {1468, BRISOMATCAM_OPTION_ANTI_SHUTTER}};
  for (const auto& sw : switches) {
    int v = 0;
    if (s.cam->get_Option(sw.option, &v) < 0) {
      EXPECT_FALSE(Enabled(page, sw.box)) << sw.box;
      EXPECT_EQ(::IsDlgButtonChecked(page, sw.box), BST_UNCHECKED) << sw.box;
      continue;
    }
    EXPECT_TRUE(Enabled(page, sw.box)) << sw.box;
    EXPECT_EQ(::IsDlgButtonChecked(page, sw.box) == BST_CHECKED, v != 0) << sw.box;
    Click(s, page, sw.box);
    EXPECT_EQ(OptionOf(s.cam, sw.option), v ? 0 : 1) << sw.box;
    Click(s, page, sw.box);
    EXPECT_EQ(OptionOf(s.cam, sw.option), v) << sw.box;
  }
  int negative = -1;
  Click(s, page, 1467);
  ASSERT_GE(Brisomatcam_get_Negative(h, &negative), 0);
  EXPECT_EQ(negative, 1);
  Click(s, page, 1467);
  ASSERT_GE(Brisomatcam_get_Negative(h, &negative), 0);
  EXPECT_EQ(negative, 0);

  // Shutter and readout modes as the camera offers them.
  const VaskcamModelV2* model = Brisomatcam_query_Model(h);
  ASSERT_NE(model, nullptr);
  if (Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_GLOBAL_RESET, nullptr) == BRISOMATCAM_E_NOTIMPL) {
    const bool global = (model->flag & (1ull << 36)) != 0;
    EXPECT_EQ(Items(page, kShutterList), std::vector<std::wstring>{global ? L"Global Shutter" : L"Rolling Shutter"});
    EXPECT_EQ(Current(page, kShutterList), 0);
  } else {
    EXPECT_EQ(Items(page, kShutterList), (std::vector<std::wstring>{L"Rolling Shutter", L"Global Reset"}));
    const int reset = OptionOf(s.cam, BRISOMATCAM_OPTION_GLOBAL_RESET);
    Choose(page, kShutterList, 1);
    EXPECT_EQ(OptionOf(s.cam, BRISOMATCAM_OPTION_GLOBAL_RESET), 1);
    Choose(page, kShutterList, reset);
  }
  EXPECT_EQ(Items(page, kReadoutList), (std::vector<std::wstring>{L"IWR", L"ITR"}));
  EXPECT_EQ(Enabled(page, kReadoutList),
            Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_READOUT, nullptr) != BRISOMATCAM_E_NOTIMPL);

  EXPECT_EQ(Items(page, kToneList), (std::vector<std::wstring>{L"Logarithmic", L"Polynomial", L"Disable"}));
  if (!colour) {
    EXPECT_EQ(Items(page, kDebayerList), std::vector<std::wstring>{L"NA"});
    EXPECT_FALSE(Enabled(page, kDebayerList));
    EXPECT_FALSE(Enabled(page, kToneList));
    EXPECT_EQ(Current(page, kToneList), 2) << "\"Disable\"";
    return;
  }
  // The demosaic methods with their camera values; the camera's value is
  // shown, a choice written.
  EXPECT_EQ(Items(page, kDebayerList),
            (std::vector<std::wstring>{L"Bilinear (Default)", L"Edge Aware", L"Variable Number of Gradients",
                                       L"Adaptive Homogeneity Directed"}));
  Choose(page, kDebayerList, 1);
  EXPECT_EQ(OptionOf(s.cam, BRISOMATCAM_OPTION_DEMOSAIC), BRISOMATCAM_DEMOSAIC_EDGE_AWARE);
  Choose(page, kDebayerList, 2);
  EXPECT_EQ(OptionOf(s.cam, BRISOMATCAM_OPTION_DEMOSAIC), BRISOMATCAM_DEMOSAIC_VNG);
  ASSERT_GE(s.cam->put_Option(BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_AHD), 0);
  Reason(page, 7);
  EXPECT_EQ(Current(page, kDebayerList), 3);
  // Tone mapping in reverse order of the curve values.
  ASSERT_GE(s.cam->put_Option(BRISOMATCAM_OPTION_CURVE, 1), 0);
  Reason(page, 7);
  EXPECT_EQ(Current(page, kToneList), 1) << "\"Polynomial\"";
  Choose(page, kToneList, 0);
  EXPECT_EQ(OptionOf(s.cam, BRISOMATCAM_OPTION_CURVE), 2);
  Choose(page, kToneList, 2);
  EXPECT_EQ(OptionOf(s.cam, BRISOMATCAM_OPTION_CURVE), 0);
  // A camera opened again keeps the list of four as it is.
  ::SendDlgItemMessageW(page, kDebayerList, CB_SETITEMDATA, 3, 77);
  Reason(page, 5);
  EXPECT_EQ(::SendDlgItemMessageW(page, kDebayerList, CB_GETITEMDATA, 3, 0), 77) << "the list was refilled";
  EXPECT_TRUE(Enabled(page, kDebayerList));
}

TEST(Twain, MiscPageDrivesTheCamera) {
  const std::string runner = HostPath(BCAM_SIMCAM).make_preferred().string();
  RunChild("MiscPage", {}, {runner, "--raw", "--model", "CKORVE06", "--"});
  RunChild("MiscPage", {{"BCAM_MONO", "1"}}, {runner, "--raw", "--model", "CNOXAL01", "--"});
}

TEST(TwainPages, ToneMappingChoicesRunAgainstTheCurve) {
  const auto choices = winshared::ToneMappingChoices();
  ASSERT_EQ(choices.size(), 3u);
  const struct {
    size_t index;
    int curve;
    const wchar_t* text;
  } rows[] = {{0, 2, L"Logarithmic"}, {1, 1, L"Polynomial"}, {2, 0, L"Disable"}};
  for (const auto& r : rows) {
    EXPECT_EQ(winshared::ToneMappingCurve(r.index), r.curve);
    EXPECT_EQ(winshared::ToneMappingIndex(r.curve), r.index);
    EXPECT_EQ(std::wstring(choices[r.index].text), r.text);
  }
  EXPECT_EQ(winshared::ToneMappingIndex(7), 0u) << "an unknown curve shows the first";
  EXPECT_EQ(winshared::ToneMappingCurve(9), 2);
  EXPECT_TRUE(winshared::LowNoiseMovesFrameRate(1ull << 38));
  EXPECT_FALSE(winshared::LowNoiseMovesFrameRate(~(1ull << 38)));
}

}  // namespace
}  // namespace bcam::test
