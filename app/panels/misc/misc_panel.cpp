/*
 * Builds the widgets of the image-quality panel and turns their changes into the panel's own
 * signals. User input goes from a widget through a connection made in initGroupBox(), in some
 * cases by way of a slot that adapts the value or refreshes a label. Values from outside come in
 * through the setters, which act on the same widgets, so a change made in code can report just as
 * a click does. The widgets must exist before a setter is called, because the setters use the
 * pointers without a null check.
 */
#include "panels/misc/misc_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"
#include "panels/framework/slider_row.h"

namespace {
constexpr int kDebayerMinWidth = 150;

// The index setters' rule (see the header).
void SetBoxIndex(QComboBox* box, int index, bool setUp) {
  // Signals stay live on this path, so currentIndexChanged fires, but only when the index differs
  // from the current one.
  if (!setUp) {
    box->setCurrentIndex(index);
    return;
  }
  box->setEnabled(true);
  // blockSignals() returns the earlier state. Putting that back, not false, keeps the box blocked
  // if a caller had already blocked it.
  const bool blocked = box->blockSignals(true);
  box->setCurrentIndex(index);
  box->blockSignals(blocked);
}
}  // namespace

// The base gets no parent; the dock is kept for the navigation bar. Both fields are set before
// initPanel() runs, since initNavBar() reads dock_ and initGroupBox() reads noSharpness_.
KjMiscPanel::KjMiscPanel(QWidget* dock, bool noSharpness) : KjPanel(nullptr), dock_(dock), noSharpness_(noSharpness) {
  setObjectName(noSharpness ? QStringLiteral("miscPanelNoSharp") : QStringLiteral("miscPanel"));
  initPanel();
}

void KjMiscPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/misc.png");
  m_title = MapLoader::value("ids_misc");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, dock_);
}

void KjMiscPanel::initGroupBox() {
  groupBox = new QGroupBox;
  sharpnessCaption_ = new QLabel(MapLoader::value("ids_srp"));
  sharpness_ = new QSlider(Qt::Horizontal);
  sharpness_->setMaximumHeight(kSliderRowHeight);
  sharpnessLabel_ = new QLabel(QStringLiteral("0"));
  denoiseCaption_ = new QLabel(MapLoader::value("ids_den"));
  denoise_ = new QSlider(Qt::Horizontal);
  denoise_->setMaximumHeight(kSliderRowHeight);
  denoiseLabel_ = new QLabel(QStringLiteral("0"));
  // Without this connection the hidden slider of the other variant cannot report, even if code
  // moves it.
  if (!noSharpness_) connect(sharpness_, &QSlider::valueChanged, this, &KjMiscPanel::onValueSharpnessChanged);
  connect(denoise_, &QSlider::valueChanged, this, &KjMiscPanel::onValueDenoiseChanged);

  auto* grid = new QGridLayout;
  // A slider row takes two grid rows: with sharpness it starts at 1 and denoise at 3, without it
  // denoise moves up to 1.
  int row = 1;
  if (!noSharpness_) {
    PlaceSliderRow(grid, row, sharpnessCaption_, sharpnessLabel_, sharpness_);
    row += 2;
  } else {
    // Kept, unplaced and hidden.
    for (QWidget* w : {static_cast<QWidget*>(sharpnessCaption_), static_cast<QWidget*>(sharpness_),
                       static_cast<QWidget*>(sharpnessLabel_)}) {
      // No layout will adopt these three, so the group box is made their owner here. They have to
      // exist in both variants because enableSharpness() and setSharpnessLabel() use them without
      // asking for the variant.
      w->setParent(groupBox);
      w->setVisible(false);
    }
  }
  PlaceSliderRow(grid, row, denoiseCaption_, denoiseLabel_, denoise_);

  lowNoise_ = new QCheckBox(MapLoader::value("ids_lnoise"));
  connect(lowNoise_, &QCheckBox::stateChanged, this, &KjMiscPanel::OnLowNoise);
  auto* lowNoiseRow = new QHBoxLayout;
  lowNoiseRow->addWidget(lowNoise_);
  lowNoiseRow->addWidget(new QLabel(MapLoader::value("ids_lntip")));
  antiShutter_ = new QCheckBox(MapLoader::value("ids_antise"));
  // Connected signal to signal, so receivers get Qt's check state as it is: 0 for unchecked, 2 for
  // checked. Low noise differs, as OnLowNoise() turns 2 into 1.
  connect(antiShutter_, &QCheckBox::stateChanged, this, &KjMiscPanel::setAntiShutter);

  debayer_ = new QComboBox;
  debayer_->setMinimumWidth(kDebayerMinWidth);
  // The order of the keys defines the indexes that setDebayerIndex() takes and
  // DebayerCbbIndexChanged() reports; moving a key changes their meaning.
  for (const char* key : {"ids_bilinear", "ids_vng", "ids_ahd", "ids_ea"}) debayer_->addItem(MapLoader::value(key));
  toneMapping_ = new QComboBox;
  for (const char* key : {"ids_dis", "ids_poly", "ids_log"}) toneMapping_->addItem(MapLoader::value(key));
  shutter_ = new QComboBox;
  shutter_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Connected after the two lists are filled: the first item added to an empty box moves its index
  // from -1 to 0, which would otherwise be reported as a choice.
  connect(debayer_, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjMiscPanel::DebayerCbbIndexChanged);
  connect(toneMapping_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KjMiscPanel::ToneMappingCbbIndexChanged);
  connect(shutter_, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjMiscPanel::ShutterCbbIndexChanged);
  auto* captions = new QVBoxLayout;
  for (const char* key : {"ids_debayer", "ids_tonem", "ids_sm"}) captions->addWidget(new QLabel(MapLoader::value(key)));
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(debayer_);
  boxes->addWidget(toneMapping_);
  boxes->addWidget(shutter_);
  auto* lists = new QHBoxLayout;
  lists->addLayout(captions);
  lists->addLayout(boxes);

  defButton_ = new QPushButton(MapLoader::value("ids_defaults"));
  connect(defButton_, &QPushButton::clicked, this, [this] { emit clickedMiscDefault(); });
  auto* button = new QVBoxLayout;
  button->addStretch();
  button->addWidget(defButton_, 0, Qt::AlignCenter);
  button->addStretch();

  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addLayout(lowNoiseRow);
  body->addWidget(antiShutter_);
  body->addLayout(lists);
  body->addLayout(button);
  // The widgets made without a parent, also those in nested layouts, become children of the group
  // box here and are deleted with it.
  groupBox->setLayout(body);
}

void KjMiscPanel::onValueSharpnessChanged(int value) {
  // The order matters when a receiver moves the slider during the emit. If 30 is reported and the
  // receiver sets 20, the nested call writes 20 to the label; writing `value` afterwards would put
  // 30 back.
  emit valueSharpnessChanged(value);
  // What the slider holds now: a receiver may have moved it back.
  setSharpnessLabel(sharpness_->value());
}

void KjMiscPanel::onValueDenoiseChanged(int value) {
  emit valueDenoiseChanged(value);
  setDenoiseLabel(denoise_->value());
}

// Maps Qt's state to 0 or 1: Qt::Checked is 2 and goes out as 1. A partially checked state sends
// nothing.
void KjMiscPanel::OnLowNoise(int val) {
  if (val == Qt::Unchecked)
    emit enableLowNoise(0);
  else if (val == Qt::Checked)
    emit enableLowNoise(1);
}

void KjMiscPanel::enableSharpness(bool enable) { sharpness_->setEnabled(enable); }
void KjMiscPanel::enableDenoise(bool enable) { denoise_->setEnabled(enable); }
void KjMiscPanel::enableLownoise(bool enable) { lowNoise_->setEnabled(enable); }
void KjMiscPanel::enableAntiShutter(bool enable) { antiShutter_->setEnabled(enable); }
void KjMiscPanel::enableDebayer(bool enable) { debayer_->setEnabled(enable); }
void KjMiscPanel::enabletonemapping(bool enable) { toneMapping_->setEnabled(enable); }
void KjMiscPanel::setDebayerIndex(int index, bool setUp) { SetBoxIndex(debayer_, index, setUp); }
void KjMiscPanel::setTonemappingIndex(int index, bool setUp) { SetBoxIndex(toneMapping_, index, setUp); }
// The shutter box is already connected while it is being filled, so the first item added to an
// empty list reports index 0, and clearing a filled list reports -1.
void KjMiscPanel::addItemShutter(const QString& text) { shutter_->addItem(text); }
void KjMiscPanel::clearItemShutter() { shutter_->clear(); }
// There is no silent form as with the other two lists: a new index is reported through
// ShutterCbbIndexChanged().
void KjMiscPanel::setShutterIndex(int index) { shutter_->setCurrentIndex(index); }

void KjMiscPanel::setSharpnessValue(int value, int min, int max) {
  if (!noSharpness_) SetRowSlider(sharpness_, unsigned(value), unsigned(min), unsigned(max));
}

void KjMiscPanel::setDenoiseValue(int value, int min, int max) {
  SetRowSlider(denoise_, unsigned(value), unsigned(min), unsigned(max));
}
void KjMiscPanel::setSharpnessLabel(int value) { sharpnessLabel_->setNum(value); }
void KjMiscPanel::setDenoiseLabel(int value) { denoiseLabel_->setNum(value); }
