// The measuring layer's host_access.h lives with the shape core.
#pragma once

#include "measure/core/host_access.h"
