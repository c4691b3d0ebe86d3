/*
 * Keeps two combo boxes, one for the binning value and one for the method, and reports them as a
 * pair of indexes. Each box's change handler joins its new index with the other box's current one.
 * Changes made by code count as well, so filling, setting or clearing the boxes can emit
 * curHBinningChanged, with -1 for a box that has no selection.
 */
#include "panels/format/hbinning_panel.h"

#include <cstring>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
// A name read no further than this many characters.
constexpr size_t kBinNameMax = 63;

// strnlen() stops at the limit, so a name without a terminator is not read past 63 characters. The
// pointer must not be null; both callers test it first.
QString BinName(const char* name) { return QString::fromLatin1(name, int(strnlen(name, kBinNameMax))); }

struct MethodText {
  const char* name;
  const char* key;
};
// Names must match in full and in case: "skip" is not found here and is shown as it came.
constexpr MethodText kMethodTexts[] = {{"Skip", "ids_skip"}, {"Average", "ids_avg"}, {"Add", "ids_sk"}};
}  // namespace

KjHBinningPanel::KjHBinningPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("hbinningPanel"));
  initPanel();
}

void KjHBinningPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/binning.png");
  m_title = MapLoader::value("ids_hwbin");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjHBinningPanel::initGroupBox() {
  groupBox = new QGroupBox;
  methodCombo = new QComboBox(groupBox);
  valueCombo = new QComboBox(groupBox);
  auto* methodRow = new QHBoxLayout;
  methodRow->addWidget(new QLabel(MapLoader::value("IDD_CAMERABIN.m"), groupBox));
  methodRow->addWidget(methodCombo);
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(new QLabel(MapLoader::value("ids_number") + QLatin1Char(':'), groupBox));
  valueRow->addWidget(valueCombo);
  auto* body = new QVBoxLayout;
  body->addLayout(methodRow);
  body->addLayout(valueRow);
  groupBox->setLayout(body);
  connect(valueCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjHBinningPanel::curValueChanged);
  connect(methodCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjHBinningPanel::curMethodChanged);
}

// The first name added to an empty box selects itself: with both boxes empty this emits
// curHBinningChanged(0, -1).
void KjHBinningPanel::addValueList(const char* name) {
  if (name) valueCombo->addItem(BinName(name));
}

void KjHBinningPanel::addMethodList(const char* name) {
  if (!name) return;
  const QString text = BinName(name);
  for (const MethodText& m : kMethodTexts) {
    if (text == QLatin1String(m.name)) {
      methodCombo->addItem(MapLoader::value(m.key));
      return;
    }
  }
  methodCombo->addItem(text);
}

// Each box that changes emits on its own: going from (0, 0) to (2, 1) reports (2, 0) first and
// then (2, 1). An index outside a list leaves that box without a selection.
void KjHBinningPanel::setHBinning(int value, int method) {
  valueCombo->setCurrentIndex(value);
  methodCombo->setCurrentIndex(method);
}

void KjHBinningPanel::initComBox() {
  valueCombo->setCurrentIndex(-1);
  methodCombo->setCurrentIndex(-1);
}

void KjHBinningPanel::clearComBox() {
  valueCombo->clear();
  methodCombo->clear();
}

void KjHBinningPanel::curValueChanged(int index) { emit curHBinningChanged(index, methodCombo->currentIndex()); }
void KjHBinningPanel::curMethodChanged(int index) { emit curHBinningChanged(valueCombo->currentIndex(), index); }
