// The exposure page and its dialogs, driven through their controls under
// Wine against the simulated camera, the camera read back after each step:
// the cubic time slider, the target and gain sliders, the enabling by
// auto-exposure policy, the refresh when the camera changed the exposure,
// "Defaults", the real-time label's look, the exposure-time dialog with its
// messages and the auto-exposure options dialog.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "capi/open/export_frame.h"
#include "child_process.h"
#include "manager_host.h"
#include "pages/exposure_scale.h"
#include "settings/control_helpers.h"
#include "window/device.h"
#include "window_driver.h"

namespace bcam::test {
namespace {

using twain::CDevice;

// The camera's auto-exposure options.
constexpr unsigned kPolicyOption = 0x10, kThresholdOption = 0x29, kPercentOption = 0x4a;

std::string ExpoEnv(const char* name) {
  char value[256] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

// The buffer starts zeroed, so a missing control gives an empty string; text beyond 511 characters
// is cut.
std::wstring ItemText(HWND window, int id) {
  wchar_t text[512] = {};
  ::GetDlgItemTextW(window, id, text, 512);
  return text;
}

// `format` must hold exactly one conversion for a double, and the result must fit in 63
// characters: L"%.3fms" with 12.345 gives "12.345ms".
std::wstring Format(const wchar_t* format, double v) {
  wchar_t text[64];
  swprintf(text, 64, format, v);
  return text;
}

// Drives one exposure page and reads the camera behind it. Open fills `dialog`, `device` and
// `cam`, but the test must set `page` itself before it uses Control, Slide, Click or
// SetAutoExposure, which all work on that window. The pointers are borrowed and nothing here
// releases them.
struct ExposureHost {
  ManagerHost host;
  TW_USERINTERFACE ui = {};
  HWND dialog = nullptr, page = nullptr;
  CDevice* device = nullptr;
  ICam* cam = nullptr;

  // The source enabled, its camera open and previewing.
  void Open() {
    ASSERT_TRUE(host.Start());
    host.OpenAndEnable(ui);
    // A fatal failure in OpenAndEnable ends only that call, and one in Open ends only Open, so
    // callers repeat this check.
    if (::testing::Test::HasFatalFailure()) return;
    // #32770 is the system's window class for dialogs, so the title is what singles this one out.
    dialog = ::FindWindowW(L"#32770", L"TWAIN");
    ASSERT_NE(dialog, nullptr);
    // The preview control carries the device pointer as a window property, which is how the test
    // reaches the object behind the dialog.
    device = static_cast<CDevice*>(::GetPropW(DescendantById(dialog, 1103), twain::kPreviewProperty));
    ASSERT_NE(device, nullptr);
    // The camera is opened while messages are being handled, so `cam` can be taken only after this
    // wait, of at most 60 seconds.
    ASSERT_TRUE(host.PumpUntilTrue([&] { return device->camera() != nullptr; }, 60000));
    Pump(500);
    cam = CamOf(device->camera());
  }
  void Pump(DWORD ms = 120) {
    // The condition never holds, so messages are handled for the whole time given.
    host.PumpUntilTrue([] { return false; }, ms);
  }
  HWND Control(int id) const { return ::GetDlgItem(page, id); }
  bool Enabled(int id) const { return ::IsWindowEnabled(Control(id)) != 0; }
  int Pos(int id) const { return static_cast<int>(::SendMessageW(Control(id), TBM_GETPOS, 0, 0)); }
  // The user moves a slider to `p`.
  void Slide(int id, int p) {
    ::SendMessageW(Control(id), TBM_SETPOS, TRUE, p);
    ::SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, p), reinterpret_cast<LPARAM>(Control(id)));
  }
  // The command goes straight to the page and is sent, not posted: if it opens a modal dialog, the
  // call returns only after that dialog has closed. A DialogScript must therefore exist before the
  // click.
  void Click(int id) {
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
    Pump();
  }
  void SetAutoExposure(bool on) {
    // BM_CLICK toggles the box, so a click when it already has the wanted state would turn it the
    // wrong way.
    if ((::IsDlgButtonChecked(page, 1046) == BST_CHECKED) == on) return;
    ::SendMessageW(Control(1046), BM_CLICK, 0, 0);
    Pump();
  }
  // Reads the camera, not the page, in microseconds. An ASSERT can't be used in a function that
  // returns a value, so a failed read is recorded and 0 returned.
  unsigned Time() const {
    unsigned t = 0;
    EXPECT_GE(cam->get_ExpoTime(&t), 0);
    return t;
  }
};

// One long session whose steps build on each other: the target of 77, the chosen policy and the
// stored percentage are left by one step and relied on by a later one. Moving a step means
// checking what those after it expect.
TEST(Child, DISABLED_ExposureHost) {
  PutTwainSetting(L"IDD_EXPOSURESHOW", 1);
  PutTwainSetting(L"AePercent", 1);
  ExposureHost s;
  s.Open();
  if (HasFatalFailure()) return;
  // A camera with gain: the page with the gain slider, present and stored.
  s.page = PageHolding(s.dialog, 1053);
  ASSERT_NE(s.page, nullptr);
  EXPECT_TRUE(::IsWindowVisible(s.page));
  EXPECT_TRUE(s.device->panel().State(L"IDD_EXPOSURE").present);
  EXPECT_FALSE(s.device->panel().State(L"IDD_EXPOSUREGH").present);
  EXPECT_EQ(GetTwainSetting(L"IDD_EXPOSURE"), 1u);
  EXPECT_EQ(GetTwainSetting(L"IDD_EXPOSUREGH"), 0u);

  unsigned tmin = 0, tmax = 0, tdef = 0;
  ASSERT_GE(s.cam->get_ExpTimeRange(&tmin, &tmax, &tdef), 0);
  unsigned short gmin = 0, gmax = 0, gdef = 0;
  ASSERT_GE(s.cam->get_ExpoAGainRange(&gmin, &gmax, &gdef), 0);
  // Slider positions are not times. The ends are worked out from the camera's own range, so the
  // checks hold for whichever model is simulated.
  const int low = static_cast<int>(twain::ExpoSliderLow(tmin, tmax));
  const int high = static_cast<int>(twain::ExpoSliderHigh(tmax));
  EXPECT_EQ(::SendMessageW(s.Control(1051), TBM_GETRANGEMIN, 0, 0), low);
  EXPECT_EQ(::SendMessageW(s.Control(1051), TBM_GETRANGEMAX, 0, 0), high);
  EXPECT_EQ(::SendMessageW(s.Control(1053), TBM_GETRANGEMIN, 0, 0), gmin);
  EXPECT_EQ(::SendMessageW(s.Control(1053), TBM_GETRANGEMAX, 0, 0), gmax);
  EXPECT_EQ(::SendMessageW(s.Control(1048), TBM_GETRANGEMIN, 0, 0), 16);
  EXPECT_EQ(::SendMessageW(s.Control(1048), TBM_GETRANGEMAX, 0, 0), 220);

  // Auto exposure off: everything usable; the sliders write the camera.
  s.SetAutoExposure(false);
  int on = -1;
  EXPECT_GE(s.cam->get_AutoExpoEnable(&on), 0);
  EXPECT_EQ(on, 0);
  for (int control : {1051, 1054, 1053}) EXPECT_TRUE(s.Enabled(control)) << control;
  EXPECT_FALSE(s.Enabled(1048)) << "the target is for auto exposure";
  // Both ends, the middle and the position next to the low end. The expected time is calculated
  // with the same bounds that the slider was just shown to have.
  for (int p : {low, high, (low + high) / 2, low + 1}) {
    s.Slide(1051, p);
    EXPECT_EQ(s.Time(), twain::SliderToExpoTime(p, low, high, tmin, tmax)) << p;
  }
  // This slider is disabled at the moment, but Slide sends the messages itself, so the page
  // handles the move all the same.
  s.Slide(1048, 77);
  unsigned short target = 0;
  EXPECT_GE(s.cam->get_AutoExpoTarget(&target), 0);
  EXPECT_EQ(target, 77);
  EXPECT_EQ(ItemText(s.page, 1052), L"77");
  // Twice the lowest gain, limited to the highest: a range of 100 to 500 gives 200, shown as 2.00,
  // while 100 to 150 gives 150, shown as 1.50. The text is a factor of the minimum, not the
  // camera's number.
  const int gain = gmin * 2 <= gmax ? gmin * 2 : gmax;
  s.Slide(1053, gain);
  unsigned short g = 0;
  EXPECT_GE(s.cam->get_ExpoAGain(&g), 0);
  EXPECT_EQ(g, gain);
  EXPECT_EQ(ItemText(s.page, 1058), Format(L"%.2f", double(gain) / gmin));

  // The real-time label: the sensor's time, plain text until the mouse is over it.
  s.Pump(300);
  unsigned real = 0;
  ASSERT_GE(s.cam->get_RealExpoTime(&real), 0);
  ::SendMessageW(s.page, WM_APP + 100, 8, 0);
  EXPECT_EQ(ItemText(s.page, 1054), Format(L"%.3fms", real / 1000.0));
  // The button type is only the low bits of the style. Without the mask, bits such as WS_CHILD and
  // WS_VISIBLE would make each comparison fail.
  auto kind = [&] { return ::GetWindowLongW(s.Control(1054), GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(kind(), BS_OWNERDRAW);
  ::SendMessageW(s.Control(1054), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(kind(), BS_PUSHBUTTON) << "hovered: an ordinary button";
  ::SendMessageW(s.Control(1054), WM_MOUSEMOVE, 0, MAKELPARAM(4, 3));
  // A further move inside the button must not switch the type back.
  EXPECT_EQ(kind(), BS_PUSHBUTTON);
  ::SendMessageW(s.Control(1054), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(kind(), BS_OWNERDRAW) << "left: plain text again";

  // The camera changed the exposure (reason 12): the slider follows only a
  // changed time.
  const unsigned t1 = tmin + (tmax - tmin) / 3;
  ASSERT_GE(s.cam->put_ExpoTime(t1), 0);
  ::SendMessageW(s.page, WM_APP + 100, 7, 0);
  // Uses the time read back, not `t1`, in case the camera adjusts what it is given.
  const int at = static_cast<int>(winshared::ExpoTimeToSlider(s.Time(), tmin, tmax));
  EXPECT_EQ(s.Pos(1051), at);
  ::SendMessageW(s.Control(1051), TBM_SETPOS, TRUE, at - 1);
  ::SendMessageW(s.page, WM_APP + 100, 12, 0);
  // TBM_SETPOS notifies nobody, so the page doesn't know that the slider was put one step off. If
  // it had rewritten the slider, the position would be `at` again.
  EXPECT_EQ(s.Pos(1051), at - 1) << "the same time: the slider stays";
  const unsigned t2 = tmin + (tmax - tmin) / 9;
  ASSERT_GE(s.cam->put_ExpoTime(t2), 0);
  ::SendMessageW(s.page, WM_APP + 100, 12, 0);
  EXPECT_EQ(s.Pos(1051), static_cast<int>(winshared::ExpoTimeToSlider(s.Time(), tmin, tmax)));

  // "Defaults": time, target and gain; auto exposure as it was.
  s.Click(1006);
  EXPECT_EQ(s.Time(), tdef);
  EXPECT_GE(s.cam->get_AutoExpoTarget(&target), 0);
  // The target was 77 until now, so 120 shows that the button wrote it. The sliders are checked as
  // well as the camera, since the page has to update both.
  EXPECT_EQ(target, 120);
  EXPECT_GE(s.cam->get_ExpoAGain(&g), 0);
  EXPECT_EQ(g, gdef);
  EXPECT_EQ(s.Pos(1048), 120);
  EXPECT_EQ(s.Pos(1051), static_cast<int>(winshared::ExpoTimeToSlider(tdef, tmin, tmax)));
  EXPECT_GE(s.cam->get_AutoExpoEnable(&on), 0);
  EXPECT_EQ(on, 0) << "still off";

  // The exposure-time dialog: its range, the arrows, typing, the messages.
  std::wstring range, arrows;
  long typedPos = 0;
  int arrowLow = 0, arrowHigh = 0;
  std::vector<SeenBox> boxes;
  {
    // The script's results are captured by reference and declared outside the block, so they can
    // be checked once the click has returned.
    DialogScript script(L"Exposure Time", [&](HWND d) {
      range = ItemText(d, 1446);
      HWND updown = ::GetDlgItem(d, 1447);
      ::SendMessageW(updown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&arrowLow), reinterpret_cast<LPARAM>(&arrowHigh));
      ::SendMessageW(updown, UDM_SETPOS32, 0, 5000);
      ::SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), reinterpret_cast<LPARAM>(updown));
      arrows = ItemText(d, 1041);
      ::SetDlgItemTextW(d, 1041, L"7.5");
      // Typing moves the arrows' position too: the field is in milliseconds and the position in
      // microseconds, so 7.5 becomes 7500.
      typedPos = static_cast<long>(::SendMessageW(updown, UDM_GETPOS32, 0, 0));
      // Each refused text leaves the dialog open for the next. OK is posted because the error box
      // is modal: a sent message would not return until the box was answered, and answering it is
      // the following step.
      for (const wchar_t* text : {L"", L"5 ", L"1e300", L"-5", L"abc"}) {
        ::SetDlgItemTextW(d, 1041, text);
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        boxes.push_back(AnswerOwnedBox(d, L"Error"));
      }
      ::SetDlgItemTextW(d, 1041, L"12.3456");
      ::PostMessageW(d, WM_COMMAND, IDOK, 0);
      WaitGone(d);
    });
    s.Click(1054);
    EXPECT_TRUE(script.found());
  }
  wchar_t want[96];
  swprintf(want, 96, L"Range: [%.3f, %.3f] ms", tmin / 1000.0, tmax / 1000.0);
  EXPECT_EQ(range, want);
  EXPECT_EQ(arrowLow, static_cast<int>(tmin));
  // The arrows hold signed 32-bit numbers, so a maximum above 2147483647 is cut to that value.
  EXPECT_EQ(arrowHigh, tmax > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(tmax)) << "a signed 32-bit range";
  EXPECT_EQ(arrows, L"5.000");
  EXPECT_EQ(typedPos, 7500);
  // In the order of the texts typed above: -5 is read as a number and is out of range, while "5 "
  // with its trailing space is not accepted as one.
  const wchar_t* messages[] = {L"The exposure time must not be empty.", L"The exposure time is invalid.",
                               L"The exposure time is out of range.", L"The exposure time is out of range.",
                               L"The exposure time is invalid."};
  // Fatal, because the loop below uses the index into `messages`, which has five entries.
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].text, messages[i]) << i;
    EXPECT_EQ(boxes[i].caption, L"Error") << i;
    EXPECT_TRUE(boxes[i].informationIcon) << i;
  }
  // 12.3456 ms is 12345.6 microseconds; the fraction is dropped, not rounded up to 12346.
  EXPECT_EQ(s.Time(), 12345u);
  EXPECT_EQ(s.Pos(1051), static_cast<int>(winshared::ExpoTimeToSlider(12345, tmin, tmax)));

  // Auto exposure on: the policy decides what stays usable.
  s.SetAutoExposure(true);
  s.Click(1006);
  EXPECT_GE(s.cam->get_AutoExpoEnable(&on), 0);
  EXPECT_EQ(on, 1) << "\"Defaults\" keeps auto exposure on";
  // A control is usable only if auto exposure leaves that quantity alone. Policy 0 adjusts the
  // time, so the gain stays free; policy 2 is the reverse; 1 and 3 may adjust both and lock both.
  const struct {
    int policy;
    bool time, gainSlider;
  } policies[] = {{0, false, true}, {1, false, false}, {2, true, false}, {3, false, false}};
  for (const auto& p : policies) {
    ASSERT_GE(s.cam->put_Option(kPolicyOption, p.policy), 0);
    ::SendMessageW(s.page, WM_APP + 100, 7, 0);
    EXPECT_EQ(s.Enabled(1051), p.time) << p.policy;
    EXPECT_EQ(s.Enabled(1054), p.time) << p.policy;
    EXPECT_EQ(s.Enabled(1053), p.gainSlider) << p.policy;
    EXPECT_TRUE(s.Enabled(1048));
  }

  // The options dialog: "Gain Only", then "Exposure Only", swap the sliders.
  std::vector<std::wstring> entries;
  std::wstring rangeTexts[3];
  // The loop above left policy 3, so 2 and then 0 are both real changes, and a dialog that stored
  // nothing would be caught.
  for (int policy : {2, 0}) {
    DialogScript script(L"Auto Exposure", [&](HWND d) {
      HWND list = ::GetDlgItem(d, 1452);
      // The script runs once per policy, and without this the list would hold every entry twice.
      entries.clear();
      for (int i = 0; i < ::SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t text[128] = {};
        ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
      }
      rangeTexts[0] = ItemText(d, 1453);
      rangeTexts[1] = ItemText(d, 1454);
      rangeTexts[2] = ItemText(d, 1182);
      ::SendMessageW(list, CB_SETCURSEL, policy, 0);
      ::PostMessageW(d, WM_COMMAND, IDOK, 0);
      WaitGone(d);
    });
    s.Click(1092);
    EXPECT_TRUE(script.found());
    int got = -1;
    EXPECT_GE(s.cam->get_Option(kPolicyOption, &got), 0);
    // The index in the list is the very number stored in the camera, so the order of the entries
    // matters.
    EXPECT_EQ(got, policy);
    EXPECT_EQ(s.Enabled(1051), policy == 2) << policy;
    EXPECT_EQ(s.Enabled(1053), policy == 0) << policy;
  }
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"Exposure Only", L"Exposure Preferred (Default)", L"Gain Only",
                                                L"Gain Preferred"}));
  EXPECT_EQ(rangeTexts[0], L"(Range:[10, 5000], Default:350ms)");
  EXPECT_EQ(rangeTexts[1], L"(Range:[100, 5000], Default:500)");
  EXPECT_EQ(rangeTexts[2], L"(Range:[2, 15], Default:5)");

  // Fields past their limits, each refused with its box; then peak mode off
  // with 40: the camera gets 0, the setting keeps 40.
  boxes.clear();
  {
    DialogScript script(L"Auto Exposure", [&](HWND d) {
      // Each field gets a value just to be refused, then one to keep: 9 is below the minimum of
      // 10, 6000 above 5000, 1 below 2. Correcting a field before the next is spoiled gives
      // exactly one box per press of OK.
      const struct {
        int field;
        const wchar_t* bad;
        const wchar_t* good;
      } fields[] = {{1041, L"9", L"400"}, {1449, L"6000", L"800"}, {1097, L"1", L"7"}, {1057, L"0", L"40"}};
      for (const auto& f : fields) {
        ::SetDlgItemTextW(d, f.field, f.bad);
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        boxes.push_back(AnswerOwnedBox(d, L"Error"));
        ::SetDlgItemTextW(d, f.field, f.good);
      }
      ::SendDlgItemMessageW(d, 1221, BM_SETCHECK, BST_UNCHECKED, 0);
      ::SendDlgItemMessageW(d, 1209, BM_SETCHECK, BST_CHECKED, 0);
      ::PostMessageW(d, WM_COMMAND, IDOK, 0);
      WaitGone(d);
    });
    s.Click(1092);
  }
  ASSERT_EQ(boxes.size(), 4u);
  for (const SeenBox& b : boxes) {
    EXPECT_EQ(b.text, L"The input value is invalid.");
    EXPECT_EQ(b.caption, L"Error");
    EXPECT_TRUE(b.warningIcon);
  }
  unsigned maxTime = 0;
  unsigned short maxGain = 0;
  EXPECT_GE(s.cam->get_MaxAutoExpoTimeAGain(&maxTime, &maxGain), 0);
  // The field holds milliseconds and the camera takes microseconds, so 400 becomes 400000. The
  // gain is passed on unchanged.
  EXPECT_EQ(maxTime, 400000u);
  EXPECT_EQ(maxGain, 800);
  int value = -1;
  EXPECT_GE(s.cam->get_Option(kThresholdOption, &value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_GE(s.cam->get_Option(kPercentOption, &value), 0);
  EXPECT_EQ(value, 0) << "peak mode off";
  EXPECT_EQ(GetTwainSetting(L"AePercent"), 40u);

  // Reopened: "Disable" and 40; "Defaults" then Cancel writes nothing.
  bool disabled = false;
  std::wstring percent, afterDefaults[3];
  {
    DialogScript script(L"Auto Exposure", [&](HWND d) {
      disabled = ::IsDlgButtonChecked(d, 1209) == BST_CHECKED;
      // The camera now holds 0, so the 40 shown here has to come from the stored setting.
      percent = ItemText(d, 1057);
      ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(1099, BN_CLICKED), 0);
      // The button's message was sent, not posted, so the fields are already refilled when they
      // are read.
      afterDefaults[0] = ItemText(d, 1041);
      afterDefaults[1] = ItemText(d, 1449);
      afterDefaults[2] = ItemText(d, 1057);
      ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
      WaitGone(d);
    });
    s.Click(1092);
  }
  EXPECT_TRUE(disabled);
  EXPECT_EQ(percent, L"40");
  EXPECT_EQ(afterDefaults[0], L"350");
  EXPECT_EQ(afterDefaults[1], L"500");
  EXPECT_EQ(afterDefaults[2], L"1");
  EXPECT_GE(s.cam->get_MaxAutoExpoTimeAGain(&maxTime, &maxGain), 0);
  // 350 stood in the field when the dialog was cancelled; the camera still having 400 ms shows
  // that nothing was written.
  EXPECT_EQ(maxTime, 400000u) << "Cancel";

  s.host.DisableAndClose(s.ui);
}

// The page without gain, made present in place of the other on a camera
// with gain (no simulated camera lacks gain): the time slider follows auto
// exposure alone, and the options dialog offers only "Exposure Only" and
// keeps the maximum gain at 500.
TEST(Child, DISABLED_ExposureWithoutGain) {
  PutTwainSetting(L"IDD_EXPOSUREGHSHOW", 1);
  ExposureHost s;
  s.Open();
  if (HasFatalFailure()) return;
  // The two pages stand in for each other, so one is taken away before the other is shown; the
  // scroll range then has to be worked out again for the new set.
  s.device->panel().SetSectionPresent(L"IDD_EXPOSURE", false);
  s.device->panel().SetSectionPresent(L"IDD_EXPOSUREGH", true);
  s.device->panel().UpdateScrollRange();
  // This page has no gain slider to find it by, so it is picked by its name, compared as text and
  // not as a pointer.
  for (const twain::PageSection& section : s.device->panel().sections()) {
    if (std::wstring(section.idd) == L"IDD_EXPOSUREGH") s.page = section.page->Window();
  }
  ASSERT_NE(s.page, nullptr);
  EXPECT_EQ(::GetDlgItem(s.page, 1053), nullptr) << "no gain slider";
  ::SendMessageW(s.page, WM_APP + 100, 5, 0);  // the camera opened
  s.SetAutoExposure(true);
  EXPECT_FALSE(s.Enabled(1051));
  EXPECT_FALSE(s.Enabled(1054));
  s.SetAutoExposure(false);
  EXPECT_TRUE(s.Enabled(1051));
  EXPECT_TRUE(s.Enabled(1054));
  // A gain of 900 is set on purpose, so that the 500 expected later can only come from pressing
  // OK.
  ASSERT_GE(s.cam->put_MaxAutoExpoTimeAGain(200000, 900), 0);
  std::vector<std::wstring> entries;
  // These start as true so that the checks for false fail if the script never runs.
  bool listOn = true, gainOn = true, arrowsOn = true;
  {
    DialogScript script(L"Auto Exposure", [&](HWND d) {
      HWND list = ::GetDlgItem(d, 1452);
      for (int i = 0; i < ::SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t text[128] = {};
        ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
      }
      listOn = ::IsWindowEnabled(list) != 0;
      gainOn = ::IsWindowEnabled(::GetDlgItem(d, 1449)) != 0;
      arrowsOn = ::IsWindowEnabled(::GetDlgItem(d, 1448)) != 0;
      ::SetDlgItemTextW(d, 1449, L"zz");  // not read without gain
      ::PostMessageW(d, WM_COMMAND, IDOK, 0);
      WaitGone(d);
    });
    s.Click(1092);
    EXPECT_TRUE(script.found());
  }
  EXPECT_EQ(entries, std::vector<std::wstring>{L"Exposure Only"});
  EXPECT_FALSE(listOn);
  EXPECT_FALSE(gainOn);
  EXPECT_FALSE(arrowsOn);
  unsigned maxTime = 0;
  unsigned short maxGain = 0;
  EXPECT_GE(s.cam->get_MaxAutoExpoTimeAGain(&maxTime, &maxGain), 0);
  // The unreadable "zz" in the gain field did not stop OK: the time was stored as it stood, and
  // the gain became 500.
  EXPECT_EQ(maxTime, 200000u);
  EXPECT_EQ(maxGain, 500) << "without gain the maximum gain is 500";
  s.host.DisableAndClose(s.ui);
}

// The long test runs once per model, as its expected values follow from each camera's own ranges.
// The page without gain is tried once, with no model named.
TEST(Twain, ExposurePageDrivesTheCamera) {
  for (const char* model : {"CKORVE06", "CNOXAL01"}) {
    SCOPED_TRACE(model);
    RunChild("ExposureHost", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", model, "--"});
  }
  RunChild("ExposureWithoutGain", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"});
}

}  // namespace
}  // namespace bcam::test
