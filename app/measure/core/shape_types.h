// The measurement layer's vocabulary: shape types with their names, name
// prefixes and default colours, the length units and the conversion from
// pixels, pen styles, label kinds and flag bits, the shape record
// (tagShapeItem) and the default look of a type (tagShapeProperty). Free
// functions without state; the texts come from the string table.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QPointF>
#include <QString>

enum eShapeType {
  SHAPE_RECT = 0,
  SHAPE_ELLIPSE = 1,
  SHAPE_POLYGON = 2,
  SHAPE_HLINE = 3,
  SHAPE_VLINE = 4,
  SHAPE_ARBLINE = 5,
  SHAPE_ARROW = 6,
  SHAPE_POINT = 7,
  SHAPE_ANGLE = 8,
  SHAPE_ANGLE4PT = 9,
  SHAPE_PARALLEL = 10,
  SHAPE_TWOPARALLELS = 11,
  SHAPE_VERTICAL = 12,
  SHAPE_VERTICAL4PT = 13,
  SHAPE_CIRCLE = 14,
  SHAPE_CIRCLE2PT = 15,
  SHAPE_CIRCLE3PT = 16,
  SHAPE_CURVE = 17,
  SHAPE_ANNULUS = 18,
  SHAPE_TWOCIRCLES = 19,
  SHAPE_TWOCIRCLES3PT = 20,
  SHAPE_ARC = 21,
  SHAPE_TEXT = 22,
  SHAPE_SCALEBAR = 23,
  SHAPE_CALIBRATION = 24,
  SHAPE_CROSSHLINE = 25,
  SHAPE_CROSSVLINE = 26,
};

// Length units; the resolution they convert with is in pixels per metre.
enum eUnit { UNIT_PX = 0, UNIT_NM = 1, UNIT_UM = 2, UNIT_MM = 3, UNIT_CM = 4, UNIT_M = 5, UNIT_INCH = 6 };

// Line styles: a shape's pen uses Qt's style ePenStyle + 1 for 1..4, solid otherwise.
enum ePenStyle { PEN_SOLID = 0, PEN_DASH = 1, PEN_DOT = 2, PEN_DASHDOT = 3, PEN_DASHDOTDOT = 4 };

// The measurement labels a shape draws.
enum eLabel {
  LABEL_PERIMETER = 0,
  LABEL_AREA = 1,
  LABEL_LONGAXIS = 2,
  LABEL_SHORTAXIS = 3,
  LABEL_LENGTH = 4,
  LABEL_POSITION = 5,
  LABEL_ANGLE = 6,
  LABEL_DISTANCE = 7,
  LABEL_DIAMETER = 8,
  LABEL_WIDTH = 9,
};

// A flag word of labels (the bits below): the labels a kind can show, and
// those it shows now.
using tagShapeLabel = int;
enum eLabelBit {
  LABELBIT_PERIMETER = 0x01,
  LABELBIT_AREA = 0x02,
  LABELBIT_AXES = 0x04,
  LABELBIT_LENGTH = 0x08,
  LABELBIT_POSITION = 0x10,
  LABELBIT_ANGLE = 0x20,
  LABELBIT_DISTANCE = 0x40,
  LABELBIT_DIAMETER = 0x80,
  LABELBIT_LENGTHWIDTH = 0x100,
};

// The default look of one shape type; only lineWidth, penStyle and color are
// read. Its fields lead the shape record.
struct tagShapeProperty {
  int index = 0;
  int type = 0;
  QString name;
  bool visible = false;
  bool lock = false;
  int lineWidth = 0;
  int penStyle = 0;
  QColor color;
};

// The record of one shape, as the measurement table shows it. A point of
// (0, 0) and a negative value mean "absent".
struct tagShapeItem : tagShapeProperty {
  tagShapeLabel supportedLabels = 0;
  tagShapeLabel shownLabels = 0;
  QString text;
  QPointF center;
  QPointF start;
  QPointF end;
  QString length;
  double angle = 0;
  double diameter = 0;
  double perimeter = 0;
  double area = 0;
  double distance = 0;
  double width = 0;
};

// Number of shape types with a default look (0 to 24).
constexpr int kDefaultPropertyCount = 25;

// The translated short name (measurement table, CSV); null where none.
QString typeToString(eShapeType type);
// The translated full name (shape-defaults page); null above 24.
QString typeToStringFull(eShapeType type);
// The prefix of default names ("R", "L", ...); empty where none.
QString typeToShortString(eShapeType type);
// The default colour; invalid above 24.
QColor getDefColor(eShapeType type);
// The unit's abbreviation ("px" for the pixel and any unknown value).
QString getUnitStr(eUnit unit);
// Units per pixel for `resolution` pixels per metre; 1 for the pixel, any
// unknown unit and a resolution that is not above 0.
double px2UnitRatio(double resolution, eUnit unit);

Q_DECLARE_METATYPE(eShapeType)
