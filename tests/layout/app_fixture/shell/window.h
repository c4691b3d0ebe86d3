#pragma once
#include "views/view.h"
#include "sdk/loader.h"
