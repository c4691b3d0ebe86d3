// The new position of a scroll bar for a scroll code, shared by the page
// panel and the preview: line and page steps, the thumb's track position,
// top and bottom, limited to 0 and, with a page above 1, to max - page + 1.
#pragma once

#include <windows.h>

namespace bcam::twain {

// A record for Get/SetScrollInfo with `mask`, the rest zero.
inline SCROLLINFO ScrollInfo(UINT mask) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = mask;
  return si;
}

int ScrollTarget(int code, int position, int line, int page, int max);
// `position` + `delta`, limited the same way.
int ScrollLimited(int position, int page, int max);

}  // namespace bcam::twain
