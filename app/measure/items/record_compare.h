// Whether an edit changed a shape record: every field but the index, the
// points by Qt's fuzzy point equality, the measured values within 1e-6.
#pragma once

#include "measure/shape_types.h"

bool SameShapeItem(const tagShapeItem& a, const tagShapeItem& b);
