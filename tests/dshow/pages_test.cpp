// The filter's property pages as a host shows them: created by class id from
// the registered filter library, sited with a test page site, bound to the
// filter on the simulated camera, activated in a hidden frame and driven
// through their controls; what they did is read back from the camera. One
// process per case: the text table is built once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../twain/child_process.h"
#include "../twain/window_driver.h"
#include "../twain/window_shot.h"
#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "models/korve_window/ckorve06.h"
#include "page_child.h"
#include "page_frame.h"
#include "filter/page_hooks.h"
#include "pages/page_host.h"
#include "pages/misc/conversion_gain.h"
#include "pages/misc/misc_rules.h"
#include "pages/page_table.h"
#include "pages/rate/rate_text.h"
#include "settings/control_helpers.h"
#include "support/library_copy.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"

namespace bcam::test {
namespace {

using dshow::PageId;
using dshow::PageRowOf;

constexpr uint16_t kPagesProduct = 0x6801;  // the runner's default model, CKORVE06
constexpr LCID kGerman = 0x0407;
constexpr wchar_t kKey[] = L"Software\\Brisomat\\dshow";

const CLSID& Clsid(PageId id) { return PageRowOf(id).clsid; }

IStillImage* StillOf(IUnknown* filter) {
  void* still = nullptr;
  if (FAILED(filter->QueryInterface(reinterpret_cast<const IID&>(IID_IStillImage), &still))) return nullptr;
  return static_cast<IStillImage*>(still);
}
HWND EventWindowOf(IUnknown* filter) {
  Com<dshow::IFilterPages> host;
  if (FAILED(filter->QueryInterface(dshow::IID_IFilterPages, host.Void()))) return nullptr;
  HWND window = nullptr;
  UINT message = 0;
  host->get_EventWindow(&window, &message);
  return window;
}

void DeleteSetting(const wchar_t* name) { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name); }
void PutSettingSz(const wchar_t* name, const wchar_t* value) {
  ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_SZ, value, DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
}
void PutSettingDword(const wchar_t* name, DWORD value) {
  ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof(value));
}
// The stored DWORD, or ~0 when there is none.
DWORD SettingDword(const wchar_t* name) {
  DWORD value = ~0u, size = sizeof(value);
  ::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

HRESULT MakeFilter(Com<IBaseFilter>& filter) { return BindCamera(filter.Out()); }

std::vector<CLSID> PagesOf(IUnknown* filter) {
  std::vector<CLSID> ids;
  Com<ISpecifyPropertyPages> specify;
  if (FAILED(filter->QueryInterface(IID_ISpecifyPropertyPages, specify.Void()))) return ids;
  CAUUID pages = {};
  if (FAILED(specify->GetPages(&pages))) return ids;
  ids.assign(pages.pElems, pages.pElems + pages.cElems);
  ::CoTaskMemFree(pages.pElems);
  return ids;
}
bool Offers(const std::vector<CLSID>& ids, PageId id) {
  for (const CLSID& c : ids) {
    if (c == Clsid(id)) return true;
  }
  return false;
}

std::wstring Label(ICam* cam, unsigned index) {
  int w = 0, h = 0;
  cam->get_Resolution(index, &w, &h);
  return std::to_wstring(w) + L" * " + std::to_wstring(h);
}

// ---- the children: one process each -------------------------------------

// Titles and control texts in the site's language (German), or in the
// user's when the site cannot tell.
TEST(Child, DISABLED_PageTexts) {
  PageOle ole;
  const bool german = PageEnv("BCAM_PAGE_LOCALE") == "0407";
  const bool english = german ? false : PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_ENGLISH;
  ASSERT_TRUE(german || english) << "the user's language is neither";
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  TestFrame frame;
  TestSite site(german ? kGerman : 0);
  const struct {
    PageId id;
    const wchar_t* title;
    int control;
    const wchar_t* text;
  } rows[] = {
      {PageId::Size33, german ? L"Größe" : L"Size", 1055, nullptr},
      {PageId::ColorTemptint, german ? L"Farbe" : L"Color", 1055, german ? L"Einmal" : L"Once"},
      {PageId::ColorTemptint, german ? L"Farbe" : L"Color", 1010, german ? L"Standardwerte" : L"Defaults"},
      {PageId::Global, L"Global", 0, nullptr},
  };
  for (const auto& r : rows) {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(r.id), &site, filter.p, frame), S_OK);
    EXPECT_EQ(page.Title(), r.title);
    if (r.text) EXPECT_EQ(page.Text(r.control), r.text);
  }
  // The still page's groups: the first two static texts of its dialog.
  OpenPage size;
  ASSERT_EQ(size.Open(Clsid(PageId::Size33), &site, filter.p, frame), S_OK);
  std::vector<std::wstring> groups;
  for (HWND c = ::GetWindow(size.dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if ((::GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) continue;
    wchar_t text[64] = {};
    ::GetWindowTextW(c, text, 64);
    groups.push_back(text);
  }
  EXPECT_EQ(groups, (std::vector<std::wstring>{german ? L"Vorschau" : L"Preview", german ? L"Erfassen" : L"Capture"}));
}

// The resolution pages: the model's page, its labels, writes on Apply only.
TEST(Child, DISABLED_ResolutionPages) {
  PageOle ole;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = CameraOf(g.source.p);
  IStillImage* still = StillOf(g.source.p);
  ASSERT_TRUE(cam && still);
  ASSERT_EQ(cam->get_ResolutionNumber(), 3);
  ASSERT_GT(still->get_StillResolutionNumber(), 0);
  EXPECT_TRUE(*dshow::SizePageFor(3, true, false) == Clsid(PageId::Size33));
  EXPECT_TRUE(*dshow::SizePageFor(3, true, true) == Clsid(PageId::Size33));
  ASSERT_EQ(cam->put_eSize(0), S_OK);
  ASSERT_EQ(still->put_eStillSize(0), S_OK);
  TestFrame frame;
  TestSite site(kGerman);
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Size33), &site, g.source.p, frame), S_OK);
    const int preview[] = {1034, 1035, 1036}, stills[] = {1038, 1039, 1042};
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(page.Text(preview[i]), Label(cam, i));
      EXPECT_EQ(page.Text(stills[i]), Label(cam, i));
      EXPECT_EQ(page.Checked(preview[i]), i == 0);
      EXPECT_EQ(page.Checked(stills[i]), i == 0);
    }
    page.Click(1035);
    page.Click(1042);
    Pump();
    unsigned index = 9, stillIndex = 9;
    cam->get_eSize(&index);
    still->get_eStillSize(&stillIndex);
    EXPECT_EQ(index, 0u) << "written before Apply";
    EXPECT_EQ(stillIndex, 0u) << "written before Apply";
    EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page.page->Apply(), S_OK);
    cam->get_eSize(&index);
    still->get_eStillSize(&stillIndex);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(stillIndex, 2u);
    EXPECT_TRUE(site.statusChanges.empty());
  }
  {
    // No button checked: the index read at connect is written again.
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Size33), &site, g.source.p, frame), S_OK);
    for (int id : {1034, 1035, 1036}) ::CheckDlgButton(page.dialog, id, BST_UNCHECKED);
    ASSERT_EQ(cam->put_eSize(2), S_OK);
    EXPECT_EQ(page.page->Apply(), S_OK);
    unsigned index = 9;
    cam->get_eSize(&index);
    EXPECT_EQ(index, 1u);
  }
  {
    // An index past the model's list: the camera refuses it, Apply fails.
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Size70), &site, g.source.p, frame), S_OK);
    EXPECT_EQ(page.Text(1036), Label(cam, 2));
    page.Click(1043);
    EXPECT_TRUE(FAILED(page.page->Apply()));
    unsigned index = 9;
    cam->get_eSize(&index);
    EXPECT_EQ(index, 1u);
  }
  {
    // Without a site, and on an object without the camera interface.
    OpenPage page;
    ASSERT_EQ(page.Create(Clsid(PageId::Size33)), S_OK);
    IUnknown* object = g.source.p;
    ASSERT_EQ(page.page->SetObjects(1, &object), S_OK);
    EXPECT_EQ(page.page->Apply(), E_UNEXPECTED);
    OpenPage other;
    ASSERT_EQ(other.Create(Clsid(PageId::Size33)), S_OK);
    IUnknown* notCamera = &site;
    EXPECT_EQ(other.page->SetObjects(1, &notCamera), E_NOINTERFACE);
    ASSERT_EQ(other.page->SetPageSite(&site), S_OK);
    EXPECT_EQ(other.page->Apply(), E_POINTER);
  }
  // A graph connected afterwards delivers the scene at the applied size.
  ASSERT_EQ(g.Connect(false), S_OK);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(g.Size(w, h));
  int rw = 0, rh = 0;
  cam->get_Resolution(1, &rw, &rh);
  EXPECT_EQ(w, uint32_t(rw));
  EXPECT_EQ(h, uint32_t(rh));
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(g.keeper.WaitFor(2, 60000));
  g.control->Stop();
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kPagesProduct))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(kPagesProduct)));
  const std::vector<Received> samples = g.keeper.Take();
  const Received& last = samples.back();
  const size_t stride = (w * 3 + 3) / 4 * 4;
  ASSERT_EQ(last.bytes.size(), stride * h);
  uint32_t counter = 0;
  EXPECT_EQ(CheckProcessedFrame(road, DeliveredFrame{last.bytes.data(), w, h, stride, 0}, counter), "");
}

// The colour page in temperature/tint form: its writes read back, the
// interval dialog, and the camera's white-balance event relayed to it.
TEST(Child, DISABLED_ColorPage) {
  PageOle ole;
  DeleteSetting(L"AwbContinous");
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = CameraOf(g.source.p);
  ASSERT_TRUE(cam);
  ASSERT_EQ(cam->put_Hue(17), S_OK);
  ASSERT_EQ(cam->put_Gamma(140), S_OK);
  ASSERT_EQ(cam->put_TempTint(5000, 900), S_OK);
  TestFrame frame;
  TestSite site(kGerman);
  OpenPage page;
  ASSERT_EQ(page.Open(Clsid(PageId::ColorTemptint), &site, g.source.p, frame), S_OK);
  Pump();
  // Shown as the camera has them; nothing written by setting them up.
  int value = 0, temp = 0, tint = 0;
  EXPECT_EQ(page.SliderPos(1156), 17);
  EXPECT_EQ(page.Text(1160), L"17");
  EXPECT_EQ(page.Text(1071), L"1.40");
  EXPECT_EQ(page.SliderPos(1062), 5000);
  EXPECT_EQ(page.SliderPos(1066), 900);
  cam->get_Hue(&value);
  EXPECT_EQ(value, 17);
  EXPECT_FALSE(page.Checked(1472));

  // Sliders write at once; gamma shows two decimals.
  const struct {
    int slider, position, text;
    const wchar_t* shown;
    HRESULT (ICam::*get)(int*);
  } moves[] = {
      {1074, 20, 1071, L"0.20", &ICam::get_Gamma},      {1074, 180, 1071, L"1.80", &ICam::get_Gamma},
      {1156, -90, 1160, L"-90", &ICam::get_Hue},        {1076, 200, 1073, L"200", &ICam::get_Saturation},
      {1157, -30, 1164, L"-30", &ICam::get_Brightness}, {1075, 40, 1072, L"40", &ICam::get_Contrast},
  };
  for (const auto& m : moves) {
    page.Slide(m.slider, m.position);
    EXPECT_EQ(page.Text(m.text), m.shown);
    (cam->*m.get)(&value);
    EXPECT_EQ(value, m.position) << m.slider;
  }
  page.Slide(1062, 4000);
  cam->get_TempTint(&temp, &tint);
  EXPECT_EQ(temp, 4000);
  EXPECT_EQ(tint, 900);

  // Each "Defaults" button's writes read back.
  page.Click(1060);
  page.Click(1010);
  page.Click(1023);
  cam->get_TempTint(&temp, &tint);
  EXPECT_EQ(temp, 6503);
  EXPECT_EQ(tint, 1000);
  const struct {
    HRESULT (ICam::*get)(int*);
    int want;
  } defaults[] = {{&ICam::get_Hue, 0},
                  {&ICam::get_Saturation, 128},
                  {&ICam::get_Brightness, 0},
                  {&ICam::get_Contrast, 0},
                  {&ICam::get_Gamma, 100}};
  for (const auto& d : defaults) {
    (cam->*d.get)(&value);
    EXPECT_EQ(value, d.want);
  }
  EXPECT_EQ(page.Text(1071), L"1.00");
  EXPECT_EQ(page.Text(1065), L"6503");
  cam->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value);
  EXPECT_EQ(value, 0);

  // The interval dialog: out-of-range and malformed numbers refused, the
  // limits taken; with continuous mode off nothing reaches the camera. It
  // opens at the stored interval (1000 when none is stored), the camera's
  // being off.
  {
    std::wstring opened;
    std::vector<std::wstring> refused;
    DialogScript script(L"Weißabgleich", [&](HWND dialog) {
      wchar_t text[32] = {};
      ::GetDlgItemTextW(dialog, 1044, text, 32);
      opened = text;
      for (const wchar_t* typed : {L"99", L"600001", L"", L"12a"}) {
        ::SetDlgItemTextW(dialog, 1044, typed);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        refused.push_back(AnswerOwnedBox(dialog, L"Fehler").text);
      }
      ::SetDlgItemTextW(dialog, 1044, L"600000");
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    page.Click(1061);
    EXPECT_TRUE(script.found());
    EXPECT_EQ(opened, L"1000");
    EXPECT_EQ(refused, std::vector<std::wstring>(4, L"Der Eingabewert ist ungültig."));
  }
  EXPECT_EQ(SettingDword(L"AwbContinous"), 600000u);
  cam->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value);
  EXPECT_EQ(value, 0);
  // Continuous mode on: the stored interval goes to the camera; a new one
  // through the dialog follows it.
  page.Click(1472);
  cam->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value);
  EXPECT_EQ(value, 600000);
  {
    DialogScript script(L"Weißabgleich", [&](HWND dialog) {
      ::SetDlgItemTextW(dialog, 1044, L"100");
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    page.Click(1061);
    EXPECT_TRUE(script.found());
  }
  cam->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(SettingDword(L"AwbContinous"), 100u);
  page.Click(1472);
  cam->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value);
  EXPECT_EQ(value, 0);

  // "Once" on the running camera: its temperature/tint event reaches the
  // page through the filter's event window and moves the sliders.
  EXPECT_EQ(EventWindowOf(g.source.p), page.dialog);
  ASSERT_EQ(g.Connect(false), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(g.keeper.WaitFor(2, 60000));
  page.Slide(1062, 2500);
  page.Slide(1066, 300);
  RecordedMessages().clear();
  page.Click(1055);
  bool moved = false;
  for (int i = 0; i < 400 && !moved; ++i) {
    Pump(50);
    for (UINT m : RecordedMessages()) moved = moved || m == dshow::kTempTintChanged;
  }
  g.control->Stop();
  EXPECT_TRUE(moved) << "no relayed temperature/tint event";
  cam->get_TempTint(&temp, &tint);
  EXPECT_EQ(page.SliderPos(1062), temp);
  EXPECT_EQ(page.SliderPos(1066), tint);
  EXPECT_NE(temp * 10000 + tint, 2500 * 10000 + 300);
}

// The exposure page: shown as the camera has it, the sliders' writes, the
// enabling rules, "Defaults", both dialogs, and the controls following the
// camera's auto exposure.
TEST(Child, DISABLED_ExposurePage) {
  PageOle ole;
  DeleteSetting(L"AePercent");
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = CameraOf(g.source.p);
  ASSERT_TRUE(cam);
  unsigned tmin = 0, tmax = 0, tdef = 0;
  unsigned short gmin = 0, gmax = 0, gdef = 0;
  ASSERT_EQ(cam->get_ExpTimeRange(&tmin, &tmax, &tdef), S_OK);
  ASSERT_EQ(cam->get_ExpoAGainRange(&gmin, &gmax, &gdef), S_OK);
  ASSERT_GT(tmin, 0u);
  ASSERT_LT(tmin, 12500u);
  ASSERT_GT(tmax, 12500u);
  ASSERT_GT(gmin, 0);
  const unsigned before = 2 * tmin + 1000;
  ASSERT_EQ(cam->put_AutoExpoEnable(0), S_OK);
  ASSERT_EQ(cam->put_ExpoTime(before), S_OK);
  ASSERT_EQ(cam->put_ExpoAGain(gmin), S_OK);
  ASSERT_EQ(cam->put_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, 0), S_OK);
  TestFrame frame;
  TestSite site(kGerman);
  OpenPage page;
  ASSERT_EQ(page.Open(Clsid(PageId::Exposure), &site, g.source.p, frame), S_OK);
  Pump();
  EXPECT_EQ(page.Title(), L"Belichtung");

  // Shown, nothing written by setting up; the time slider on its cube-root
  // scale between the camera's limits.
  unsigned time = 0;
  cam->get_ExpoTime(&time);
  EXPECT_EQ(time, before);
  auto range = [&](int id, UINT which) { return int(::SendMessageW(page.Item(id), which, 0, 0)); };
  const int low = int(std::cbrt(double(tmin) * tmax * tmax) / 1000 + 1), high = int(tmax / 1000);
  EXPECT_EQ(range(1051, TBM_GETRANGEMIN), low);
  EXPECT_EQ(range(1051, TBM_GETRANGEMAX), high);
  EXPECT_EQ(page.SliderPos(1051), int(winshared::ExpoTimeToSlider(before, tmin, tmax)));
  unsigned real = 0;
  cam->get_RealExpoTime(&real);
  wchar_t shown[32];
  swprintf(shown, 32, L"%.3fms", real / 1000.0);
  EXPECT_EQ(page.Text(1054), shown);
  wchar_t gainText[32];
  swprintf(gainText, 32, L"%.2f", 1.0);
  EXPECT_EQ(page.Text(1057), gainText);
  EXPECT_FALSE(page.Checked(1048));
  EXPECT_FALSE(page.Enabled(1049));
  for (int id : {1051, 1054, 1053}) EXPECT_TRUE(page.Enabled(id)) << id;

  // The time slider's ends give the limits, positions between them the cube.
  const struct {
    int position;
    unsigned want;
  } times[] = {{low, tmin},
               {high, tmax},
               {high / 2, unsigned(std::pow(double(high / 2) / high, 3) * high * 1000)},
               {low + 1, std::max(tmin, unsigned(std::pow(double(low + 1) / high, 3) * high * 1000))}};
  for (const auto& t : times) {
    page.Slide(1051, t.position);
    cam->get_ExpoTime(&time);
    EXPECT_EQ(time, t.want) << t.position;
  }
  page.Slide(1053, gmin * 2);
  unsigned short gain = 0;
  cam->get_ExpoAGain(&gain);
  EXPECT_EQ(gain, gmin * 2);
  swprintf(gainText, 32, L"%.2f", 2.0);
  EXPECT_EQ(page.Text(1057), gainText);
  page.Slide(1049, 200);
  unsigned short target = 0;
  cam->get_AutoExpoTarget(&target);
  EXPECT_EQ(target, 200);
  EXPECT_EQ(page.Text(1052), L"200");

  // Auto exposure with "Exposure Only": time fixed by the camera, gain free.
  page.Click(1048);
  int mode = 0;
  cam->get_AutoExpoEnable(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(page.Enabled(1049));
  EXPECT_FALSE(page.Enabled(1051));
  EXPECT_FALSE(page.Enabled(1054));
  EXPECT_TRUE(page.Enabled(1053));

  // "Defaults" restores target, time and gain, not the mode.
  page.Click(1006);
  cam->get_AutoExpoTarget(&target);
  cam->get_ExpoTime(&time);
  cam->get_ExpoAGain(&gain);
  cam->get_AutoExpoEnable(&mode);
  EXPECT_EQ(target, 120);
  EXPECT_EQ(time, tdef);
  EXPECT_EQ(gain, gdef);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(page.Text(1052), L"120");
  EXPECT_EQ(page.SliderPos(1049), 120);

  // "Auto Exposure": four policies with gain; invalid numbers refused;
  // peak mode off sends 0 and keeps the percent.
  {
    int items = 0;
    std::vector<std::wstring> refused;
    DialogScript script(L"Automatische Belichtung", [&](HWND dialog) {
      items = int(::SendDlgItemMessageW(dialog, 1108, CB_GETCOUNT, 0, 0));
      for (const wchar_t* typed : {L"5", L"", L"x1"}) {
        ::SetDlgItemTextW(dialog, 1044, typed);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        refused.push_back(AnswerOwnedBox(dialog, L"Fehler").text);
      }
      ::SetDlgItemTextW(dialog, 1044, L"400");
      ::SetDlgItemTextW(dialog, 1050, L"40");
      ::CheckRadioButton(dialog, 1209, 1221, 1209);
      ::SendDlgItemMessageW(dialog, 1108, CB_SETCURSEL, 2, 0);
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    page.Click(1001);
    EXPECT_TRUE(script.found());
    EXPECT_EQ(items, 4);
    EXPECT_EQ(refused, std::vector<std::wstring>(3, L"Der Eingabewert ist ungültig."));
  }
  int percent = -1, policy = -1;
  unsigned maxTime = 0;
  unsigned short maxGain = 0;
  cam->get_Option(BRISOMATCAM_OPTION_AUTOEXPOSURE_PERCENT, &percent);
  cam->get_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, &policy);
  cam->get_MaxAutoExpoTimeAGain(&maxTime, &maxGain);
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(policy, 2);
  EXPECT_EQ(maxTime, 400000u);
  EXPECT_EQ(SettingDword(L"AePercent"), 40u);
  // "Gain Only": the time is the user's again, the gain the camera's.
  EXPECT_TRUE(page.Enabled(1051));
  EXPECT_FALSE(page.Enabled(1053));

  // "Exposure Time": typed milliseconds, refused when empty, not a number
  // or out of range.
  page.Click(1048);
  {
    std::wstring opened;
    std::vector<std::wstring> refused;
    DialogScript script(L"Belichtungszeit", [&](HWND dialog) {
      wchar_t text[64] = {};
      ::GetDlgItemTextW(dialog, 1044, text, 64);
      opened = text;
      for (const wchar_t* typed : {L"", L"12.5ms", L"0", L"1e30"}) {
        ::SetDlgItemTextW(dialog, 1044, typed);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        refused.push_back(AnswerOwnedBox(dialog, L"Fehler").text);
      }
      ::SetDlgItemTextW(dialog, 1044, L"12.5");
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    cam->get_RealExpoTime(&real);
    page.Click(1054);
    EXPECT_TRUE(script.found());
    wchar_t want[32];
    swprintf(want, 32, L"%.3f", real / 1000.0);
    EXPECT_EQ(opened, want);
    EXPECT_EQ(refused, (std::vector<std::wstring>{
                           L"The exposure time must not be empty.", L"Die Belichtungszeit ist ungültig.",
                           L"The exposure time is out of range.", L"The exposure time is out of range."}));
  }
  cam->get_ExpoTime(&time);
  EXPECT_EQ(time, 12500u);
  EXPECT_EQ(page.SliderPos(1051), int(winshared::ExpoTimeToSlider(12500, tmin, tmax)));

  // The camera's auto exposure on the running camera moves the controls
  // (the exposure callback's message). The stream's start drops callbacks
  // set before it: the page is shown again, as a host opens it on a
  // running graph.
  ASSERT_EQ(cam->put_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, 0), S_OK);
  ASSERT_EQ(g.Connect(false), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  ASSERT_TRUE(g.keeper.WaitFor(2, 60000));
  ASSERT_EQ(page.Deactivate(), S_OK);
  ASSERT_EQ(page.Activate(), S_OK);
  EXPECT_EQ(page.SliderPos(1051), int(winshared::ExpoTimeToSlider(12500, tmin, tmax)));
  page.Click(1048);
  page.Slide(1049, 40);
  unsigned now = 12500;
  for (int i = 0; i < 400 && now == 12500; ++i) {
    Pump(50);
    cam->get_ExpoTime(&now);
  }
  ASSERT_TRUE(g.keeper.WaitFor(4, 60000));
  g.control->Stop();
  cam->put_AutoExpoEnable(0);
  Pump(200);
  cam->get_ExpoTime(&now);
  EXPECT_NE(now, 12500u) << "auto exposure did not move the time";
  EXPECT_EQ(page.SliderPos(1051), int(winshared::ExpoTimeToSlider(now, tmin, tmax)));
}

// Answers (on its own thread) the box a page shows while `step` runs on
// this one; the box's text, empty when none came. A page's box is owned by
// the page's top-level window.
template <class Step>
std::wstring BoxDuring(HWND page, Step step) {
  std::wstring text;
  HWND owner = ::GetAncestor(page, GA_ROOT);
  std::thread answer([&] { text = AnswerOwnedBox(owner, L"Fehler", 5000).text; });
  step();
  answer.join();
  return text;
}

int OptionOf(ICam* cam, unsigned option) {
  int value = -1;
  cam->get_Option(option, &value);
  return value;
}

// The cooling and advanced pages on the cooled mono camera.
TEST(Child, DISABLED_CooledCameraPages) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  ASSERT_TRUE(cam);
  EXPECT_TRUE(Offers(PagesOf(filter.p), PageId::Cooling));
  ASSERT_EQ(cam->put_TEC(1), S_OK);
  ASSERT_EQ(cam->put_TECTarget(-50), S_OK);
  TestFrame frame;
  TestSite site(kGerman);
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Cooling), &site, filter.p, frame), S_OK);
    EXPECT_TRUE(page.Checked(1036));
    EXPECT_TRUE(page.Enabled(1044));
    EXPECT_EQ(page.Text(1044), L"-5.0");
    EXPECT_TRUE(site.statusChanges.empty()) << "set-up marked the page changed";
    int on = -1, target = 0;
    page.Click(1038);
    cam->get_TEC(&on);
    EXPECT_EQ(on, 0);
    EXPECT_FALSE(page.Enabled(1044));
    page.Click(1036);
    cam->get_TEC(&on);
    EXPECT_EQ(on, 1);

    // A typed target marks the page changed; Apply sends it in tenths.
    ::SetDlgItemTextW(page.dialog, 1044, L"-10.5");
    EXPECT_EQ(site.statusChanges, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
    EXPECT_EQ(page.page->IsPageDirty(), S_OK);
    EXPECT_EQ(page.page->Apply(), S_OK);
    cam->get_TECTarget(&target);
    EXPECT_EQ(target, -105);
    EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);

    // Refused targets keep the page changed and send nothing.
    const struct {
      const wchar_t* typed;
      const wchar_t* says;
    } refused[] = {{L"45", L"Der Eingabewert liegt außerhalb des Bereichs [-50.0, 40.0]."},
                   {L"1e30", L"Der Eingabewert liegt außerhalb des Bereichs [-50.0, 40.0]."},
                   {L"-50.1", L"Der Eingabewert liegt außerhalb des Bereichs [-50.0, 40.0]."},
                   {L"abc", L"Der Eingabewert ist ungültig."},
                   {L"-1.5C", L"Der Eingabewert ist ungültig."}};
    for (const auto& r : refused) {
      ::SetDlgItemTextW(page.dialog, 1044, r.typed);
      HRESULT hr = S_OK;
      EXPECT_EQ(BoxDuring(page.dialog, [&] { hr = page.page->Apply(); }), r.says) << r.typed;
      EXPECT_EQ(hr, E_UNEXPECTED);
      EXPECT_EQ(page.page->IsPageDirty(), S_OK);
      cam->get_TECTarget(&target);
      EXPECT_EQ(target, -105) << r.typed;
    }
    // The range's own ends are taken; Enter sends as Apply does.
    ::SetDlgItemTextW(page.dialog, 1044, L"40");
    ::SendMessageW(page.Item(1044), WM_KEYDOWN, VK_RETURN, 0);
    cam->get_TECTarget(&target);
    EXPECT_EQ(target, 400);
    // With the cooler off, Enter sends nothing; an empty edit neither.
    page.Click(1038);
    ::SetDlgItemTextW(page.dialog, 1044, L"-20");
    ::SendMessageW(page.Item(1044), WM_KEYDOWN, VK_RETURN, 0);
    page.Click(1036);
    ::SetDlgItemTextW(page.dialog, 1044, L"");
    EXPECT_EQ(page.page->Apply(), S_OK);
    cam->get_TECTarget(&target);
    EXPECT_EQ(target, 400);

    // The temperature line follows the (drifting) sensor each second.
    auto line = [&] {
      short temperature = 0;
      EXPECT_EQ(cam->get_Temperature(&temperature), S_OK);
      wchar_t text[64];
      swprintf(text, 64, L"Aktuelle Temperatur: %.1f", temperature / 10.0);
      return std::wstring(text);
    };
    // Read as often as the page might: the shown line is one the camera
    // gave meanwhile, and it moves on.
    const std::wstring first = page.Text(1450);
    std::set<std::wstring> read;
    bool follows = false;
    for (int i = 0; i < 200 && !follows; ++i) {
      read.insert(line());
      Pump(20);
      const std::wstring shown = page.Text(1450);
      follows = shown != first && read.count(shown) > 0;
    }
    EXPECT_TRUE(follows) << "the temperature line stands still or shows another value";
    EXPECT_EQ(page.Text(1454).rfind(L"Kühlleistung: ", 0), 0u) << "no cooling power";
    // The heater's slider where the model has one.
    int heatMax = 0;
    const bool heat = SUCCEEDED(cam->get_Option(BRISOMATCAM_OPTION_HEAT_MAX, &heatMax));
    EXPECT_EQ(page.Enabled(1444), heat);

    // A stopped fan switches the cooler off (the SDK's coupling): the
    // buttons follow.
    EXPECT_TRUE(page.Checked(1036));
    page.Slide(1445, 0);
    cam->get_TEC(&on);
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(page.Checked(1038));
    EXPECT_FALSE(page.Checked(1036));
    EXPECT_FALSE(page.Enabled(1044));
  }
  {
    // Advanced: two conversion gains, no debayer on mono, the defect
    // thresholds packed into one option.
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Advanced), &site, filter.p, frame), S_OK);
    EXPECT_EQ(page.Text(1034), L"HCG");
    EXPECT_EQ(page.Text(1035), L"LCG");
    EXPECT_TRUE(page.Enabled(1034));
    EXPECT_TRUE(page.Enabled(1035));
    EXPECT_FALSE(page.Enabled(1036));
    page.Click(1034);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_CG), 1);
    page.Click(1035);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_CG), 0);
    EXPECT_FALSE(page.Enabled(1108));
    EXPECT_EQ(::SendMessageW(page.Item(1108), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(page.Text(1108), L"NA");
    page.Click(1357);
    EXPECT_EQ(page.Text(1450), L"0.90");
    EXPECT_EQ(page.Text(1454), L"0.90");
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_DYNAMIC_DEFECT), 90 * 65536 + 90);
    page.Slide(1356, 25);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_DYNAMIC_DEFECT), 90 * 65536 + 25);
    EXPECT_EQ(page.Text(1454), L"0.25");
    page.Slide(1355, 40);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_DYNAMIC_DEFECT), 40 * 65536 + 25);
    page.Click(1001);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_DYNAMIC_DEFECT), 0);
    EXPECT_EQ(page.SliderPos(1355), 0);
    page.Slide(1445, 300);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_SHARPENING) & 0xFFFF, 300);
    EXPECT_EQ(page.Text(1352), L"300");
    int denoise = 0;
    EXPECT_EQ(page.Enabled(1444), SUCCEEDED(cam->get_Option(BRISOMATCAM_OPTION_DENOISE, &denoise)));
  }
}

// A camera without cooler: no cooling page offered, the page made by hand
// shows nothing usable and writes nothing; the advanced page's debayer list.
TEST(Child, DISABLED_UncooledCameraPages) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  ASSERT_TRUE(cam);
  EXPECT_FALSE(Offers(PagesOf(filter.p), PageId::Cooling));
  TestFrame frame;
  TestSite site(kGerman);
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Cooling), &site, filter.p, frame), S_OK);
    for (int id : {1036, 1038, 1044, 1445}) EXPECT_FALSE(page.Enabled(id)) << id;
    EXPECT_EQ(page.Text(1044), L"");
    ::SetDlgItemTextW(page.dialog, 1044, L"-10");
    EXPECT_EQ(page.page->Apply(), S_OK);
    int target = 0;
    EXPECT_EQ(cam->get_TECTarget(&target), BRISOMATCAM_E_NOTIMPL);
  }
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Advanced), &site, filter.p, frame), S_OK);
    HWND list = page.Item(1108);
    ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 4);
    EXPECT_TRUE(page.Enabled(1108));
    const int want[] = {0, 4, 1, 3};
    for (int i = 0; i < 4; ++i) {
      ::SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      ::SendMessageW(page.dialog, WM_COMMAND, MAKEWPARAM(1108, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_DEMOSAIC), want[i]) << i;
    }
    // No selectable conversion gain on this model: the buttons write nothing.
    const int before = OptionOf(cam, BRISOMATCAM_OPTION_CG);
    for (int id : {1034, 1035, 1036}) EXPECT_FALSE(page.Enabled(id)) << id;
    ::SendMessageW(page.dialog, WM_COMMAND, MAKEWPARAM(1034, BN_CLICKED), 0);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_CG), before);
  }
}

// The speed page writes the camera's speed level; the precise page on a
// camera that cannot tell its precise frame rate keeps its texts.
TEST(Child, DISABLED_FrameRatePages) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  ASSERT_TRUE(cam);
  const int most = int(cam->get_MaxSpeed());
  ASSERT_GT(most, 0);
  ASSERT_EQ(cam->put_Speed(0), S_OK);
  TestFrame frame;
  TestSite site(kGerman);
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Speed), &site, filter.p, frame), S_OK);
    EXPECT_EQ(page.Title(), L"Bildrate");
    EXPECT_EQ(int(::SendMessageW(page.Item(1445), TBM_GETRANGEMAX, 0, 0)), most);
    EXPECT_EQ(page.SliderPos(1445), 0);
    for (int level : {most, 0, most / 2}) {
      page.Slide(1445, level);
      unsigned short speed = 99;
      cam->get_Speed(&speed);
      EXPECT_EQ(speed, level);
    }
  }
  {
    int value = 0;
    ASSERT_TRUE(FAILED(cam->get_Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MAX, &value)));
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Precise), &site, filter.p, frame), S_OK);
    EXPECT_EQ(page.Text(1459), L"");
    EXPECT_EQ(page.Text(1454), L"");
    ::PostMessageW(page.dialog, dshow::kFormatChanged, 0, 0);
    Pump();
    EXPECT_EQ(page.Text(1459), L"");
  }
}

// The camera with stills as a page binds to it, but with one still
// resolution: the still interface answers a count of 1, everything else is
// the simulated camera's own.
class OneStill : public IStillImage {
 public:
  explicit OneStill(IStillImage* still) : still_(still) {}
  HRESULT BRISOMATCAM_CALL QueryInterface(const Guid& iid, void** out) override {
    return still_->QueryInterface(iid, out);
  }
  uint32_t BRISOMATCAM_CALL AddRef() override { return 2; }
  uint32_t BRISOMATCAM_CALL Release() override { return 1; }
  HRESULT BRISOMATCAM_CALL put_StillSize(int w, int h) override { return still_->put_StillSize(w, h); }
  HRESULT BRISOMATCAM_CALL get_StillSize(int* w, int* h) override { return still_->get_StillSize(w, h); }
  HRESULT BRISOMATCAM_CALL put_eStillSize(unsigned index) override { return still_->put_eStillSize(index); }
  HRESULT BRISOMATCAM_CALL get_eStillSize(unsigned* index) override { return still_->get_eStillSize(index); }
  HRESULT BRISOMATCAM_CALL get_StillResolutionNumber() override { return 1; }
  HRESULT BRISOMATCAM_CALL get_StillResolution(unsigned index, int* w, int* h) override {
    return still_->get_StillResolution(index, w, h);
  }

 private:
  IStillImage* still_;
};

class OneStillCamera : public IUnknown {
 public:
  OneStillCamera(ICam* cam, IStillImage* still) : cam_(cam), still_(still) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == ::IID_IUnknown) *out = static_cast<IUnknown*>(this);
    if (iid == reinterpret_cast<const IID&>(IID_ICam)) *out = cam_;
    if (iid == reinterpret_cast<const IID&>(IID_IStillImage)) *out = static_cast<IStillImage*>(&still_);
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

 private:
  ICam* cam_;
  OneStill still_;
};

// The two-by-two page on a camera with one still resolution: the second
// still button only with the second preview resolution.
TEST(Child, DISABLED_SingleStillRule) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  IStillImage* still = StillOf(filter.p);
  ASSERT_TRUE(cam && still);
  OneStillCamera one(cam, still);
  TestFrame frame;
  TestSite site(kGerman);
  {
    ASSERT_EQ(cam->put_eSize(0), S_OK);
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Size22), &site, static_cast<IUnknown*>(&one), frame), S_OK);
    EXPECT_FALSE(page.Enabled(1039));
    EXPECT_TRUE(page.Checked(1038));
    page.Click(1035);
    EXPECT_TRUE(page.Enabled(1039));
    page.Click(1039);
    EXPECT_TRUE(page.Checked(1039));
    page.Click(1034);
    EXPECT_FALSE(page.Enabled(1039));
    EXPECT_FALSE(page.Checked(1039));
    EXPECT_TRUE(page.Checked(1038));
    EXPECT_EQ(page.page->Apply(), S_OK);
    unsigned index = 9, stillIndex = 9;
    cam->get_eSize(&index);
    still->get_eStillSize(&stillIndex);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(stillIndex, 0u);
  }
  {
    // With the second preview resolution the still index read at connect
    // gives way to the first, the second button stays usable.
    ASSERT_EQ(cam->put_eSize(1), S_OK);
    ASSERT_EQ(still->put_eStillSize(1), S_OK);
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::Size22), &site, static_cast<IUnknown*>(&one), frame), S_OK);
    EXPECT_TRUE(page.Enabled(1039));
    EXPECT_TRUE(page.Checked(1038));
    EXPECT_FALSE(page.Checked(1039));
    EXPECT_TRUE(page.Checked(1035));
  }
}

// The Misc page the model gets, its groups' writes and the notices it
// posts to the frame.
TEST(Child, DISABLED_MiscPage) {
  PageOle ole;
  const bool mono = PageEnv("BCAM_MISC_MONO") == "1";
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  ASSERT_TRUE(cam);
  const PageId id = mono ? PageId::Misc2BitDepth : PageId::Misc5;
  EXPECT_TRUE(Offers(PagesOf(filter.p), id));
  ASSERT_TRUE(SUCCEEDED(cam->put_HFlip(0)));
  TestFrame frame;
  TestSite site(kGerman);
  OpenPage page;
  ASSERT_EQ(page.Open(Clsid(id), &site, filter.p, frame), S_OK);
  Pump();
  int value = -1;
  RecordedMessages().clear();
  page.Click(1222);
  cam->get_HFlip(&value);
  EXPECT_EQ(value, 1);
  // Anti-flicker: written, and the exposure page told.
  const struct { int button, hz; } flicker[] = {{1046, 1}, {1047, 0}, {1045, 2}};
  for (const auto& f : flicker) {
    page.Click(f.button);
    cam->get_HZ(&value);
    EXPECT_EQ(value, f.hz) << f.button;
  }
  Pump();
  EXPECT_EQ(std::count(RecordedMessages().begin(), RecordedMessages().end(), dshow::kExposureMayChange), 3);
  RecordedMessages().clear();
  if (!mono) {
    // Grey output and bin/skip sampling; the sampling notice.
    page.Click(1008);
    cam->get_Chrome(&value);
    EXPECT_EQ(value, 1);
    page.Click(1007);
    cam->get_Chrome(&value);
    EXPECT_EQ(value, 0);
    page.Click(1321);
    cam->get_Mode(&value);
    EXPECT_EQ(value, 1);
    page.Click(1320);
    cam->get_Mode(&value);
    EXPECT_EQ(value, 0);
    page.Click(1024);
    EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_CURVE), 2);
    Pump();
    EXPECT_EQ(RecordedMessages(), (std::vector<UINT>{dshow::kSamplingChanged, dshow::kSamplingChanged}));
    EXPECT_EQ(page.Item(1002), nullptr) << "a depth button on the plain page";
    return;
  }
  // Mono with two depths: the higher one labelled from the model, each
  // button written and told to the frame; no "High Fullwell Capacity".
  EXPECT_EQ(page.Text(1003), L"8 Bit");
  EXPECT_EQ(page.Text(1002), L"12 Bit");
  EXPECT_FALSE(::IsWindowVisible(page.Item(1469)));
  page.Click(1002);
  cam->get_BitDepth(&value);
  EXPECT_EQ(value, 1);
  page.Click(1003);
  EXPECT_EQ(OptionOf(cam, BRISOMATCAM_OPTION_PIXEL_FORMAT), 0);
  cam->get_BitDepth(&value);
  EXPECT_EQ(value, 0);
  Pump();
  EXPECT_EQ(RecordedMessages(), (std::vector<UINT>{dshow::kFormatChanged, dshow::kFormatChanged}));
  page.Slide(1074, 180);
  cam->get_Gamma(&value);
  EXPECT_EQ(value, 180);
  EXPECT_EQ(page.Text(1071), L"1.80");
  page.Click(1023);
  cam->get_Gamma(&value);
  EXPECT_EQ(value, 100);
}

// "AwbRGB" decides the colour page; the RGB page's writes; the global page.
TEST(Child, DISABLED_WhiteBalanceMode) {
  PageOle ole;
  const struct {
    bool asText;
    DWORD value;
    PageId offered, notOffered;
  } modes[] = {
      {true, 0, PageId::ColorTemptint, PageId::ColorRgb},
      {false, 5, PageId::ColorRgb, PageId::ColorTemptint},
  };
  for (const auto& m : modes) {
    if (m.asText)
      PutSettingSz(L"AwbRGB", L"1");
    else
      PutSettingDword(L"AwbRGB", m.value);
    Com<IBaseFilter> filter;
    ASSERT_EQ(MakeFilter(filter), S_OK);
    const std::vector<CLSID> ids = PagesOf(filter.p);
    EXPECT_TRUE(Offers(ids, m.offered));
    EXPECT_FALSE(Offers(ids, m.notOffered));
  }
  // The filter made last is in RGB mode: the RGB page's sliders and
  // "Defaults" reach the gains.
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  ICam* cam = CameraOf(filter.p);
  ASSERT_TRUE(cam);
  TestFrame frame;
  TestSite site(kGerman);
  {
    OpenPage page;
    ASSERT_EQ(page.Open(Clsid(PageId::ColorRgb), &site, filter.p, frame), S_OK);
    page.Slide(1079, 50);
    page.Slide(1081, -40);
    int gain[3] = {};
    cam->get_WhiteBalanceGain(gain);
    EXPECT_EQ(gain[0], 50);
    EXPECT_EQ(gain[2], -40);
    EXPECT_EQ(page.Text(1082), L"-40");
    // Its event is the gains' one; the temperature/tint one leaves it.
    const int set[3] = {10, 20, 30};
    cam->put_WhiteBalanceGain(set);
    ::PostMessageW(page.dialog, dshow::kTempTintChanged, 0, 0);
    Pump();
    EXPECT_EQ(page.SliderPos(1079), 50);
    ::PostMessageW(page.dialog, dshow::kGainsChanged, 0, 0);
    Pump();
    EXPECT_EQ(page.SliderPos(1079), 10);
    EXPECT_EQ(page.SliderPos(1081), 30);
    page.Click(1004);
    cam->get_WhiteBalanceGain(gain);
    EXPECT_EQ(gain[0] | gain[1] | gain[2], 0);
  }
  // The global page: the setting shown and written, the label's suffix once
  // per activation.
  DeleteSetting(L"AwbRGB");
  OpenPage global;
  ASSERT_EQ(global.Open(Clsid(PageId::Global), &site, filter.p, frame), S_OK);
  EXPECT_FALSE(global.Checked(1469));
  const std::wstring label = global.Text(1469);
  // The suffix has no entry and stays English.
  EXPECT_EQ(label, L"Weißabgleich im RGB-Modus (Take effect after reopening the camera)");
  global.Click(1469);
  EXPECT_EQ(SettingDword(L"AwbRGB"), 1u);
  ASSERT_EQ(global.Deactivate(), S_OK);
  ASSERT_EQ(global.Activate(), S_OK);
  EXPECT_EQ(global.Text(1469), label);
  EXPECT_TRUE(global.Checked(1469));
  global.Click(1469);
  EXPECT_EQ(SettingDword(L"AwbRGB"), 0u);
  DeleteSetting(L"AwbRGB");
}

// Who takes the filter's event window, and the relay to the whole frame.
TEST(Child, DISABLED_EventRelay) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  TestFrame first, second;
  TestSite site(kGerman);
  OpenPage size, exposure;
  ASSERT_EQ(size.Open(Clsid(PageId::Size33), &site, filter.p, first), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), nullptr) << "a resolution page registered";
  ASSERT_EQ(exposure.Open(Clsid(PageId::Exposure), &site, filter.p, first), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), exposure.dialog);
  // A second frame's page leaves the first page's registration.
  OpenPage other;
  ASSERT_EQ(other.Open(Clsid(PageId::Global), &site, filter.p, second), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), exposure.dialog);

  // Event n reaches every window of the frame as kEventMessage + n, the
  // other frame not; a code past the message range is not relayed.
  const struct {
    WPARAM event;
    bool relayed;
  } events[] = {{2, true}, {6, true}, {0x8001, false}};
  for (const auto& e : events) {
    RecordedMessages().clear();
    ::PostMessageW(exposure.dialog, dshow::kEventMessage, e.event, 0);
    Pump();
    const std::vector<UINT> want =
        e.relayed ? std::vector<UINT>{UINT(dshow::kEventMessage + e.event)} : std::vector<UINT>{};
    EXPECT_EQ(RecordedMessages(), want) << e.event;
  }
  ASSERT_EQ(exposure.Deactivate(), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), nullptr);
  ASSERT_EQ(other.Deactivate(), S_OK);
  ASSERT_EQ(other.Activate(), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), other.dialog);
  ASSERT_EQ(exposure.Activate(), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), other.dialog);
}

// The platform's property frame over the filter's pages, captured once.
TEST(Child, DISABLED_PropertyFrame) {
  PageOle ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(MakeFilter(filter), S_OK);
  std::vector<CLSID> ids = {Clsid(PageId::Size33)};
  for (const CLSID& id : PagesOf(filter.p)) {
    Com<IPropertyPage> probe;
    if (SUCCEEDED(::CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, probe.Void())))
      ids.push_back(id);
  }
  ASSERT_GE(ids.size(), 3u);
  bool shot = false;
  std::wstring tab;
  DialogScript script(L"Properties for BrisomatCam", [&](HWND frame) {
    ::Sleep(300);
    HWND tabs = ::FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
    if (tabs) {
      wchar_t text[64] = {};
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      ::SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      tab = text;
    }
    shot = WritePng(CaptureWindow(frame), PageEnv("BCAM_PAGE_SHOT"));
    ::PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
  });
  IUnknown* object = filter.p;
  const HRESULT hr = ::OleCreatePropertyFrame(nullptr, 0, 0, L"BrisomatCam", 1, &object, ULONG(ids.size()), ids.data(),
                                              kGerman, 0, nullptr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(script.found());
  EXPECT_TRUE(shot);
  EXPECT_EQ(tab, L"Größe");
}

// ---- the parent ----------------------------------------------------------

TEST_F(RegisteredPages, TextsInTheSitesLanguage) {
  RunChild("PageTexts", {{"BCAM_PAGE_LOCALE", "0407"}}, PagesUnderSimcam());
  RunChild("PageTexts", {{"BCAM_PAGE_LOCALE", "fail"}}, PagesUnderSimcam());
}

TEST_F(RegisteredPages, ResolutionPagesWriteOnApply) { RunChild("ResolutionPages", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, ColorPageWritesAndFollowsEvents) { RunChild("ColorPage", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, ExposurePageWritesAndFollowsTheCamera) { RunChild("ExposurePage", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, CoolingAndAdvancedPagesFollowTheModel) {
  RunChild("CooledCameraPages", {}, PagesUnderSimcam("CNOXAL01"));
  RunChild("UncooledCameraPages", {}, PagesUnderSimcam());
}

TEST_F(RegisteredPages, FrameRatePagesWriteTheCamera) { RunChild("FrameRatePages", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, OneStillResolutionRule) { RunChild("SingleStillRule", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, MiscPageByModel) {
  RunChild("MiscPage", {}, PagesUnderSimcam());
  RunChild("MiscPage", {{"BCAM_MISC_MONO", "1"}}, PagesUnderSimcam("CNOXAL01"));
}

TEST_F(RegisteredPages, WhiteBalanceModeChoosesTheColorPage) { RunChild("WhiteBalanceMode", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, FirstNotifyPageTakesTheEvents) { RunChild("EventRelay", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, PropertyFrameShowsThePages) {
  const std::string shot = (std::filesystem::current_path() / "dshow_property_frame.png").string();
  std::filesystem::remove(shot);
  RunChild("PropertyFrame", {{"BCAM_PAGE_SHOT", shot}}, PagesUnderSimcam());
  WindowShot read;
  ASSERT_TRUE(ReadPng(shot, read));
  EXPECT_GT(read.width, 200);
}

TEST(ConversionGainButtons, LabelsAndValuesByModelFlags) {
  constexpr uint64_t kSelectable = 1ull << 26, kHdr = 1ull << 35, kMiddle = 1ull << 56;
  const struct {
    uint64_t flags;
    bool enabled[3];
    int value[3];
    const wchar_t* label[3];
    bool followsFormat;
  } rows[] = {
      {0, {false, false, false}, {0, 0, 0}, {L"HCG", L"LCG", L"HDR"}, false},
      {kHdr | kMiddle, {false, false, false}, {0, 0, 0}, {L"HCG", L"LCG", L"HDR"}, false},
      {kSelectable, {true, true, false}, {1, 0, 0}, {L"HCG", L"LCG", L"HDR"}, true},
      {kSelectable | kMiddle, {true, true, true}, {1, 2, 0}, {L"HCG", L"MCG", L"LCG"}, true},
      {kSelectable | kHdr, {true, true, true}, {1, 0, 2}, {L"HCG", L"LCG", L"HDR"}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flags);
    const dshow::GainButtons b = dshow::GainButtonsFor(r.flags);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b.enabled[i], r.enabled[i]) << i;
      if (r.enabled[i]) EXPECT_EQ(b.value[i], r.value[i]) << i;
      EXPECT_STREQ(b.label[i], r.label[i]) << i;
    }
    EXPECT_EQ(dshow::GainFollowsFormat(r.flags), r.followsFormat);
  }
  for (int format : {13, 14, 18, 19}) EXPECT_EQ(dshow::IsHdrPixelFormat(format), format >= 14 && format <= 18);
}

TEST(PreciseRateTexts, TenthsWithOneDecimal) {
  const struct {
    int minimum, maximum;
    const wchar_t* range;
  } rows[] = {
      {1, 600, L"[0.1, 60.0]"}, {305, 305, L"[30.5, 30.5]"}, {0, 1, L"[0.0, 0.1]"}, {15, 1234, L"[1.5, 123.4]"}};
  for (const auto& r : rows) EXPECT_EQ(dshow::PreciseRangeText(r.minimum, r.maximum), r.range);
  EXPECT_EQ(dshow::RateText(305), L"30.5");
}

TEST(MiscDepthButton, LabelNamesTheFormatItWrites) {
  auto bit = [](int b) { return 1ull << b; };
  const struct {
    uint64_t flags;
    int format;
    unsigned bits;
    bool packed;
  } rows[] = {
      {0, -1, 8, false},
      {bit(53), 12, 12, true},
      {bit(57), 19, 10, true},
      {bit(57) | bit(12), 1, 10, false},
      {bit(57) | bit(55), 13, 11, false},
      {bit(15) | bit(13), 4, 16, false},
      {bit(14) | bit(53), 3, 14, false},
      {bit(13), 2, 12, false},
      {bit(33), -1, 12, false},
      {bit(33) | bit(53), 12, 12, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flags);
    EXPECT_EQ(dshow::HigherDepthFormat(r.flags), r.format);
    const dshow::DepthLabel label = dshow::HigherDepthLabel(r.flags);
    EXPECT_EQ(label.bits, r.bits);
    EXPECT_EQ(label.packed, r.packed);
  }
  EXPECT_STREQ(dshow::PixelFormatName(16), "HDR11HL");
  EXPECT_EQ(dshow::PixelFormatBits(16), 16u);
  EXPECT_STREQ(dshow::PixelFormatName(19), "RAW10PACK");
  EXPECT_STREQ(dshow::PixelFormatName(20), "");
}

TEST(SizePageChoice, ByResolutionCountAndStills) {
  const struct {
    int count;
    bool hasStill;
    PageId preview;
    PageId still;  // Size10: none
  } rows[] = {
      {1, false, PageId::Size10, PageId::Size10}, {2, false, PageId::Size20, PageId::Size22},
      {2, true, PageId::Size22, PageId::Size22},  {3, false, PageId::Size30, PageId::Size33},
      {3, true, PageId::Size33, PageId::Size33},  {4, true, PageId::Size40, PageId::Size40},
      {5, false, PageId::Size50, PageId::Size10}, {6, true, PageId::Size60, PageId::Size10},
      {7, false, PageId::Size70, PageId::Size10}, {8, true, PageId::Size88, PageId::Size88},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.count);
    const CLSID* preview = dshow::SizePageFor(r.count, r.hasStill, false);
    const CLSID* still = dshow::SizePageFor(r.count, r.hasStill, true);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(*preview == Clsid(r.preview));
    if (r.still == PageId::Size10)
      EXPECT_EQ(still, nullptr);
    else
      EXPECT_TRUE(still && *still == Clsid(r.still));
  }
  EXPECT_EQ(dshow::SizePageFor(0, true, false), nullptr);
  EXPECT_EQ(dshow::SizePageFor(9, true, false), nullptr);
}

}  // namespace
}  // namespace bcam::test
