/*
 * Moves calibrations between memory and the "Calibration" array of the settings, and supplies the
 * unit and magnification texts for choosing one. Loading leaves out and logs each record that
 * cannot be read or used; saving writes the given list as it is, without that check.
 */
#include "measure/calibration/calibration.h"

#include <cmath>
#include <memory>

#include <QSettings>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/settings.h"
#include "measure/core/shape_types.h"

bool IsUsableCalibration(const Calibration& calibration) {
  return !calibration.name.isEmpty() && std::isfinite(calibration.resolution) && calibration.resolution > 0 &&
         calibration.unit >= UNIT_NM && calibration.unit <= UNIT_INCH;
}

QList<Calibration> LoadCalibrations() {
  QList<Calibration> list;
  std::unique_ptr<QSettings> settings = OpenAppSettings();
  const int count = settings->beginReadArray(QStringLiteral("Calibration"));
  for (int i = 0; i < count; ++i) {
    settings->setArrayIndex(i);
    Calibration calibration;
    calibration.name = settings->value(QStringLiteral("Magnification")).toString();
    bool resOk = false, unitOk = false;
    calibration.resolution = settings->value(QStringLiteral("Resolution")).toDouble(&resOk);
    calibration.unit = settings->value(QStringLiteral("Unit")).toInt(&unitOk);
    if (!resOk || !unitOk || !IsUsableCalibration(calibration)) {
      // The stored texts are logged, since a failed conversion leaves only 0. The arg() call with
      // three texts fills its places in one pass, so a "%3" inside the name is not replaced. i + 1
      // matches the entry's number in the settings, where QSettings counts from 1.
      AppLogWarning("LoadCalibrations",
                    QStringLiteral("calibration %1 (\"%2\") skipped: resolution %3, unit %4")
                        .arg(i + 1)
                        .arg(calibration.name, settings->value(QStringLiteral("Resolution")).toString(),
                             settings->value(QStringLiteral("Unit")).toString()));
      continue;
    }
    list.append(calibration);
  }
  settings->endArray();
  return list;
}

void SaveCalibrations(const QList<Calibration>& calibrations) {
  std::unique_ptr<QSettings> settings = OpenAppSettings();
  // Without this, entries beyond the new size would stay in the settings: saving 3 over 5 would
  // leave numbers 4 and 5 behind.
  settings->remove(QStringLiteral("Calibration"));
  settings->beginWriteArray(QStringLiteral("Calibration"), int(calibrations.size()));
  for (int i = 0; i < calibrations.size(); ++i) {
    settings->setArrayIndex(i);
    settings->setValue(QStringLiteral("Magnification"), calibrations[i].name);
    settings->setValue(QStringLiteral("Resolution"), calibrations[i].resolution);
    settings->setValue(QStringLiteral("Unit"), calibrations[i].unit);
  }
  settings->endArray();
}

// The order carries meaning: KjCalibEditDlg takes row 0 as unit 1, row 1 as unit 2 and so on, so
// moving an entry changes what stored unit numbers stand for.
QStringList CalibrationUnitTexts(bool spaced) {
  static constexpr struct {
    const char* key;
    const char* abbreviation;  // null: the text of "ids_abbrum"
  } kUnits[] = {{"ids_nm", "nm"}, {"ids_um", nullptr}, {"ids_mm", "mm"},
                {"ids_cm", "cm"}, {"ids_m", "m"},      {"ids_in", "in"}};
  QStringList texts;
  const QString space = spaced ? QStringLiteral(" ") : QString();
  for (const auto& unit : kUnits) {
    const QString abbreviation =
        unit.abbreviation ? QString::fromLatin1(unit.abbreviation) : MapLoader::value("ids_abbrum");
    texts.append(MapLoader::value(unit.key) + space + QLatin1Char('(') + abbreviation + QLatin1Char(')'));
  }
  return texts;
}

// These are suggestions; KjCalibEditDlg puts them in an editable box and also takes a typed name.
QStringList CalibrationMagnifications() {
  return {QStringLiteral("4X"), QStringLiteral("10X"), QStringLiteral("20X"), QStringLiteral("40X"),
          QStringLiteral("100X")};
}

