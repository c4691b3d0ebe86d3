// The dock's exposure, gain and mains-frequency controls over the fake SDK
// (an SDK camera read through the loader table), the fake camera and the
// scripted UVC manager: what the SDK holds after real drags, clicks and a
// typed time, the slider scales of the kinds, the alignment to the step,
// the camera's exposure events, the exposure panel chosen per kind, the
// exposure area on the live view, the conversion-gain modes and the bad
// input that must not reach the SDK.
#include <cmath>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "camera/exposure_scale.h"
#include "camera/sdk_camera.h"
#include "camera/uvc_camera.h"
#include "dock_test_support.h"
#include "fake_camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/capture/trigger_panel.h"
#include "panels/exposure/exp_time_dialog.h"
#include "panels/exposure/llexp_panel.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/power/power_panel.h"
#include "exposure_test_support.h"
#include "views/video_view.h"

namespace {

TEST(ExposureScales, TheThreeMappingsByTheirFormulas) {
  const struct {
    const char* name;
    ExposureScaleKind kind;
    long long min, max;
    int lo, hi;
    // (position, time) and (time, position) pairs.
    std::vector<std::pair<int, long long>> times;
    std::vector<std::pair<long long, int>> positions;
  } cases[] = {
      {"cubic",
       ExposureScaleKind::Cubic,
       100,
       2000000,
       74,
       2000,
       {{74, 100}, {2000, 2000000}, {1000, 250000}, {1500, 843750}, {0, 100}, {5000, 2000000}},
       {{100, 74}, {2000000, 2000}, {250000, 999}, {9000000, 2000}}},
      {"cubic reversed", ExposureScaleKind::Cubic, 2000000, 100, 74, 2000, {{74, 100}, {2000, 2000000}}, {}},
      {"logarithmic",
       ExposureScaleKind::Log2,
       1000,
       5000000,
       1,
       13,
       {{1, 977}, {13, 4001954}, {0, 977}, {14, 4001954}},
       {{1000, 1}, {5000000, 13}, {2000, 2}}},
      {"linear",
       ExposureScaleKind::Linear,
       1,
       500,
       1,
       500,
       {{1, 1}, {500, 500}, {42, 42}, {600, 500}},
       {{1, 1}, {500, 500}, {42, 42}}},
      {"empty", ExposureScaleKind::Cubic, 0, 0, 1, 1, {{1, 0}, {7, 0}}, {{0, 1}, {5000, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExposureScale scale(c.kind, c.min, c.max);
    EXPECT_EQ(scale.lo(), c.lo);
    EXPECT_EQ(scale.hi(), c.hi);
    for (const auto& [p, t] : c.times) EXPECT_EQ(scale.time(p), t) << "position " << p;
    for (const auto& [t, p] : c.positions) EXPECT_EQ(scale.position(t), p) << "time " << t;
  }
}

class DockExposure : public DockTest {
 protected:
  // Opens the fake SDK's camera "Cam" with `script`, and expands the
  // exposure panel so that its sliders can be dragged.
  KjUCamera* OpenSdkCamera(const FakeExposure& script, unsigned long long flags = 0) {
    FakeSdk::instance().setCameras({{"Cam", "kj-1"}});
    FakeSdk::instance().setExposure(script);
    FakeSdk::instance().setModelFlags(flags);
    OpenWindow();
    window_->resize(1200, 900);
    Click(QStringLiteral("Cam"));
    auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
    if (camera && exp()->isCollapse()) exp()->changePanelStatus();
    Settle();
    return camera;
  }
  KjNExpPanel* exp() const { return dynamic_cast<KjNExpPanel*>(dock_->exposurePanel()); }
  KjPowerPanel* power() const { return static_cast<KjPowerPanel*>(dock_->panel(PanelRole::Power)); }
  KjGainPanel* gain() const { return static_cast<KjGainPanel*>(dock_->panel(PanelRole::Gain)); }
  static void ClickButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
  // Shows the panel's body under the mouse.
  static void Expand(KjPanel* p) {
    if (p->isCollapse()) p->changePanelStatus();
  }
};

TEST_F(DockExposure, DraggingTheTimeSliderLeavesTheAlignedTimeOfItsFinalPositionInTheSdk) {
  FakeExposure script;
  script.hz = 1;  // 50 Hz: a step of 10 000 µs
  KjUCamera* camera = OpenSdkCamera(script);
  ASSERT_NE(camera, nullptr);
  KjNExpPanel* p = exp();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(dock_->exposureStep(), 10000);
  EXPECT_EQ(p->timeSlider()->minimum(), 74);
  EXPECT_EQ(p->timeSlider()->maximum(), 2000);
  EXPECT_TRUE(power()->ac50Button()->isChecked());
  // Default 20 000 µs: already a multiple, as shown.
  EXPECT_EQ(FakeSdk::instance().expoTime(), 20000u);
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("20.00ms"));

  QSignalSpy moved(p->timeSlider(), &QSlider::sliderMoved);
  for (const int target : {900, 1300, 400}) {
    SCOPED_TRACE(target);
    DragSlider(p->timeSlider(), target);
    Settle();
    // The position the user let go at (the dock may then show the aligned
    // time's own position).
    ASSERT_FALSE(moved.isEmpty());
    const int final = moved.last().at(0).toInt();
    EXPECT_NEAR(final, target, 20);
    const long long expected = AlignedReference(CubicTimeReference(final, 100, 2000000), 10000, 100, 2000000);
    EXPECT_EQ(FakeSdk::instance().expoTime(), unsigned(expected));
    EXPECT_EQ(p->timeButton()->text(), KjExpPanel::exposureTimeText(expected));
  }
  // Every time sent is a multiple of the step inside the range.
  const std::vector<unsigned> sent = FakeSdk::instance().timesPut();
  ASSERT_GT(sent.size(), 3u);
  for (const unsigned t : sent) {
    EXPECT_EQ(t % 10000, 0u) << t;
    EXPECT_GE(t, 100u);
    EXPECT_LE(t, 2000000u);
  }
}

TEST_F(DockExposure, ATypedTimeReachesTheSdkAlignedAndOneOutOfRangeIsRefusedWithTheSdkUnchanged) {
  FakeExposure script;
  script.hz = 1;
  script.timeMin = 5000;
  script.timeMax = 900000;  // under a second: the milliseconds field alone
  KjUCamera* camera = OpenSdkCamera(script);
  ASSERT_NE(camera, nullptr);
  KjNExpPanel* p = exp();
  ASSERT_TRUE(p->timeButton()->isEnabled());
  bool stayedOpen = true;
  AnswerTimeDialog(QStringLiteral("123.4"), &stayedOpen);
  QTest::mouseClick(p->timeButton(), Qt::LeftButton);
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(FakeSdk::instance().expoTime(), 120000u);
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("120.00ms"));
  EXPECT_EQ(p->getExpSliderPos(), camera->real2Slider(120000));

  const size_t sent = FakeSdk::instance().timesPut().size();
  MessageBoxAnswers answers;
  AnswerTimeDialog(QStringLiteral("1"), &stayedOpen);  // 1 ms: under the minimum
  QTest::mouseClick(p->timeButton(), Qt::LeftButton);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The exposure time must lie between 05ms and 900ms."));
  EXPECT_EQ(FakeSdk::instance().expoTime(), 120000u);
  EXPECT_EQ(FakeSdk::instance().timesPut().size(), sent);
}

TEST_F(DockExposure, AutoExposureTheTargetFiftyHertzAndTheDefaultsReachTheSdk) {
  FakeExposure script;
  script.hz = 2;  // DC: a step of 1 µs
  KjUCamera* camera = OpenSdkCamera(script);
  ASSERT_NE(camera, nullptr);
  KjNExpPanel* p = exp();
  EXPECT_EQ(dock_->exposureStep(), 1);

  // The gain slider, then the time slider, moved by hand.
  DragSlider(p->gainSlider(), 300);
  Settle();
  EXPECT_EQ(FakeSdk::instance().expoGain(), unsigned(p->gainSlider()->value()));
  EXPECT_EQ(p->gainLabel()->text(), QString::number(p->gainSlider()->value() / 100.0, 'f', 2));
  DragSlider(p->timeSlider(), 1200);
  Settle();
  const unsigned dragged = FakeSdk::instance().expoTime();
  EXPECT_EQ(dragged, unsigned(CubicTimeReference(p->timeSlider()->value(), 100, 2000000)));

  // 50 Hz: the mains setting, then the time on a multiple of 10 000 µs.
  Expand(power());
  ClickButton(power()->ac50Button());
  Settle();
  EXPECT_EQ(FakeSdk::instance().hz(), 1);
  EXPECT_EQ(dock_->exposureStep(), 10000);
  EXPECT_EQ(FakeSdk::instance().expoTime(), unsigned(AlignedReference(dragged, 10000, 100, 2000000)));

  // The defaults button: the camera's default time and gain.
  ClickButton(p->defaultsButton());
  Settle();
  EXPECT_EQ(FakeSdk::instance().expoTime(), 20000u);
  EXPECT_EQ(FakeSdk::instance().expoGain(), 100u);

  // Auto exposure on: the SDK has it, the time and gain sliders are off,
  // the target slider's value reaches the SDK.
  ClickButton(p->aeCheckBox());
  Settle();
  EXPECT_EQ(FakeSdk::instance().autoExpo(), 1);
  EXPECT_FALSE(p->timeSlider()->isEnabled());
  EXPECT_FALSE(p->gainSlider()->isEnabled());
  EXPECT_FALSE(p->timeButton()->isEnabled());
  ASSERT_TRUE(p->targetSlider()->isEnabled());
  DragSlider(p->targetSlider(), 180);
  Settle();
  EXPECT_EQ(FakeSdk::instance().autoExpoTarget(), unsigned(p->targetSlider()->value()));
  EXPECT_NE(p->targetSlider()->value(), 120);
  EXPECT_EQ(p->targetLabel()->text(), QString::number(p->targetSlider()->value()));

  // Auto exposure moves the time and the gain: the panel follows.
  FakeSdk::instance().moveExposure(123456, 250);
  Settle();
  const long long shown = AlignedReference(123456, 10000, 100, 2000000);
  EXPECT_EQ(p->timeButton()->text(), KjExpPanel::exposureTimeText(shown));
  EXPECT_EQ(p->getExpSliderPos(), camera->real2Slider(long(shown)));
  EXPECT_EQ(p->gainSlider()->value(), 250);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("2.50"));
  // Off again: the sliders come back.
  ClickButton(p->aeCheckBox());
  Settle();
  EXPECT_EQ(FakeSdk::instance().autoExpo(), 0);
  EXPECT_TRUE(p->timeSlider()->isEnabled());
}

TEST_F(DockExposure, TheStoredSettingsComeBackAtTheNextOpenAndReachTheSdk) {
  FakeExposure script;
  script.hz = 2;
  ASSERT_NE(OpenSdkCamera(script), nullptr);
  ClickButton(exp()->aeCheckBox());
  Expand(power());
  ClickButton(power()->ac60Button());
  Settle();
  const unsigned time = FakeSdk::instance().expoTime();
  EXPECT_EQ(time % 8333, 0u);
  window_->viewTabs()->tabCloseRequested(0);
  ASSERT_EQ(dock_->camera(), nullptr);
  Click(QStringLiteral("Cam"));
  ASSERT_NE(dock_->camera(), nullptr);
  EXPECT_EQ(FakeSdk::instance().autoExpo(), 1);
  EXPECT_EQ(FakeSdk::instance().hz(), 0);
  EXPECT_EQ(FakeSdk::instance().expoTime(), time);
  EXPECT_TRUE(exp()->isAutoExp());
  EXPECT_TRUE(power()->ac60Button()->isChecked());
  // The panel's collapse state is kept under the exposure group's key.
  QSettings ini(AppSettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("PanelStatus/PanelExposure")).toString(), QStringLiteral("0"));
  EXPECT_FALSE(exp()->isCollapse());
}

TEST_F(DockExposure, TheExposureAreaShowsWithAutoExposureOnAndTheExpandedPanelAndADragSetsTheSdksRegion) {
  FakeExposure script;
  script.hz = 2;
  for (const unsigned long long flags : {0ull, 1ull << 19}) {  // without and with a trigger
    SCOPED_TRACE(flags);
    window_.reset();
    ASSERT_NE(OpenSdkCamera(script, flags), nullptr);
    auto* view = qobject_cast<KjVideoView*>(window_->viewTabs()->widget(0));
    ASSERT_NE(view, nullptr);
    // With a trigger the trigger panel carries the auto exposure.
    auto* trigger = dynamic_cast<KjTriggerPanel*>(dock_->capturePanel());
    EXPECT_EQ(trigger != nullptr, flags != 0);
    KjPanel* carrier = trigger ? static_cast<KjPanel*>(trigger) : exp();
    QAbstractButton* aeBox = trigger ? static_cast<QAbstractButton*>(trigger->autoExpBox()) : exp()->aeCheckBox();
    EXPECT_EQ(exp()->isHidden(), trigger != nullptr);
    if (carrier->isCollapse()) carrier->changePanelStatus();
    Settle();
    EXPECT_EQ(view->auxRect(AUXRECT_AE), QRect(0, 0, 32, 24));
    EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_AE));  // auto exposure off
    ClickButton(aeBox);
    Settle();
    EXPECT_FALSE(view->isAuxRectHidden(AUXRECT_AE));
    carrier->changePanelStatus();  // collapsed
    Settle();
    EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_AE));
    carrier->changePanelStatus();
    Settle();
    EXPECT_FALSE(view->isAuxRectHidden(AUXRECT_AE));
    // The region dragged on the view with the mouse: the SDK takes it in
    // the picture's coordinates as it stands, while it moves and at the end.
    FakeSdk::instance().sendFrame(1);
    Settle();
    ASSERT_EQ(view->image().size(), QSize(64, 48));
    view->setScale(1.0);
    QWidget* canvas = view->widget();
    SendMouse(canvas, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseMove, QPoint(10, 9), Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseMove, QPoint(15, 13), Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(15, 13), Qt::NoButton);
    Settle();
    std::vector<BrisomatcamRect> rects = FakeSdk::instance().aeRectsPut();
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects.back().left, 10);
    EXPECT_EQ(rects.back().top, 8);
    EXPECT_EQ(rects.back().right, 42);
    EXPECT_EQ(rects.back().bottom, 32);
    EXPECT_EQ(view->auxRect(AUXRECT_AE), QRect(10, 8, 32, 24));
    // Dragged past the picture's edge it stays inside; a press outside it drags nothing.
    SendMouse(canvas, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
    EXPECT_EQ(view->auxRect(AUXRECT_AE), QRect(32, 24, 32, 24));
    rects = FakeSdk::instance().aeRectsPut();
    const size_t sent = rects.size();
    EXPECT_EQ(rects.back().right, 64);
    EXPECT_EQ(rects.back().bottom, 48);
    SendMouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(FakeSdk::instance().aeRectsPut().size(), sent);
    ClickButton(aeBox);
    Settle();
    EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_AE));
    window_->viewTabs()->tabCloseRequested(0);
  }
}

TEST_F(DockExposure, TheGainPanelOffersTheModesTheModelHasAndTheirValuesReachTheSdk) {
  const struct {
    const char* name;
    unsigned long long flags;
    bool shown, hdr;
    std::vector<std::pair<QRadioButton* (KjGainPanel::*)() const, int>> clicks;
  } cases[] = {
      {"none", 0, false, false, {}},
      {"LCG and HCG", 1ull << 26, true, false, {{&KjGainPanel::hcgButton, 1}, {&KjGainPanel::lcgButton, 0}}},
      {"with HDR",
       (1ull << 26) | (1ull << 35),
       true,
       true,
       {{&KjGainPanel::hdrButton, 2}, {&KjGainPanel::hcgButton, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_.reset();
    ASSERT_NE(OpenSdkCamera(FakeExposure(), c.flags), nullptr);
    KjGainPanel* g = gain();
    EXPECT_EQ(g->isVisible(), c.shown);
    if (!c.shown) continue;
    Expand(g);
    EXPECT_TRUE(g->lcgButton()->isChecked());
    EXPECT_TRUE(g->hcgButton()->isVisible());
    EXPECT_EQ(g->hdrButton()->isVisible(), c.hdr);
    EXPECT_FALSE(g->mcgButton()->isVisible());
    for (const auto& [button, mode] : c.clicks) {
      ClickButton((g->*button)());
      Settle();
      EXPECT_EQ(FakeSdk::instance().cg(), mode);
    }
    window_->viewTabs()->tabCloseRequested(0);
  }
  // A mode the camera does not have never reaches the SDK.
  window_.reset();
  ASSERT_NE(OpenSdkCamera(FakeExposure(), 1ull << 26), nullptr);
  const size_t sent = FakeSdk::instance().cgPut().size();
  dock_->camera()->onGainClicked(2, true);
  dock_->camera()->onGainClicked(-1, true);
  EXPECT_EQ(FakeSdk::instance().cgPut().size(), sent);
}

TEST_F(DockExposure, ACameraWithoutAUsableRangeKeepsTheSdkInsideWhatItHas) {
  // No range at all: the time controls stay off and nothing is sent.
  FakeExposure none;
  none.hasRange = false;
  KjUCamera* camera = OpenSdkCamera(none);
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(exp()->timeSlider()->isEnabled());
  camera->onExpTimeValueChanged(5000);
  EXPECT_TRUE(FakeSdk::instance().timesPut().empty());
  window_.reset();

  // A reversed range is taken the right way round: drags and events stay inside.
  FakeExposure reversed;
  reversed.timeMin = 2000000;
  reversed.timeMax = 100;
  reversed.hz = 1;
  camera = OpenSdkCamera(reversed);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(exp()->timeSlider()->minimum(), 74);
  EXPECT_EQ(exp()->timeSlider()->maximum(), 2000);
  DragSlider(exp()->timeSlider(), exp()->timeSlider()->maximum());
  DragSlider(exp()->timeSlider(), exp()->timeSlider()->minimum());
  camera->onExpTimeValueChanged(-7);
  camera->onExpTimeValueChanged(99000000);
  camera->onExpGainValueChanged(60000);
  Settle();
  for (const unsigned t : FakeSdk::instance().timesPut()) {
    EXPECT_GE(t, 100u);
    EXPECT_LE(t, 2000000u);
  }
  for (const unsigned short g : FakeSdk::instance().gainsPut()) EXPECT_LE(g, 500u);
  EXPECT_EQ(FakeSdk::instance().timesPut().back(), 2000000u);
}

// The dock with the fake camera: the kinds' exposure panels, the alignment
// and the event table.
class DockExposureKinds : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    FakeSdk::instance().setCameras({{"Fake", "f-1"}});
  }
  FakeCamera* Open(int type, const CameraParam& param) {
    FakeCamera* made = nullptr;
    dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
      made = new FakeCamera(entry.name, QStringLiteral("f-1"), type, parent);
      made->setParam(param);
      return made;
    });
    Click(QStringLiteral("Fake"));
    return made;
  }
  void Close() {
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static CameraParam Exposure(long long min, long long max, long long value) {
    CameraParam p;
    p[ParamId::ExposureTime] = {value, min, max, 1};
    p[ParamId::ExposureAGain] = {100, 100, 500, 1};
    p[ParamId::AutoExposureEnable] = {0, 0, 1, 1};
    p[ParamId::AutoExposureTarget] = {120, 16, 220, 1};
    return p;
  }
  void SetStep(float ms) { QMetaObject::invokeMethod(dock_, "onExpTimeStepChanged", Q_ARG(float, ms)); }
};

TEST_F(DockExposureKinds, EachKindGetsItsExposurePanelAndAlignsOnlyTheSdkAndNetworkKinds) {
  OpenWindow();
  CameraParam withTrigger = Exposure(1000, 10000, 4000);
  withTrigger[ParamId::TriggerSwitch] = {0, 0, 0, 1};
  const struct {
    int type;
    bool lowLight, msUnit, aligned;
  } kinds[] = {{1, false, false, true},
               {2, false, false, true},
               {4, false, true, false},
               {5, false, true, false},
               {6, false, true, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    FakeCamera* camera = Open(k.type, withTrigger);
    ASSERT_NE(camera, nullptr);
    KjExpPanel* p = dock_->exposurePanel();
    // A camera with a trigger gets the exposure controls: on the trigger
    // panel for an SDK camera, on the exposure panel for the others.
    EXPECT_EQ(p->isHidden(), k.type == 1);
    EXPECT_EQ(dynamic_cast<KjTriggerPanel*>(dock_->capturePanel()) != nullptr, k.type == 1);
    EXPECT_EQ(dynamic_cast<KjLLExpPanel*>(p) != nullptr, k.lowLight);
    EXPECT_EQ(p->msUnit, k.msUnit);
    SetStep(1.0f);
    EXPECT_EQ(dock_->alignExpTime(1499), k.aligned ? 1000 : 1499);
    EXPECT_EQ(dock_->alignExpTime(1500), k.aligned ? 2000 : 1500);
    Close();
  }
  // UVC cameras of kind 3: with extension-unit control the normal panel.
  for (const bool xu : {true, false}) {
    SCOPED_TRACE(xu);
    uvc_->xu[QStringLiteral("u-1")] = xu;
    uvc_->exposures[QStringLiteral("u-1")] = ScriptedExposure{1000, 5000000, 20000, true};
    uvc_->plug(QStringLiteral("u-1"), QStringLiteral("Uvc"));
    Settle();
    dock_->setCameraMaker({});
    Click(QStringLiteral("Uvc"));
    auto* camera = qobject_cast<KjSCamera*>(dock_->camera());
    ASSERT_NE(camera, nullptr);
    KjExpPanel* p = dock_->exposurePanel();
    EXPECT_EQ(dynamic_cast<KjLLExpPanel*>(p) != nullptr, !xu);
    EXPECT_FALSE(p->isHidden());
    EXPECT_FALSE(p->msUnit);
    // One collapse key for the group: the low-light panel opens as the
    // normal one was left (collapsed).
    EXPECT_TRUE(p->isCollapse());
    if (auto* lowLight = dynamic_cast<KjLLExpPanel*>(p)) {
      emit camera->sendEvent(EVENT_LOW_LIGHT, 1);
      EXPECT_TRUE(lowLight->llcCheckBox()->isChecked());
      emit camera->sendEvent(EVENT_LOW_LIGHT, 0);
      EXPECT_FALSE(lowLight->llcCheckBox()->isChecked());
    }
    // The logarithmic scale without, the cubic one with extension-unit control.
    EXPECT_EQ(p->timeSlider()->minimum(), xu ? 293 : 1);
    EXPECT_EQ(p->timeSlider()->maximum(), xu ? 5000 : 13);
    EXPECT_EQ(dock_->alignExpTime(1499), 1499);
    // The ends of the scale: the logarithmic one's times lie inside the
    // range only once the camera keeps them there (977 µs -> 1000 µs).
    uvc_->timesPut.clear();
    for (const int position : {p->timeSlider()->minimum(), p->timeSlider()->maximum()})
      QMetaObject::invokeMethod(dock_, "onSliderExpTimeChanged", Q_ARG(int, position));
    EXPECT_EQ(uvc_->timesPut, std::vector<long long>({1000, xu ? 5000000 : 4001954}));
    Close();
    uvc_->unplug(QStringLiteral("u-1"));
    Settle();
  }
}

TEST_F(DockExposureKinds, TheAlignmentRoundsToTheStepAndStaysInsideTheRange) {
  OpenWindow();
  const struct {
    long long min, max, step, t, aligned;
  } cases[] = {
      {100, 10000, 1000, 1499, 1000},        {100, 10000, 1000, 1500, 2000},  // the nearest multiple
      {1200, 10000, 1000, 1100, 2000},                                        // below the minimum: one step up
      {100, 9500, 1000, 9800, 9000},                                          // above the maximum: one step down
      {100, 2000000, 10000, 123456, 120000}, {100, 2000000, 8333, 20000, 16666},
      {3000, 7000, 10000, 5000, 3000},  // no multiple fits: the bound
      {100, 10000, 1, 1234, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ASSERT_NE(Open(1, Exposure(c.min, c.max, c.min)), nullptr);
    SetStep(float(c.step) / 1000.0f);
    EXPECT_EQ(dock_->exposureStep(), c.step);
    EXPECT_EQ(dock_->alignExpTime(c.t), c.aligned);
    Close();
  }
  // A step under one microsecond is one microsecond.
  ASSERT_NE(Open(1, Exposure(100, 10000, 100)), nullptr);
  for (const float ms : {0.0004f, 0.0f, -3.0f, std::nanf("")}) {
    SetStep(ms);
    EXPECT_EQ(dock_->exposureStep(), 1);
  }
  Close();
}

TEST_F(DockExposureKinds, TheCamerasExposureEventsUpdateBothDisplaysOnce) {
  OpenWindow();
  FakeCamera* camera = Open(1, Exposure(100, 2000000, 20000));
  ASSERT_NE(camera, nullptr);
  KjNExpPanel* p = dynamic_cast<KjNExpPanel*>(dock_->exposurePanel());
  ASSERT_NE(p, nullptr);
  SetStep(1.0f);

  emit camera->sendEvent(EVENT_AUTO_EXPOSURE, 1);
  EXPECT_TRUE(p->isAutoExp());
  emit camera->sendEvent(EVENT_AE_TARGET, 77);
  EXPECT_EQ(p->targetSlider()->value(), 77);
  EXPECT_EQ(p->targetLabel()->text(), QStringLiteral("77"));
  emit camera->sendEvent(EVENT_AUTO_EXPOSURE, 0);
  EXPECT_FALSE(p->isAutoExp());
  emit camera->sendEvent(EVENT_GAIN_LABEL, 321);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("3.21"));
  emit camera->sendEvent(EVENT_GAIN, 250);
  EXPECT_EQ(p->gainSlider()->value(), 250);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("2.50"));
  emit camera->sendEvent(EVENT_GAIN, 90000);  // outside the range: the slider's bound shown
  EXPECT_EQ(p->gainSlider()->value(), 500);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("5.00"));

  // 12 aligns and moves the slider; 8 with the same time, or 12 again, do nothing.
  p->setExpTimeValue(p->timeSlider()->minimum(), 0, 0);
  emit camera->sendEvent(EVENT_EXPTIME, 1499);
  EXPECT_EQ(dock_->lastExposureTime(), 1000);
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("1.00ms"));
  p->timeButton()->setText(QStringLiteral("marker"));
  emit camera->sendEvent(EVENT_EXPTIME_LABEL, 1000);
  emit camera->sendEvent(EVENT_EXPTIME, 1200);
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("marker"));
  emit camera->sendEvent(EVENT_EXPTIME_LABEL, 250000);
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("250.00ms"));
  EXPECT_EQ(dock_->lastExposureTime(), 250000);
  emit camera->sendEvent(EVENT_EXPTIME, 250000);  // shared with 8: nothing
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("250.00ms"));
  emit camera->sendEvent(EVENT_EXPTIME, 1000000);
  EXPECT_EQ(p->getExpSliderPos(), camera->real2Slider(1000000));
  EXPECT_EQ(p->timeButton()->text(), QStringLiteral("1000.00ms"));
  emit camera->sendEvent(EVENT_EXPTIME, -5);  // no time
  emit camera->sendEvent(EVENT_EXPTIME_LABEL, -5);
  EXPECT_EQ(dock_->lastExposureTime(), 1000000);

  // 29 checks the power panel's button of the code (which then reaches the
  // camera); an unknown code changes nothing.
  KjPowerPanel* power = static_cast<KjPowerPanel*>(dock_->panel(PanelRole::Power));
  emit camera->sendEvent(EVENT_POWER_FREQUENCY, 1);
  EXPECT_TRUE(power->ac50Button()->isChecked());
  EXPECT_EQ(dock_->exposureStep(), 10000);
  EXPECT_EQ(camera->notesOf(QStringLiteral("hz")), QStringList({QStringLiteral("hz 1")}));
  emit camera->sendEvent(EVENT_POWER_FREQUENCY, 7);
  EXPECT_TRUE(power->ac50Button()->isChecked());
  EXPECT_EQ(dock_->exposureStep(), 10000);
  Close();
}

}  // namespace

namespace {

// The links of the exposure, power and gain panels reach a network camera
// too, and the panels of an earlier camera's set keep none.
TEST_F(DockExposureKinds, ThePanelsReachTheOpenCameraOnlyThroughTheCurrentSet) {
  OpenWindow();
  uvc_->exposures[QStringLiteral("u-1")] = ScriptedExposure{1000, 5000000, 20000, true};
  uvc_->plug(QStringLiteral("u-1"), QStringLiteral("Uvc"));
  Settle();
  Click(QStringLiteral("Uvc"));
  auto* lowLight = dynamic_cast<KjLLExpPanel*>(dock_->exposurePanel());
  ASSERT_NE(lowLight, nullptr);
  Close();

  CameraParam param = Exposure(100, 2000000, 20000);
  param[ParamId::PowerFrequency] = {2, 0, 2, 1};
  param[ParamId::ConversionGain] = {0, 0, 1, 1};
  FakeCamera* camera = Open(2, param);
  ASSERT_NE(camera, nullptr);
  auto* normal = dynamic_cast<KjNExpPanel*>(dock_->exposurePanel());
  ASSERT_NE(normal, nullptr);
  camera->notes.clear();
  emit lowLight->stateAEChanged(2);  // no longer current: reaches nothing
  emit lowLight->clickedExpDft(false);
  EXPECT_TRUE(camera->notes.isEmpty()) << camera->notes.join(QStringLiteral(", ")).toStdString();

  emit normal->sliderPressed();
  emit normal->sliderReleased();
  emit normal->stateAEChanged(2);
  emit normal->valueAETgtChanged(99);
  emit normal->valueExpGainChanged(222);
  emit normal->valueExpTimeChanged(1000);  // the dock sends the aligned time
  emit static_cast<KjPowerPanel*>(dock_->panel(PanelRole::Power))->clickedLightFrequency(1, true);
  emit static_cast<KjGainPanel*>(dock_->panel(PanelRole::Gain))->clickedGain(1, true);
  EXPECT_EQ(camera->notes, QStringList({"pressed", "released", "ae 2", "target 99", "gain 222",
                                        QStringLiteral("time %1").arg(camera->slider2Real(1000)), "hz 1", "cg 1"}));
  Close();
}

}  // namespace
