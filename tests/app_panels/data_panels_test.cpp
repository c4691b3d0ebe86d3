// The histogram, black-offset and data-form panels: the histogram widget's
// normalisation, markers, nearness, drags and channel merge (rendered
// pixels and real mouse events), the bit-depth, binning, bandwidth, frame
// and sampling panels' rules, and the dock with the fake camera: black
// values shown without being sent back at set-up and shifted once per
// depth change, the frame-rate range's links made once, the pixel-format
// box linked after its first selection, and a burst of histogram
// callbacks from a thread coalesced into one hand-over.
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "dock_test_support.h"
#include "exposure_test_support.h"
#include "fake_camera.h"
#include "panels/black/bb_panel.h"
#include "panels/black/blacklevel_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/format/bps_panel.h"
#include "panels/format/hbinning_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/frame/sample_panel.h"
#include "panels/hist/hist_panel.h"

namespace {

using Levels = std::vector<int>;  // four lows, then four highs

// Every levelChanged of `w`, copied during the emission.
struct LevelLog {
  // The lambda keeps this pointer, so a log must stay at its address while the widget can emit. A
  // QSignalSpy would at best keep the two pointers, not the four numbers behind each.
  explicit LevelLog(KjHistWidget* w) {
    QObject::connect(w, &KjHistWidget::levelChanged, [this](ushort* lo, ushort* hi) {
      seen.push_back({lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3]});
    });
  }
  std::vector<Levels> seen;
};

// One histogram in the order the widget takes: row 0 red, 1 green, 2 blue, 3 grey. The bins start
// at 0, so a test fills in only those it is about.
struct Histogram {
  float rows[4][256] = {};
};

// Narrows to unsigned short and not to a byte, so that a level above 255, such as 300, reaches the
// widget and its clamping can be tested.
void SetLevels(KjHistWidget& w, const Levels& v) {
  const unsigned short lo[4] = {ushort(v[0]), ushort(v[1]), ushort(v[2]), ushort(v[3])};
  const unsigned short hi[4] = {ushort(v[4]), ushort(v[5]), ushort(v[6]), ushort(v[7])};
  w.setLevel(lo, hi);
}

Levels LevelsOf(const KjHistWidget& w) {
  return {w.low(0), w.low(1), w.low(2), w.low(3), w.high(0), w.high(1), w.high(2), w.high(3)};
}

TEST(HistWidget, NormalisesColoursTogetherAndGreyAloneWhateverTheBinsHold) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, float>> bins;  // (array, bin) = value
    std::vector<std::pair<std::pair<int, int>, float>> want;  // normalised; the rest 0
  } cases[] = {
      {"all zero", {}, {}},
      {"one green bin reaches the top", {{{1, 10}, 5.0f}}, {{{1, 10}, 1.0f}}},
      {"colours share a scale",
       {{{0, 3}, 2.0f}, {{2, 7}, 8.0f}, {{3, 9}, 0.5f}},
       {{{0, 3}, 0.25f}, {{2, 7}, 1.0f}, {{3, 9}, 1.0f}}},
      {"NaN and negatives are empty, infinity the top",
       {{{0, 1}, nan}, {{2, 2}, -4.0f}, {{1, 5}, inf}, {{3, 4}, nan}},
       {{{1, 5}, 1.0f}}},
  };
  // The colours are divided by their common maximum: red 2 beside blue 8 becomes 0.25 and 1. Grey
  // has its own, so 0.5 alone becomes 1. Beside an infinite bin the rest of the scale is empty,
  // and NaN and negative bins read 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new widget and histogram for each row keep bins of the previous row from hiding a failure.
    KjHistWidget w;
    Histogram h;
    for (const auto& [at, v] : c.bins) h.rows[at.first][at.second] = v;
    w.setHistogram(h.rows);
    for (int a = 0; a < 4; ++a) {
      for (int i = 0; i < 256; ++i) {
        float want = 0.0f;
        for (const auto& [at, v] : c.want)
          if (at.first == a && at.second == i) want = v;
        // NaN equals nothing, itself included, so a bin that stayed NaN fails here as well. The
        // ASSERT form stops at the first wrong bin instead of reporting up to 1024 of them.
        ASSERT_FLOAT_EQ(w.bin(a, i), want) << a << "/" << i;
      }
    }
  }
}

// The rendered widget: the markers of (0, 255) at the left and right
// edges of a 256-pixel widget; an empty histogram leaves the plot white,
// a full grey bin fills its column up to the top.
TEST(HistWidget, DrawsTheMarkersAtBothEdgesAndTheBinsFromTheAxisUp) {
  KjHistWidget w;
  w.resize(256, 120);
  w.setHistogramChannel(0);
  // grab() renders the widget into a pixmap without it being shown on screen.
  QImage shot = w.grab().toImage();
  const QColor low = shot.pixelColor(0, 10), high = shot.pixelColor(255, 10);
  // The low marker is magenta and the high one cyan. Loose bounds instead of exact colours leave
  // room for blending at the edges.
  EXPECT_TRUE(low.red() > 200 && low.green() < 80 && low.blue() > 200) << low.name().toStdString();
  EXPECT_TRUE(high.red() < 80 && high.green() > 200 && high.blue() > 200) << high.name().toStdString();
  EXPECT_EQ(shot.pixelColor(128, 10), QColor(Qt::white));
  Histogram h;
  // With equal bins each one is the maximum, so the grey row is normalised to 1 throughout and its
  // polygon must reach row 10, where the empty plot was white.
  for (int i = 0; i < 256; ++i) h.rows[3][i] = 1.0f;
  w.setHistogram(h.rows);
  // Channel 4 draws grey, which is array 3 of the histogram; channel 3 is the three colours
  // together. Channel and array numbers therefore differ from 3 on.
  w.setHistogramChannel(4);
  shot = w.grab().toImage();
  const QColor grey = shot.pixelColor(128, 10);
  EXPECT_LT(grey.red(), 250);  // the grey polygon over white
  EXPECT_EQ(grey.red(), grey.blue());
}

TEST(HistWidget, ThePressMustBeNearAMarkerAndTheDraggedMarkerSwapsWhenItPassesTheOther) {
  struct Case {
    const char* name;
    int press;
    std::vector<int> moves;
    // When a dragged marker passes the other, the resting one takes over the other role. Low 50
    // dragged to 120 past 100 ends as 100 and 120; high 100 dragged to 20 and then 10 past 50 ends
    // as 10 and 50, so the drag goes on with the marker that is now the low one.
    Levels want;
    // Counts the levelChanged signals from press to release. The high marker gives one per move
    // here, while the low marker passing the high one gives two for its single move.
    size_t emits;
  } cases[] = {
      {"2 pixels hits the low marker", 52, {120}, {100, 0, 0, 0, 120, 255, 255, 255}, 2},
      {"3 pixels does not", 53, {120}, {50, 0, 0, 0, 100, 255, 255, 255}, 0},
      {"the high marker", 99, {70}, {50, 0, 0, 0, 70, 255, 255, 255}, 1},
      {"the high marker passes the low one", 100, {20, 10}, {10, 0, 0, 0, 50, 255, 255, 255}, 2},
      {"outside the widget nothing moves", 50, {-5, 300}, {50, 0, 0, 0, 100, 255, 255, 255}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KjHistWidget w;
    w.resize(255, 120);  // a level is its pixel
    w.show();
    w.setHistogramChannel(0);
    SetLevels(w, {50, 0, 0, 0, 100, 255, 255, 255});
    LevelLog log(&w);
    SendMouse(&w, QEvent::MouseButtonPress, QPoint(c.press, 60), Qt::LeftButton);
    // Positions outside the widget are dropped, not clamped: -5 and 300 leave the low marker at
    // 50, although the press took hold of it.
    for (int x : c.moves) SendMouse(&w, QEvent::MouseMove, QPoint(x, 60), Qt::LeftButton);
    SendMouse(&w, QEvent::MouseButtonRelease, QPoint(c.moves.back(), 60), Qt::NoButton);
    EXPECT_EQ(LevelsOf(w), c.want);
    EXPECT_EQ(log.seen.size(), c.emits);
    // The last signal must carry the final levels, so a listener that keeps only the newest one is
    // up to date.
    if (!log.seen.empty()) EXPECT_EQ(log.seen.back(), c.want);
  }
}

TEST(HistWidget, TheRgbChannelMergesAndDragsTheThreeColourPairsTogether) {
  KjHistWidget w;
  w.resize(255, 120);
  w.show();
  w.setHistogramChannel(0);
  SetLevels(w, {10, 20, 5, 30, 200, 250, 180, 220});
  LevelLog log(&w);
  // Going from one single colour to another changes no level and so emits nothing; only the merge
  // on channel 3 does.
  w.setHistogramChannel(1);
  EXPECT_TRUE(log.seen.empty());
  w.setHistogramChannel(3);
  ASSERT_EQ(log.seen.size(), 1u);
  // The merge takes the lowest low, 5 of 10, 20 and 5, and the highest high, 250 of 200, 250 and
  // 180, and writes them into the three colour pairs. The former separate levels are overwritten;
  // the grey pair 30 and 220 stays.
  EXPECT_EQ(log.seen[0], Levels({5, 5, 5, 30, 250, 250, 250, 220}));
  // Channels past grey are ignored (a level pair past the four).
  w.setHistogramChannel(7);
  EXPECT_EQ(w.channel(), 3);
  // Pixel 6 is one away from the merged low marker at 5, near enough to take hold of it.
  SendMouse(&w, QEvent::MouseButtonPress, QPoint(6, 60), Qt::LeftButton);
  SendMouse(&w, QEvent::MouseMove, QPoint(40, 60), Qt::LeftButton);
  SendMouse(&w, QEvent::MouseButtonRelease, QPoint(40, 60), Qt::NoButton);
  EXPECT_EQ(LevelsOf(w), Levels({40, 40, 40, 30, 250, 250, 250, 220}));
  // setLevel never emits; it orders a pair given low above high.
  const size_t before = log.seen.size();
  // 90 above 60 is stored as 60 and 90, and the high of 300 is cut to 255.
  SetLevels(w, {90, 0, 0, 0, 60, 255, 255, 300});
  EXPECT_EQ(log.seen.size(), before);
  EXPECT_EQ(w.low(0), 60);
  EXPECT_EQ(w.high(0), 90);
  EXPECT_EQ(w.high(3), 255);
}

TEST(HistWidget, AWidgetOfNoWidthDrawsAndDragsNothing) {
  KjHistWidget w;
  // Pixels and levels are converted through the widget's width, so a width of 0 leaves no level
  // for a mouse position.
  w.resize(0, 120);
  LevelLog log(&w);
  // The events are sent straight to the widget, since the window system would deliver no mouse
  // event to one without an area.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 5), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent move(QEvent::MouseMove, QPointF(0, 5), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&w, &press);
  QCoreApplication::sendEvent(&w, &move);
  EXPECT_TRUE(log.seen.empty());
  w.repaint();
}

TEST(HistPanel, ReportsItsCodeAndSwitchesBetweenColourAndGreyChannels) {
  KjHistPanel panel;
  QSignalSpy codes(&panel, &KjHistPanel::histPanelHideStatusChanged);
  QSignalSpy index(&panel, &KjHistPanel::currentIndexChanged);
  // The four entries are red, green, blue and the three together, with the last one chosen at the
  // start.
  EXPECT_EQ(panel.channelBox()->count(), 4);
  EXPECT_EQ(panel.widget()->channel(), 3);
  panel.changePanelStatus();
  ASSERT_EQ(codes.size(), 1);
  EXPECT_EQ(codes[0][0].toInt(), 9);
  panel.setHistMode(1);
  EXPECT_EQ(panel.channelBox()->count(), 1);
  // In grey mode the only entry has index 0 but the widget's channel is 4, so the box index must
  // not be taken for the channel there.
  EXPECT_EQ(panel.widget()->channel(), 4);
  ASSERT_GE(index.size(), 2);
  // Refilling the box passes through index -1 before a valid one, so a listener of
  // currentIndexChanged has to cope with -1.
  EXPECT_EQ(index.first()[0].toInt(), -1);
  panel.setHistMode(0);
  EXPECT_EQ(panel.channelBox()->currentIndex(), 3);
  EXPECT_EQ(panel.widget()->channel(), 3);
}

TEST(DataPanels, BitDepthModesAndBitsFollowTheirTables) {
  struct Case {
    int bits, mode;
    bool eightChecked, highChecked, highEnabled, bodyEnabled;
    const char* highText;
  } cases[] = {
      {8, 0, true, false, false, true, "16 bits"},
      {12, 1, false, true, true, true, "12 bits"},
      {12, 2, false, false, true, false, "12 bits"},
      {9, 0, true, false, true, true, "16 bits"},  // other bits keep texts and enabling
  };
  // Mode 0 checks the eight-bit button, 1 the high one, and 2 neither, with the body disabled. A
  // depth of 8 disables the high button and 12 renames it. The row with 9 shows what a new panel
  // starts with, as 9 changes neither text nor enabling.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits * 10 + c.mode);
    KjBitdepthPanel p;
    QSignalSpy clicks(&p, &KjBitdepthPanel::clickedBitdepth);
    p.setBitdepthMode(c.bits, c.mode, true);
    EXPECT_EQ(p.eightButton()->isChecked(), c.eightChecked);
    EXPECT_EQ(p.highButton()->isChecked(), c.highChecked);
    // isEnabled() would be false for a button inside a disabled body. isEnabledTo() leaves the
    // body's own state out, so the row with mode 2 can still tell that the button itself is
    // enabled.
    EXPECT_EQ(p.highButton()->isEnabledTo(p.body()), c.highEnabled);
    EXPECT_EQ(p.body()->isEnabled(), c.bodyEnabled);
    EXPECT_EQ(p.highButton()->text(), QLatin1String(c.highText));
    // Showing a mode from code must not look like a user's click.
    EXPECT_EQ(clicks.size(), 0);
  }
}

TEST(DataPanels, BinningNamesAndSelectionsReachTheirBoxes) {
  KjHBinningPanel p;
  for (const char* v : {"1x1", "2x2", "3x3", static_cast<const char*>(nullptr)}) p.addValueList(v);
  const std::string longName(500, 'x');
  // A null name is skipped and does not end the list: the long name after it is still added, as
  // the fifth entry, cut from 500 to 63 characters.
  for (const char* m : {"Skip", "Average", "Add", "Odd", static_cast<const char*>(nullptr), longName.c_str()})
    p.addMethodList(m);
  ASSERT_EQ(p.valueBox()->count(), 3);
  ASSERT_EQ(p.methodBox()->count(), 5);
  EXPECT_EQ(p.methodBox()->itemText(0), QStringLiteral("Skip"));
  EXPECT_EQ(p.methodBox()->itemText(2), QStringLiteral("Add"));
  EXPECT_EQ(p.methodBox()->itemText(3), QStringLiteral("Odd"));
  EXPECT_EQ(p.methodBox()->itemText(4).size(), 63);
  // Sets a known start before the spy is attached, so that only the next change is recorded.
  p.setHBinning(0, 0);
  QSignalSpy spy(&p, &KjHBinningPanel::curHBinningChanged);
  p.setHBinning(2, 1);
  ASSERT_EQ(spy.size(), 2);
  // Value and method are set one after the other, and each change signals the pair. The first
  // signal therefore still carries the old method: (2, 0), then (2, 1).
  EXPECT_EQ(spy[0], QList<QVariant>({2, 0}));
  EXPECT_EQ(spy[1], QList<QVariant>({2, 1}));
  p.initComBox();
  EXPECT_EQ(p.valueBox()->currentIndex(), -1);
  EXPECT_EQ(p.methodBox()->currentIndex(), -1);
}

TEST(DataPanels, TheBandwidthLabelsFollowTheRangesDivisor) {
  KjBpsPanel p;
  QSignalSpy values(&p, &KjBpsPanel::valueBpsChanged);
  p.setBpsPosition(1500, 100, 1999);
  EXPECT_EQ(p.minLabel()->text(), QStringLiteral("100"));
  EXPECT_EQ(p.maxLabel()->text(), QStringLiteral("1999"));
  EXPECT_EQ(p.valueLabel()->text(), QStringLiteral("1500"));
  // A range up to 1999 is shown as it is, one up to 300000 in thousands with one decimal: 150000
  // reads 150.0.
  p.setBpsPosition(150000, 10000, 300000);
  EXPECT_EQ(p.minLabel()->text(), QStringLiteral("10.0"));
  EXPECT_EQ(p.maxLabel()->text(), QStringLiteral("300.0"));
  EXPECT_EQ(p.valueLabel()->text(), QStringLiteral("150.0"));
  // Moving only keeps the divisor: 500 reads 0.5.
  p.slider()->setMinimum(0);
  // The minimum was lowered to 0 just above because the slider would otherwise clamp 500 to 10000.
  p.setBpsPosition(500, 0, 0);
  EXPECT_EQ(p.valueLabel()->text(), QStringLiteral("0.5"));
  EXPECT_EQ(values.last()[0].toInt(), 500);
  QSignalSpy dft(&p, &KjBpsPanel::clickedBpsDft);
  QTest::mouseClick(p.defaultsButton(), Qt::LeftButton);
  EXPECT_EQ(dft.size(), 1);
  // The defaults button only signals; the slider keeps its value until its owner sets another.
  EXPECT_EQ(p.slider()->value(), 500);
}

TEST(DataPanels, FrameFormsAndSamplingModes) {
  KjFramePanel f;
  EXPECT_EQ(f.bandwidthSlider->value(), 100);
  EXPECT_EQ(f.bandwidthValueLabel->text(), QStringLiteral("100%"));
  QSignalSpy speed(&f, &KjFramePanel::valueFrameSpeedChanged);
  // Limits of 0, 0 keep the range, whose maximum is 3 from the start.
  f.setFrameSpeedValue(2, 0, 0);
  EXPECT_EQ(f.frameSpeedSlider->maximum(), 3);
  ASSERT_EQ(speed.size(), 1);
  EXPECT_EQ(speed[0][0].toInt(), 2);
  f.showPreciseFramerate(false);
  // The panel is never shown, so isVisible() would be false throughout; isHidden() tells what was
  // hidden explicitly.
  EXPECT_FALSE(f.preciseFrameRateSlider->isHidden());
  EXPECT_FALSE(f.frameRateValueLabel->isHidden());
  EXPECT_TRUE(f.bandwidthSlider->isHidden());
  EXPECT_TRUE(f.frameSpeedSlider->isHidden());
  f.showFramrate();
  EXPECT_TRUE(f.preciseFrameRateSlider->isHidden());
  EXPECT_TRUE(f.frameRateRangeLabel->isHidden());
  EXPECT_FALSE(f.frameSpeedSlider->isHidden());

  KjSamplePanel s;
  QSignalSpy clicks(&s, &KjSamplePanel::clickedSubSample);
  s.setSubSampleMode(1, true);
  EXPECT_TRUE(s.skipButton()->isChecked());
  EXPECT_EQ(clicks.size(), 0);
  // The click on the other radio is a user's change and is signalled with mode 0, whereas setting
  // mode 1 from code was silent.
  s.binButton()->click();
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0], QList<QVariant>({0, true}));
  // Modes other than 0 and 1 have no button, and the body is disabled.
  s.setSubSampleMode(5, true);
  EXPECT_FALSE(s.body()->isEnabled());
}

// --- the dock with the fake camera -------------------------------------------

class DockData : public DockTest {
 protected:
  void SetUp() override {
    DockTest::SetUp();
    // The cameras are given to the fake before the window opens, and the enumeration slot is then
    // invoked so that the dock lists them and Click finds their names.
    FakeSdk::instance().setCameras({{"Sdk A", "s-1"}, {"Sdk B", "s-2"}});
    OpenWindow();
    QMetaObject::invokeMethod(dock_, "onEventEnum");
    Settle();
  }
  // Opens a listed camera as a FakeCamera and returns it, or null if the dock made none, which is
  // why callers check the result. The maker refers to this function's locals, so it has to run
  // within Click.
  FakeCamera* OpenFake(const QString& name, const CameraParam& param, std::vector<unsigned short> bb,
                       std::vector<ushort> levels = {}) {
    FakeCamera* made = nullptr;
    dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
      made = new FakeCamera(entry.name, entry.name, 1, parent);
      made->setParam(param);
      made->blackBalance = bb;
      made->levelRange = levels;
      return made;
    });
    Click(name);
    return made;
  }
  void Close() {
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
    // Objects given to deleteLater() go only when their DeferredDelete event is handled. Sending
    // those events here makes sure the old camera is gone before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // In each row the first three numbers are the current value, the minimum and the maximum; the
  // black level thus starts within 0 to 31. Frame rates are in tenths.
  static CameraParam Data(int blackLevel) {
    CameraParam p;
    p[ParamId::BitDepth] = {0, 0, 12, 1};
    p[ParamId::BlackLevel] = {blackLevel, 0, 31, 1};
    p[ParamId::ColorBlackBalance] = {0, 0, 0, 1};
    p[ParamId::FrameSpeed] = {1, 0, 3, 1};
    p[ParamId::PreciseFrameRate] = {250, 10, 300, 1};
    return p;
  }
  // The cast is unchecked, so the type named by the caller must be the one the dock holds for that
  // role.
  template <class P>
  P* Panel(PanelRole role) const {
    return static_cast<P*>(dock_->panel(role));
  }
  std::vector<int> BlackBalance() const {
    auto* bb = Panel<KjBBPanel>(PanelRole::BlackBalance);
    return {bb->GetBBRedSliderVal(), bb->GetBBGreenSliderVal(), bb->GetBBBlueSliderVal()};
  }
  void Report(const char* slot, int bits, int mode, bool ipf) {
    // Invoking by name returns false when no slot matches the name and argument types, so a
    // renamed slot fails here instead of being passed over.
    ASSERT_TRUE(QMetaObject::invokeMethod(dock_, slot, Q_ARG(int, bits), Q_ARG(int, mode), Q_ARG(bool, ipf)));
  }
};

TEST_F(DockData, EachCameraShowsItsOwnBlackValuesAndIsSentNoneAtSetUp) {
  FakeCamera* a = OpenFake(QStringLiteral("Sdk A"), Data(3), {10, 20, 30});
  ASSERT_NE(a, nullptr);
  auto* level = Panel<KjBlackLevelPanel>(PanelRole::BlackLevel);
  EXPECT_FALSE(level->isHidden());
  EXPECT_EQ(level->slider()->value(), 3);
  EXPECT_EQ(level->valueLabel()->text(), QStringLiteral("3"));
  EXPECT_EQ(BlackBalance(), std::vector<int>({10, 20, 30}));
  EXPECT_EQ(Panel<KjBBPanel>(PanelRole::BlackBalance)->valueLabel(KjBBPanel::Green)->text(), QStringLiteral("20"));
  // Filling the sliders must not echo the camera's own values back to it, so no black-balance or
  // black-level note may exist yet.
  EXPECT_TRUE(a->notesOf(QStringLiteral("bb")).isEmpty());
  EXPECT_TRUE(a->notesOf(QStringLiteral("bl ")).isEmpty());
  // The slider's own move goes to the camera.
  Panel<KjBBPanel>(PanelRole::BlackBalance)->slider(KjBBPanel::Red)->setValue(12);
  EXPECT_EQ(a->notesOf(QStringLiteral("bbr")), QStringList({QStringLiteral("bbr 12")}));
  // The panels outlive the camera: the pointer level is used again below. Whatever the first
  // camera left in them, 3 and the red 12, must not show for the second or be sent to it.
  Close();

  FakeCamera* b = OpenFake(QStringLiteral("Sdk B"), Data(7), {1, 2, 3}, {20, 20, 20, 0, 230, 230, 230, 255});
  ASSERT_NE(b, nullptr);
  // The histogram shows this camera's levels and sends back no other.
  const KjHistWidget* w = Panel<KjHistPanel>(PanelRole::Hist)->widget();
  EXPECT_EQ(w->low(0), 20);
  EXPECT_EQ(w->high(2), 230);
  // The loop below would pass on an empty list, so at least one levels note is required first.
  EXPECT_FALSE(b->notesOf(QStringLiteral("levels")).isEmpty());
  for (const QString& n : b->notesOf(QStringLiteral("levels")))
    EXPECT_EQ(n, QStringLiteral("levels 20 20 20 0 / 230 230 230 255"));
  EXPECT_EQ(level->slider()->value(), 7);
  EXPECT_EQ(BlackBalance(), std::vector<int>({1, 2, 3}));
  EXPECT_TRUE(b->notesOf(QStringLiteral("bb")).isEmpty());
  EXPECT_TRUE(b->notesOf(QStringLiteral("bl ")).isEmpty());
  // A first bit-depth report shifts this camera's values, not the last one's.
  Report("UpdateBlackLevelRange", 12, 1, false);
  // From 8 to 12 bits is a shift by 4, so 7 becomes 7 * 16 = 112.
  EXPECT_EQ(level->slider()->value(), 7 * 16);
  EXPECT_EQ(b->notesOf(QStringLiteral("bl ")), QStringList({QStringLiteral("bl 112")}));
}

TEST_F(DockData, BlackValuesShiftOncePerDepthChangeAndBadDepthsAreIgnored) {
  ASSERT_NE(OpenFake(QStringLiteral("Sdk A"), Data(3), {10, 20, 30}), nullptr);
  auto* level = Panel<KjBlackLevelPanel>(PanelRole::BlackLevel);
  // The steps run on one dock and each starts from the state the previous one left, so their order
  // matters. At 12 bits the shift is 4: level 3 becomes 48 and its maximum 31 becomes 496. At 10
  // bits it is 2: 12 and 124.
  struct Step {
    int bits, mode;
    bool ipf;
    int levelMax, level;
    std::vector<int> bb;
    // The black balance ends at the largest value of the depth, 4095 at 12 bits, and not at the
    // shifted 255 * 16 = 4080. The black level's maximum is shifted.
    int bbMax;
  } steps[] = {
      {12, 1, false, 496, 48, {160, 320, 480}, 4095},
      {12, 1, false, 496, 48, {160, 320, 480}, 4095},  // repeated: no change
      {12, 1, true, 496, 48, {160, 320, 480}, 4095},   // by pixel format: no zeros
      {12, 0, false, 31, 3, {10, 20, 30}, 255},
      {12, 0, true, 31, 3, {10, 20, 30}, 255},
      {5, 1, false, 31, 3, {10, 20, 30}, 255},   // a depth outside the tables
      {40, 1, false, 31, 3, {10, 20, 30}, 255},  // no shift past the word
      {10, 1, true, 124, 12, {40, 80, 120}, 1023},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bits * 100 + s.mode * 10 + s.ipf);
    // Level and balance have separate slots with their own memory of the depth, so each step
    // reports to both.
    Report("UpdateBlackLevelRange", s.bits, s.mode, s.ipf);
    Report("UpdateBlackBalanceRange", s.bits, s.mode, s.ipf);
    EXPECT_EQ(level->slider()->maximum(), s.levelMax);
    EXPECT_EQ(level->maxLabel()->text(), QString::number(s.levelMax));
    EXPECT_EQ(level->slider()->value(), s.level);
    EXPECT_EQ(BlackBalance(), s.bb);
    EXPECT_EQ(Panel<KjBBPanel>(PanelRole::BlackBalance)->slider(KjBBPanel::Blue)->maximum(), s.bbMax);
  }
}

TEST_F(DockData, TheFrameRateRangeLinksOnceAndThePixelFormatBoxAfterItsFirstSelection) {
  FakeCamera* cam = OpenFake(QStringLiteral("Sdk A"), Data(0), {});
  ASSERT_NE(cam, nullptr);
  auto* frame = Panel<KjFramePanel>(PanelRole::Frame);
  EXPECT_FALSE(frame->preciseFrameRateSlider->isHidden());
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(QMetaObject::invokeMethod(dock_, "UpdateFrameRange", Q_ARG(int, 10), Q_ARG(int, 300), Q_ARG(int, 500)));
  EXPECT_EQ(frame->preciseFrameRateSlider->maximum(), 300);
  // The reported value of 500 lies above the maximum and ends at 300, which is 30.0 in the label's
  // tenths.
  EXPECT_EQ(frame->preciseFrameRateSlider->value(), 300);
  EXPECT_EQ(frame->frameRateRangeLabel->text(), QStringLiteral("[1.0,30.0]"));
  cam->notes.clear();
  frame->preciseFrameRateSlider->setValue(125);
  // The range was reported twice. Linking the slider each time would send two notes for this one
  // move.
  EXPECT_EQ(cam->notesOf(QStringLiteral("pfr")), QStringList({QStringLiteral("pfr 125")}));
  EXPECT_EQ(frame->frameRateValueLabel->text(), QStringLiteral("12.5"));

  auto* bits = Panel<KjBitdepthPanel>(PanelRole::Bitdepth);
  for (const char* name : {"RAW8", "RAW12"})
    ASSERT_TRUE(QMetaObject::invokeMethod(dock_, "UpdatePixelFormatList", Q_ARG(const char*, name)));
  ASSERT_TRUE(QMetaObject::invokeMethod(dock_, "OnsetPrePixelFormat", Q_ARG(int, 1)));
  EXPECT_EQ(bits->pixelFormatCombo->currentIndex(), 1);
  // The box already stands at index 1 but was linked only after that selection, so the camera is
  // not told its own format.
  EXPECT_TRUE(cam->notesOf(QStringLiteral("pixfmt")).isEmpty());
  ASSERT_TRUE(QMetaObject::invokeMethod(dock_, "OnsetPrePixelFormat", Q_ARG(int, 1)));
  bits->pixelFormatCombo->setCurrentIndex(0);
  // A single note after two reports shows that the second one did not link the box again.
  EXPECT_EQ(cam->notesOf(QStringLiteral("pixfmt")), QStringList({QStringLiteral("pixfmt 0")}));
}

TEST_F(DockData, ABurstOfHistogramsFromAThreadLeavesOneHandOverWithTheLastArrays) {
  FakeCamera* cam = OpenFake(QStringLiteral("Sdk A"), Data(0), {});
  ASSERT_NE(cam, nullptr);
  auto* hist = Panel<KjHistPanel>(PanelRole::Hist);
  ASSERT_FALSE(hist->isHidden());
  ASSERT_TRUE(hist->isCollapse());
  // While the panel is collapsed the camera has no histogram callback, so it computes nothing for
  // a hidden plot; expanding installs it.
  EXPECT_EQ(cam->histCb, nullptr);
  hist->changePanelStatus();  // expanded: the callback goes in
  ASSERT_NE(cam->histCb, nullptr);
  const unsigned long long before = dock_->histogramDeliveries();
  constexpr int kBurst = 10000;
  std::thread burst([cam] {
    // The arrays live on the thread's stack and are overwritten each round, so what the dock shows
    // later must have been copied during the callback.
    float lum[256], blue[256], green[256], red[256];
    for (int i = 0; i < kBurst; ++i) {
      std::fill(std::begin(lum), std::end(lum), 0.0f);
      std::fill(std::begin(blue), std::end(blue), 0.0f);
      std::fill(std::begin(green), std::end(green), 0.0f);
      std::fill(std::begin(red), std::end(red), 0.0f);
      red[i % 200] = 9.0f;
      green[20] = 3.0f;
      blue[30] = 3.0f;
      lum[200] = 2.0f;
      // The callback takes grey first and then blue, green and red, the reverse of the widget's
      // order of red, green, blue and grey.
      cam->histCb(lum, blue, green, red, cam->histCtx);
    }
  });
  // The GUI thread is blocked in join() and handles no events during the burst. The hand-over can
  // happen only in Settle, which makes the count of exactly one reliable.
  burst.join();
  Settle();
  EXPECT_EQ(dock_->histogramDeliveries(), before + 1);
  const KjHistWidget* w = hist->widget();
  // The last round is 9999, and 9999 % 200 puts its red peak in bin 199. Bin 0 was a peak in
  // earlier rounds and must be empty again, so only the last arrays count.
  EXPECT_FLOAT_EQ(w->bin(0, (kBurst - 1) % 200), 1.0f);
  EXPECT_FLOAT_EQ(w->bin(0, 0), 0.0f);
  // The colours share the red maximum of 9, giving 3 / 9, while the grey 2 is its own maximum and
  // becomes 1.
  EXPECT_FLOAT_EQ(w->bin(1, 20), 3.0f / 9.0f);
  EXPECT_FLOAT_EQ(w->bin(2, 30), 3.0f / 9.0f);
  EXPECT_FLOAT_EQ(w->bin(3, 200), 1.0f);
  // Collapsed: the callback is removed and nothing more is handed over.
  KjCamera::HistCallback cb = cam->histCb;
  // Callback and context are kept to play a call that arrives after the removal, as can happen
  // with a camera's thread; it must add no hand-over.
  void* ctx = cam->histCtx;
  hist->changePanelStatus();
  EXPECT_EQ(cam->histCb, nullptr);
  // In the dock bar (compact, always open) it goes in again, and out on the way back.
  hist->reset(true);
  EXPECT_NE(cam->histCb, nullptr);
  hist->reset(false);
  EXPECT_EQ(cam->histCb, nullptr);
  float row[256] = {};
  cb(row, row, row, row, ctx);
  Settle();
  EXPECT_EQ(dock_->histogramDeliveries(), before + 1);
  // Events 26 and 27: the camera's mode and channel; a channel byte past grey is ignored.
  emit cam->sendEvent(EVENT_HIST_MODE, 1);
  EXPECT_EQ(hist->widget()->channel(), 4);
  // The channel is the low byte: 0x102 selects 2, and the bits above it do not count.
  emit cam->sendEvent(EVENT_HIST_CHANNEL, 0x102);
  EXPECT_EQ(hist->widget()->channel(), 2);
  emit cam->sendEvent(EVENT_HIST_CHANNEL, 9);
  EXPECT_EQ(hist->widget()->channel(), 2);
  // Events 30 and 43: sampling and bandwidth, shown without a click.
  auto* sample = Panel<KjSamplePanel>(PanelRole::Sample);
  QSignalSpy clicks(sample, &KjSamplePanel::clickedSubSample);
  emit cam->sendEvent(EVENT_SUBSAMPLE, 1);
  EXPECT_TRUE(sample->skipButton()->isChecked());
  EXPECT_EQ(clicks.size(), 0);
  emit cam->sendEvent(EVENT_SUBSAMPLE, 3);
  EXPECT_FALSE(sample->body()->isEnabled());
  auto* bps = Panel<KjBpsPanel>(PanelRole::Bps);
  // The value 0 lies below the minimum and ends at 10, so the 42 of the event is a real move
  // within the range. This range is small enough for the label to show the plain number.
  bps->setBpsPosition(0, 10, 90);
  emit cam->sendEvent(EVENT_BPS, 42);
  EXPECT_EQ(bps->slider()->value(), 42);
  EXPECT_EQ(bps->valueLabel()->text(), QStringLiteral("42"));
}

}  // namespace
