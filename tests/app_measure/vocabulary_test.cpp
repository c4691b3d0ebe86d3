// The measuring vocabulary: units and their conversion, the type names,
// prefixes and colours, the column lists and the CSV texts of a record.
#include <gtest/gtest.h>

#include "base/map_loader.h"
#include "measure/shape_csv.h"
#include "measure/shape_types.h"

namespace {

TEST(MeasureVocabulary, UnitsConvertPixelsByTheResolutionInPixelsPerMetre) {
  struct Case {
    int unit;
    double resolution;
    double ratio;
    const char* abbreviation;  // null: the string table's micrometre
  };
  // The ratio is the number of units in a metre divided by the resolution: 1e9 / 2e6 = 500 for
  // nanometres, 100 / 1e4 = 0.01 for centimetres. An unknown unit counts as pixels. A resolution
  // of 0 or less gives the ratio 1, but the abbreviation stays that of the unit, since getUnitStr
  // knows nothing of the resolution.
  const Case cases[] = {
      {0, 1e6, 1, "px"},
      {1, 2e6, 500, "nm"},
      {2, 2e6, 0.5, nullptr},
      {3, 1e6, 0.001, "mm"},
      {4, 1e4, 0.01, "cm"},
      {5, 100, 0.01, "m"},
      {6, 1000, 1 / 25.4, "inch"},
      {7, 1e6, 1, "px"},
      {-1, 1e6, 1, "px"},
      {3, 0, 1, "mm"},
      {3, -5, 1, "mm"},
  };
  for (const Case& c : cases) {
    // Adds the unit's number to any failure message in this round.
    SCOPED_TRACE(c.unit);
    EXPECT_DOUBLE_EQ(px2UnitRatio(c.resolution, eUnit(c.unit)), c.ratio);
    EXPECT_EQ(getUnitStr(eUnit(c.unit)),
              c.abbreviation ? QString::fromLatin1(c.abbreviation) : MapLoader::value("ids_abbrum"));
  }
  EXPECT_EQ(MapLoader::value("ids_abbrum"), QString::fromUtf8("\xc2\xb5m"));
}

TEST(MeasureVocabulary, TypesHaveTheirNamesPrefixesAndColours) {
  struct Case {
    int type;
    const char* shortKey;  // null: a null name
    const char* prefix;
    const char* colour;  // null: invalid
  };
  // Having a name and having a colour are independent: 24 has a colour but no short name, 25 and
  // 26 share the lines' name but have no colour, and 27 and -1 have neither.
  const Case cases[] = {
      {0, "ids_rect", "R", "blue"},     {2, "ids_polygon", "Py", "darkgreen"},
      {3, "ids_line", "L", "pink"},     {4, "ids_line", "L", "deeppink"},
      {5, "ids_line", "L", "red"},      {6, "ids_arrow", "Ao", "brown"},
      {17, "ids_curve", "Cv", "black"}, {22, "ids_text", "T", "red"},
      {23, "ids_scalebar", "S", "red"}, {24, nullptr, "", "red"},
      {25, "ids_line", "L", nullptr},   {26, "ids_line", "L", nullptr},
      {27, nullptr, "", nullptr},       {-1, nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const eShapeType type = eShapeType(c.type);
    if (c.shortKey) {
      EXPECT_EQ(typeToString(type), MapLoader::value(c.shortKey));
      // A key missing from the string table could make both sides of the comparison above empty,
      // so the text itself is checked too.
      EXPECT_FALSE(typeToString(type).isEmpty());
    } else {
      EXPECT_TRUE(typeToString(type).isNull());
    }
    EXPECT_EQ(typeToShortString(type), QString::fromLatin1(c.prefix));
    // A type without a prefix gives an empty string, not a null one, unlike its name.
    EXPECT_FALSE(typeToShortString(type).isNull());
    EXPECT_EQ(getDefColor(type).isValid(), c.colour != nullptr);
    if (c.colour) EXPECT_EQ(getDefColor(type), QColor(QString::fromLatin1(c.colour)));
  }
  // The three lines share their short name and keep apart by their full one.
  EXPECT_NE(typeToStringFull(SHAPE_HLINE), typeToStringFull(SHAPE_VLINE));
  EXPECT_EQ(typeToStringFull(SHAPE_CALIBRATION), MapLoader::value("ids_calibrate"));
  EXPECT_TRUE(typeToStringFull(SHAPE_CROSSHLINE).isNull());
  // Type 24 is included: its short name is null, but its full one is not.
  for (int t = 0; t <= 24; ++t) EXPECT_FALSE(typeToStringFull(eShapeType(t)).isEmpty()) << t;
}

TEST(MeasureVocabulary, ColumnListsMatchInBothLanguages) {
  // Columns are found by position, so a translated list has to be exactly as long as the
  // untranslated one.
  for (bool translated : {true, false}) {
    EXPECT_EQ(getMeasureList(translated).size(), 12);
    EXPECT_EQ(getInfoList(translated).size(), 19);
    EXPECT_EQ(getExportHeader(translated).size(), 14);
  }
  EXPECT_EQ(getInfoList(false).first(), QStringLiteral("Visible"));
  EXPECT_EQ(getInfoList(false).last(), QStringLiteral("LineStyle"));
  EXPECT_EQ(getExportHeader(false).mid(0, 3),
            QStringList({QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Label")}));
}

TEST(MeasureVocabulary, RecordLinesKeepAbsentValuesEmptyAndPairsInOneField) {
  // (0, 0) stands for no point and leaves the field empty. One coordinate other than 0 is enough
  // to make it a value.
  EXPECT_EQ(point2String(QPointF()), QString());
  EXPECT_EQ(point2String(QPointF(3.5, 10)), QStringLiteral("\"(3.50,10.00)\""));
  // As a double, 2.005 lies slightly below its decimal value and so rounds to 2.00, not 2.01.
  EXPECT_EQ(point2String(QPointF(0, -2.005)), QStringLiteral("\"(0.00,-2.00)\""));
  // Negative means absent and gives an empty field, while 0 is a measured value and is printed.
  EXPECT_EQ(double2String(-1), QString());
  EXPECT_EQ(double2String(0), QStringLiteral("0.00"));
  EXPECT_EQ(double2String(12.3456), QStringLiteral("12.35"));

  tagShapeItem area;
  area.type = SHAPE_RECT;
  area.name = QStringLiteral("R1");
  area.angle = area.diameter = area.perimeter = area.distance = area.width = -1;
  area.area = 12.3456;
  // Absent values keep their commas, so the area stays in its own column however few values a
  // record has.
  EXPECT_EQ(formatShapeItem(area), MapLoader::value("ids_rect") + QStringLiteral(",R1,,,,,,,12.35,,,,"));

  tagShapeItem line;
  line.type = SHAPE_ARBLINE;
  line.name = QStringLiteral("L,2");  // quoted: the comma stays inside the field
  line.start = QPointF(1, 2);
  line.end = QPointF(4, 6);
  line.center = QPointF(2.5, 4);
  // A pair of lengths arrives already quoted and goes out unchanged; quoting it again would double
  // its quotes. The name above arrives plain and gets its quotes here.
  line.length = QStringLiteral("\"3.000000,4.500000\"");
  line.angle = line.diameter = line.perimeter = line.area = line.distance = line.width = -1;
  const QString text = formatShapeItem(line);
  EXPECT_EQ(text, MapLoader::value("ids_line") +
                      QStringLiteral(",\"L,2\",,\"(2.50,4.00)\",\"(1.00,2.00)\",\"(4.00,6.00)\",,,,"
                                     "\"3.000000,4.500000\",,,"));

  // A double quote is doubled inside the quotes, a line break kept inside them.
  line.name = QStringLiteral("say \"hi\"");
  line.text = QStringLiteral("two\nlines");
  // Only the beginning is compared, because the remaining fields are the same as in the check
  // before.
  EXPECT_TRUE(formatShapeItem(line).startsWith(MapLoader::value("ids_line") +
                                               QStringLiteral(",\"say \"\"hi\"\"\",\"two\nlines\",")));
}

}  // namespace
