/*
 * Shows five colour sliders with their value labels and turns their movements into signals. One
 * helper wires each slider to a value signal and a label method, so a change first goes out to the
 * receivers and then comes back as text. The setters move the same sliders, so a value set from
 * outside takes the same path as a drag. The defaults button only reports its click: new values
 * have to come in through the setters.
 */
#include "panels/color/color_panel.h"

#include <array>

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
// Gamma is held as a whole number of hundredths, because a QSlider has only int positions.
constexpr double kGammaScale = 100.0;
}  // namespace

KjColorPanel::KjColorPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {
  setObjectName(QStringLiteral("colorPanel"));
  initPanel();
}

void KjColorPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/color.png");
  m_title = MapLoader::value("ids_coloradjust");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

// `changed` is one of the value signals and `label` the matching Set...Label method, both passed
// as member pointers. The connections are made after the slider has its start position, so
// building it emits nothing through this panel.
QSlider* KjColorPanel::makeSlider(int min, int max, int position, Op changed, Op label) {
  QSlider* slider = MakeRowSlider(min, max, position);
  connect(slider, &QSlider::sliderPressed, this, &KjColorPanel::sliderPressed);
  connect(slider, &QSlider::sliderReleased, this, &KjColorPanel::sliderReleased);
  connect(slider, &QSlider::valueChanged, this, [this, slider, changed, label](int value) {
    (this->*changed)(value);
    // What the slider holds now: a receiver may have moved it back.
    (this->*label)(slider->value());
  });
  return slider;
}

void KjColorPanel::initGroupBox() {
  defButton_ = new QPushButton(MapLoader::value("ids_defaults"));
  // Signal to signal: no slider is moved here.
  connect(defButton_, &QPushButton::clicked, this, &KjColorPanel::clickedColorDft);
  // The sliders are made before the labels exist. That works because a label is touched only by a
  // later valueChanged or by the calls below.
  hue_ = makeSlider(-180, 180, 0, &KjColorPanel::valueHueChanged, &KjColorPanel::SetHueLabel);
  sat_ = makeSlider(0, 255, 128, &KjColorPanel::valueSatChanged, &KjColorPanel::SetSatLabel);
  bri_ = makeSlider(-255, 255, 0, &KjColorPanel::valueBriChanged, &KjColorPanel::SetBriLabel);
  cont_ = makeSlider(-255, 255, 0, &KjColorPanel::valueConChanged, &KjColorPanel::SetContLabel);
  gamma_ = makeSlider(20, 180, 100, &KjColorPanel::valueGamChanged, &KjColorPanel::SetGammaLabel);
  hueLabel_ = new QLabel;
  satLabel_ = new QLabel;
  briLabel_ = new QLabel;
  contLabel_ = new QLabel;
  gammaLabel_ = new QLabel;
  // The start positions raised no valueChanged that the panel heard, so the labels need this first
  // fill; without it they would stay empty until a slider moved.
  SetHueLabel(hue_->value());
  SetSatLabel(sat_->value());
  SetBriLabel(bri_->value());
  SetContLabel(cont_->value());
  SetGammaLabel(gamma_->value());

  // Ties a caption key to its label and slider; the order of the array is the order on the panel.
  struct Row {
    const char* caption;
    QLabel* value;
    QSlider* slider;
  };
  const std::array<Row, 5> rows = {{{"ids_hue", hueLabel_, hue_},
                                    {"ids_sat", satLabel_, sat_},
                                    {"ids_bri", briLabel_, bri_},
                                    {"ids_con", contLabel_, cont_},
                                    {"ids_gamma", gammaLabel_, gamma_}}};
  auto* grid = new QGridLayout;
  // The five entries get grid rows 1, 3, 5, 7 and 9: a step of two per slider.
  for (size_t i = 0; i < rows.size(); ++i)
    PlaceSliderRow(grid, int(2 * i + 1), new QLabel(MapLoader::value(rows[i].caption)), rows[i].value, rows[i].slider);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addWidget(defButton_);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

// A negative value comes as its 32-bit pattern: a hue of -30 arrives as 4294967266. QSlider emits
// valueChanged only when the position really changes, so repeating the held value sends no signal
// and leaves the label alone.
void KjColorPanel::setHueValue(unsigned int v, unsigned int lo, unsigned int hi) { SetRowSlider(hue_, v, lo, hi); }
void KjColorPanel::setSatValue(unsigned int v, unsigned int lo, unsigned int hi) { SetRowSlider(sat_, v, lo, hi); }
void KjColorPanel::setBriValue(unsigned int v, unsigned int lo, unsigned int hi) { SetRowSlider(bri_, v, lo, hi); }
void KjColorPanel::setContValue(unsigned int v, unsigned int lo, unsigned int hi) { SetRowSlider(cont_, v, lo, hi); }
void KjColorPanel::setGammaValue(unsigned int v, unsigned int lo, unsigned int hi) { SetRowSlider(gamma_, v, lo, hi); }

// Only the slider is switched; its value label keeps its look and text.
void KjColorPanel::enableHue(bool enable) { hue_->setEnabled(enable); }
void KjColorPanel::enableSat(bool enable) { sat_->setEnabled(enable); }
void KjColorPanel::enableBri(bool enable) { bri_->setEnabled(enable); }
void KjColorPanel::enableCont(bool enable) { cont_->setEnabled(enable); }
void KjColorPanel::enableGamma(bool enable) { gamma_->setEnabled(enable); }

void KjColorPanel::SetHueLabel(int value) { hueLabel_->setNum(value); }
void KjColorPanel::SetSatLabel(int value) { satLabel_->setNum(value); }
void KjColorPanel::SetBriLabel(int value) { briLabel_->setNum(value); }
void KjColorPanel::SetContLabel(int value) { contLabel_->setNum(value); }
// Two decimals match the slider's step of a hundredth: 20 gives "0.20", 137 gives "1.37" and 180
// gives "1.80".
void KjColorPanel::SetGammaLabel(int value) { gammaLabel_->setText(QString::number(value / kGammaScale, 'f', 2)); }
