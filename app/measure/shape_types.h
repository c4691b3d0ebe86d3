// The measuring layer's shape_types.h lives with the shape core.
#pragma once

#include "measure/core/shape_types.h"
