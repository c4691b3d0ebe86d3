/*
 * Holds the multi-select flag word and the table that turns a drawing tool into its shape type and
 * click count.
 */
#include "measure/measure_codes.h"

int g_iMulti = 0;

namespace {

struct ToolRow {
  eMMode mode;
  eShapeType type;
  int points;
};

// A drawing tool without a row here is reported like the select tool: as making no shape.
constexpr ToolRow kTools[] = {
    {MM_RECT, SHAPE_RECT, 2},
    {MM_ELLIPSE, SHAPE_ELLIPSE, 2},
    {MM_POLYGON, SHAPE_POLYGON, 0},
    {MM_CURVE, SHAPE_CURVE, 0},
    {MM_HLINE, SHAPE_HLINE, 2},
    {MM_VLINE, SHAPE_VLINE, 2},
    {MM_LINE, SHAPE_ARBLINE, 2},
    {MM_ARROW, SHAPE_ARROW, 2},
    {MM_POINT, SHAPE_POINT, 1},
    {MM_ANGLE, SHAPE_ANGLE, 3},
    {MM_ANGLE4PT, SHAPE_ANGLE4PT, 4},
    {MM_PARALLEL, SHAPE_PARALLEL, 4},
    {MM_TWOPARALLELS, SHAPE_TWOPARALLELS, 8},
    {MM_CIRCLE, SHAPE_CIRCLE, 2},
    {MM_CIRCLE2PT, SHAPE_CIRCLE2PT, 2},
    {MM_CIRCLE3PT, SHAPE_CIRCLE3PT, 3},
    {MM_ANNULUS, SHAPE_ANNULUS, 3},
    {MM_TWOCIRCLES, SHAPE_TWOCIRCLES, 4},
    {MM_TWOCIRCLES3PT, SHAPE_TWOCIRCLES3PT, 6},
    {MM_ARC, SHAPE_ARC, 3},
    {MM_TEXT, SHAPE_TEXT, 2},
    {MM_VERTICAL, SHAPE_VERTICAL, 3},
    {MM_VERTICAL4PT, SHAPE_VERTICAL4PT, 4},
};

}  // namespace

// Both outputs are written only on a match, so check the result before reading them: MM_ANGLE
// gives SHAPE_ANGLE and 3, MM_SELECT false.
bool ToolShape(eMMode mode, eShapeType* type, int* points) {
  for (const ToolRow& row : kTools) {
    if (row.mode != mode) continue;
    *type = row.type;
    *points = row.points;
    return true;
  }
  return false;
}
