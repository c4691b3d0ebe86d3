#include "pages/scroll_step.h"

#include <windows.h>

#include <climits>

namespace bcam::twain {

int ScrollLimited(int n, int page, int max) {
  if (n < 0) n = 0;
  if (n > 0 && page > 1 && n > max - page + 1) n = max - page + 1;
  return n;
}

int ScrollTarget(int code, int b, int line, int page, int max) {
  int n = b;
  switch (LOWORD(code)) {
    case SB_LINEUP:
      n = b - line;
      break;
    case SB_LINEDOWN:
      n = b + line;
      break;
    case SB_PAGEUP:
      n = b - page;
      break;
    case SB_PAGEDOWN:
      n = b + page;
      break;
    case SB_THUMBTRACK:
      n = static_cast<short>(HIWORD(code));
      break;
    case SB_TOP:
      n = -1;
      break;
    case SB_BOTTOM:
      n = INT_MAX;
      break;
    default:
      break;
  }
  return ScrollLimited(n, page, max);
}

}  // namespace bcam::twain
