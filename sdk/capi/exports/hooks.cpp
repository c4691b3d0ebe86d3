// First forms of the internal operations behind the handle-free paths.
#include "capi/exports/hooks.h"

#include "capi/update/update.h"

namespace bcam {

HRESULT WriteFlashBlock(IUpdate* update, int noReadBack, int bootLoader, unsigned zone, const void* data,
                        unsigned length, unsigned offset, unsigned blockSize) {
  return WriteBlockChecked(update, noReadBack != 0, bootLoader != 0, zone, data, length, offset, blockSize);
}

}  // namespace bcam
