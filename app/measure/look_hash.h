// The measuring layer's look_hash.h lives with the shape core.
#pragma once

#include "measure/core/look_hash.h"
