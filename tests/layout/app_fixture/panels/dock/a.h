#pragma once
#include "panels/list/b.h"
