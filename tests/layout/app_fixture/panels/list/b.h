#pragma once
#include "panels/dock/a.h"
#include "views/view.h"
