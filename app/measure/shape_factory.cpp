#include "measure/shape_factory.h"

#include "measure/lines.h"

namespace {

struct ShapeClassRow {
  eShapeType type;
  KjShape* (*create)();
  KjShape* (*copy)(const KjShape*);
};

template <typename T>
KjShape* Create() {
  return new T();
}
template <typename T>
KjShape* Copy(const KjShape* other) {
  return new T(other);
}

constexpr ShapeClassRow kShapeClasses[] = {
    {SHAPE_HLINE, &Create<KjHLine>, &Copy<KjHLine>},
    {SHAPE_VLINE, &Create<KjVLine>, &Copy<KjVLine>},
    {SHAPE_ARBLINE, &Create<KjArbLine>, &Copy<KjArbLine>},
    {SHAPE_ARROW, &Create<KjArrow>, &Copy<KjArrow>},
};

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

KjShape* KjShapeFactory::copyShape(const KjShape* shape) {
  if (!shape) return nullptr;
  const ShapeClassRow* row = ClassOf(shape->type());
  return row ? row->copy(shape) : nullptr;
}
