// The dock's look panels with the fake camera, the network library's
// stand-in and the fake SDK: the white-balance member, chroma variant and
// miscellaneous variant chosen per camera kind and capability word, the
// camera's events 14 to 25, 31 to 35 and 37, the white-balance area on the
// live view, the sharpness panel loaded at open, and what the SDK camera's
// slots send through the loader table.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "camera/sdk_camera.h"
#include "dock_test_support.h"
#include "fake_camera.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/wb/awb_panel.h"
#include "panels/wb/rgbwb_panel.h"
#include "panels/wb/roiwb_panel.h"
#include "panels/wb/twb_panel.h"
#include "views/video_view.h"

namespace {

// Fixture for the look panels. A test lists its entries, opens the window and clicks an entry's
// name; a maker set on the dock puts a FakeCamera in place of the real one. The last two tests set
// no maker and get the dock's own KjUCamera.
class DockLook : public DockTest {
 protected:
  // Opens entry `name` as a fake camera of `type` with `param`.
  FakeCamera* OpenFake(const QString& name, int type, const CameraParam& param) {
    // Stays null if the click never reaches the maker, so callers assert on the result. The maker
    // refers to this call's variables and may run only during the click below; a later open needs
    // a maker of its own.
    FakeCamera* made = nullptr;
    dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
      made = new FakeCamera(entry.name, QStringLiteral("f-1"), type, parent);
      made->setParam(param);
      return made;
    });
    Click(name);
    return made;
  }
  // Closes tab 0 until none is left; the loop ends only because the window's handler removes the
  // tab.
  void Close() {
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
    // Qt keeps deferred deletes for an event loop, so asking for that event type forces them now.
    // A camera pointer from before this call must not be used after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Each entry is value, minimum, maximum and flag, where flag 0 marks a capability the camera
  // lacks. `mono` becomes the monochrome flag, which decides whether a kind 4 camera shows its
  // chroma panel.
  static CameraParam Look(bool mono = true) {
    CameraParam p;
    p[ParamId::WhiteBalanceTemp] = {6503, 2000, 15000, 1};
    p[ParamId::WhiteBalanceTint] = {1000, 200, 2500, 1};
    p[ParamId::Hue] = {0, -180, 180, 1};
    p[ParamId::Saturation] = {128, 0, 255, 1};
    p[ParamId::MonochromeEnable] = {0, 0, 1, mono};
    p[ParamId::HFlip] = {0, 0, 1, 1};
    // A packed word: strength in the low 16 bits, radius in the next byte, threshold in the top
    // one. 0x20000 is radius 2 with the other two 0.
    p[ParamId::Sharpnesss] = {0x20000, 0, 0, 1};
    p[ParamId::Denoise] = {0, 0, 100, 1};
    p[ParamId::Debayer] = {0, 0, 3, 1};
    return p;
  }
  template <class P>
  P* Panel(PanelRole role) const {
    // Unchecked cast: the caller has to name the class the dock really holds under that role.
    return static_cast<P*>(dock_->panel(role));
  }
};

// Opens cameras one after another in a single dock, so each round also tests the switch away from
// the previous member. The SDK kind has to come first, as it sets the miscellaneous member the
// network rounds expect to find unchanged.
TEST_F(DockLook, EachKindAndCapabilityWordChoosesItsWhiteBalanceChromaAndMiscPanels) {
  LoadNamSim();
  const struct {
    const char* name;
    // The word alone decides the member: 0x800 with 0x40 gives the region panel, 0x40 with 0x20
    // the RGB one, 0x20 alone the automatic one. With none of these bits, as in 0xFFFF0000, it is
    // temperature and tint.
    unsigned caps;
    PanelRole wb;
  } network[] = {{"Net region", 0x800 | 0x40, PanelRole::ROIWB},
                 {"Net rgb", 0x40 | 0x20, PanelRole::RGBWB},
                 {"Net auto", 0x20, PanelRole::AWB},
                 {"Net plain", 0, PanelRole::TWB},
                 {"Net unknown", 0xFFFF0000u, PanelRole::TWB}};
  for (size_t i = 0; i < std::size(network); ++i)
    nam_.Add(("n-" + std::to_string(i)).c_str(), network[i].name, network[i].caps);
  FakeSdk::instance().setCameras({{"Sdk", "s-1"}});
  OpenWindow();
  QMetaObject::invokeMethod(dock_, "onEventEnum");
  Settle();

  // The SDK kind first: temperature and tint, the sharpness panel and the
  // miscellaneous panel without its own sharpness.
  ASSERT_NE(OpenFake(QStringLiteral("Sdk"), 1, Look()), nullptr);
  EXPECT_EQ(dock_->wbPanel(), dock_->panel(PanelRole::TWB));
  EXPECT_EQ(dock_->miscPanel(), dock_->panel(PanelRole::MiscNoSharp));
  EXPECT_FALSE(dock_->panel(PanelRole::Sharp)->isHidden());
  EXPECT_FALSE(dock_->chromaPanel()->isHidden());
  Close();
  for (const auto& n : network) {
    SCOPED_TRACE(n.name);
    ASSERT_NE(OpenFake(QLatin1String(n.name), 2, Look()), nullptr);
    EXPECT_EQ(dock_->wbPanel(), dock_->panel(n.wb));
    EXPECT_FALSE(dock_->wbPanel()->isHidden());
    for (PanelRole other : {PanelRole::TWB, PanelRole::AWB, PanelRole::RGBWB, PanelRole::RGBWBM, PanelRole::ROIWB})
      if (other != n.wb) EXPECT_TRUE(dock_->panel(other)->isHidden());
    EXPECT_EQ(dock_->chromaPanel(), dock_->panel(PanelRole::Chroma));
    // Look() flags sharpness as present, yet a kind 2 camera does not get the panel: the kind
    // decides here, not the flag.
    EXPECT_TRUE(dock_->panel(PanelRole::Sharp)->isHidden());
    // The earlier camera's miscellaneous member stays.
    EXPECT_EQ(dock_->miscPanel(), dock_->panel(PanelRole::MiscNoSharp));
    EXPECT_TRUE(dock_->shownPanels().contains(dock_->wbPanel()));
    Close();
  }

  // The UVC kinds through the fake camera: 4 and 5 with modes and the
  // negative variant (5 never shows it), 6 the region panel.
  const struct {
    int kind;
    bool mono;
    PanelRole wb, chroma;
    bool chromaShown;
  } uvc[] = {{4, true, PanelRole::RGBWBM, PanelRole::ChromaNeg, true},
             {4, false, PanelRole::RGBWBM, PanelRole::ChromaNeg, false},
             {5, true, PanelRole::RGBWBM, PanelRole::ChromaNeg, false},
             {6, true, PanelRole::ROIWB, PanelRole::Chroma, true}};
  for (const auto& u : uvc) {
    SCOPED_TRACE(u.kind);
    ASSERT_NE(OpenFake(QStringLiteral("Sdk"), u.kind, Look(u.mono)), nullptr);
    EXPECT_EQ(dock_->wbPanel(), dock_->panel(u.wb));
    EXPECT_EQ(dock_->chromaPanel(), dock_->panel(u.chroma));
    EXPECT_EQ(!dock_->chromaPanel()->isHidden(), u.chromaShown);
    EXPECT_TRUE(dock_->panel(u.kind == 6 ? PanelRole::ChromaNeg : PanelRole::Chroma)->isHidden());
    Close();
  }

  // A camera that has no white balance hides the member; no flip entry
  // hides the flip panel.
  CameraParam bare = Look();
  bare[ParamId::HFlip].flag = 0;
  FakeCamera* camera = nullptr;
  dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
    camera = new FakeCamera(entry.name, QStringLiteral("f-1"), 1, parent);
    camera->setParam(bare);
    // The temperature and tint flags in `bare` are still 1, so it is this answer that hides the
    // member.
    camera->wbSupported = false;
    return camera;
  });
  Click(QStringLiteral("Sdk"));
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(dock_->wbPanel()->isHidden());
  EXPECT_TRUE(dock_->panel(PanelRole::Flip)->isHidden());
  Close();
}

// Follows camera events to the widgets that show them. Kind 6 serves most events, since its
// white-balance member has the colour sliders and the modes; a second camera of kind 1 covers
// temperature and tint.
TEST_F(DockLook, TheCamerasEventsReachTheCurrentPanels) {
  FakeSdk::instance().setCameras({{"Fake", "f-1"}});
  OpenWindow();
  FakeCamera* camera = OpenFake(QStringLiteral("Fake"), 6, Look());
  ASSERT_NE(camera, nullptr);
  auto* wb = dynamic_cast<KjROIWBPanel*>(dock_->wbPanel());
  ASSERT_NE(wb, nullptr);
  auto* colour = Panel<KjColorPanel>(PanelRole::Color);
  auto* sharp = Panel<KjSharpPanel>(PanelRole::Sharp);
  KjMiscPanel* misc = dock_->miscPanel();
  misc->addItemShutter(QStringLiteral("a"));
  misc->addItemShutter(QStringLiteral("b"));
  // The trip through unsigned gives the same int back: -40 becomes 0xFFFFFFD8 and then -40 again.
  const auto minus = [](int v) { return int(unsigned(v)); };
  const struct {
    eEvent event;
    int value;
    // Evaluated after the event is handled. The rows run in order on the same panels, so one may
    // rest on the state left by the row before, as when state 0 enables the sliders that state 1
    // disabled. Values out of range show the limit: green 300 becomes 127, gamma 250 becomes 180.
    std::function<bool()> shows;
  } events[] = {
      {EVENT_AUTO_WB, 2, [&] { return wb->isROi() && !wb->redSlider()->isEnabled(); }},
      {EVENT_AUTO_WB, 0, [&] { return wb->isManual() && wb->redSlider()->isEnabled(); }},
      {EVENT_AWB_STATE, 1, [&] { return !wb->redSlider()->isEnabled() && !wb->blueSlider()->isEnabled(); }},
      {EVENT_AWB_STATE, 0,
       [&] {
         return wb->redSlider()->isEnabled() && wb->blueSlider()->isEnabled() && wb->defaultsButton()->isEnabled();
       }},
      {EVENT_AWB_STATE, 2, [&] { return !wb->redSlider()->isEnabled() && !wb->defaultsButton()->isEnabled(); }},
      {EVENT_WB_RED, minus(-40), [&] { return wb->getWBRSliderPos() == -40; }},
      {EVENT_WB_GREEN, 300, [&] { return wb->getWBGSliderPos() == 127; }},
      {EVENT_WB_BLUE, minus(-500), [&] { return wb->getWBBSliderPos() == -127; }},
      {EVENT_HUE, minus(-30), [&] { return colour->hueSlider()->value() == -30; }},
      {EVENT_SATURATION, 999, [&] { return colour->satSlider()->value() == 255; }},
      {EVENT_GAMMA, 250, [&] { return colour->gammaSlider()->value() == 180; }},
      {EVENT_CONTRAST, 12, [&] { return colour->contSlider()->value() == 12; }},
      {EVENT_BRIGHTNESS, minus(-7), [&] { return colour->briSlider()->value() == -7; }},
      {EVENT_SHARPNESS, 0x0A05012C, [&] { return sharp->word() == 0x0A05012C; }},
      {EVENT_DENOISE, 40, [&] { return misc->denoiseSlider()->value() == 40; }},
      {EVENT_DEBAYER, 3, [&] { return misc->debayerBox()->currentIndex() == 3; }},
      {EVENT_TONE_MAPPING, 2, [&] { return misc->toneMappingBox()->currentIndex() == 2; }},
      {EVENT_SHUTTER, 1, [&] { return misc->shutterBox()->currentIndex() == 1; }},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(testing::Message() << "event " << int(e.event) << " value " << e.value);
    camera->sendFromThread(e.event, e.value);
    Settle();
    EXPECT_TRUE(e.shows());
  }
  // The debayer event reports to the camera as a choice does.
  EXPECT_EQ(camera->notesOf(QStringLiteral("debayer")), QStringList({QStringLiteral("debayer 3")}));
  // 15 with 3 and 37 with 5 change nothing.
  const bool red = wb->redSlider()->isEnabled(), def = wb->defaultsButton()->isEnabled();
  camera->sendFromThread(EVENT_AWB_STATE, 3);
  camera->sendFromThread(EVENT_REPAINT, 5);
  // Repaint with 2 must leave the slider and the button as they were too; the two snapshots were
  // taken before all three events.
  camera->sendFromThread(EVENT_REPAINT, 2);
  Settle();
  EXPECT_EQ(wb->redSlider()->isEnabled(), red);
  EXPECT_EQ(wb->defaultsButton()->isEnabled(), def);
  Close();

  // The temperature and tint events on the temperature/tint member.
  camera = OpenFake(QStringLiteral("Fake"), 1, Look());
  ASSERT_NE(camera, nullptr);
  auto* twb = dynamic_cast<KjTWBPanel*>(dock_->wbPanel());
  ASSERT_NE(twb, nullptr);
  // Drops what opening the camera recorded, so the check on "temp" sees only reports caused by the
  // two events.
  camera->notes.clear();
  // Below the minimum of 2000 in Look(), so slider, label and report all say 2000. The tint of 900
  // lies within 200 to 2500 and passes unchanged.
  camera->sendFromThread(EVENT_WB_TEMP, 1500);
  camera->sendFromThread(EVENT_WB_TINT, 900);
  Settle();
  EXPECT_EQ(twb->getTempSliderPos(), 2000);
  EXPECT_EQ(twb->tempLabel()->text(), QStringLiteral("2000"));
  EXPECT_EQ(twb->getTintSliderPos(), 900);
  // The panel reports what it shows: the camera stays in step.
  EXPECT_EQ(camera->notesOf(QStringLiteral("temp")), QStringList({QStringLiteral("temp 2000")}));
  Close();
}

// The area is visible when the camera supports a region, the panel is expanded and, for the region
// member, the mode is 2. Each case breaks at most one of these conditions.
TEST_F(DockLook, TheWhiteBalanceAreaShowsOnlyWithRegionSupportAnExpandedPanelAndItsRegionMode) {
  FakeSdk::instance().setCameras({{"Fake", "f-1"}});
  OpenWindow();
  const struct {
    int kind;
    bool region, expanded;
    int mode;  // the ROI member's auto state, -1 other members
    bool shown;
  } cases[] = {{1, true, true, -1, true}, {1, false, true, -1, false}, {1, true, false, -1, false},
               {6, true, true, 2, true},  {6, true, true, 0, false},   {6, true, true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.region << " " << c.expanded << " " << c.mode);
    FakeCamera* camera = nullptr;
    dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
      camera = new FakeCamera(entry.name, QStringLiteral("f-1"), c.kind, parent);
      camera->setParam(Look());
      camera->wbRegion = c.region;
      camera->awbRect = QRect(10, 20, 64, 48);
      return camera;
    });
    Click(QStringLiteral("Fake"));
    ASSERT_NE(camera, nullptr);
    KjWBPanel* wb = dock_->wbPanel();
    // The panel can only be toggled, so this happens just when its state is the opposite of the
    // wanted one: collapsed while expanded is wanted, or the reverse.
    if (wb->isCollapse() == c.expanded) wb->changePanelStatus();
    if (c.mode >= 0) wb->setAutoWB(c.mode);
    // Comes after the panel and its mode are set, so that the visibility is worked out from both.
    QMetaObject::invokeMethod(dock_, "onAuxRectChanged");
    auto* view = qobject_cast<KjVideoView*>(window_->videoView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->auxRect(AUXRECT_WB), QRect(10, 20, 64, 48));
    EXPECT_EQ(!view->isAuxRectHidden(AUXRECT_WB), c.shown);
    Close();
  }
}

// Runs the SDK camera over the fake SDK. One word is shown through three sliders, and filling them
// in turn could send half-changed words; what counts is that the SDK ends with the word it started
// with.
TEST_F(DockLook, TheSharpnessPanelShowsTheOpenedCamerasWordAndTheSdkReceivesItLast) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Cam", "kj-1"}});
  OpenWindow();
  // 0x0A05012C splits into strength 0x012C = 300, radius 5 and threshold 10; 0x20000 into 0, 2 and
  // 0. The second word has to replace all three values of the first.
  for (const int word : {0x0A05012C, 0x20000}) {
    SCOPED_TRACE(word);
    sdk.setLookOptions({{BRISOMATCAM_OPTION_SHARPENING, word}});
    Click(QStringLiteral("Cam"));
    ASSERT_NE(qobject_cast<KjUCamera*>(dock_->camera()), nullptr);
    auto* sharp = Panel<KjSharpPanel>(PanelRole::Sharp);
    EXPECT_EQ(sharp->strengthSlider()->value(), word & 0xFFFF);
    EXPECT_EQ(sharp->radiusSlider()->value(), (word >> 16) & 0xFF);
    EXPECT_EQ(sharp->thresholdSlider()->value(), (word >> 24) & 0xFF);
    EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_SHARPENING), word);
    Close();
  }
}

// Works the panel's widgets and reads the outcome in the fake SDK. Later blocks build on the
// values earlier ones left, so their order matters.
TEST_F(DockLook, TheSdkCamerasSlotsSendTheirOptionsAndMapTheDemosaicList) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Cam", "kj-1"}});
  sdk.setLookOptions({{BRISOMATCAM_OPTION_DENOISE, 10},
                      {BRISOMATCAM_OPTION_LOW_NOISE, 0},
                      {BRISOMATCAM_OPTION_ANTI_SHUTTER, 0},
                      {BRISOMATCAM_OPTION_GLOBAL_RESET, 1},
                      {BRISOMATCAM_OPTION_CURVE, 1},
                      {BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_GRADIENT}});
  OpenWindow();
  Click(QStringLiteral("Cam"));
  ASSERT_NE(qobject_cast<KjUCamera*>(dock_->camera()), nullptr);
  KjMiscPanel* misc = dock_->miscPanel();
  ASSERT_FALSE(misc->isHidden());
  // The SDK's gradient method is not in the list: no selection.
  EXPECT_EQ(misc->debayerBox()->currentIndex(), -1);
  EXPECT_EQ(misc->toneMappingBox()->currentIndex(), 1);
  EXPECT_EQ(misc->denoiseSlider()->value(), 10);
  EXPECT_EQ(misc->shutterBox()->count(), 2);
  // The camera in global reset stays in it, and the list shows it.
  EXPECT_EQ(misc->shutterBox()->currentIndex(), 1);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_GLOBAL_RESET), 1);
  EXPECT_TRUE(misc->denoiseSlider()->isEnabled());
  EXPECT_TRUE(misc->lowNoiseBox()->isEnabled());
  EXPECT_TRUE(misc->antiShutterBox()->isEnabled());

  // Each action has to change its control, because Qt's widgets send no change signal for a value
  // they already have. The shutter list starts at 1, so index 0 comes before index 1.
  const struct {
    std::function<void()> act;
    unsigned option;
    int value;
  } actions[] = {
      {[&] { misc->denoiseSlider()->setValue(55); }, BRISOMATCAM_OPTION_DENOISE, 55},
      {[&] { misc->lowNoiseBox()->click(); }, BRISOMATCAM_OPTION_LOW_NOISE, 1},
      {[&] { misc->antiShutterBox()->click(); }, BRISOMATCAM_OPTION_ANTI_SHUTTER, 1},
      {[&] { misc->shutterBox()->setCurrentIndex(0); }, BRISOMATCAM_OPTION_GLOBAL_RESET, 0},
      {[&] { misc->shutterBox()->setCurrentIndex(1); }, BRISOMATCAM_OPTION_GLOBAL_RESET, 1},
      {[&] { misc->toneMappingBox()->setCurrentIndex(2); }, BRISOMATCAM_OPTION_CURVE, BRISOMATCAM_CURVE_LOGARITHMIC},
      {[&] { misc->debayerBox()->setCurrentIndex(0); }, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_BILINEAR},
      {[&] { misc->debayerBox()->setCurrentIndex(1); }, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_VNG},
      {[&] { misc->debayerBox()->setCurrentIndex(2); }, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_AHD},
      {[&] { misc->debayerBox()->setCurrentIndex(3); }, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_EDGE_AWARE},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(testing::Message() << "option " << a.option << " value " << a.value);
    a.act();
    Settle();
    EXPECT_EQ(sdk.lookOption(a.option), a.value);
  }
  // A value outside the list or the range never reaches the SDK.
  const size_t before = sdk.optionsPut().size();
  misc->debayerBox()->setCurrentIndex(-1);
  // Called by name, past the widgets, whose own limits would step in first. Indexes -1 and 7 send
  // nothing, while 400 is cut to 100 and sent, which makes the single extra write counted below.
  QMetaObject::invokeMethod(dock_->camera(), "onToneMappingCbbIndexChanged", Q_ARG(int, 7));
  QMetaObject::invokeMethod(dock_->camera(), "onDenoiseValueChanged", Q_ARG(int, 400));
  Settle();
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_DEMOSAIC), BRISOMATCAM_DEMOSAIC_EDGE_AWARE);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_CURVE), BRISOMATCAM_CURVE_LOGARITHMIC);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_DENOISE), 100);
  EXPECT_EQ(sdk.optionsPut().size(), before + 1);
  // A value the SDK refuses: the panel goes back to the one the camera keeps.
  sdk.refuseOption(BRISOMATCAM_OPTION_DENOISE);
  // 70 is a valid level, so only the refusal can stop it; the slider returns to 100, the last
  // level the SDK took.
  misc->denoiseSlider()->setValue(70);
  Settle();
  EXPECT_EQ(misc->denoiseSlider()->value(), 100);
  EXPECT_EQ(misc->denoiseLabel()->text(), QStringLiteral("100"));
  sdk.refuseOption(BRISOMATCAM_OPTION_DEMOSAIC);
  misc->debayerBox()->setCurrentIndex(0);
  Settle();
  EXPECT_EQ(misc->debayerBox()->currentIndex(), 3);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_DEMOSAIC), BRISOMATCAM_DEMOSAIC_EDGE_AWARE);
  // Ends the refusals, as the defaults button writes denoise and that write must be accepted for
  // the checks below.
  sdk.refuseOption(0);
  // The defaults button puts the values read at open back.
  misc->defaultsButton()->click();
  Settle();
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_DENOISE), 10);
  EXPECT_EQ(misc->denoiseSlider()->value(), 10);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_CURVE), 1);
  EXPECT_EQ(misc->toneMappingBox()->currentIndex(), 1);
  Close();
}

}  // namespace
