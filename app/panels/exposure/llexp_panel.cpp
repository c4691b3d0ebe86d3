/*
 * Builds the low-light exposure controls from the widgets KjExpPanel makes, adding a compensation
 * check box. Slider moves go to the base class's common handlers, while setters called from
 * outside change the box and the labels.
 */
#include "panels/exposure/llexp_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "base/map_loader.h"

KjLLExpPanel::KjLLExpPanel(QWidget* parent) : KjExpPanel(parent) {
  setObjectName(QStringLiteral("llExpPanel"));
  initPanel();
}

void KjLLExpPanel::initGroupBox() {
  llcBox = new QCheckBox(MapLoader::value("IDD_CAMERAEXPOSURE.ll"));
  llcBox->setObjectName(QStringLiteral("llcCheckBox"));
  llcBox->setEnabled(false);
  connect(llcBox, &QCheckBox::stateChanged, this, &KjExpPanel::stateLLCChanged);
  // Creates aeBox, the sliders and expGainLabel, so it has to come before the lines that use them.
  makeCommonWidgets();
  expGainLabel->setText(QStringLiteral("1.00"));
  connect(expTimeSlider, &QSlider::valueChanged, this, &KjLLExpPanel::onValueChangedExpTime);
  connect(expGainSlider, &QSlider::valueChanged, this, &KjLLExpPanel::onValueChangedExpGain);

  auto* grid = new QGridLayout;
  grid->addWidget(aeBox, 0, 0, 1, kExpGridColumns, Qt::AlignLeft);
  grid->addWidget(llcBox, 1, 0, 1, kExpGridColumns, Qt::AlignLeft);
  // Rows 2 and 3 stay empty here; KjNExpPanel fills them with its target and passes the same 4.
  placeTimeAndGain(grid, 4);
  finishBody(grid);
}

void KjLLExpPanel::enableLLC(bool enable) { llcBox->setEnabled(enable); }

void KjLLExpPanel::setLLC(bool on) { llcBox->setChecked(on); }

void KjLLExpPanel::setExpTimeLabel(unsigned int t) { expTimeButton->setText(exposureTimeText(t)); }

// The value is not scaled: 150 reads "150.0" here but "1.50" in KjNExpPanel.
void KjLLExpPanel::setGainLabel(int value) { expGainLabel->setText(QString::number(double(value), 'f', 1)); }
