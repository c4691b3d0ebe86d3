#pragma once
#include "measure/shape.h"
