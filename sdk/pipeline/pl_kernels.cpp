/*
 * Hands out the one kernel table, built on the first call.
 */
#include "pipeline/pl_kernels.h"

namespace bcam {

PlKernelTable& PlKernels() {
  static PlKernelTable table;
  return table;
}

}  // namespace bcam
