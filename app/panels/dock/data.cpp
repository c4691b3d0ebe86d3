// The control dock's histogram, black-offset and data-form panels: the
// histogram's callback and its hand-over to the GUI thread, the black
// balance and black level kept in the depth the camera delivers, the frame
// rate, sampling, bit depth, pixel formats, binning and bandwidth panels'
// set-up, their range slots and their events.
#include <algorithm>
#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "camera/camera.h"
#include "panels/black/bb_panel.h"
#include "panels/black/blacklevel_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/format/bps_panel.h"
#include "panels/format/hbinning_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/frame/sample_panel.h"
#include "panels/hist/hist_panel.h"

namespace {
// The black level's top for each bit depth (31 in 8-bit units).
struct BlackLevelTop {
  int bits;
  int top;
};
constexpr BlackLevelTop kBlackLevelTops[] = {{8, 31}, {10, 124}, {11, 248}, {12, 496}, {14, 1984}, {16, 7936}};
constexpr int kDepthMin = 8;
constexpr int kDepthMax = 16;

// `v` moved from depth `from` to depth `to` (a left or right shift).
int Shifted(int v, int from, int to) { return to >= from ? v << (to - from) : v >> (from - to); }

template <class P>
P* As(KjPanel* p) {
  return static_cast<P*>(p);
}
}  // namespace

// --- the histogram ---------------------------------------------------------

void KjCtrlPanel::histogramCallback(const float* a1, const float* a2, const float* a3, const float* a4, void* ctx) {
  auto* dock = static_cast<KjCtrlPanel*>(ctx);
  if (!dock || !a1 || !a2 || !a3 || !a4) return;
  HistMailbox& box = *dock->hist_;
  if (!box.wanted.load()) return;
  {
    const std::lock_guard<std::mutex> lock(box.lock);
    std::memcpy(box.rows[0], a4, sizeof box.rows[0]);
    std::memcpy(box.rows[1], a3, sizeof box.rows[1]);
    std::memcpy(box.rows[2], a2, sizeof box.rows[2]);
    std::memcpy(box.rows[3], a1, sizeof box.rows[3]);
  }
  if (box.queued.exchange(true)) return;  // the pending hand-over takes this copy
  QMetaObject::invokeMethod(dock, "deliverHistogram", Qt::QueuedConnection);
}

void KjCtrlPanel::deliverHistogram() {
  float rows[4][256];
  {
    const std::lock_guard<std::mutex> lock(hist_->lock);
    hist_->queued = false;
    std::memcpy(rows, hist_->rows, sizeof rows);
  }
  if (!hist_->wanted.load()) return;
  ++histDeliveries_;
  As<KjHistPanel>(panel(PanelRole::Hist))->setHistogram(rows);
}

void KjCtrlPanel::updateHistogramCallback() {
  if (!camera_) return;
  KjPanel* hist = panel(PanelRole::Hist);
  const bool on = !hist->isHidden() && (!hist->isCollapse() || hist->isCompact());
  hist_->wanted = on;
  // Removing it returns once the camera no longer calls it.
  camera_->installHistCb(on ? &KjCtrlPanel::histogramCallback : nullptr, on ? this : nullptr);
}

void KjCtrlPanel::onHistPanelHideStatusChanged(int type) {
  if (type != KjHistPanel::kHideStatusCode || !camera_) return;
  updateHistogramCallback();
}

void KjCtrlPanel::onLevelChanged(ushort* low, ushort* high) {
  As<KjHistPanel>(panel(PanelRole::Hist))->setLevel(low, high);
}

void KjCtrlPanel::onEventHistMode(int value) { As<KjHistPanel>(panel(PanelRole::Hist))->setHistMode(value); }

void KjCtrlPanel::onEventHistChannel(int value) {
  As<KjHistPanel>(panel(PanelRole::Hist))->setHistogramChannel(static_cast<unsigned char>(value & 0xFF));
}

// --- black balance and black level ----------------------------------------

void KjCtrlPanel::onDefBlackBalance(bool) {
  if (!camera_) return;
  auto* bb = As<KjBBPanel>(panel(PanelRole::BlackBalance));
  if (bbGrey_) {
    bb->SetBBGraySliderVal(0);
  } else {
    bb->SetBBRedSliderVal(0);
    bb->SetBBGreenSliderVal(0);
    bb->SetBBBlueSliderVal(0);
  }
}

void KjCtrlPanel::onSetBlackBalanceValue(unsigned short* values) {
  if (!camera_ || !values) return;
  auto* bb = As<KjBBPanel>(panel(PanelRole::BlackBalance));
  const bool was = bb->blockSignals(true);
  if (bbGrey_) {
    bb->SetBBGraySliderVal(values[0]);
  } else {
    bb->SetBBRedSliderVal(values[0]);
    bb->SetBBGreenSliderVal(values[1]);
    bb->SetBBBlueSliderVal(values[2]);
  }
  bb->blockSignals(was);
}

void KjCtrlPanel::onBlackBlanceValueChanged(int value) {
  As<KjBlackLevelPanel>(panel(PanelRole::BlackLevel))->setBlackLevelVal(value);
}

void KjCtrlPanel::UpdateBlackBalanceRange(int bitdepth, int mode, bool) {
  // The values are shifted only when the depth they are in changes: a
  // repeated report leaves them as they are.
  const int depth = BlackDepthOf(bitdepth, mode);
  if (depth < kDepthMin || depth > kDepthMax) return;
  auto* bb = As<KjBBPanel>(panel(PanelRole::BlackBalance));
  const int grey = bb->GetBBGraySliderVal(), red = bb->GetBBRedSliderVal();
  const int green = bb->GetBBGreenSliderVal(), blue = bb->GetBBBlueSliderVal();
  const int top = (1 << depth) - 1;
  bb->SetBBGraySlideRangde(0, top);
  bb->SetBBRedSlideRangde(0, top);
  bb->SetBBBlueSlideRangde(0, top);
  bb->SetBBGreenSlideRangde(0, top);
  if (depth == bbDepth_) return;
  const int from = bbDepth_;
  bbDepth_ = depth;
  bb->SetBBGraySliderVal(Shifted(grey, from, depth));
  bb->SetBBRedSliderVal(Shifted(red, from, depth));
  bb->SetBBGreenSliderVal(Shifted(green, from, depth));
  bb->SetBBBlueSliderVal(Shifted(blue, from, depth));
}

void KjCtrlPanel::UpdateBlackLevelRange(int bitdepth, int mode, bool) {
  const int depth = BlackDepthOf(bitdepth, mode);
  const auto* row = std::find_if(std::begin(kBlackLevelTops), std::end(kBlackLevelTops),
                                 [depth](const BlackLevelTop& t) { return t.bits == depth; });
  if (row == std::end(kBlackLevelTops)) return;  // a depth outside the table keeps the range and value
  auto* level = As<KjBlackLevelPanel>(panel(PanelRole::BlackLevel));
  const int v = level->slider()->value();
  level->setRange(row->top);
  if (depth == blDepth_) return;
  const int from = blDepth_;
  blDepth_ = depth;
  level->slider()->setValue(Shifted(v, from, depth));
}

// --- frame rate, pixel formats ---------------------------------------------

void KjCtrlPanel::UpdateFrameRange(int min, int max, int pre) {
  auto* frame = As<KjFramePanel>(panel(PanelRole::Frame));
  QSlider* slider = frame->preciseFrameRateSlider;
  if (min > max) std::swap(min, max);
  slider->setRange(min, max);
  slider->setTickInterval(1);
  if (camera_) {
    connect(slider, SIGNAL(valueChanged(int)), this, SLOT(OnPFRValueChange(int)), Qt::UniqueConnection);
    connect(slider, SIGNAL(valueChanged(int)), camera_, SLOT(onPFRValueChange(int)), Qt::UniqueConnection);
  }
  slider->setValue(std::min(max, pre));
  frame->frameRateRangeLabel->setText(QStringLiteral("[") + QString::number(min / 10.0, 'f', 1) + QStringLiteral(",") +
                                      QString::number(max / 10.0, 'f', 1) + QStringLiteral("]"));
}

void KjCtrlPanel::OnPFRValueChange(int value) {
  As<KjFramePanel>(panel(PanelRole::Frame))->frameRateValueLabel->setText(QString::number(value / 10.0, 'g', 6));
}

void KjCtrlPanel::UpdatePixelFormatList(const char* name) {
  As<KjBitdepthPanel>(panel(PanelRole::Bitdepth))->addPixelFormatList(name);
}

void KjCtrlPanel::OnsetPrePixelFormat(int index) {
  if (!camera_) return;
  QComboBox* box = As<KjBitdepthPanel>(panel(PanelRole::Bitdepth))->pixelFormatCombo;
  box->setCurrentIndex(index);
  // Linked only now: the first selection is not sent back.
  connect(box, SIGNAL(currentIndexChanged(int)), camera_, SLOT(onSetPixelFormat(int)), Qt::UniqueConnection);
}

void KjCtrlPanel::onEventSubsample(int value) {
  As<KjSamplePanel>(panel(PanelRole::Sample))->setSubSampleMode(value, true);
}

void KjCtrlPanel::onEventBps(int value) { As<KjBpsPanel>(panel(PanelRole::Bps))->setBpsPosition(value, 0, 0); }

// --- set-up ------------------------------------------------------------------

void KjCtrlPanel::showDataPanels() {
  const CameraParam& p = camera_->currentParam();
  const bool sdk = camera_->camType() == 1;
  panel(PanelRole::Hist)->setVisible(sdk);
  panel(PanelRole::BlackBalance)->setVisible(true);
  panel(PanelRole::BlackLevel)->setVisible(p[ParamId::BlackLevel].flag != 0);
  panel(PanelRole::Sample)->setVisible(p[ParamId::BinSkip].flag != 0);
  panel(PanelRole::Bitdepth)
      ->setVisible(p[ParamId::BitDepth].flag != 0 ||
                   (p[ParamId::PixelFormat].flag != 0 && p[ParamId::PixelFormat].max > 1));
  panel(PanelRole::Frame)->setVisible(p[ParamId::FrameSpeed].flag != 0);
  panel(PanelRole::Bps)->setVisible(p[ParamId::Bps].flag != 0);
  panel(PanelRole::HBinning)->setVisible(p[ParamId::HBinningValue].flag != 0);
}

void KjCtrlPanel::fillBinningLists() {
  auto* bin = As<KjHBinningPanel>(panel(PanelRole::HBinning));
  bin->clearComBox();
  if (camera_) {
    for (const QString& v : camera_->binningValues()) bin->addValueList(v.toLatin1().constData());
    for (const QString& m : camera_->binningMethods()) bin->addMethodList(m.toLatin1().constData());
  }
  bin->initComBox();
}

void KjCtrlPanel::reSetDataRange() {
  const CameraParam& p = camera_->currentParam();
  // 5: black balance by colour or grey. The black values start in the
  // camera's current depth; the sliders show its values without sending
  // any back (the camera announces its black balance below).
  auto* bb = As<KjBBPanel>(panel(PanelRole::BlackBalance));
  bbGrey_ = p[ParamId::ColorBlackBalance].flag == 0;
  if (bbGrey_)
    bb->showGrayblackbalance();
  else
    bb->showRGBblackbalance();
  const stParam& depth = p[ParamId::BitDepth];
  const int bits = BlackDepthOf(int(depth.max), int(depth.value));
  bbDepth_ = blDepth_ = std::clamp(bits, kDepthMin, kDepthMax);
  {
    const bool was = bb->blockSignals(true);
    const int top = (1 << bbDepth_) - 1;
    bb->SetBBRedSlideRangde(0, top);
    bb->SetBBGreenSlideRangde(0, top);
    bb->SetBBBlueSlideRangde(0, top);
    bb->SetBBGraySlideRangde(0, top);
    bb->blockSignals(was);
  }
  auto* level = As<KjBlackLevelPanel>(panel(PanelRole::BlackLevel));
  if (p[ParamId::BlackLevel].flag) {
    const auto* row = std::find_if(std::begin(kBlackLevelTops), std::end(kBlackLevelTops),
                                   [this](const BlackLevelTop& t) { return t.bits == blDepth_; });
    const bool was = level->blockSignals(true);
    if (row != std::end(kBlackLevelTops)) level->setRange(row->top);
    level->slider()->setValue(int(p[ParamId::BlackLevel].value));
    level->blockSignals(was);
    level->setBlackLevelVal(level->slider()->value());
  }
  // 6: the frame panel's form.
  auto* frame = As<KjFramePanel>(panel(PanelRole::Frame));
  if (p[ParamId::PreciseFrameRate].flag) {
    frame->showPreciseFramerate(p[ParamId::BandWidth].flag != 0);
    const int band = int(p[ParamId::BandWidth].value);
    frame->bandwidthSlider->setValue(band);
    frame->bandwidthValueLabel->setText(QString::number(band));
    const long long rate = p[ParamId::PreciseFrameRate].value;
    frame->preciseFrameRateSlider->setValue(int(rate));
    frame->frameRateValueLabel->setText(QString::number(rate / 10.0, 'g', 6));
  } else {
    frame->showFramrate();
  }
  // The camera's own announcements (black balance, level range, frame-rate
  // range), now that the links exist: the histogram's mode below then
  // sends the camera its own levels, not the last camera's.
  camera_->announceSettings();
  // 9: frame speed, histogram mode, sampling.
  const stParam& speed = p[ParamId::FrameSpeed];
  frame->setFrameSpeedValue(unsigned(speed.value), unsigned(speed.min), unsigned(speed.max));
  As<KjHistPanel>(panel(PanelRole::Hist))->setHistMode(int(p[ParamId::MonochromeEnable].value));
  As<KjSamplePanel>(panel(PanelRole::Sample))->setSubSampleMode(int(p[ParamId::BinSkip].value), true);
  // 10: bit depth, or the pixel-format list.
  auto* bitdepth = As<KjBitdepthPanel>(panel(PanelRole::Bitdepth));
  if (p[ParamId::PixelFormat].flag) bitdepth->ShowSupportPixelFormat();
  if (depth.flag) {
    bitdepth->setBitdepthMode(int(depth.max), int(depth.value), true);
    bitdepth->ShowBitDepth();
  }
  // 15: bandwidth and binning.
  const stParam& bps = p[ParamId::Bps];
  if (bps.flag) As<KjBpsPanel>(panel(PanelRole::Bps))->setBpsPosition(int(bps.value), int(bps.min), int(bps.max));
  if (p[ParamId::HBinningValue].flag && p[ParamId::HBinningMethod].flag)
    As<KjHBinningPanel>(panel(PanelRole::HBinning))
        ->setHBinning(int(p[ParamId::HBinningValue].value), int(p[ParamId::HBinningMethod].value));
  // The histogram of an open panel.
  updateHistogramCallback();
}
