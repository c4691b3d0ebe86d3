#include "pipeline/bindings/kernels.h"

namespace bcam {

PlKernelTable& PlKernels() {
  static PlKernelTable table = BuiltInKernels();
  return table;
}

}  // namespace bcam
