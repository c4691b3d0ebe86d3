/*
 * Maps an errno value to a fixed HRESULT through one switch; several values can share a code, and
 * a value without a case, 0 included, gives 0x80004005.
 */
#include "platform/linux/system/errno_result.h"

#include <cerrno>

namespace bcam {

HRESULT ErrnoResult(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      return HRESULT(0x80070005);
    case ENOENT:
    case ENODEV:
      return HRESULT(0x80070002);
    case ENOMEM:
      return HRESULT(0x8007000E);
    case EBUSY:
      return HRESULT(0x800700AA);
    case EINVAL:
      return HRESULT(0x80070057);
    case EOPNOTSUPP:
      return HRESULT(0x80004001);
    case ETIMEDOUT:
      return HRESULT(0x8001011F);
    default:
      return HRESULT(0x80004005);
  }
}

}  // namespace bcam
