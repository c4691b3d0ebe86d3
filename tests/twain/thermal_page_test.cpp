// The status, cooling, heating and precise frame-rate pages, driven through
// their controls under Wine against the simulated cameras: CNOXAL02 (cooler,
// fan and temperature sensor; its cooler cools the sensor at 1 degC a
// second), CNOXAL02V4 (also a heater and a precise frame rate) and CKORVE06
// (none of them). Each setting is read back through the camera's own
// getters. Beside them the pages' rules as tables: the status texts, the
// cooling power and the typed target.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <thread>

#include "child_process.h"
#include "pages/rate/precise_page.h"
#include "pages/status/thermal_rules.h"
#include "pages_host.h"

namespace bcam::test {
namespace {

using twain::TecTargetEntry;

constexpr int kTecOnButton = 1036, kTecOffButton = 1038, kTargetEdit = 1041, kFan = 1445, kPower = 1454;
constexpr unsigned kOptionTecVoltage = 0x20, kOptionTecVoltageMax = 0x21, kOptionTecRange = 0x6d;
constexpr unsigned kOptionHeatMax = 0x36, kOptionHeat = 0x37;
constexpr unsigned kOptionRateMax = 0x2c, kOptionRate = 0x2d, kOptionBandwidth = 0x2e, kOptionRateMin = 0x32;

void Tick(PagesHost& s, HWND page) {
  ::SendMessageW(page, WM_TIMER, 1, 0);
  s.Pump(20);
}

// Types `text` into the cooling target and presses Enter; the box that
// came (empty when none did within `ms`).
SeenBox EnterTarget(PagesHost& s, HWND page, const wchar_t* text, DWORD ms) {
  ::SetDlgItemTextW(page, kTargetEdit, text);
  SeenBox seen;
  std::thread answer([&] { seen = AnswerOwnedBox(s.dialog, L"Error", ms); });
  ::PostMessageW(::GetDlgItem(page, kTargetEdit), WM_KEYDOWN, VK_RETURN, 0);
  s.Pump(200);
  answer.join();
  return seen;
}

int Target(ICam* cam) {
  int t = -99999;
  EXPECT_GE(cam->get_TECTarget(&t), 0);
  return t;
}

int TecState(ICam* cam) {
  int on = -1;
  EXPECT_GE(cam->get_TEC(&on), 0);
  return on;
}

void ExpectRadios(HWND page, int on) {
  EXPECT_EQ(::IsDlgButtonChecked(page, kTecOnButton), on ? BST_CHECKED : BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(page, kTecOffButton), on ? BST_UNCHECKED : BST_CHECKED);
  EXPECT_EQ(Enabled(page, kTargetEdit), on != 0);
}

std::wstring PowerText(ICam* cam) {
  const int maximum = OptionOf(cam, kOptionTecVoltageMax), value = OptionOf(cam, kOptionTecVoltage);
  double percent = 0;
  if (!twain::CoolingPowerPercent(true, maximum, true, value, percent)) return {};
  return twain::LabelledTenth(L"Cooling Power", percent);
}

// The sensor's temperature in degrees, NaN without a sensor.
double Temperature(ICam* cam) {
  short t = 0;
  return cam->get_Temperature(&t) < 0 ? std::nan("") : t / 10.0;
}

// The status lines of one tick, checked against the camera's counts read
// just before and just after it.
struct StatusSeen {
  unsigned total = 0;
  double temperature = 0;
};
StatusSeen CheckStatusTick(PagesHost& s, HWND status, bool sensor) {
  unsigned f0 = 0, i0 = 0, t0 = 0, f1 = 0, i1 = 0, t1 = 0;
  EXPECT_GE(s.cam->get_FrameRate(&f0, &i0, &t0), 0);
  const double before = Temperature(s.cam);
  Tick(s, status);
  EXPECT_GE(s.cam->get_FrameRate(&f1, &i1, &t1), 0);
  const double after = Temperature(s.cam);
  StatusSeen seen;
  const std::wstring frames = Text(status, 1453);
  EXPECT_EQ(std::swscanf(frames.c_str(), L"Total Frames: %u", &seen.total), 1) << frames.c_str();
  EXPECT_GE(seen.total, t0);
  EXPECT_LE(seen.total, t1);
  double r0 = 0, r1 = 0;
  const bool rated0 = twain::FramesPerSecond(f0, i0, r0), rated1 = twain::FramesPerSecond(f1, i1, r1);
  const std::wstring rate = Text(status, 1454);
  EXPECT_TRUE(rated0 && rated1) << "the camera measured no interval";
  // The camera's rate is over a window that ends at each call: the one shown
  // lies between the two read around it (give or take a frame a second).
  double shown = -1;
  EXPECT_EQ(std::swscanf(rate.c_str(), L"Frame Rate: %lf", &shown), 1) << rate.c_str();
  EXPECT_GE(shown, std::min(r0, r1) - 1.0) << rate.c_str();
  EXPECT_LE(shown, std::max(r0, r1) + 1.0) << rate.c_str();
  EXPECT_GT(shown, 0) << "the camera streams";
  const std::wstring temperature = Text(status, 1182);
  if (!sensor) {
    EXPECT_TRUE(std::isnan(before)) << "the camera has a sensor";
    EXPECT_EQ(temperature, L"") << "no sensor, no temperature";
    return seen;
  }
  // The cooler moves it while the tick runs: it lies between the two reads.
  EXPECT_EQ(std::swscanf(temperature.c_str(), L"Current Temperature: %lf", &seen.temperature), 1)
      << temperature.c_str();
  EXPECT_GE(seen.temperature, std::min(before, after) - 0.05) << temperature.c_str();
  EXPECT_LE(seen.temperature, std::max(before, after) + 0.05) << temperature.c_str();
  return seen;
}

// The cooling page on a cooled camera: the cooler's sequences, the typed
// target, the fan, the cooling power; the status page's lines follow the
// stream and the sensor the cooler cools.
TEST(Child, DISABLED_CoolingPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND cool = s.Page(L"IDD_COOL");
  HWND status = s.Page(L"IDD_STATUS");
  ASSERT_NE(cool, nullptr);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(s.Page(L"IDD_HEAT"), nullptr) << "no heater";
  EXPECT_EQ(GetTwainSetting(L"IDD_COOL"), 1u);
  EXPECT_EQ(GetTwainSetting(L"IDD_HEAT"), 0u);

  // What the camera reports, shown on reason 7.
  ASSERT_GE(s.cam->put_TEC(0), 0);
  Reason(cool, 7);
  const int fanTop = s.cam->get_FanMaxSpeed();
  ASSERT_GT(fanTop, 0);
  short fan = -1;
  ASSERT_GE(s.cam->get_Fan(&fan), 0);
  EXPECT_TRUE(Enabled(cool, kFan));
  EXPECT_EQ(Max(cool, kFan), fanTop);
  EXPECT_EQ(Pos(cool, kFan), fan);
  EXPECT_TRUE(Enabled(cool, kTecOnButton));
  EXPECT_TRUE(Enabled(cool, kTecOffButton));
  ExpectRadios(cool, 0);
  wchar_t shown[32];
  swprintf(shown, 32, L"%.1f", Target(s.cam) / 10.0);
  EXPECT_EQ(Text(cool, kTargetEdit), shown);

  // Enter with the cooler off does nothing.
  const int before = Target(s.cam);
  EXPECT_EQ(EnterTarget(s, cool, L"-5", 600).caption, L"");
  EXPECT_EQ(Target(s.cam), before);

  // "On" and "Off" switch the cooler; the fan shows what the camera runs.
  Click(s, cool, kTecOnButton);
  EXPECT_EQ(TecState(s.cam), 1);
  EXPECT_TRUE(Enabled(cool, kTargetEdit));
  ASSERT_GE(s.cam->get_Fan(&fan), 0);
  EXPECT_EQ(Pos(cool, kFan), fan);
  Click(s, cool, kTecOffButton);
  EXPECT_EQ(TecState(s.cam), 0);
  EXPECT_FALSE(Enabled(cool, kTargetEdit));
  Click(s, cool, kTecOnButton);
  ASSERT_EQ(TecState(s.cam), 1);

  // Typed targets: taken in tenths, refused with a box and not written.
  int range = 0;
  ASSERT_GE(s.cam->get_Option(kOptionTecRange, &range), 0);
  const int low = static_cast<int16_t>(range & 0xffff), high = static_cast<int16_t>(static_cast<uint32_t>(range) >> 16);
  ASSERT_LE(low, -102);
  ASSERT_GE(high, -102);
  EXPECT_EQ(EnterTarget(s, cool, L"-10.25", 600).caption, L"");
  EXPECT_EQ(Target(s.cam), -102);
  wchar_t outOfRange[96];
  swprintf(outOfRange, 96, L"The input value is out of range [%.1f, %.1f].", low / 10.0, high / 10.0);
  wchar_t belowLow[32];
  swprintf(belowLow, 32, L"%.1f", (low - 10) / 10.0);
  const struct {
    const wchar_t* typed;
    const wchar_t* message;
  } refused[] = {{L"5C", L"The input value is invalid."},
                 {L"abc", L"The input value is invalid."},
                 {L"1e30", outOfRange},
                 {belowLow, outOfRange}};
  for (const auto& r : refused) {
    const SeenBox box = EnterTarget(s, cool, r.typed, 10000);
    EXPECT_EQ(box.caption, L"Error") << r.typed;
    EXPECT_EQ(box.text, r.message) << r.typed;
    EXPECT_TRUE(box.warningIcon) << r.typed;
    EXPECT_EQ(Target(s.cam), -102) << r.typed;
  }
  EXPECT_EQ(EnterTarget(s, cool, L"", 600).caption, L"") << "an empty target asks nothing";
  EXPECT_EQ(Target(s.cam), -102);

  // The fan slider writes the speed; the buttons follow the cooler's state
  // read back.
  for (int speed : {0, fanTop, 1}) {
    Slide(cool, kFan, speed);
    ASSERT_GE(s.cam->get_Fan(&fan), 0);
    EXPECT_EQ(fan, speed);
    ExpectRadios(cool, TecState(s.cam));
  }
  if (TecState(s.cam) == 0) Click(s, cool, kTecOnButton);

  // The cooling power, each second.
  for (int i = 0; i < 2; ++i) {
    const std::wstring want = PowerText(s.cam);
    Tick(s, cool);
    const std::wstring again = PowerText(s.cam);
    EXPECT_TRUE(Text(cool, kPower) == want || Text(cool, kPower) == again) << Text(cool, kPower).c_str();
    EXPECT_NE(Text(cool, kPower), L"");
  }

  // The status lines rise with the stream; the temperature follows the
  // sensor toward the target.
  const StatusSeen first = CheckStatusTick(s, status, true);
  StatusSeen last = first;
  const bool cooled = s.Until(
      [&] {
        s.Pump(400);
        last = CheckStatusTick(s, status, true);
        return last.temperature < first.temperature - 0.5 && last.total > first.total;
      },
      20000);
  EXPECT_TRUE(cooled) << first.temperature << " -> " << last.temperature;

  // A toggled section (15) re-reads nothing; 7 does.
  ASSERT_GE(s.cam->put_Fan(0), 0);
  ASSERT_GE(s.cam->put_TEC(0), 0);
  const int shownFan = Pos(cool, kFan);
  Reason(cool, 15);
  EXPECT_EQ(Pos(cool, kFan), shownFan);
  EXPECT_EQ(::IsDlgButtonChecked(cool, kTecOnButton), BST_CHECKED);
  Reason(cool, 7);
  EXPECT_EQ(Pos(cool, kFan), 0);
  ExpectRadios(cool, TecState(s.cam));

  // Reason 18 (camera closed) disables the controls and clears the status.
  Reason(cool, 18);
  for (int id : {kTecOnButton, kTecOffButton, kFan, kTargetEdit}) EXPECT_FALSE(Enabled(cool, id)) << id;
  Reason(status, 18);
  for (int id : {1453, 1454, 1182}) EXPECT_EQ(Text(status, id), L"") << id;
}

// A camera without cooler, fan, heater or sensor: the pages stay disabled
// and empty; the status page counts frames only.
TEST(Child, DISABLED_UncooledPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(s.Page(L"IDD_COOL"), nullptr);
  EXPECT_EQ(s.Page(L"IDD_HEAT"), nullptr);
  EXPECT_EQ(GetTwainSetting(L"IDD_COOL"), 0u);
  HWND cool = s.AnyPage(L"IDD_COOL");
  HWND heat = s.AnyPage(L"IDD_HEAT");
  ASSERT_NE(cool, nullptr);
  ASSERT_NE(heat, nullptr);
  ::SetDlgItemTextW(cool, kTargetEdit, L"12.0");
  Reason(cool, 5);
  for (int id : {kTecOnButton, kTecOffButton, kFan, kTargetEdit}) EXPECT_FALSE(Enabled(cool, id)) << id;
  EXPECT_EQ(Text(cool, kTargetEdit), L"");
  ::SetDlgItemTextW(cool, kPower, L"");
  Tick(s, cool);
  EXPECT_EQ(Text(cool, kPower), L"") << "no cooler, no power";
  Reason(heat, 5);
  EXPECT_FALSE(Enabled(heat, 1444));
  HWND status = s.Page(L"IDD_STATUS");
  ASSERT_NE(status, nullptr);
  const StatusSeen first = CheckStatusTick(s, status, false);
  StatusSeen later = first;
  EXPECT_TRUE(s.Until(
      [&] {
        s.Pump(300);
        later = CheckStatusTick(s, status, false);
        return later.total > first.total;
      },
      20000));
}

// The heater and the precise frame rate of a V4 camera.
TEST(Child, DISABLED_HeatAndPrecisePages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND heat = s.Page(L"IDD_HEAT");
  HWND precise = s.Page(L"IDD_PRECISE");
  ASSERT_NE(heat, nullptr);
  ASSERT_NE(precise, nullptr);
  EXPECT_EQ(s.Page(L"IDD_SPEED"), nullptr);
  EXPECT_EQ(GetTwainSetting(L"IDD_HEAT"), 1u);
  EXPECT_EQ(GetTwainSetting(L"IDD_SPEED"), 0u);

  // Heating: 0 to the camera's maximum, the slider writes the level.
  const int heatTop = OptionOf(s.cam, kOptionHeatMax);
  ASSERT_GT(heatTop, 0);
  Reason(heat, 7);
  EXPECT_TRUE(Enabled(heat, 1444));
  EXPECT_EQ(Max(heat, 1444), heatTop);
  EXPECT_EQ(Pos(heat, 1444), OptionOf(s.cam, kOptionHeat));
  for (int level : {heatTop, heatTop > 1 ? 2 : 1, 0}) {
    Slide(heat, 1444, level);
    EXPECT_EQ(OptionOf(s.cam, kOptionHeat), level);
  }
  ASSERT_GE(s.cam->put_Option(kOptionHeat, 1), 0);
  Reason(heat, 15);
  EXPECT_NE(Pos(heat, 1444), 1) << "a toggled section re-reads nothing";
  Reason(heat, 7);
  EXPECT_EQ(Pos(heat, 1444), 1);

  // The precise page shows the camera's bandwidth, limits and rate.
  auto expectShown = [&](const char* when) {
    const int low = OptionOf(s.cam, kOptionRateMin), high = OptionOf(s.cam, kOptionRateMax);
    const int rate = OptionOf(s.cam, kOptionRate), bandwidth = OptionOf(s.cam, kOptionBandwidth);
    EXPECT_EQ(Text(precise, 1182), twain::PreciseRangeText(low, high)) << when;
    wchar_t want[64];
    EXPECT_EQ(::SendDlgItemMessageW(precise, 1444, TBM_GETRANGEMIN, 0, 0), low) << when;
    EXPECT_EQ(Max(precise, 1444), high) << when;
    swprintf(want, 64, L"%.1f", rate / 10.0);
    EXPECT_EQ(Text(precise, 1454), want) << when;
    EXPECT_EQ(Pos(precise, 1444), rate) << when;
    EXPECT_EQ(Text(precise, 1453), std::to_wstring(bandwidth)) << when;
    EXPECT_EQ(Pos(precise, 1445), bandwidth) << when;
  };
  Reason(precise, 7);
  expectShown("reason 7");
  EXPECT_EQ(::SendDlgItemMessageW(precise, 1445, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(Max(precise, 1445), 100);
  // A bandwidth move writes it and re-reads the limits and the rate.
  Slide(precise, 1445, 50);
  EXPECT_EQ(OptionOf(s.cam, kOptionBandwidth), 50);
  expectShown("bandwidth 50");
  // The frame-rate slider writes tenths of a frame per second.
  const int mid = (OptionOf(s.cam, kOptionRateMin) + OptionOf(s.cam, kOptionRateMax)) / 2;
  Slide(precise, 1444, mid);
  EXPECT_EQ(OptionOf(s.cam, kOptionRate), mid);
  wchar_t rateText[32];
  swprintf(rateText, 32, L"%.1f", mid / 10.0);
  EXPECT_EQ(Text(precise, 1454), rateText);
  // Reasons 16, 17 and 20 re-read; a toggled section (15) and others do not.
  const struct {
    WPARAM reason;
    int bandwidth;
    bool reread;
  } reasons[] = {{15, 30, false}, {13, 31, false}, {16, 32, true}, {17, 33, true}, {15, 35, false}, {20, 34, true}};
  std::wstring shown = Text(precise, 1453);
  for (const auto& r : reasons) {
    ASSERT_GE(s.cam->put_Option(kOptionBandwidth, r.bandwidth), 0);
    Reason(precise, r.reason);
    if (r.reread) shown = std::to_wstring(r.bandwidth);
    EXPECT_EQ(Text(precise, 1453), shown) << r.reason;
  }
  expectShown("after reason 20");
  // The hidden speed page never takes a range from a precise camera.
  HWND speed = s.AnyPage(L"IDD_SPEED");
  ASSERT_NE(speed, nullptr);
  const int speedTop = Max(speed, 1445);
  Reason(speed, 7);
  EXPECT_EQ(Max(speed, 1445), speedTop);
}

TEST(Twain, CoolingPagesDriveTheCooler) {
  const std::string runner = HostPath(BCAM_SIMCAM).make_preferred().string();
  RunChild("CoolingPages", {}, {runner, "--raw", "--model", "CNOXAL02", "--"});
  RunChild("CoolingPages", {}, {runner, "--raw", "--model", "CNOXAL01", "--"});
  RunChild("UncooledPages", {}, {runner, "--raw", "--model", "CKORVE06", "--"});
}

TEST(Twain, HeatAndPrecisePagesDriveTheCamera) {
  const std::string runner = HostPath(BCAM_SIMCAM).make_preferred().string();
  RunChild("HeatAndPrecisePages", {}, {runner, "--raw", "--model", "CNOXAL02V4", "--"});
  RunChild("HeatAndPrecisePages", {}, {runner, "--raw", "--model", "CNOXAL01V4", "--"});
}

TEST(TwainPages, StatusAndCoolingTexts) {
  const struct {
    unsigned frames, interval;
    bool shown;
    const wchar_t* text;
  } rates[] = {{149, 5000, true, L"Frame Rate: 29.8"},
               {0, 1000, true, L"Frame Rate: 0.0"},
               {10, 0, false, L""},
               {4294967295u, 1, true, L"Frame Rate: 4294967295000.0"}};
  for (const auto& r : rates) {
    double rate = 0;
    EXPECT_EQ(twain::FramesPerSecond(r.frames, r.interval, rate), r.shown) << r.frames;
    if (r.shown) EXPECT_EQ(twain::LabelledTenth(L"Frame Rate", rate), r.text);
  }
  EXPECT_EQ(twain::LabelledTenth(L"Current Temperature", -253 / 10.0), L"Current Temperature: -25.3");
  EXPECT_EQ(twain::PreciseRangeText(10, 305), L"[1.0, 30.5]");
  EXPECT_EQ(twain::PreciseRangeText(1, 0), L"[0.1, 0.0]") << "an unknown maximum shows 0";
  const struct {
    bool maximumRead;
    int maximum;
    bool valueRead;
    int value;
    bool shown;
    const wchar_t* text;
  } powers[] = {{true, 1000, true, 250, true, L"Cooling Power: 25.0"},
                {true, 3, true, 1, true, L"Cooling Power: 33.3"},
                {true, 1000, false, 250, true, L"Cooling Power: 0.0"},
                {true, 0, true, 0, false, L""},
                {false, 1000, true, 250, false, L""},
                {true, 1000, true, -5, false, L""}};
  for (const auto& p : powers) {
    double percent = 0;
    EXPECT_EQ(twain::CoolingPowerPercent(p.maximumRead, p.maximum, p.valueRead, p.value, percent), p.shown)
        << p.maximum << " " << p.value;
    if (p.shown) EXPECT_EQ(twain::LabelledTenth(L"Cooling Power", percent), p.text);
  }
}

TEST(TwainPages, TypedCoolingTargets) {
  const int32_t range = static_cast<int32_t>(static_cast<uint32_t>(200) << 16 | (static_cast<uint32_t>(-300) & 0xffff));
  const struct {
    const wchar_t* text;
    bool rangeRead;
    TecTargetEntry::Kind kind;
    int target, low, high;
  } rows[] = {
      {L"-10.25", false, TecTargetEntry::kAccepted, -102, -500, 400},
      {L"-60", false, TecTargetEntry::kOutOfRange, 0, -500, 400},
      {L"5C", false, TecTargetEntry::kInvalid, 0, -500, 400},
      {L"1e30", false, TecTargetEntry::kOutOfRange, 0, -500, 400},
      {L"-1e300", false, TecTargetEntry::kOutOfRange, 0, -500, 400},
      {L"40", false, TecTargetEntry::kAccepted, 400, -500, 400},
      {L"-50", false, TecTargetEntry::kAccepted, -500, -500, 400},
      {L"40.09", false, TecTargetEntry::kAccepted, 400, -500, 400},
      {L"40.1", false, TecTargetEntry::kOutOfRange, 0, -500, 400},
      {L"abc", false, TecTargetEntry::kInvalid, 0, -500, 400},
      {L"inf", false, TecTargetEntry::kInvalid, 0, -500, 400},
      {L"nan", false, TecTargetEntry::kInvalid, 0, -500, 400},
      {L"5 ", false, TecTargetEntry::kInvalid, 0, -500, 400},
      {L"-20", true, TecTargetEntry::kAccepted, -200, -300, 200},
      {L"-35", true, TecTargetEntry::kOutOfRange, 0, -300, 200},
      {L"20.0", true, TecTargetEntry::kAccepted, 200, -300, 200},
  };
  for (const auto& r : rows) {
    const TecTargetEntry e = twain::CheckTecTarget(r.text, r.rangeRead, range);
    EXPECT_EQ(e.kind, r.kind) << r.text;
    EXPECT_EQ(e.low, r.low) << r.text;
    EXPECT_EQ(e.high, r.high) << r.text;
    if (r.kind == TecTargetEntry::kAccepted) EXPECT_EQ(e.target, r.target) << r.text;
  }
  // The message of "-60" when the range cannot be read.
  const TecTargetEntry e = twain::CheckTecTarget(L"-60", false, 0);
  wchar_t text[96];
  swprintf(text, 96, L"The input value is out of range [%.1f, %.1f].", e.low / 10.0, e.high / 10.0);
  EXPECT_STREQ(text, L"The input value is out of range [-50.0, 40.0].");
  const std::wstring longText(300, L'1');
  EXPECT_EQ(twain::CheckTecTarget(longText.c_str(), false, 0).kind, TecTargetEntry::kInvalid);
}

}  // namespace
}  // namespace bcam::test
