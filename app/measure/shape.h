// The measuring layer's shape.h lives with the shape core.
#pragma once

#include "measure/core/shape.h"
