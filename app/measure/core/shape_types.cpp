/*
 * Answers questions about shape types and length units from two constant tables indexed by the
 * enum values. Each lookup checks its range first and falls back to an empty text, an invalid
 * colour, "px" or a ratio of 1, so integers cast to the enums need no check by the caller. Names
 * that need translation are stored as keys and resolved through MapLoader at each call.
 */
#include "measure/core/shape_types.h"

#include <iterator>

#include "base/map_loader.h"

namespace {

// The rows have to stay in enum order without gaps: a row added in the middle would shift the
// names, prefixes and default colours of the types after it.
struct ShapeTypeRow {
  const char* shortKey;  // null: no short name
  const char* fullKey;   // null: no full name
  const char* prefix;
  const char* colour;  // null: invalid colour
};

// Indexed by eShapeType.
constexpr ShapeTypeRow kShapeTypeRows[] = {
    {"ids_rect", "ids_rect", "R", "blue"},
    {"ids_ellipse", "ids_ellipse", "E", "darkred"},
    {"ids_polygon", "ids_polygon", "Py", "darkgreen"},
    {"ids_line", "ids_hline", "L", "pink"},
    {"ids_line", "ids_vline", "L", "deeppink"},
    {"ids_line", "ids_line", "L", "red"},
    {"ids_arrow", "ids_arrow", "Ao", "brown"},
    {"ids_point", "ids_point", "Pt", "green"},
    {"ids_angle", "ids_angle3p", "A", "yellow"},
    {"ids_angle", "ids_angle4p", "A", "gold"},
    {"ids_parallel", "ids_parallel", "P", "orangered"},
    {"ids_line4", "ids_line4", "P", "lightblue"},
    {"ids_vertical", "ids_vertical3p", "V", "orangered"},
    {"ids_vertical", "ids_vertical4p", "V", "lightblue"},
    {"ids_circle", "ids_circle", "C", "green"},
    {"ids_circle", "ids_circle2", "C", "lime"},
    {"ids_circle", "ids_circle3", "C", "forestgreen"},
    {"ids_curve", "ids_curve", "Cv", "black"},
    {"ids_annulus", "ids_annulus", "An", "purple"},
    {"ids_twocircles", "ids_twocircles", "Tc", "darkblue"},
    {"ids_twocircles", "ids_twocircle2p", "Tc", "mediumblue"},
    {"ids_arc", "ids_arc", "Ar", "purple"},
    {"ids_text", "ids_text", "T", "red"},
    {"ids_scalebar", "ids_scalebar", "S", "red"},
    {nullptr, "ids_calibrate", "", "red"},
    {"ids_line", nullptr, "L", nullptr},
    {"ids_line", nullptr, "L", nullptr},
};

const ShapeTypeRow* RowOf(eShapeType type) {
  const int t = int(type);
  // The table has 27 rows, so 0 to 26 are found, while -1 and 27 give null, which the callers
  // test.
  if (t < 0 || t >= int(std::size(kShapeTypeRows))) return nullptr;
  return &kShapeTypeRows[t];
}

struct UnitRow {
  const char* abbreviation;  // null: the string table's "ids_abbrum"
  // The pixel's 1 is not used for converting, since px2UnitRatio returns before reading that row.
  double perMetre;           // units in one metre; 0: inch
};

// Indexed by eUnit.
constexpr UnitRow kUnitRows[] = {
    {"px", 1}, {"nm", 1e9}, {nullptr, 1e6}, {"mm", 1000}, {"cm", 100}, {"m", 1}, {"inch", 0},
};

}  // namespace

QString typeToString(eShapeType type) {
  const ShapeTypeRow* row = RowOf(type);
  return row && row->shortKey ? MapLoader::value(row->shortKey) : QString();
}

QString typeToStringFull(eShapeType type) {
  const ShapeTypeRow* row = RowOf(type);
  return row && row->fullKey ? MapLoader::value(row->fullKey) : QString();
}

QString typeToShortString(eShapeType type) {
  const ShapeTypeRow* row = RowOf(type);
  // An unknown type gives an empty but non-null string, unlike the null strings of the two
  // functions above.
  return row ? QString::fromLatin1(row->prefix) : QString(QLatin1String(""));
}

QColor getDefColor(eShapeType type) {
  const ShapeTypeRow* row = RowOf(type);
  QColor colour;
  if (row && row->colour) colour.setNamedColor(QString::fromLatin1(row->colour));
  return colour;
}

QString getUnitStr(eUnit unit) {
  const int u = int(unit);
  if (u < 0 || u >= int(std::size(kUnitRows))) return QStringLiteral("px");
  const UnitRow& row = kUnitRows[u];
  return row.abbreviation ? QString::fromLatin1(row.abbreviation) : MapLoader::value("ids_abbrum");
}

double px2UnitRatio(double resolution, eUnit unit) {
  const int u = int(unit);
  // Written as a negated comparison so that a NaN resolution gives 1 as well.
  if (u <= 0 || u >= int(std::size(kUnitRows)) || !(resolution > 0)) return 1;
  const UnitRow& row = kUnitRows[u];
  // The inch is defined by its length of 0.0254 metres, so it divides instead. At 1,000,000 pixels
  // per metre a pixel is about 0.0000394 inch, while the millimetre row gives 1000 / 1,000,000 =
  // 0.001.
  if (row.perMetre == 0) return 1 / (resolution * 0.0254);
  return row.perMetre / resolution;
}
