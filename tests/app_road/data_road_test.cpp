// The histogram and data-form panels against the simulated camera run by
// the runner through the sensor model (simcam -- app_road_tests): with the
// tone curve off, the histogram the expanded panel receives has its red,
// green and blue peaks where the test's own histogram of the grabbed frame
// has them (a red-heavy scene, so that the rows cannot be swapped
// unnoticed) and stops when the panel collapses; dragging the markers with
// real mouse events sets the SDK's level range and every patch follows the
// stretch (v - low) * 255 / (high - low) of its value before the drag;
// the defaults and auto buttons reach the SDK; black balance, frame speed,
// sampling, bit depth and the pixel-format names read back from the SDK as
// the panels show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>

#include "app_panels/exposure_test_support.h"
#include "app_road/road_fixture.h"
#include "panels/black/bb_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/frame/sample_panel.h"
#include "panels/hist/hist_panel.h"
#include "panels/misc/misc_panel.h"

namespace {

using namespace bcam;
constexpr unsigned kDataSettleFrames = 10;

class DataRoad : public SimRoad {
 protected:
  // The listed camera at 100 %, auto exposure and the tone curve off, the
  // histogram panel expanded and in view.
  KjUCamera* Open() {
    KjUCamera* camera = OpenSteady();
    if (!camera) return nullptr;
    dock_->miscPanel()->toneMappingBox()->setCurrentIndex(0);
    int curve = -1;
    sdk().get_Option(handle(), BRISOMATCAM_OPTION_CURVE, &curve);
    EXPECT_EQ(curve, 0);
    return camera;
  }
  KjHistPanel* Hist() const { return static_cast<KjHistPanel*>(dock_->panel(PanelRole::Hist)); }
  void Expand(KjPanel* p) {
    if (p->isCollapse()) p->changePanelStatus();
    dock_->scrollArea()->ensureWidgetVisible(p);
    QCoreApplication::processEvents();
  }
  // The channel's bin with the most samples.
  static int Peak(const std::array<unsigned, 256>& h) { return int(std::max_element(h.begin(), h.end()) - h.begin()); }
  static int PeakOf(const KjHistWidget* w, int array) {
    int best = 0;
    for (int i = 1; i < 256; ++i)
      if (w->bin(array, i) > w->bin(array, best)) best = i;
    return best;
  }
  template <class P>
  P* Panel(PanelRole role) const {
    return static_cast<P*>(dock_->panel(role));
  }
};

using AppRoadHistogram = DataRoad;
using AppRoadLevels = DataRoad;
using AppRoadDepth = DataRoad;

TEST_F(AppRoadHistogram, TheExpandedPanelReceivesThePeaksOfTheGrabbedFrameInItsOwnRows) {
  ASSERT_NE(Open(), nullptr);
  KjHistPanel* hist = Hist();
  ASSERT_TRUE(hist->isVisibleTo(dock_));
  WaitFrames(kDataSettleFrames);
  EXPECT_EQ(dock_->histogramDeliveries(), 0u);  // collapsed: none
  Expand(hist);
  ASSERT_TRUE(WaitFor([&] { return dock_->histogramDeliveries() >= 3; }, 30000));
  WaitFrames(3);
  const QImage frame = LiveImage();
  std::array<std::array<unsigned, 256>, 3> own{};
  for (int y = 0; y < frame.height(); ++y) {
    const uchar* row = frame.constScanLine(y);
    for (int x = 0; x < frame.width(); ++x)
      for (int c = 0; c < 3; ++c) ++own[c][row[3 * x + c]];
  }
  const KjHistWidget* w = hist->widget();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(PeakOf(w, c), Peak(own[c]), 2);
  }
  // The scene is red-heavy: red's peak lies well above green's and blue's.
  EXPECT_GT(Peak(own[0]), Peak(own[1]) + 40);
  EXPECT_GT(Peak(own[0]), Peak(own[2]) + 40);
  // Collapsed: no more arrive.
  hist->changePanelStatus();
  const unsigned long long after = dock_->histogramDeliveries();
  WaitFrames(kDataSettleFrames);
  EXPECT_EQ(dock_->histogramDeliveries(), after);
}

TEST_F(AppRoadLevels, DraggedMarkersStretchEveryPatchAndTheButtonsReachTheSdk) {
  ASSERT_NE(Open(), nullptr);
  KjHistPanel* hist = Hist();
  Expand(hist);
  KjHistWidget* w = hist->widget();
  ASSERT_GT(w->width(), 200);
  WaitFrames(kDataSettleFrames);
  const ScenePatches before = ReadLive();
  // The low marker from 0 and the high one from 255, with the button held.
  const int W = w->width();
  const int lowX = W * 40 / 255 + 1, highX = W * 200 / 255 + 1;
  SendMouse(w, QEvent::MouseButtonPress, QPoint(0, 30), Qt::LeftButton);
  for (int x : {lowX / 2, lowX}) SendMouse(w, QEvent::MouseMove, QPoint(x, 30), Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(lowX, 30), Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, QPoint(W, 30), Qt::LeftButton);
  for (int x : {(W + highX) / 2, highX}) SendMouse(w, QEvent::MouseMove, QPoint(x, 30), Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(highX, 30), Qt::NoButton);
  const int low = lowX * 255 / W, high = highX * 255 / W;
  unsigned short lo[4] = {}, hi[4] = {};
  ASSERT_GE(sdk().get_LevelRange(handle(), lo, hi), 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(lo[c], low);
    EXPECT_EQ(hi[c], high);
  }
  EXPECT_EQ(lo[3], 0);
  EXPECT_EQ(hi[3], 255);
  WaitFrames(kDataSettleFrames);
  const ScenePatches after = ReadLive();
  auto stretched = [&](unsigned v) { return std::clamp((int(v) - low) * 255 / (high - low), 0, 255); };
  for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(int(after[i].r), stretched(before[i].r), 2);
    EXPECT_NEAR(int(after[i].g), stretched(before[i].g), 2);
    EXPECT_NEAR(int(after[i].b), stretched(before[i].b), 2);
  }
  // Defaults: 0 and 255 in the SDK and on the markers.
  hist->defaultsButton()->click();
  ASSERT_GE(sdk().get_LevelRange(handle(), lo, hi), 0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(lo[c], 0);
    EXPECT_EQ(hi[c], 255);
    EXPECT_EQ(w->low(c), 0);
    EXPECT_EQ(w->high(c), 255);
  }
  // Auto: the markers show the range the SDK reports.
  hist->autoButton()->click();
  ASSERT_GE(sdk().get_LevelRange(handle(), lo, hi), 0);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(w->low(c), std::min(lo[c], hi[c]));
    EXPECT_EQ(w->high(c), std::min<int>(std::max(lo[c], hi[c]), 255));
  }
}

TEST_F(AppRoadLevels, BlackBalanceFrameSpeedAndSamplingReadBackAsThePanelsShow) {
  ASSERT_NE(Open(), nullptr);
  auto* bb = Panel<KjBBPanel>(PanelRole::BlackBalance);
  ASSERT_TRUE(bb->isVisibleTo(dock_));
  unsigned short sdkBb[3] = {};
  ASSERT_GE(sdk().get_BlackBalance(handle(), sdkBb), 0);
  EXPECT_EQ(bb->GetBBRedSliderVal(), sdkBb[0]);
  EXPECT_EQ(bb->GetBBGreenSliderVal(), sdkBb[1]);
  EXPECT_EQ(bb->GetBBBlueSliderVal(), sdkBb[2]);
  bb->slider(KjBBPanel::Red)->setValue(9);
  bb->slider(KjBBPanel::Blue)->setValue(4);
  ASSERT_GE(sdk().get_BlackBalance(handle(), sdkBb), 0);
  EXPECT_EQ(sdkBb[0], 9);
  EXPECT_EQ(sdkBb[2], 4);
  EXPECT_EQ(bb->valueLabel(KjBBPanel::Red)->text(), QStringLiteral("9"));
  // The black-balance area: the SDK's, shown on the live view while the panel is open.
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_BB));
  Expand(bb);
  QCoreApplication::processEvents();
  BrisomatcamRect area{};
  ASSERT_GE(sdk().get_ABBAuxRect(handle(), &area), 0);
  EXPECT_EQ(view->auxRect(AUXRECT_BB), QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
  EXPECT_FALSE(view->isAuxRectHidden(AUXRECT_BB));
  bb->changePanelStatus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->isAuxRectHidden(AUXRECT_BB));

  auto* frame = Panel<KjFramePanel>(PanelRole::Frame);
  ASSERT_TRUE(frame->isVisibleTo(dock_));
  // This model has RAW8 alone: no bit-depth choice.
  EXPECT_FALSE(dock_->panel(PanelRole::Bitdepth)->isVisibleTo(dock_));
  // No model of the runner has a black level.
  EXPECT_FALSE(dock_->panel(PanelRole::BlackLevel)->isVisibleTo(dock_));
  {
    unsigned short speed = 99;
    ASSERT_GE(sdk().get_Speed(handle(), &speed), 0);
    EXPECT_EQ(frame->frameSpeedSlider->value(), speed);
    const int target = frame->frameSpeedSlider->minimum();
    frame->frameSpeedSlider->setValue(target);
    ASSERT_GE(sdk().get_Speed(handle(), &speed), 0);
    EXPECT_EQ(speed, target);
  }
  auto* sample = Panel<KjSamplePanel>(PanelRole::Sample);
  ASSERT_TRUE(sample->isVisibleTo(dock_));
  {
    int skip = -1;
    ASSERT_GE(sdk().get_Mode(handle(), &skip), 0);
    EXPECT_EQ(sample->skipButton()->isChecked(), skip != 0);
    (skip ? sample->binButton() : sample->skipButton())->click();
    int now = -1;
    ASSERT_GE(sdk().get_Mode(handle(), &now), 0);
    EXPECT_EQ(now, skip ? 0 : 1);
  }
}

TEST_F(AppRoadDepth, TheBitDepthAndThePixelFormatNamesAreTheSdks) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  auto* bits = Panel<KjBitdepthPanel>(PanelRole::Bitdepth);
  ASSERT_TRUE(bits->isVisibleTo(dock_));
  const int deepest = int(sdk().get_MaxBitDepth(handle()));
  EXPECT_EQ(deepest, 12);
  EXPECT_TRUE(bits->highButton()->isEnabled());
  EXPECT_EQ(bits->highButton()->text(), QStringLiteral("12 bits"));
  EXPECT_TRUE(bits->eightButton()->isChecked());
  // The names the SDK reports, in its order.
  QStringList names;
  int count = 0;
  ASSERT_GE(sdk().get_PixelFormatSupport(handle(), -1, &count), 0);
  for (int i = 0; i < count; ++i) {
    int code = 0;
    ASSERT_GE(sdk().get_PixelFormatSupport(handle(), static_cast<signed char>(i), &code), 0);
    names << QString::fromLatin1(sdk().get_PixelFormatName(code));
  }
  ASSERT_GE(names.size(), 2);
  bits->ShowSupportPixelFormat();
  QStringList shown;
  for (int i = 0; i < bits->pixelFormatCombo->count(); ++i) shown << bits->pixelFormatCombo->itemText(i);
  EXPECT_EQ(shown, names);
  // The list's choice reaches the SDK (the box is linked after the camera's own selection).
  int code = -1;
  ASSERT_GE(sdk().get_Option(handle(), BRISOMATCAM_OPTION_PIXEL_FORMAT, &code), 0);
  ASSERT_EQ(bits->pixelFormatCombo->currentText(), QString::fromLatin1(sdk().get_PixelFormatName(code)));
  const int other = bits->pixelFormatCombo->currentIndex() == 0 ? 1 : 0;
  bits->pixelFormatCombo->setCurrentIndex(other);
  ASSERT_GE(sdk().get_Option(handle(), BRISOMATCAM_OPTION_PIXEL_FORMAT, &code), 0);
  EXPECT_EQ(QString::fromLatin1(sdk().get_PixelFormatName(code)), names[other]);
  WaitFrames(3);
  bits->pixelFormatCombo->setCurrentIndex(1 - other);
  WaitFrames(3);
  bits->ShowBitDepth();
  // 12 bits by the panel: the SDK's bit depth and the output follow.
  Expand(bits);
  bits->highButton()->click();
  int depth = -1;
  ASSERT_GE(sdk().get_Option(handle(), BRISOMATCAM_OPTION_BITDEPTH, &depth), 0);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(camera->deepOutput());
  WaitFrames(3);
  bits->eightButton()->click();
  ASSERT_GE(sdk().get_Option(handle(), BRISOMATCAM_OPTION_BITDEPTH, &depth), 0);
  EXPECT_EQ(depth, 0);
  WaitFrames(3);
}

}  // namespace
