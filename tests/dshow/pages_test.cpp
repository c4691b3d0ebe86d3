// The filter's property pages as a host shows them: created by class id from
// the registered filter library, sited with a test page site, bound to the
// filter on the simulated camera, activated in a hidden frame and driven
// through their controls; what they did is read back from the camera. One
// process per case: the text table is built once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../twain/child_process.h"
#include "../twain/window_driver.h"
#include "../twain/window_shot.h"
#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "models/korve_window/ckorve06.h"
#include "page_frame.h"
#include "pages/page_host.h"
#include "pages/page_table.h"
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

std::string PageEnv(const char* name) {
  char value[256] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

std::vector<std::string> PagesUnderSimcam() {
  return {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"};
}

int RegisterPages(bool unregister) {
  std::vector<std::string> argv = {"regsvr32.exe", "/s"};
  if (unregister) argv.push_back("/u");
  argv.push_back(HostPath(BCAM_DSHOW_AX).make_preferred().string());
  return RunProgram(argv, ".", std::chrono::seconds(60)).exitCode;
}

struct PageOle {
  PageOle() { ::OleInitialize(nullptr); }
  ~PageOle() { ::OleUninitialize(); }
};

// The camera behind a filter, as the pages reach it.
ICam* CameraOf(IUnknown* filter) {
  void* cam = nullptr;
  if (FAILED(filter->QueryInterface(reinterpret_cast<const IID&>(IID_ICam), &cam))) return nullptr;
  return static_cast<ICam*>(cam);
}
IStillImage* StillOf(IUnknown* filter) {
  void* still = nullptr;
  if (FAILED(filter->QueryInterface(reinterpret_cast<const IID&>(IID_IStillImage), &still))) return nullptr;
  return static_cast<IStillImage*>(still);
}
HWND EventWindowOf(IUnknown* filter) {
  Com<dshow::IPageHost> host;
  if (FAILED(filter->QueryInterface(dshow::IID_IPageHost, host.Void()))) return nullptr;
  return host->EventWindow();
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
  ASSERT_EQ(g.control->Run(), S_OK);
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
      {1074, 20, 1071, L"0.20", &ICam::get_Gamma},           {1074, 180, 1071, L"1.80", &ICam::get_Gamma},
      {1156, -90, 1160, L"-90", &ICam::get_Hue},             {1076, 200, 1073, L"200", &ICam::get_Saturation},
      {1157, -30, 1164, L"-30", &ICam::get_Brightness},      {1075, 40, 1072, L"40", &ICam::get_Contrast},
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
  } defaults[] = {{&ICam::get_Hue, 0},      {&ICam::get_Saturation, 128}, {&ICam::get_Brightness, 0},
                  {&ICam::get_Contrast, 0}, {&ICam::get_Gamma, 100}};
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
    DialogScript script(L"White Balance", [&](HWND dialog) {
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
    EXPECT_EQ(refused, std::vector<std::wstring>(4, L"The input value is invalid."));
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
    DialogScript script(L"White Balance", [&](HWND dialog) {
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
  ASSERT_EQ(g.control->Run(), S_OK);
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
  EXPECT_EQ(label, L"White balance RGB mode (Take effect after reopening the camera)");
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
  OpenPage size, colour;
  ASSERT_EQ(size.Open(Clsid(PageId::Size33), &site, filter.p, first), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), nullptr) << "a resolution page registered";
  ASSERT_EQ(colour.Open(Clsid(PageId::ColorTemptint), &site, filter.p, first), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), colour.dialog);
  // A second frame's page leaves the first page's registration.
  OpenPage other;
  ASSERT_EQ(other.Open(Clsid(PageId::Global), &site, filter.p, second), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), colour.dialog);

  // Event n reaches every window of the frame as kEventMessage + n, the
  // other frame not; a code past the message range is not relayed.
  const struct {
    WPARAM event;
    bool relayed;
  } events[] = {{2, true}, {6, true}, {0x8001, false}};
  for (const auto& e : events) {
    RecordedMessages().clear();
    ::PostMessageW(colour.dialog, dshow::kEventMessage, e.event, 0);
    Pump();
    const std::vector<UINT> want =
        e.relayed ? std::vector<UINT>{UINT(dshow::kEventMessage + e.event)} : std::vector<UINT>{};
    EXPECT_EQ(RecordedMessages(), want) << e.event;
  }
  ASSERT_EQ(colour.Deactivate(), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), nullptr);
  ASSERT_EQ(other.Deactivate(), S_OK);
  ASSERT_EQ(other.Activate(), S_OK);
  EXPECT_EQ(EventWindowOf(filter.p), other.dialog);
  ASSERT_EQ(colour.Activate(), S_OK);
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

class RegisteredPages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterPages(false), 0); }
  void TearDown() override { EXPECT_EQ(RegisterPages(true), 0); }
};

TEST_F(RegisteredPages, TextsInTheSitesLanguage) {
  RunChild("PageTexts", {{"BCAM_PAGE_LOCALE", "0407"}}, PagesUnderSimcam());
  RunChild("PageTexts", {{"BCAM_PAGE_LOCALE", "fail"}}, PagesUnderSimcam());
}

TEST_F(RegisteredPages, ResolutionPagesWriteOnApply) { RunChild("ResolutionPages", {}, PagesUnderSimcam()); }

TEST_F(RegisteredPages, ColorPageWritesAndFollowsEvents) { RunChild("ColorPage", {}, PagesUnderSimcam()); }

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
