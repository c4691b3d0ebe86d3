// Column titles of the measurement table and the CSV export, and the texts
// of one CSV line of a shape record.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include "measure/shape_types.h"

// The twelve measurement columns (label, text, centre, start, end,
// diameter, perimeter, area, length, angle, distance, width), translated or
// in English.
QStringList getMeasureList(bool translated);
// The nineteen columns of the measurement table.
QStringList getInfoList(bool translated);
// Type, name and the twelve measurement columns.
QStringList getExportHeader(bool translated);

// Empty for (0, 0); otherwise "(x,y)" with two decimals between double quotes.
QString point2String(const QPointF& point);
// Empty for a negative value; otherwise the value with two decimals.
QString double2String(const double& value);
// The thirteen fields of the record's CSV line, joined with ",". A type
// name, name or text holding a comma, a double quote or a line break is
// quoted (RFC 4180); the points and a pair of lengths are quoted already.
QString formatShapeItem(const tagShapeItem& item);
