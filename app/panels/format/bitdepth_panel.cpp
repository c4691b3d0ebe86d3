/*
 * Offers the bit depth as two radio buttons or the pixel formats as a combo box, both built once
 * in the same group box and swapped by visibility. Calls from outside set the labels, the enabled
 * state and the checked button; a click travels back as clickedBitdepth with a code read from the
 * buttons.
 */
#include "panels/format/bitdepth_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/marks.h"
#include "panels/framework/nav_bar.h"

namespace {
QString BitsText(int bits) { return TextWithValues("ids_bits", {QString::number(bits)}); }
}  // namespace

KjBitdepthPanel::KjBitdepthPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("bitdepthPanel"));
  initPanel();
}

void KjBitdepthPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/bitdepth.png");
  m_title = MapLoader::value("ids_bitdepth");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjBitdepthPanel::initGroupBox() {
  groupBox = new QGroupBox;
  bits8 = new QRadioButton(BitsText(8), groupBox);
  bitsHigh = new QRadioButton(BitsText(16), groupBox);
  pixelFormatCombo = new QComboBox(groupBox);
  pixelFormatCombo->setVisible(false);
  auto* body = new QVBoxLayout;
  for (QRadioButton* b : {bits8, bitsHigh}) {
    body->addWidget(b);
    // Connected to clicked and not toggled, because setChecked() does not emit clicked and
    // setBitdepthMode() therefore causes no echo.
    connect(b, &QRadioButton::clicked, this, &KjBitdepthPanel::onClickedBitdepth);
  }
  body->addWidget(pixelFormatCombo);
  groupBox->setLayout(body);
}

void KjBitdepthPanel::setBitdepthMode(int bits, int mode, bool checked) {
  const QString text = BitsText(bits == 8 ? 16 : bits);
  if (bits == 8) {
    bits8->setEnabled(true);
    bitsHigh->setEnabled(false);
    bitsHigh->setText(text);
  } else if (bits == 10 || bits == 12 || bits == 14 || bits == 16) {
    bits8->setEnabled(true);
    bitsHigh->setEnabled(true);
    bitsHigh->setText(text);
  }
  // The two buttons share a parent and so are auto-exclusive: checking one unchecks the other, and
  // Qt ignores an attempt to uncheck the checked one. Mode 1 with checked false therefore ends on
  // 8-bit, through the second call.
  if (mode == 1) {
    bitsHigh->setChecked(checked);
    bits8->setChecked(!checked);
  } else if (mode == 0) {
    bits8->setChecked(checked);
    bitsHigh->setChecked(!checked);
  } else {
    setEnable(false);
  }
}

void KjBitdepthPanel::ShowSupportPixelFormat() {
  bits8->setVisible(false);
  bitsHigh->setVisible(false);
  pixelFormatCombo->setVisible(true);
  // Emptied before the signal, so that names added in response do not pile up on those of an
  // earlier call.
  pixelFormatCombo->clear();
  emit showPixelFormatName();
}

void KjBitdepthPanel::ShowBitDepth() {
  bits8->setVisible(true);
  bitsHigh->setVisible(true);
  pixelFormatCombo->setVisible(false);
}

void KjBitdepthPanel::addPixelFormatList(const char* name) {
  // The first name added to an empty box becomes its current item, which changes the index from -1
  // to 0.
  if (name) pixelFormatCombo->addItem(QString::fromLatin1(name));
}

void KjBitdepthPanel::onClickedBitdepth(bool checked) {
  const int code = bits8->isChecked() ? 0 : bitsHigh->isChecked() ? 1 : -1;
  emit clickedBitdepth(code, checked);
}
