// Calibration: a magnification ("10X") tied to an image resolution in
// pixels per metre and the unit it was made in (eUnit 1 nm .. 6 inch). The
// record of the "NA" choice is {empty name, 0, 0}. The main window keeps the
// list in the settings array "Calibration" ("Magnification", "Resolution",
// "Unit"), in list order.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct Calibration {
  QString name;
  double resolution = 0;
  int unit = 0;
  bool operator==(const Calibration& o) const { return name == o.name && resolution == o.resolution && unit == o.unit; }
};
Q_DECLARE_METATYPE(Calibration)

// Whether a stored calibration can be used: a name, a finite resolution
// above 0 and a unit of the table (1 to 6).
bool IsUsableCalibration(const Calibration& calibration);
// The settings array "Calibration": entries that are not usable are
// skipped with a log line.
QList<Calibration> LoadCalibrations();
void SaveCalibrations(const QList<Calibration>& calibrations);

// The unit choices of the calibration dialogs, eUnit 1 to 6: the unit's
// text and its abbreviation in parentheses, `spaced` with a space between.
QStringList CalibrationUnitTexts(bool spaced);
// The magnifications offered in the calibration dialogs' name box.
QStringList CalibrationMagnifications();
