// KjShapeFactory: a new, empty shape of the concrete class of a type code
// (owned by the caller), or a deep copy of a shape by its type. The
// straight lines (types 3 to 6) are made here; every other type gives null.
#pragma once

#include "measure/shape.h"

class KjShapeFactory {
 public:
  static KjShape* createShape(eShapeType type);
  static KjShape* copyShape(const KjShape* shape);
};
