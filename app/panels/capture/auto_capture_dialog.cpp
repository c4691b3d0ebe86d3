/*
 * Lays out the timed-capture choices next to an embedded save panel. The radio buttons and the
 * check box enable or disable their spin boxes, and that enabled state is what interval() and
 * shots() read to decide between a number and 0. The choices live only in the widgets, so they can
 * be read for as long as the dialog exists.
 */
#include "panels/capture/auto_capture_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "files/save_panel.h"

namespace {
constexpr int kIntervalMax = 3600;
constexpr int kIntervalDefault = 5;
constexpr int kShotsMax = 9999;
constexpr int kShotsDefault = 10;
constexpr int kButtonSpacing = 10;
}  // namespace

KjAutoCaptureDlg::KjAutoCaptureDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("autoCaptureDialog"));
  setWindowTitle(MapLoader::value("IDD_AUTO.tl"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  auto* rules = new QGroupBox;
  auto* rulesLayout = new QHBoxLayout(rules);
  savePanel = new KjSavePanel(false);
  rulesLayout->addWidget(savePanel);
  auto* mode = new QGroupBox(MapLoader::value("IDD_AUTO.cm"));
  auto* grid = new QGridLayout(mode);
  everyFrameRadio = new QRadioButton(MapLoader::value("IDD_AUTO.ef"));
  intervalRadio = new QRadioButton(MapLoader::value("IDD_AUTO.time"));
  // Set before the toggled signals are connected, so no handler runs here. None is needed: spin
  // boxes start enabled, which matches both options being checked.
  intervalRadio->setChecked(true);
  intervalBox = new QSpinBox;
  // The minimum of 1 keeps 0 free as the "every frame" answer of interval(); the shot count below
  // does the same for "no limit".
  intervalBox->setRange(1, kIntervalMax);
  intervalBox->setValue(kIntervalDefault);
  shotLimitCheck = new QCheckBox(MapLoader::value("IDD_AUTO.tt"));
  shotLimitCheck->setChecked(true);
  shotCountBox = new QSpinBox;
  shotCountBox->setRange(1, kShotsMax);
  shotCountBox->setValue(kShotsDefault);
  grid->addWidget(everyFrameRadio, 0, 0);
  grid->addWidget(intervalRadio, 1, 0);
  grid->addWidget(intervalBox, 1, 1);
  grid->addWidget(shotLimitCheck, 2, 0);
  grid->addWidget(shotCountBox, 2, 1);
  // Switching modes toggles both radio buttons, so the handler runs twice. It looks at
  // intervalRadio alone, so the repeat does no harm.
  connect(everyFrameRadio, &QRadioButton::toggled, this, [this] { capRadioToggled(); });
  connect(intervalRadio, &QRadioButton::toggled, this, [this] { capRadioToggled(); });
  connect(shotLimitCheck, &QCheckBox::toggled, this, [this](bool on) { capNumCkbToggled(on); });
  auto* ok = new QPushButton(MapLoader::value("ids_ok"));
  ok->setObjectName(QStringLiteral("okButton"));
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(ok, &QPushButton::released, this, &QDialog::accept);
  connect(cancel, &QPushButton::released, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kButtonSpacing);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rules);
  layout->addWidget(mode);
  layout->addLayout(buttons);
  // Has to come last, as the size hint depends on the finished layout.
  setFixedSize(sizeHint());
}

void KjAutoCaptureDlg::capRadioToggled() { intervalBox->setEnabled(intervalRadio->isChecked()); }

void KjAutoCaptureDlg::capNumCkbToggled(bool on) { shotCountBox->setEnabled(on); }

// With the default of 5 this gives 5, and 0 once every frame is chosen, though the box still holds
// 5. isEnabled() is also false under a disabled ancestor, so the dialog must stay enabled while
// this is read.
int KjAutoCaptureDlg::interval() const { return intervalBox->isEnabled() ? intervalBox->value() : 0; }

int KjAutoCaptureDlg::shots() const { return shotCountBox->isEnabled() ? shotCountBox->value() : 0; }
