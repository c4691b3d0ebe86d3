/*
 * Packs three sliders into one word and unpacks such words back onto them. A move of one slider
 * reaches its slot, which has word() collect all three positions, emits the result and then
 * refreshes that slider's label. In the other direction setSharpnessValue() splits value, minimum
 * and maximum with the same shifts, and the sliders it moves report through the same slots.
 */
#include "panels/sharp/sharp_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"
#include "panels/framework/slider_row.h"

namespace {
constexpr int kRadiusShift = 16, kThresholdShift = 24;
// For example 0x0302012C splits into strength 0x012C = 300, radius 2 and threshold 3.
unsigned Strength(unsigned w) { return w & 0xFFFFu; }
unsigned Radius(unsigned w) { return (w >> kRadiusShift) & 0xFFu; }
unsigned Threshold(unsigned w) { return (w >> kThresholdShift) & 0xFFu; }

// One field: its range unless both bounds are 0, then its position.
void SetField(QSlider* slider, unsigned value, unsigned min, unsigned max, bool ranged) {
  // The range goes first because setValue() clamps to the range in force. With 1 to 10, a value of
  // 0 ends up as 1.
  if (ranged && (min != 0 || max != 0)) slider->setRange(int(min), int(max));
  slider->setValue(int(value));
}
}  // namespace

KjSharpPanel::KjSharpPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {
  setObjectName(QStringLiteral("sharpPanel"));
  initPanel();
}

void KjSharpPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/usm.png");
  m_title = MapLoader::value("ids_sharpen");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjSharpPanel::initGroupBox() {
  defButton_ = new QPushButton(MapLoader::value("ids_defaults"));
  connect(defButton_, &QPushButton::clicked, this, [this] { emit clickedSharpDft(); });
  strength_ = MakeRowSlider(0, 500, 0);
  radius_ = MakeRowSlider(1, 10, 2);
  threshold_ = MakeRowSlider(0, 255, 0);
  // The label texts repeat the sliders' starting positions by hand, since no slot has run yet to
  // fill them; change both together.
  strengthLabel_ = new QLabel(QStringLiteral("0"));
  radiusLabel_ = new QLabel(QStringLiteral("2"));
  thresholdLabel_ = new QLabel(QStringLiteral("0"));
  connect(strength_, &QSlider::valueChanged, this, &KjSharpPanel::onValueChangedStrength);
  connect(radius_, &QSlider::valueChanged, this, &KjSharpPanel::onValueChangedRadius);
  connect(threshold_, &QSlider::valueChanged, this, &KjSharpPanel::onValueChangedThreshold);

  auto* grid = new QGridLayout;
  PlaceSliderRow(grid, 1, new QLabel(MapLoader::value("ids_strength")), strengthLabel_, strength_);
  PlaceSliderRow(grid, 3, new QLabel(MapLoader::value("ids_radius")), radiusLabel_, radius_);
  PlaceSliderRow(grid, 5, new QLabel(MapLoader::value("ids_threshold")), thresholdLabel_, threshold_);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addWidget(defButton_);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

// Strength 300, radius 2 and threshold 3 give 300 | 2 << 16 | 3 << 24 = 0x0302012C. The shifts are
// done unsigned because a threshold of 128 or more reaches the top bit; the returned int is then
// negative, and setSharpnessValue() casts it back before splitting.
int KjSharpPanel::word() const {
  // The strength is not masked: the slider never leaves 0 to 500.
  return int(unsigned(strength_->value()) | unsigned(radius_->value()) << kRadiusShift |
             unsigned(threshold_->value()) << kThresholdShift);
}

// Each label shows what its slider holds once the word is out (a receiver
// may have moved the slider back).
void KjSharpPanel::onValueChangedStrength(int) {
  emit valueSharpChanged(word());
  SetStrengthLabel(strength_->value());
}

void KjSharpPanel::onValueChangedRadius(int) {
  emit valueSharpChanged(word());
  SetRadiusLabel(radius_->value());
}

void KjSharpPanel::onValueChangedThreshold(int) {
  emit valueSharpChanged(word());
  SetThresholdLabel(threshold_->value());
}

// The bounds are packed like the value: min 0x00010000 with max 0xFF0A01F4 means threshold 0 to
// 255, radius 1 to 10 and strength 0 to 500.
void KjSharpPanel::setSharpnessValue(int value, int min, int max) {
  const unsigned v = unsigned(value), lo = unsigned(min), hi = unsigned(max);
  const bool ranged = min != 0 || max != 0;
  // Signals stay live, so the earlier steps send mixed words. Going from threshold 0, radius 2,
  // strength 0 to 3, 4 and 300 sends 0x03020000, 0x03040000 and then 0x0304012C.
  SetField(threshold_, Threshold(v), Threshold(lo), Threshold(hi), ranged);
  SetField(radius_, Radius(v), Radius(lo), Radius(hi), ranged);
  SetField(strength_, Strength(v), Strength(lo), Strength(hi), ranged);
}

void KjSharpPanel::enableSharpness(bool enable) {
  // The defaults button follows the sliders, so a disabled panel cannot ask for defaults either.
  for (QWidget* w : {static_cast<QWidget*>(strength_), static_cast<QWidget*>(radius_),
                     static_cast<QWidget*>(threshold_), static_cast<QWidget*>(defButton_)})
    w->setEnabled(enable);
}

void KjSharpPanel::SetStrengthLabel(int value) { strengthLabel_->setNum(value); }
void KjSharpPanel::SetRadiusLabel(int value) { radiusLabel_->setNum(value); }
void KjSharpPanel::SetThresholdLabel(int value) { thresholdLabel_->setNum(value); }
