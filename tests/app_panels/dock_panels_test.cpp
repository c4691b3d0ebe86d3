// The complete dock over the fake camera, the fake SDK and the UVC
// stand-in: its 34 panels (35 in the "Pimlaw" build) with their starting
// states and both list orders, a fresh settings store, one collapse key per
// group, the panels and current members of every camera kind, the links a
// network camera gets and those a closed camera's panels lose, the
// dark-field reference the dock runs, the flat-field and fixed-pattern
// progress, the cooling, autofocus and light events and the autofocus
// feedback on the live view.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "base/map_loader.h"
#include "base/identity.h"
#include "base/settings.h"
#include "camera/sdk_camera.h"
#include "camera/uvc_camera.h"
#include "dock_test_support.h"
#include "fake_camera.h"
#include "panels/af/af_panel.h"
#include "panels/black/bb_panel.h"
#include "panels/capture/capture_panel.h"
#include "panels/color/chroma_panel.h"
#include "panels/correction/correction_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/light/light_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/thermal/tec_panel.h"
#include "panels/wb/wb_panel.h"
#include "views/video_view.h"

namespace {

using R = PanelRole;

// Every capability a camera may have.
CameraParam Everything() {
  // Entries hold value, minimum, maximum and flag. The loop flags all of them as present with an
  // empty range; the lines after it give a usable range to those whose panels are read or moved by
  // the tests.
  CameraParam p;
  for (stParam& e : p.entries) e = {0, 0, 0, 1};
  // The one capability left out: none of the lists expected per kind contains R::Trigger.
  p[ParamId::TriggerSwitch].flag = 0;
  p[ParamId::PixelFormat] = {0, 0, 3, 1};
  p[ParamId::ExposureTime] = {20000, 100, 2000000, 1};
  // In tenths of a degree: the cooler panel shows -100 as -10 and takes -40 as its minimum from
  // -400.
  p[ParamId::TargetTempture] = {-100, -400, 300, 1};
  p[ParamId::FanSpeedValue] = {1, 0, 3, 1};
  p[ParamId::HeatValue] = {2, 0, 5, 1};
  p[ParamId::AfPosition] = {500, 0, 1000, 1};
  // The distances at the two ends of the focus range, in thousandths of a millimetre. Position 500
  // of 0 to 1000 lies halfway, so the label reads 20000 + 500000 / 2 = 270000, or 270.00mm.
  p[ParamId::AfRange] = {0, 20000, 520000, 1};
  p[ParamId::Zoom] = {20, 10, 50, 1};
  p[ParamId::LightSource] = {30, 0, 100, 1};
  return p;
}

// Fixture for the whole dock. Its usual course is OpenWithFake once, then OpenFake and Close for
// each camera; the dock and its panels live on between cameras, which lets tests check what one
// camera leaves behind for the next.
class DockPanels : public DockTest {
 protected:
  // The organisation name is shared by the whole process; left at "Pimlaw" it would give later
  // tests the dock with 35 panels. It is reset last, so the base tears down under the name the
  // test ran with.
  void TearDown() override {
    DockTest::TearDown();
    SetAppOrgName(nullptr);
  }
  // Opens the listed fake entry as a FakeCamera of `kind` with `param`.
  FakeCamera* OpenFake(int kind, const CameraParam& param = Everything()) {
    // The maker writes the new camera here and reads `kind` and `param` by reference, so it is
    // good only for the click below. Null on return means that no camera was made.
    FakeCamera* made = nullptr;
    dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
      made = new FakeCamera(entry.name, QStringLiteral("f-1"), kind, parent);
      made->setParam(param);
      return made;
    });
    Click(QStringLiteral("Fake"));
    return made;
  }
  // Empties the tabs and then forces the deferred deletes, so a closed camera is gone before the
  // next one opens. Panels belong to the dock and keep their addresses.
  void Close() {
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The entry has to be in the fake SDK before the window opens, since OpenFake finds it by
  // clicking its name.
  void OpenWithFake() {
    FakeSdk::instance().setCameras({{"Fake", "f-1"}});
    OpenWindow();
  }
  // Keeps the order of the roles, which the comparisons with the dock's lists depend on. A role
  // the dock did not build gives a null entry.
  QList<KjPanel*> Of(std::initializer_list<PanelRole> roles) const {
    QList<KjPanel*> out;
    for (PanelRole r : roles) out.append(dock_->panel(r));
    return out;
  }
  // Valid only for R::Dfc, R::Ffc and R::Fpnc, as the cast is not checked.
  KjCorrectionPanel* Correction(PanelRole r) const { return static_cast<KjCorrectionPanel*>(dock_->panel(r)); }
  KjAfPanel* Af() const { return static_cast<KjAfPanel*>(dock_->panel(R::Af)); }
  // A frame of one grey level with a brighter square, in RGB888.
  static QImage Frame(int level, int size = 16) {
    QImage f(size, size, QImage::Format_RGB888);
    f.fill(QColor(level, level, level));
    // The square covers pixels 2 to 5 both ways, so a frame needs a size of at least 6. Its blue
    // is level + 60, which keeps levels up to 195 within 255. Different offsets per channel let a
    // test see that a correction treats each channel by itself.
    for (int y = 2; y < 6; ++y)
      for (int x = 2; x < 6; ++x) f.setPixelColor(x, y, QColor(level + 40, level + 20, level + 60));
    return f;
  }
};

// Looks at the dock before any camera is opened: the start state per role, then the two lists. The
// full list holds hidden panels as well, the shown list only the visible ones.
TEST_F(DockPanels, TheDockBuildsItsPanelsInTheirOrdersAndStates) {
  OpenWindow();
  struct Start {
    PanelRole role;
    char state;  // 'e' expanded, 'h' hidden, 'c' collapsed
  };
  const Start starts[] = {
      {R::CamList, 'e'},    {R::NCapture, 'e'},     {R::Trigger, 'h'},     {R::NExp, 'c'},   {R::LLExp, 'h'},
      {R::TWB, 'c'},        {R::AWB, 'h'},          {R::RGBWB, 'h'},       {R::RGBWBM, 'h'}, {R::ROIWB, 'h'},
      {R::BlackLevel, 'c'}, {R::BlackBalance, 'c'}, {R::Color, 'c'},       {R::Power, 'c'},  {R::Frame, 'c'},
      {R::Chroma, 'c'},     {R::ChromaNeg, 'h'},    {R::Flip, 'c'},        {R::Sample, 'c'}, {R::Bitdepth, 'c'},
      {R::Hist, 'c'},       {R::Dfc, 'c'},          {R::Ffc, 'c'},         {R::Fpnc, 'c'},   {R::Tec, 'c'},
      {R::Heat, 'c'},       {R::Misc, 'c'},         {R::MiscNoSharp, 'h'}, {R::Gain, 'c'},   {R::Sharp, 'c'},
      {R::Af, 'c'},         {R::Bps, 'c'},          {R::HBinning, 'c'},    {R::Light, 'c'}};
  EXPECT_EQ(std::size(starts), 34u);
  for (const Start& s : starts) {
    KjPanel* p = dock_->panel(s.role);
    ASSERT_NE(p, nullptr) << int(s.role);
    EXPECT_EQ(p->isHidden(), s.state == 'h') << int(s.role);
    // Collapse is compared only for visible panels; a hidden one makes no promise about it.
    if (s.state != 'h') EXPECT_EQ(p->isCollapse(), s.state == 'c') << int(s.role);
  }
  EXPECT_EQ(dock_->panel(R::OemCapture), nullptr);
  EXPECT_EQ(dock_->allPanels(),
            Of({R::CamList, R::NCapture, R::Trigger,  R::NExp,  R::LLExp,    R::Af,         R::TWB,
                R::AWB,     R::RGBWB,    R::RGBWBM,   R::ROIWB, R::HBinning, R::BlackLevel, R::BlackBalance,
                R::Color,   R::Power,    R::Bps,      R::Light, R::Frame,    R::Chroma,     R::ChromaNeg,
                R::Flip,    R::Sample,   R::Bitdepth, R::Hist,  R::Dfc,      R::Ffc,        R::Fpnc,
                R::Gain,    R::Tec,      R::Heat,     R::Sharp, R::Misc,     R::MiscNoSharp}));
  // 26 panels, the 34 less the eight marked 'h'. The order is not that of the full list: black
  // balance stands before binning and black level here, after them there. Once a camera is open,
  // the shown list follows the full one.
  EXPECT_EQ(dock_->shownPanels(),
            Of({R::CamList, R::NCapture, R::NExp,     R::Af,    R::BlackBalance, R::HBinning, R::BlackLevel,
                R::TWB,     R::Color,    R::Power,    R::Bps,   R::Light,        R::Frame,    R::Chroma,
                R::Flip,    R::Sample,   R::Bitdepth, R::Hist,  R::Dfc,          R::Ffc,      R::Fpnc,
                R::Gain,    R::Tec,      R::Heat,     R::Sharp, R::Misc}));
  // Without a camera every panel but the list is disabled; the corrections
  // follow the capture panel (not in trigger mode).
  EXPECT_FALSE(dock_->panel(R::Tec)->body()->isEnabled());
  EXPECT_FALSE(dock_->panel(R::Af)->body()->isEnabled());
  EXPECT_TRUE(dock_->panel(R::Dfc)->body()->isEnabled());
}

TEST_F(DockPanels, ThePimlawBuildHasThirtyFivePanelsWithTheCustomOneCurrent) {
  // Must come before OpenWindow, because the dock decides on the extra panel when it is built.
  SetAppOrgName("Pimlaw");
  OpenWindow();
  KjPanel* oem = dock_->panel(R::OemCapture);
  ASSERT_NE(oem, nullptr);
  EXPECT_EQ(dock_->allPanels().size(), 35);
  // Directly after the camera list, the normal capture panel and the trigger panel. The normal one
  // is still built, only hidden, so the custom one moves up to second place among the shown
  // panels.
  EXPECT_EQ(dock_->allPanels()[3], oem);
  EXPECT_EQ(dock_->capturePanel(), oem);
  EXPECT_TRUE(dock_->panel(R::NCapture)->isHidden());
  EXPECT_EQ(dock_->shownPanels()[1], oem);
}

TEST_F(DockPanels, AFreshStoreOpensOnlyTheListAndTheCaptureExpanded) {
  OpenWithFake();
  ASSERT_NE(OpenFake(1), nullptr);
  // Counted over all shown panels, so a third expanded one fails the test even though only two are
  // checked by name.
  int expanded = 0;
  for (KjPanel* p : dock_->shownPanels()) {
    if (!p->isCollapse()) ++expanded;
  }
  EXPECT_EQ(expanded, 2);
  EXPECT_FALSE(dock_->camListPanel()->isCollapse());
  EXPECT_FALSE(dock_->capturePanel()->isCollapse());
  Close();
  // Read through a separate QSettings on the same file after the camera is closed, so the check is
  // on what was stored and not on the state of the panels. "1" stands for collapsed.
  QSettings ini(AppSettingsFile(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("PanelStatus"));
  EXPECT_EQ(ini.childKeys().size(), 26);
  for (const char* key :
       {"PanelBb", "PanelBlacklevel", "PanelFrameSpeed", "PanelDfc", "PanelTec", "PanelAf", "PanelLight"})
    EXPECT_EQ(ini.value(QLatin1String(key)).toString(), QStringLiteral("1")) << key;
}

// The white-balance members share one stored state. Expanding the member of kind 1 makes the one
// of kind 4 open expanded, and collapsing that one brings the first back collapsed.
TEST_F(DockPanels, OneKeyStandsForEachGroup) {
  OpenWithFake();
  ASSERT_NE(OpenFake(1), nullptr);
  // The test means something only if the two kinds use different members, so both are checked
  // before the state is toggled.
  ASSERT_EQ(dock_->wbPanel(), dock_->panel(R::TWB));
  dock_->wbPanel()->changePanelStatus();  // expanded
  Close();
  ASSERT_NE(OpenFake(4), nullptr);
  ASSERT_EQ(dock_->wbPanel(), dock_->panel(R::RGBWBM));
  EXPECT_FALSE(dock_->wbPanel()->isCollapse());
  dock_->wbPanel()->changePanelStatus();  // collapsed again
  Close();
  ASSERT_NE(OpenFake(1), nullptr);
  EXPECT_TRUE(dock_->panel(R::TWB)->isCollapse());
  Close();
}

// One dock goes through all the kinds in table order, and that order is part of the test: a kind
// that does not choose a member keeps the one from the camera before.
TEST_F(DockPanels, EachKindShowsItsPanelsAndCurrentMembers) {
  OpenWithFake();
  struct Case {
    int kind;
    QList<PanelRole> shown;
    PanelRole capture, exposure, wb, misc;
    // True for kinds 4 to 6. Kind 9 expects true as well because it follows kind 6 and leaves the
    // exposure panel as it was.
    bool msUnit;
  };
  // Shown for every kind with every capability.
  const QList<PanelRole> common = {R::Af,     R::HBinning, R::BlackLevel, R::BlackBalance, R::Color,
                                   R::Power,  R::Bps,      R::Light,      R::Frame,        R::Flip,
                                   R::Sample, R::Bitdepth, R::Gain,       R::Tec,          R::Heat};
  auto with = [&](QList<PanelRole> extra) {
    QList<PanelRole> out = common;
    out += extra;
    return out;
  };
  const Case cases[] = {
      {1, with({R::NCapture, R::NExp, R::TWB, R::Chroma, R::Hist, R::Dfc, R::Ffc, R::Fpnc, R::Sharp, R::MiscNoSharp}),
       R::NCapture, R::NExp, R::TWB, R::MiscNoSharp, false},
      // Kinds 2 to 6 keep the miscellaneous member of the camera before.
      {2, with({R::NCapture, R::NExp, R::TWB, R::Chroma, R::MiscNoSharp}), R::NCapture, R::NExp, R::TWB, R::MiscNoSharp,
       false},
      {3, with({R::NCapture, R::LLExp, R::AWB, R::MiscNoSharp}), R::NCapture, R::LLExp, R::AWB, R::MiscNoSharp, false},
      {4, with({R::NCapture, R::NExp, R::RGBWBM, R::ChromaNeg, R::MiscNoSharp}), R::NCapture, R::NExp, R::RGBWBM,
       R::MiscNoSharp, true},
      {5, with({R::NCapture, R::NExp, R::RGBWBM, R::MiscNoSharp}), R::NCapture, R::NExp, R::RGBWBM, R::MiscNoSharp,
       true},
      {6, with({R::NCapture, R::NExp, R::ROIWB, R::Chroma, R::MiscNoSharp}), R::NCapture, R::NExp, R::ROIWB,
       R::MiscNoSharp, true},
      // Any other kind only chooses the miscellaneous member.
      {9, with({R::NCapture, R::NExp, R::ROIWB, R::Misc}), R::NCapture, R::NExp, R::ROIWB, R::Misc, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_NE(OpenFake(c.kind), nullptr);
    QList<KjPanel*> expected;
    // Walks the full list so that the expected panels come out in the dock's order, whatever the
    // order of roles in the table. The camera list is in no row and is put in front afterwards.
    for (KjPanel* p : dock_->allPanels()) {
      for (PanelRole r : c.shown)
        if (dock_->panel(r) == p) expected.append(p);
    }
    expected.prepend(dock_->camListPanel());
    EXPECT_EQ(dock_->shownPanels(), expected);
    // The counterpart of the list check: every panel outside the expected list must really be
    // hidden.
    for (KjPanel* p : dock_->allPanels())
      EXPECT_EQ(p->isHidden(), !expected.contains(p)) << p->objectName().toStdString();
    EXPECT_EQ(dock_->capturePanel(), dock_->panel(c.capture));
    EXPECT_EQ(dock_->exposurePanel(), dock_->panel(c.exposure));
    EXPECT_EQ(dock_->wbPanel(), dock_->panel(c.wb));
    EXPECT_EQ(dock_->miscPanel(), dock_->panel(c.misc));
    EXPECT_EQ(dock_->exposurePanel()->msUnit, c.msUnit);
    Close();
  }
  // Without the capabilities the accessory panels stay hidden.
  CameraParam bare = Everything();
  for (ParamId id :
       {ParamId::FanSpeedValue, ParamId::TargetTempture, ParamId::HeatValue, ParamId::AfMode, ParamId::LightSource})
    bare[id].flag = 0;
  ASSERT_NE(OpenFake(1, bare), nullptr);
  for (PanelRole r : {R::Tec, R::Heat, R::Af, R::Light}) EXPECT_TRUE(dock_->panel(r)->isHidden()) << int(r);
  Close();
}

TEST_F(DockPanels, ANetworkCameraGetsEveryLinkButTheSdkOnes) {
  OpenWithFake();
  // Kind 2 goes first, so its panels have seen no progress from an SDK camera when their labels
  // are expected to be empty. The same signals are then sent for both kinds and only the reaction
  // differs.
  for (int kind : {2, 1}) {
    SCOPED_TRACE(kind);
    FakeCamera* camera = OpenFake(kind);
    ASSERT_NE(camera, nullptr);
    const bool sdk = kind == 1;
    auto* frame = static_cast<KjFramePanel*>(dock_->panel(R::Frame));
    auto* bitdepth = static_cast<KjBitdepthPanel*>(dock_->panel(R::Bitdepth));
    // Taken after the camera is open, as only the one entry that "RAW8" adds for the SDK kind
    // counts, not how many formats were there.
    const int formats = bitdepth->pixelFormatCombo->count();
    emit camera->ffcCapture(3, 10);
    emit camera->fpncCapture(4, 10);
    emit camera->preciseFramerate(10, 345, 200);
    emit camera->setPixelFormatName("RAW8");
    unsigned short black[3] = {5, 6, 7};
    emit camera->setBbVal(black);
    emit camera->getBitdepth(12, 1, false);
    Settle();
    EXPECT_EQ(Correction(R::Ffc)->progressLabel()->text(), sdk ? QStringLiteral("3 / 10") : QString());
    EXPECT_EQ(Correction(R::Fpnc)->progressLabel()->text(), sdk ? QStringLiteral("4 / 10") : QString());
    // 345 is the maximum sent with preciseFramerate; the slider may have it only when that signal
    // is linked, which is for the SDK kind alone.
    EXPECT_EQ(frame->preciseFrameRateSlider->maximum() == 345, sdk);
    EXPECT_EQ(bitdepth->pixelFormatCombo->count(), formats + (sdk ? 1 : 0));
    // The links every kind has: the corrections' progress, cooling, heat,
    // the lens and the light.
    emit camera->dfcCaptureCallback(2, 5);
    EXPECT_EQ(Correction(R::Dfc)->progressLabel()->text(), QStringLiteral("2 / 5"));
    auto* tec = static_cast<KjTecPanel*>(dock_->panel(R::Tec));
    // The other direction: changes on the panels must arrive at the camera, which notes each call.
    // The 10 in "ffc capture 10" is the number of frames the panel asks for without being changed.
    tec->fanSlider()->setValue(2);
    Af()->setAfPosition(700, 0, 0, 0, 0);
    static_cast<KjLightPanel*>(dock_->panel(R::Light))->setLightPosition(44, 0, 0);
    QTest::mouseClick(Correction(R::Ffc)->captureButton(), Qt::LeftButton);
    EXPECT_TRUE(camera->notes.contains(QStringLiteral("fan 2")));
    EXPECT_TRUE(camera->notes.contains(QStringLiteral("afpos 700")));
    EXPECT_TRUE(camera->notes.contains(QStringLiteral("light 44")));
    EXPECT_TRUE(camera->notes.contains(QStringLiteral("ffc capture 10")));
    Close();
  }
}

// Opens a kind 1 camera and then a kind 4 one, whose white-balance and chroma members differ. The
// first camera's members still exist in the dock, so a link left on them would reach the second
// camera.
TEST_F(DockPanels, AClosedCamerasPanelsKeepNoLink) {
  OpenWithFake();
  FakeCamera* first = OpenFake(1);
  ASSERT_NE(first, nullptr);
  KjWBPanel* twb = dock_->wbPanel();
  KjChromaPanel* chroma = dock_->chromaPanel();
  Close();
  FakeCamera* second = OpenFake(4);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(dock_->wbPanel(), twb);
  ASSERT_NE(dock_->chromaPanel(), chroma);
  // Removes the notes made while opening, which could otherwise pass for calls from the old
  // members.
  second->notes.clear();
  // Emitted straight from the old panel, which is hidden now, so that any connection left on it
  // must show up as a note.
  emit twb->valueWBTempChanged(5000);
  emit chroma->clickedColorMode(1, true);
  EXPECT_TRUE(second->notesOf(QStringLiteral("temp")).isEmpty());
  EXPECT_TRUE(second->notesOf(QStringLiteral("chroma")).isEmpty());
  // The new members are linked.
  emit dock_->wbPanel()->valueWBTempChanged(5100);
  EXPECT_EQ(second->notesOf(QStringLiteral("temp")), QStringList({"temp 5100"}));
  Close();
}

// Goes through the life of a dark reference in one camera: refused start, capture, use, stop by a
// click, and loss through a change of frame size. Each step starts from the state of the one
// before.
TEST_F(DockPanels, TheDockRunsTheDarkFieldReferenceAndTheCorrection) {
  OpenWithFake();
  FakeCamera* camera = OpenFake(1);
  ASSERT_NE(camera, nullptr);
  auto* dfc = static_cast<KjDfcPanel*>(dock_->panel(R::Dfc));
  // No frame yet: nothing starts.
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_capture"));
  // The camera may have no dark-field object at all before the first capture, so null counts as
  // not capturing.
  EXPECT_EQ(camera->dfc() == nullptr || !camera->dfc()->isCapturing(), true);

  QImage f = Frame(10);
  // This frame only makes a capture possible. It comes before the click and is not counted, hence
  // "0 / 3" afterwards.
  camera->deliver(f);
  dfc->framesBox()->setValue(3);
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_stop"));
  EXPECT_EQ(dfc->progressLabel()->text(), QStringLiteral("0 / 3"));
  // Two of the three frames; with the 14 sent later the mean is (10 + 12 + 14) / 3 = 12. The
  // enable box has to stay disabled until the third has arrived.
  for (int level : {10, 12}) {
    QImage g = Frame(level);
    camera->deliver(g);
  }
  EXPECT_EQ(dfc->progressLabel()->text(), QStringLiteral("2 / 3"));
  EXPECT_FALSE(dfc->enableBox()->isEnabled());
  QImage h = Frame(14);
  camera->deliver(h);
  EXPECT_EQ(dfc->progressLabel()->text(), QStringLiteral(" "));
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_capture"));
  ASSERT_TRUE(dfc->enableBox()->isEnabled());
  // On: the frame minus the mean of the three (12), clamped at 0.
  dfc->enableBox()->setChecked(true);
  QImage on = Frame(20);
  // The frame is corrected in place, so the test reads the same image it handed in and needs a new
  // one for each delivery. In the square, red is 60 - 52, green 40 - 32 and blue 80 - 72, so 8
  // remains there as well.
  camera->deliver(on);
  EXPECT_EQ(on.pixelColor(0, 0), QColor(8, 8, 8));
  EXPECT_EQ(on.pixelColor(3, 3), QColor(8, 8, 8));
  QImage dark = Frame(5);
  camera->deliver(dark);
  // 5 - 12 would be negative, and the result stops at 0 instead of wrapping round to a bright
  // value.
  EXPECT_EQ(dark.pixelColor(0, 0), QColor(0, 0, 0));
  dfc->enableBox()->setChecked(false);
  QImage off = Frame(20);
  camera->deliver(off);
  EXPECT_EQ(off, Frame(20));

  // A click while a reference is taken stops it; none is kept.
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  EXPECT_FALSE(dfc->enableBox()->isEnabled());  // the older reference is replaced
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_capture"));
  EXPECT_EQ(dfc->progressLabel()->text(), QStringLiteral(" "));
  EXPECT_FALSE(camera->dfc()->isCapturing());
  EXPECT_FALSE(dfc->enableBox()->isEnabled());

  // A frame of another size during a capture ends it; one after a
  // reference drops the reference (event 2).
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  // The capture was started after a 16 pixel frame, so an 8 pixel one does not fit it and ends it
  // without a reference.
  QImage small = Frame(10, 8);
  camera->deliver(small);
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_capture"));
  EXPECT_FALSE(dfc->enableBox()->isEnabled());
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  // The last frame delivered was 8 pixels wide, so this capture takes that size; the box still
  // asks for three frames and the reference is complete.
  for (int i = 0; i < 3; ++i) {
    QImage s = Frame(10, 8);
    camera->deliver(s);
  }
  ASSERT_TRUE(dfc->enableBox()->isEnabled());
  dfc->enableBox()->setChecked(true);
  // Back to 16 pixels with the correction switched on: the reference no longer fits, so the box is
  // both unchecked and disabled.
  QImage big = Frame(10);
  camera->deliver(big);
  EXPECT_FALSE(dfc->enableBox()->isChecked());
  EXPECT_FALSE(dfc->enableBox()->isEnabled());
  EXPECT_FALSE(camera->dfc()->isDfcReady());
  Close();
}

TEST_F(DockPanels, TheFlatFieldAndFixedPatternProgressAndTheirEvents) {
  OpenWithFake();
  FakeCamera* camera = OpenFake(1);
  ASSERT_NE(camera, nullptr);
  struct Case {
    PanelRole role;
    // A pointer to the signal itself. Calling it through the camera emits it, which lets one loop
    // serve both corrections.
    void (KjCamera::*progress)(int, int);
    eEvent gone;
  };
  const Case cases[] = {{R::Ffc, &KjCamera::ffcCapture, EVENT_FFC_UNAVAILABLE},
                        {R::Fpnc, &KjCamera::fpncCapture, EVENT_FPNC_UNAVAILABLE}};
  for (const Case& c : cases) {
    KjCorrectionPanel* p = Correction(c.role);
    (camera->*c.progress)(4, 10);
    EXPECT_EQ(p->progressLabel()->text(), QStringLiteral("4 / 10"));
    EXPECT_FALSE(p->enableBox()->isEnabled());
    (camera->*c.progress)(10, 0);
    // A total of 0 marks the end of a capture: the label is emptied and the box can be used.
    EXPECT_EQ(p->progressLabel()->text(), QString());
    ASSERT_TRUE(p->enableBox()->isEnabled());
    // The check sends a 1 to the camera and the event that follows takes the check away, which
    // sends a 0. Those are the two notes expected per correction at the end.
    p->enableBox()->setChecked(true);
    emit camera->sendEvent(c.gone, 0);
    EXPECT_FALSE(p->enableBox()->isChecked());
    EXPECT_FALSE(p->enableBox()->isEnabled());
  }
  EXPECT_EQ(camera->notesOf(QStringLiteral("ffc ")), QStringList({"ffc 1", "ffc 0"}));
  EXPECT_EQ(camera->notesOf(QStringLiteral("fpnc ")), QStringList({"fpnc 1", "fpnc 0"}));
  // Closing the camera leaves the three at rest.
  camera->dfcCaptureCallback(1, 3);
  // Leaves something for Close to undo: dark-field progress on one panel and an enabled box on
  // another.
  Correction(R::Ffc)->setCheckBoxEnabled(true);
  Close();
  for (PanelRole r : {R::Dfc, R::Ffc, R::Fpnc}) {
    EXPECT_FALSE(Correction(r)->enableBox()->isEnabled());
    EXPECT_TRUE(Correction(r)->progressLabel()->text().isEmpty());
  }
}

// Checks first what the panels take from the camera's parameters at open, then what they send,
// then how they follow its events.
TEST_F(DockPanels, TheCoolerHeatLensAndLightFollowTheCameraAndItsEvents) {
  OpenWithFake();
  FakeCamera* camera = OpenFake(1);
  ASSERT_NE(camera, nullptr);
  auto* tec = static_cast<KjTecPanel*>(dock_->panel(R::Tec));
  EXPECT_EQ(tec->tempBox()->value(), -10);
  EXPECT_EQ(tec->tempBox()->minimum(), -40);
  EXPECT_EQ(tec->fanSlider()->maximum(), 3);
  camera->notes.clear();
  tec->onButton()->click();
  // Switching on reports the state with the target of -10, and the list expects that note twice.
  // The fan goes to 3, the slider's maximum, although the camera was opened with 1.
  EXPECT_EQ(camera->notesOf(QStringLiteral("tec")), QStringList({"tec 1 -10", "tec 1 -10"}));
  EXPECT_EQ(camera->notesOf(QStringLiteral("fan")), QStringList({"fan 3"}));
  // Changing the box alone sends nothing; the single note comes with the apply button.
  tec->tempBox()->setValue(5);
  QTest::mouseClick(tec->applyButton(), Qt::LeftButton);
  EXPECT_EQ(camera->notesOf(QStringLiteral("tectemp")), QStringList({"tectemp 5"}));
  // The lens and light set up from the camera, then moved by its events.
  KjAfPanel* af = Af();
  EXPECT_EQ(af->focusSlider()->value(), 500);
  EXPECT_EQ(af->distanceLabel()->text(), QStringLiteral("270.00mm"));
  EXPECT_EQ(af->zoomValueLabel()->text(), QStringLiteral("2.0x"));
  auto* light = static_cast<KjLightPanel*>(dock_->panel(R::Light));
  EXPECT_EQ(light->maxLabel()->text(), QStringLiteral("100"));
  emit camera->sendEvent(EVENT_AF_MODE, 1);
  emit camera->sendEvent(EVENT_AF_POSITION, 250);
  // Zoom is in tenths, so 40 reads as 4.0x, as the 20 from the parameters read as 2.0x.
  emit camera->sendEvent(EVENT_ZOOM, 40);
  emit camera->sendEvent(EVENT_LIGHT, 70);
  EXPECT_TRUE(af->afAutoMode);
  EXPECT_TRUE(af->autoButton()->isChecked());
  EXPECT_EQ(af->focusSlider()->value(), 250);
  EXPECT_EQ(af->zoomValueLabel()->text(), QStringLiteral("4.0x"));
  EXPECT_EQ(light->valueLabel()->text(), QStringLiteral("70"));
  // Values outside the sliders are kept inside them.
  emit camera->sendEvent(EVENT_AF_POSITION, 5000);
  EXPECT_EQ(af->focusSlider()->value(), 1000);
  Close();
}

// The text is kept up to date in any mode, but it and the area are visible only while the panel is
// both automatic and expanded.
TEST_F(DockPanels, TheFocusFeedbackAndAreaShowWhileTheOpenPanelIsAutomatic) {
  OpenWithFake();
  FakeCamera* camera = OpenFake(1);
  ASSERT_NE(camera, nullptr);
  KjVideoView* view = camera->liveView();
  ASSERT_NE(view, nullptr);
  KjAfPanel* af = Af();
  camera->afRect = QRect(10, 10, 40, 30);
  emit camera->afFeedback(1);
  EXPECT_EQ(view->afInformation(), MapLoader::value("ids_affocused"));
  EXPECT_TRUE(view->isAfInformationHidden());  // manual
  QTest::mouseClick(af->autoButton(), Qt::LeftButton);
  // Toggles only from the collapsed state; an unconditional call would close a panel that is
  // already open.
  if (af->isCollapse()) af->changePanelStatus();
  const QStringList texts = {QString(),
                             MapLoader::value("ids_affocused"),
                             MapLoader::value("ids_affocusing"),
                             MapLoader::value("ids_afdefocus"),
                             MapLoader::value("ids_up"),
                             MapLoader::value("ids_down")};
  // Types 0 to 5 index the texts directly; type 0 is an empty text that still counts as shown.
  for (int type = 0; type <= 5; ++type) {
    emit camera->afFeedback(type);
    EXPECT_EQ(view->afInformation(), texts[type]) << type;
    EXPECT_FALSE(view->isAfInformationHidden());
  }
  // Types outside 0 to 5 change nothing, so the text is still the one type 5 left.
  for (int type : {-1, 6}) {
    emit camera->afFeedback(type);
    EXPECT_EQ(view->afInformation(), texts[5]) << type;
  }
  emit camera->auxRectChanged();
  EXPECT_EQ(view->auxRect(AUXRECT_AF), QRect(10, 10, 40, 30));
  EXPECT_FALSE(view->isAuxRectHidden(AUXRECT_AF));
  af->changePanelStatus();  // collapsed: the area and the text go
  emit camera->auxRectChanged();
  emit camera->afFeedback(2);
  EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_AF));
  EXPECT_TRUE(view->isAfInformationHidden());
  EXPECT_TRUE(camera->notes.contains(QStringLiteral("hide 13")));
  Close();
}

TEST_F(DockPanels, AUvcCamerasResetReturnsItsLensToItsDefaults) {
  uvc_->devices = {{QStringLiteral("uvc-af"), QStringLiteral("Lens")}};
  // Minimum 0, maximum 300 and default 120; the panel shows the default at open and must be back
  // at it after a reset. Zoom has 10 as both its minimum and its default.
  uvc_->focusRanges[QStringLiteral("uvc-af")] = {0, 300, 120, true};
  uvc_->zoomRanges[QStringLiteral("uvc-af")] = {10, 50, 10, true};
  OpenWindow();
  Click(QStringLiteral("Lens"));
  auto* camera = qobject_cast<KjSCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  KjAfPanel* af = Af();
  ASSERT_FALSE(af->isHidden());
  EXPECT_EQ(af->focusSlider()->maximum(), 300);
  EXPECT_EQ(af->focusSlider()->value(), 120);
  // Moved away, then reset: the camera says mode 0, its default position and zoom.
  uvc_->lensCalls.clear();  // the set-up's own writes
  af->focusSlider()->setValue(200);
  af->zoomSlider()->setValue(30);
  QTest::mouseClick(af->autoButton(), Qt::LeftButton);
  EXPECT_TRUE(af->afAutoMode);
  QTest::mouseClick(af->resetButton(), Qt::LeftButton);
  Settle();
  // The order is checked too: the two slider moves, automatic mode by the button, then the reset,
  // which sends its own mode before the default focus and zoom.
  EXPECT_EQ(uvc_->lensCalls, QStringList({"focus 200", "zoom 30", "afmode 1", "afmode 3", "focus 120", "zoom 10"}));
  // The reset has to reach the panel as well as the device: mode, button and both sliders follow
  // the camera.
  EXPECT_FALSE(af->afAutoMode);
  EXPECT_TRUE(af->manualButton()->isChecked());
  EXPECT_EQ(af->focusSlider()->value(), 120);
  EXPECT_EQ(af->zoomSlider()->value(), 10);
  EXPECT_EQ(camera->currentParam()[ParamId::AfMode].value, 0);
  // The same mode again changes nothing.
  uvc_->lensCalls.clear();
  // Manual is already the mode after the reset, so the click must not write to the device.
  QTest::mouseClick(af->manualButton(), Qt::LeftButton);
  EXPECT_TRUE(uvc_->lensCalls.isEmpty());
  // Opening or closing the panel asks the live view's regions again.
  QSignalSpy regions(camera, &KjCamera::auxRectChanged);
  af->changePanelStatus();
  EXPECT_EQ(regions.size(), 1);
  Close();
}

// The slots are called with values beyond the range, and the fake SDK shows what was put. Degrees
// come in whole and go out in tenths.
TEST_F(DockPanels, TheSdkCameraKeepsCoolingAndHeatInsideTheirRanges) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Cool", "c-1"}});
  // Maximum in the upper 16 bits, minimum in the lower: 300 is 0x012C and -400 is 0xFE70, together
  // 0x012CFE70. Without the cast to uint16_t the sign bits of -400 would overwrite the maximum.
  const int range = int(300u << 16 | uint16_t(-400));
  sdk.setLookOptions({{BRISOMATCAM_OPTION_TEC, 0},
                      {BRISOMATCAM_OPTION_TECTARGET, -50},
                      {BRISOMATCAM_OPTION_TECTARGET_RANGE, range},
                      {BRISOMATCAM_OPTION_HEAT_MAX, 3},
                      {BRISOMATCAM_OPTION_HEAT, 1},
                      {BRISOMATCAM_OPTION_FFC, 0}});
  OpenWindow();
  Click(QStringLiteral("Cool"));
  auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  auto* tec = static_cast<KjTecPanel*>(dock_->panel(R::Tec));
  ASSERT_FALSE(tec->isHidden());
  EXPECT_EQ(tec->tempBox()->value(), -5);
  EXPECT_EQ(tec->tempBox()->minimum(), -40);
  EXPECT_EQ(tec->tempBox()->maximum(), 30);
  // The options set above contain no fan entry, so the slider is disabled while the cooler itself
  // is shown.
  EXPECT_FALSE(tec->fanSlider()->isEnabled());  // no fan
  EXPECT_FALSE(dock_->panel(R::Heat)->isHidden());
  tec->onButton()->click();
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_TEC), 1);
  EXPECT_EQ(sdk.lookOption(BRISOMATCAM_OPTION_TECTARGET), -50);
  struct Case {
    void (KjCamera::*slot)(int);
    int value;
    unsigned option;
    int put;
  };
  // -99 degrees would be -990 and is held at -400; 12 gives 120; 31 would be 310 and is held at
  // 300. Heat stays between 0 and the HEAT_MAX of 3.
  const Case cases[] = {
      {&KjCamera::onTecTempChanged, -99, BRISOMATCAM_OPTION_TECTARGET, -400},
      {&KjCamera::onTecTempChanged, 12, BRISOMATCAM_OPTION_TECTARGET, 120},
      {&KjCamera::onTecTempChanged, 31, BRISOMATCAM_OPTION_TECTARGET, 300},
      {&KjCamera::onHeatLevelChanged, 9, BRISOMATCAM_OPTION_HEAT, 3},
      {&KjCamera::onHeatLevelChanged, -2, BRISOMATCAM_OPTION_HEAT, 0},
  };
  for (const Case& c : cases) {
    (camera->*c.slot)(c.value);
    EXPECT_EQ(sdk.lookOption(c.option), c.put) << c.value;
  }
  // Without a fan no fan speed is sent; a flat-field capture the SDK
  // refuses leaves its box disabled.
  camera->onFanSpeedLevelChanged(2);
  auto* ffc = Correction(R::Ffc);
  QTest::mouseClick(ffc->captureButton(), Qt::LeftButton);
  bool fan = false, frames = false;
  // Searches all the writes, since lookOption gives only a current value and could not show that
  // an option was never written. The cast to unsigned is needed because 0xff00000a is negative as
  // an int; its low byte is the 10 frames.
  for (const auto& [option, value] : sdk.optionsPut()) {
    fan = fan || option == BRISOMATCAM_OPTION_FAN;
    frames = frames || (option == BRISOMATCAM_OPTION_FFC && unsigned(value) == 0xff00000au);
  }
  EXPECT_FALSE(fan);
  EXPECT_TRUE(frames);
  EXPECT_FALSE(ffc->enableBox()->isEnabled());
  Close();
}

}  // namespace
