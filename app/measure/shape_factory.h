// KjShapeFactory: a new, empty shape of the concrete class of a type code
// 0 to 26 (owned by the caller), or a deep copy of a shape by its type;
// null for any other value.
#pragma once

#include "measure/shape.h"

class KjShapeFactory {
 public:
  static KjShape* createShape(eShapeType type);
  static KjShape* copyShape(const KjShape* shape);
};
