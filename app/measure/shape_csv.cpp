/*
 * Builds the column titles of the table and the export from fixed pairs of key and English text,
 * and turns a shape record into one CSV line. Both title lists embed getMeasureList, so a change
 * there reaches both; formatShapeItem spells out its own field order separately.
 */
#include "measure/shape_csv.h"

#include <algorithm>

#include "base/map_loader.h"

namespace {

struct ColumnTitle {
  const char* key;
  const char* english;
};

constexpr ColumnTitle kMeasureColumns[] = {
    {"ids_label", "Label"},   {"ids_text", "Text"},       {"ids_sheet2", "Center"},       {"ids_sheet7", "Start"},
    {"ids_sheet8", "End"},    {"ids_sheet3", "Diameter"}, {"ids_perimeter", "Perimeter"}, {"ids_sheet4", "Area"},
    {"ids_sheet5", "Length"}, {"ids_angle", "Angle"},     {"ids_sheet9", "Distance"},     {"ids_width", "Width"},
};
constexpr ColumnTitle kInfoLeadColumns[] = {
    {"ids_layer0", "Visible"}, {"ids_lock", "Lock"}, {"ids_type", "Type"}, {"ids_name", "Name"}};
constexpr ColumnTitle kInfoTailColumns[] = {
    {"ids_linewidth", "LineWidth"}, {"ids_linecolor", "LineColor"}, {"ids_linestyle", "LineStyle"}};
constexpr ColumnTitle kExportLeadColumns[] = {{"ids_type", "Type"}, {"ids_name", "Name"}};

// Taking the array by reference lets N follow the table, so a new title needs no count changed.
template <size_t N>
void AppendTitles(QStringList& out, const ColumnTitle (&titles)[N], bool translated) {
  for (const ColumnTitle& title : titles)
    out.append(translated ? MapLoader::value(title.key) : QString::fromLatin1(title.english));
}

// A field as RFC 4180 wants it: one holding a comma, a double quote or a
// line break goes between double quotes with its quotes doubled; any other
// stays as it is.
QString CsvField(const QString& field) {
  static const QString kSpecial = QStringLiteral(",\"\r\n");
  if (std::none_of(field.begin(), field.end(), [](QChar c) { return kSpecial.contains(c); })) return field;
  // Inner quotes are doubled before the outer ones go on, or those would be doubled too: a"b,c
  // becomes "a""b,c".
  QString quoted = field;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QStringList getMeasureList(bool translated) {
  QStringList out;
  AppendTitles(out, kMeasureColumns, translated);
  return out;
}

QStringList getInfoList(bool translated) {
  QStringList out;
  AppendTitles(out, kInfoLeadColumns, translated);
  out.append(getMeasureList(translated));
  AppendTitles(out, kInfoTailColumns, translated);
  return out;
}

QStringList getExportHeader(bool translated) {
  QStringList out;
  AppendTitles(out, kExportLeadColumns, translated);
  out.append(getMeasureList(translated));
  return out;
}

// Adds its own quotes because the text contains a comma: (1.5, 2) becomes "(1.50,2.00)".
QString point2String(const QPointF& point) {
  if (point.x() == 0 && point.y() == 0) return QString(QLatin1String(""));
  return QStringLiteral("\"(%1,%2)\"").arg(point.x(), 0, 'f', 2).arg(point.y(), 0, 'f', 2);
}

// A negative value means there is none, like the -1 an angle with too few points returns; zero
// still prints as 0.00.
QString double2String(const double& value) {
  if (value < 0) return QString(QLatin1String(""));
  return QStringLiteral("%1").arg(value, 0, 'f', 2);
}

QString formatShapeItem(const tagShapeItem& item) {
  // Points and the length text skip CsvField, which would double the quotes they already carry.
  const QStringList fields = {
      CsvField(typeToString(eShapeType(item.type))),
      CsvField(item.name),
      CsvField(item.text),
      point2String(item.center),
      point2String(item.start),
      point2String(item.end),
      double2String(item.diameter),
      double2String(item.perimeter),
      double2String(item.area),
      item.length,
      double2String(item.angle),
      double2String(item.distance),
      double2String(item.width),
  };
  return fields.join(QLatin1Char(','));
}
