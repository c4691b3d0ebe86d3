/*
 * Hands out one shared, mutable table, built exactly once even under concurrent first calls.
 */
#include "pipeline/core/kernels.h"

namespace bcam {

PlKernelTable& PlKernels() {
  static PlKernelTable table = BuiltInKernels();
  return table;
}

}  // namespace bcam
