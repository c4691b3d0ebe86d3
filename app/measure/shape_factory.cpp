/*
 * Makes and copies shapes through one table that pairs a type code with a create and a copy
 * function. Both public methods find the row with ClassOf and call one of its pointers, and a type
 * without a row gives null. A new kind needs a row here and its class's header.
 */
#include "measure/shape_factory.h"

#include "measure/lines.h"
#include "measure/shapes/angles.h"
#include "measure/shapes/arc.h"
#include "measure/shapes/areas.h"
#include "measure/shapes/circle_pairs.h"
#include "measure/shapes/circles.h"
#include "measure/shapes/curve.h"
#include "measure/shapes/marks.h"
#include "measure/shapes/parallels.h"
#include "measure/shapes/scale_shapes.h"

namespace {

struct ShapeClassRow {
  eShapeType type;
  KjShape* (*create)();
  KjShape* (*copy)(const KjShape*);
};

// Needs a default constructor in T. Each instantiation is a plain function, so its address fits
// the constexpr table.
template <typename T>
KjShape* Create() {
  return new T();
}
// T's constructor takes a plain KjShape pointer, so the compiler does not notice a row that pairs
// a type with the wrong class.
template <typename T>
KjShape* Copy(const KjShape* other) {
  return new T(other);
}

// Rows are found by their type and not by position, so their order is free; if a type came twice,
// the first row would win.
constexpr ShapeClassRow kShapeClasses[] = {
    {SHAPE_RECT, &Create<KjRect>, &Copy<KjRect>},
    {SHAPE_ELLIPSE, &Create<KjEllipse>, &Copy<KjEllipse>},
    {SHAPE_POLYGON, &Create<KjPolygon>, &Copy<KjPolygon>},
    {SHAPE_HLINE, &Create<KjHLine>, &Copy<KjHLine>},
    {SHAPE_VLINE, &Create<KjVLine>, &Copy<KjVLine>},
    {SHAPE_ARBLINE, &Create<KjArbLine>, &Copy<KjArbLine>},
    {SHAPE_ARROW, &Create<KjArrow>, &Copy<KjArrow>},
    {SHAPE_POINT, &Create<KjPoint>, &Copy<KjPoint>},
    {SHAPE_ANGLE, &Create<KjAngle>, &Copy<KjAngle>},
    {SHAPE_ANGLE4PT, &Create<Kj4PtAngle>, &Copy<Kj4PtAngle>},
    {SHAPE_PARALLEL, &Create<KjParallel>, &Copy<KjParallel>},
    {SHAPE_TWOPARALLELS, &Create<KjTwoParallels>, &Copy<KjTwoParallels>},
    {SHAPE_VERTICAL, &Create<KjVertical>, &Copy<KjVertical>},
    {SHAPE_VERTICAL4PT, &Create<Kj4PtVertical>, &Copy<Kj4PtVertical>},
    {SHAPE_CIRCLE, &Create<KjCircle>, &Copy<KjCircle>},
    {SHAPE_CIRCLE2PT, &Create<Kj2PtCircle>, &Copy<Kj2PtCircle>},
    {SHAPE_CIRCLE3PT, &Create<Kj3PtCircle>, &Copy<Kj3PtCircle>},
    {SHAPE_CURVE, &Create<KjCurve>, &Copy<KjCurve>},
    {SHAPE_ANNULUS, &Create<KjAnnulus>, &Copy<KjAnnulus>},
    {SHAPE_TWOCIRCLES, &Create<KjTwoCircles>, &Copy<KjTwoCircles>},
    {SHAPE_TWOCIRCLES3PT, &Create<Kj3PtTwoCircles>, &Copy<Kj3PtTwoCircles>},
    {SHAPE_ARC, &Create<KjArc>, &Copy<KjArc>},
    {SHAPE_TEXT, &Create<KjText>, &Copy<KjText>},
    {SHAPE_SCALEBAR, &Create<KjScaleBar>, &Copy<KjScaleBar>},
    {SHAPE_CALIBRATION, &Create<KjCalibrationShape>, &Copy<KjCalibrationShape>},
    {SHAPE_CROSSHLINE, &Create<KjCrossHLine>, &Copy<KjCrossHLine>},
    {SHAPE_CROSSVLINE, &Create<KjCrossVLine>, &Copy<KjCrossVLine>},
};

// The returned pointer stays valid, as the table lives as long as the program.
const ShapeClassRow* ClassOf(eShapeType type) {
  for (const ShapeClassRow& row : kShapeClasses)
    if (row.type == type) return &row;
  return nullptr;
}

}  // namespace

KjShape* KjShapeFactory::createShape(eShapeType type) {
  const ShapeClassRow* row = ClassOf(type);
  return row ? row->create() : nullptr;
}

// The shape's own type() picks the class of the copy, so it must name the class the object really
// has.
KjShape* KjShapeFactory::copyShape(const KjShape* shape) {
  if (!shape) return nullptr;
  const ShapeClassRow* row = ClassOf(shape->type());
  return row ? row->copy(shape) : nullptr;
}
