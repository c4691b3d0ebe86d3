/*
 * Shows a set of save rules as a form and reads them back from it. The controls are the only store
 * of the rules: setParams fills them, getParams builds a new SSParam from them, and getFileName
 * runs NextFileName on such a copy and returns the changed start number to its control. A value
 * outside a control's range is therefore altered on the way in, and getParams gives the altered
 * one.
 */
#include "files/save_panel.h"

#include <array>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "base/map_loader.h"

namespace {
constexpr std::array<const char*, 5> kImageTypes = {"png", "jpg", "bmp", "tif", "fits"};
constexpr int kMaxNumber = 99999999;
}  // namespace

KjSavePanel::KjSavePanel(bool video, QWidget* parent) : QWidget(parent), video_(video) {
  auto* form = new QFormLayout(this);
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("saveFolder"));
  subFolder_ = new QComboBox(this);
  subFolder_->setObjectName(QStringLiteral("saveSubFolder"));
  // The position of an item is the value stored in subFolderMode, so the order must match the
  // meaning the save rules give those numbers. The same holds for nameRule below.
  subFolder_->addItems(
      {MapLoader::value("ids_subnone"), MapLoader::value("ids_subdate"), MapLoader::value("ids_subprefix")});
  prefix_ = new QLineEdit(this);
  prefix_->setObjectName(QStringLiteral("savePrefix"));
  nameRule_ = new QComboBox(this);
  nameRule_->setObjectName(QStringLiteral("saveNameRule"));
  nameRule_->addItems(
      {MapLoader::value("ids_rulenumber"), MapLoader::value("ids_ruletime"), MapLoader::value("ids_ruletimenumber")});
  start_ = new QSpinBox(this);
  start_->setObjectName(QStringLiteral("saveStart"));
  start_->setRange(0, kMaxNumber);
  increment_ = new QSpinBox(this);
  increment_->setObjectName(QStringLiteral("saveIncrement"));
  increment_->setRange(1, kMaxNumber);
  fileType_ = new QComboBox(this);
  fileType_->setObjectName(QStringLiteral("saveFileType"));
  // A video panel starts with no types; its list is filled by what setParams brings.
  if (!video_) {
    for (const char* type : kImageTypes) fileType_->addItem(QLatin1String(type));
  }
  form->addRow(MapLoader::value("ids_savefolder"), folder_);
  form->addRow(MapLoader::value("ids_subfolder"), subFolder_);
  form->addRow(MapLoader::value("ids_prefix"), prefix_);
  form->addRow(MapLoader::value("ids_namerule"), nameRule_);
  form->addRow(MapLoader::value("ids_startnumber"), start_);
  form->addRow(MapLoader::value("ids_increment"), increment_);
  form->addRow(MapLoader::value("ids_filetype"), fileType_);
  // This comes last because setParams needs the controls to exist and the lists to be filled, as
  // it clamps to their counts.
  setParams(SSParam());
}

void KjSavePanel::setParams(const SSParam& rules) {
  folder_->setText(rules.folder);
  // With three items a mode of 7 selects index 2 and -3 selects 0, so there is always a selection
  // to read back.
  subFolder_->setCurrentIndex(qBound(0, rules.subFolderMode, subFolder_->count() - 1));
  prefix_->setText(rules.prefix);
  nameRule_->setCurrentIndex(qBound(0, rules.nameRule, nameRule_->count() - 1));
  start_->setValue(rules.startNumber);
  increment_->setValue(rules.increment);
  int type = fileType_->findText(rules.fileType.toLower());
  // A type missing from the list is added at its end and not replaced: "TIFF" becomes a new item
  // "tiff" beside "tif". It stays in the list for later calls.
  if (type < 0) {
    fileType_->addItem(rules.fileType.toLower());
    type = fileType_->count() - 1;
  }
  fileType_->setCurrentIndex(type);
}

SSParam KjSavePanel::getParams() const {
  SSParam rules;
  rules.folder = folder_->text();
  rules.subFolderMode = subFolder_->currentIndex();
  rules.prefix = prefix_->text();
  rules.nameRule = nameRule_->currentIndex();
  rules.startNumber = start_->value();
  rules.increment = increment_->value();
  rules.fileType = fileType_->currentText();
  return rules;
}

QString KjSavePanel::getFileName() {
  SSParam rules = getParams();
  const QString name = NextFileName(rules, QDateTime::currentDateTime());
  // NextFileName changed only the local copy; without this line the next call would start from the
  // same number.
  start_->setValue(rules.startNumber);
  return name;
}
