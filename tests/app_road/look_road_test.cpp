// The look panels against the simulated camera, run by the runner through
// the sensor model (simcam -- app_road_tests): the flips put every patch of
// the live view at its mirrored place in its colour, grey and the lowest
// saturation make every patch neutral, the temperature's two ends move the
// red-to-blue ratio of the grey patches in opposite directions, and the
// other controls leave in the SDK (read through the loader table) what
// the panels show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QSlider>

#include "app_panels/exposure_test_support.h"
#include "app_test_support.h"
#include "app_road/road_fixture.h"
#include "camera/sdk_camera.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "panels/exposure/exp_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/wb/twb_panel.h"
#include "peers/usb_sim/sim_scene.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/video_view.h"

namespace {

using namespace bcam;

// Frames to let pass after a change of look before reading the live view. Frames already under way
// still carry the old look, and WaitFrames counts frames shown, not frames taken.
constexpr unsigned kLookSettleFrames = 10;

// Checks shared by the look and white balance region tests. TEST_F takes the suite name from the
// alias, so one class serves both suites.
class LookRoad : public SimRoad {
 protected:
  // Compares channel by channel, in int so that a difference can go negative. With tolerance 6,
  // (100,100,100) matches (106,94,100) but not (107,100,100).
  static bool Near(const usbsim::SceneColour& a, const usbsim::SceneColour& b, int tolerance) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance;
  }
  // Neutral means a small spread between the largest and smallest channel, whatever the
  // brightness: (120,118,121) has a spread of 3, which passes at tolerance 3 and fails at 1.
  static bool Neutral(const usbsim::SceneColour& c, int tolerance) {
    const int hi = std::max({int(c.r), int(c.g), int(c.b)}), lo = std::min({int(c.r), int(c.g), int(c.b)});
    return hi - lo <= tolerance;
  }
  // The cast is unchecked, so P must be the class the dock holds for that role; a wrong pair still
  // compiles.
  template <class P>
  P* Panel(PanelRole role) const {
    return static_cast<P*>(dock_->panel(role));
  }
};

using AppRoadLook = LookRoad;

TEST_F(AppRoadLook, FlipsPutEveryPatchAtItsMirroredPlace) {
  ASSERT_NE(OpenSteady(), nullptr);
  auto* flip = Panel<KjFlipPanel>(PanelRole::Flip);
  ASSERT_TRUE(flip->isVisibleTo(dock_));
  ASSERT_TRUE(flip->hFlipBox()->isEnabled());
  WaitFrames(3);
  const ScenePatches upright = ReadLive();
  // x and y serve twice: as the flags expected in the SDK and as the mirroring ReadLive undoes.
  const struct {
    QCheckBox* box;
    bool x, y;
  } flips[] = {{flip->hFlipBox(), true, false}, {flip->vFlipBox(), false, true}};
  for (const auto& f : flips) {
    SCOPED_TRACE(f.x ? "horizontal" : "vertical");
    f.box->click();
    // The getters' results are not checked, so both values start at -1: a call that writes nothing
    // fails the comparison instead of passing as 0. Both axes are read each time to show that one
    // flip leaves the other alone.
    int h = -1, v = -1;
    sdk().get_HFlip(handle(), &h);
    sdk().get_VFlip(handle(), &v);
    EXPECT_EQ(h, f.x ? 1 : 0);
    EXPECT_EQ(v, f.y ? 1 : 0);
    WaitFrames(kLookSettleFrames);
    // Mirroring the picture back puts patch i at its upright place again, so it can be compared
    // index by index. The raw reading skips that step and serves only the anyMoved check.
    const ScenePatches mirrored = ReadLive(f.x, f.y), raw = ReadLive();
    // Unflipped, some patch would sit elsewhere: the check is not empty.
    bool anyMoved = false;
    for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Near(mirrored[i], upright[i], 6))
          << mirrored[i].r << "," << mirrored[i].g << "," << mirrored[i].b << " against " << upright[i].r << ","
          << upright[i].g << "," << upright[i].b;
      anyMoved = anyMoved || !Near(raw[i], upright[i], 6);
    }
    EXPECT_TRUE(anyMoved);
    f.box->click();  // back upright for the next
    WaitFrames(kLookSettleFrames);
  }
}

TEST_F(AppRoadLook, GreyAndTheLowestSaturationMakeEveryPatchNeutral) {
  ASSERT_NE(OpenSteady(), nullptr);
  KjChromaPanel* chroma = dock_->chromaPanel();
  ASSERT_TRUE(chroma->isVisibleTo(dock_));
  WaitFrames(3);
  const ScenePatches colour = ReadLive();
  chroma->greyRadio()->click();
  int mono = -1;
  sdk().get_Chrome(handle(), &mono);
  EXPECT_EQ(mono, 1);
  WaitFrames(kLookSettleFrames);
  for (const usbsim::SceneColour& c : ReadLive()) EXPECT_TRUE(Neutral(c, 1)) << c.r << "," << c.g << "," << c.b;
  // Colour has to be back before the saturation step, because a picture still in grey would pass
  // the neutral check whatever the saturation slider did. The comparison with the first reading
  // proves it is.
  chroma->colourRadio()->click();
  WaitFrames(kLookSettleFrames);
  const ScenePatches back = ReadLive();
  for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) EXPECT_TRUE(Near(back[i], colour[i], 3)) << i;

  auto* adjust = Panel<KjColorPanel>(PanelRole::Color);
  adjust->satSlider()->setValue(adjust->satSlider()->minimum());
  int saturation = -1;
  sdk().get_Saturation(handle(), &saturation);
  EXPECT_EQ(saturation, adjust->satSlider()->minimum());
  WaitFrames(kLookSettleFrames);
  for (const usbsim::SceneColour& c : ReadLive()) EXPECT_TRUE(Neutral(c, 3)) << c.r << "," << c.g << "," << c.b;
}

TEST_F(AppRoadLook, TheTemperatureEndsMoveRedAgainstBlueInOppositeDirections) {
  ASSERT_NE(OpenSteady(), nullptr);
  auto* wb = dynamic_cast<KjTWBPanel*>(dock_->wbPanel());
  ASSERT_NE(wb, nullptr);
  ASSERT_TRUE(wb->isVisibleTo(dock_));
  const usbsim::SimScene scene(0, 8);
  // Red-to-blue ratio over the patches that are grey in the scene itself; coloured ones would mix
  // their own red and blue into it. The scene's true colours choose the indexes, the live view
  // supplies the values. The floor of 1.0 keeps a picture without blue from dividing by zero.
  const auto ratio = [&] {
    const ScenePatches p = ReadLive();
    double r = 0, b = 0;
    for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
      const usbsim::SceneColour c = scene.PatchColour(i);
      if (c.r != c.g || c.g != c.b) continue;
      r += p[i].r;
      b += p[i].b;
    }
    return r / std::max(b, 1.0);
  };
  WaitFrames(3);
  const double middle = ratio();
  double ends[2] = {};
  const int positions[2] = {wb->tempSlider()->minimum(), wb->tempSlider()->maximum()};
  for (int i = 0; i < 2; ++i) {
    wb->tempSlider()->setValue(positions[i]);
    int temp = 0, tint = 0;
    ASSERT_GE(sdk().get_TempTint(handle(), &temp, &tint), 0);
    // The SDK is held against the panel's own getters rather than positions[i], so the test
    // assumes no mapping between slider and temperature.
    EXPECT_EQ(temp, wb->getTempSliderPos());
    EXPECT_EQ(tint, wb->getTintSliderPos());
    WaitFrames(kLookSettleFrames);
    ends[i] = ratio();
  }
  // The product is negative only when the ends lie on either side of the middle, whichever end is
  // the redder. With middle 1.0, ends of 0.7 and 1.4 give -0.12 and pass; 1.2 and 1.4 give 0.08
  // and fail, and an end that did not move gives 0 and fails too.
  EXPECT_TRUE((ends[0] - middle) * (ends[1] - middle) < 0) << ends[0] << " " << middle << " " << ends[1];
}

TEST_F(AppRoadLook, TheOtherControlsLeaveInTheSdkWhatThePanelsShow) {
  ASSERT_NE(OpenSteady(), nullptr);
  auto* adjust = Panel<KjColorPanel>(PanelRole::Color);
  // Values must lie within each slider's range, since QSlider clamps what it is given and the
  // comparison would then fail. The table is used again after the camera is reopened, so the
  // slider pointers rely on the dock keeping this panel.
  const struct {
    QSlider* slider;
    int value;
    HRESULT (*get)(HVaskcam, int*);
  } colours[] = {{adjust->hueSlider(), -40, sdk().get_Hue},
                 {adjust->briSlider(), 30, sdk().get_Brightness},
                 {adjust->contSlider(), -20, sdk().get_Contrast},
                 {adjust->gammaSlider(), 150, sdk().get_Gamma}};
  for (const auto& c : colours) {
    c.slider->setValue(c.value);
    int held = 0;
    ASSERT_GE(c.get(handle(), &held), 0);
    EXPECT_EQ(held, c.value);
  }

  auto* sharp = Panel<KjSharpPanel>(PanelRole::Sharp);
  ASSERT_TRUE(sharp->isVisibleTo(dock_));
  sharp->strengthSlider()->setValue(300);
  sharp->thresholdSlider()->setValue(10);
  DragSlider(sharp->radiusSlider(), 5, 3);
  int word = 0;
  sdk().get_Option(handle(), BRISOMATCAM_OPTION_SHARPENING, &word);
  // The three settings share one word: threshold 10 (0x0A) in the top byte, radius 5 (0x05) in the
  // next, and strength 300 (0x012C) in the low 16 bits.
  EXPECT_EQ(word, 0x0A05012C);

  KjMiscPanel* misc = dock_->miscPanel();
  EXPECT_FALSE(misc->hasSharpness());
  // Row order matters: the last row for each box is the setting left in force, and the checks
  // after reopening expect exactly those, index 3 for debayering and index 1 for tone mapping.
  const struct {
    QComboBox* box;
    int index;
    unsigned option;
    int expected;
  } lists[] = {{misc->debayerBox(), 2, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_AHD},
               {misc->debayerBox(), 3, BRISOMATCAM_OPTION_DEMOSAIC, BRISOMATCAM_DEMOSAIC_EDGE_AWARE},
               {misc->toneMappingBox(), 2, BRISOMATCAM_OPTION_CURVE, BRISOMATCAM_CURVE_LOGARITHMIC},
               {misc->toneMappingBox(), 1, BRISOMATCAM_OPTION_CURVE, BRISOMATCAM_CURVE_POLYNOMIAL}};
  for (const auto& l : lists) {
    ASSERT_TRUE(l.box->isEnabled());
    l.box->setCurrentIndex(l.index);
    int held = -1;
    sdk().get_Option(handle(), l.option, &held);
    EXPECT_EQ(held, l.expected);
  }
  // No model of the runner has them: shown, and off.
  EXPECT_FALSE(misc->denoiseSlider()->isEnabled());
  EXPECT_FALSE(misc->lowNoiseBox()->isEnabled());
  EXPECT_FALSE(misc->antiShutterBox()->isEnabled());

  // Closed and opened again: the camera's settings come back into the SDK
  // and the panels.
  while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
  // Objects given to deleteLater go only when their deferred delete events are delivered, so this
  // forces it. OpenListed takes whatever camera the dock reports, and a leftover one would pass
  // for the reopened one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(dock_->camera(), nullptr);
  ASSERT_NE(OpenSteady(), nullptr);
  for (const auto& c : colours) {
    int held = 0;
    ASSERT_GE(c.get(handle(), &held), 0);
    EXPECT_EQ(held, c.value);
    // Both sides are checked: the SDK may hold the restored value while the slider shows another,
    // or the reverse.
    EXPECT_EQ(c.slider->value(), c.value);
  }
  int method = -1, curve = -1;
  sdk().get_Option(handle(), BRISOMATCAM_OPTION_DEMOSAIC, &method);
  sdk().get_Option(handle(), BRISOMATCAM_OPTION_CURVE, &curve);
  EXPECT_EQ(method, BRISOMATCAM_DEMOSAIC_EDGE_AWARE);
  EXPECT_EQ(curve, BRISOMATCAM_CURVE_POLYNOMIAL);
  EXPECT_EQ(dock_->miscPanel()->debayerBox()->currentIndex(), 3);
  EXPECT_EQ(dock_->miscPanel()->toneMappingBox()->currentIndex(), 1);
}

}  // namespace

namespace {

using AppRoadWhiteBalanceRegion = LookRoad;

// The mean colour of a box of the live view.
usbsim::SceneColour MeanOf(const QImage& image, const QRect& box) {
  // RGB888 fixes three bytes per pixel in the order R, G, B, which the 3 * x + c index relies on.
  // The box is not clipped, so it must lie inside the image.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  unsigned long long sum[3] = {};
  unsigned long long n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = box.left(); x <= box.right(); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum[c] += row[3 * x + c];
  }
  // An empty box yields black instead of a division by zero.
  n = std::max<unsigned long long>(n, 1);
  return {unsigned(sum[0] / n), unsigned(sum[1] / n), unsigned(sum[2] / n)};
}

TEST_F(AppRoadWhiteBalanceRegion, TheRegionDraggedOverOneTintedHalfMakesThatHalfNeutral) {
  KjUCamera* camera = OpenSteady();
  ASSERT_NE(camera, nullptr);
  KjWBPanel* wb = dock_->wbPanel();
  ASSERT_TRUE(camera->isWBROISupp());
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  // The area follows the panel's collapse (the camera redraws on code 2).
  for (const bool expanded : {true, false, true}) {
    // Toggles only when the panel is in the opposite state: collapsed while expanded is wanted, or
    // the reverse. The sequence ends on expanded, leaving the region visible for the drag below.
    if (wb->isCollapse() == expanded) wb->changePanelStatus();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->isAuxRectHidden(AUXRECT_WB), !expanded);
  }
  const int w = camera->frameWidth(), h = camera->frameHeight();
  // Each probe is a quarter of the frame wide and high, centred in its half and clear of the seam.
  // For 1600 x 1200 the left one covers x 200 to 599 and the right one x 1000 to 1399, both y 450
  // to 749.
  const QRect probeLeft(w / 8, h * 3 / 8, w / 4, h / 4), probeRight(w * 5 / 8, h * 3 / 8, w / 4, h / 4);
  WaitFrames(3);
  for (const QRect& probe : {probeLeft, probeRight}) {
    const usbsim::SceneColour before = MeanOf(view->image(), probe);
    // Both halves must start out tinted, or the neutral result at the end would prove nothing.
    EXPECT_FALSE(Neutral(before, 12)) << before.r << "," << before.g << "," << before.b;
  }

  // The region dragged with the mouse to the middle of the right half.
  QRect start = view->auxRect(AUXRECT_WB);
  ASSERT_FALSE(start.isEmpty());
  // Narrower than half the frame, the region fits wholly inside the right half once centred at
  // three quarters of the width.
  ASSERT_LT(start.width(), w / 2);
  const QPoint target(w * 3 / 4, h / 2);
  QWidget* canvas = view->widget();
  const QPoint from = start.center();
  SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 4; ++i) SendMouse(canvas, QEvent::MouseMove, from + (target - from) * i / 4, Qt::LeftButton);
  SendMouse(canvas, QEvent::MouseButtonRelease, target, Qt::NoButton);
  QCoreApplication::processEvents();
  const QRect now = view->auxRect(AUXRECT_WB);
  EXPECT_LE((now.center() - target).manhattanLength(), 2);
  BrisomatcamRect held{};
  ASSERT_GE(sdk().get_AWBAuxRect(handle(), &held), 0);
  // The SDK's right and bottom are exclusive, so the QRect is built from corner and size: left 100
  // and right 200 make a width of 100. Building it from two corner points would make it one pixel
  // larger each way.
  EXPECT_EQ(QRect(QPoint(held.left, held.top), QSize(held.right - held.left, held.bottom - held.top)), now);

  auto* twb = dynamic_cast<KjTWBPanel*>(wb);
  ASSERT_NE(twb, nullptr);
  twb->wbButton()->click();
  // The result comes back as the temperature and tint the panel shows.
  ASSERT_TRUE(WaitFor(
      [&] {
        int temp = 0, tint = 0;
        sdk().get_TempTint(handle(), &temp, &tint);
        // The SDK and the panel can agree before the result arrives, so agreement alone must not
        // end the wait; the temperature must also differ from 6503.
        return temp == twb->getTempSliderPos() && tint == twb->getTintSliderPos() && temp != 6503;
      },
      20000));
  WaitFrames(kLookSettleFrames);
  const usbsim::SceneColour right = MeanOf(view->image(), probeRight);
  EXPECT_TRUE(Neutral(right, 8)) << right.r << "," << right.g << "," << right.b;
  const usbsim::SceneColour left = MeanOf(view->image(), probeLeft);
  // The left half keeps a tint because the correction was measured on the right one. This shows
  // that the region, not the whole frame, decided the balance.
  EXPECT_FALSE(Neutral(left, 12)) << left.r << "," << left.g << "," << left.b;
}

}  // namespace
