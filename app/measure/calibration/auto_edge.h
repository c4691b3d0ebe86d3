// AutoEdgeParam: the options of automatic edge snapping, kept in the
// settings "Autoedge_enable", "Autoedge_prediction" and "Autoedge_radius"
// (read at start, never written) and passed through the shape-defaults page.
#pragma once

struct AutoEdgeParam {
  bool enable = false;
  bool prediction = false;  // the target display
  int radius = 30;          // pixels, 1 to 50
};
