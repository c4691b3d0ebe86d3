// The codes the measurement manager works with: its tools (eMMode), the
// messages it posts (eMMsg), the arrow-key directions (eDirection), and the
// multi-select flag word the measurement table keeps (g_iMulti).
#pragma once

#include <QMetaType>

#include "measure/shape_types.h"

enum eMMode {
  MM_NONE = 0,
  MM_SELECT = 1,
  MM_RECT = 2,
  MM_ELLIPSE = 3,
  MM_POLYGON = 4,
  MM_CURVE = 5,
  MM_HLINE = 6,
  MM_VLINE = 7,
  MM_LINE = 8,
  MM_ARROW = 9,
  MM_POINT = 10,
  MM_ANGLE = 11,
  MM_ANGLE4PT = 12,
  MM_PARALLEL = 13,
  MM_TWOPARALLELS = 14,
  MM_CIRCLE = 15,
  MM_CIRCLE2PT = 16,
  MM_CIRCLE3PT = 17,
  MM_ANNULUS = 18,
  MM_TWOCIRCLES = 19,
  MM_TWOCIRCLES3PT = 20,
  MM_ARC = 21,
  MM_TEXT = 22,
  MM_VERTICAL = 25,
  MM_VERTICAL4PT = 26,
};

// Messages of KjMeasureManager::postMeasureMsg (value1, value2):
// 1 shapes changed (0 every row, -1 the editable ones), 2 cursor (2 and a
// Qt::CursorShape, or 1 and 3 arrow, 4 drag, 5 label), 3 back to select,
// 4 shape added at index, 5 shape removed at index (-1 all), 6 focus
// changed, 7 shape added to the selection at index (-1 calibration line).
enum eMMsg {
  MMSG_NONE = 0,
  MMSG_UPDATE = 1,
  MMSG_CURSOR = 2,
  MMSG_SELECTMODE = 3,
  MMSG_ADDED = 4,
  MMSG_REMOVED = 5,
  MMSG_FOCUS = 6,
  MMSG_MULTISELECT = 7,
  // Posted by the measurement table only: a range of rows, all or none.
  MMSG_RANGE = 8,
};

// Own cursors of message 2 with value1 1.
enum eMeasureCursor { MCURSOR_ARROW = 3, MCURSOR_DRAG = 4, MCURSOR_LABEL = 5 };

enum eDirection { DIR_NONE = 0, DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 3, DIR_DOWN = 4 };

// A tool's shape type and the left clicks that complete it (0: open, the
// polygon and the curve); false for the select tool and unknown values.
bool ToolShape(eMMode mode, eShapeType* type, int* points);

// Bit value 1: a Control key is held (kept by the measurement table).
extern int g_iMulti;

Q_DECLARE_METATYPE(eMMsg)
