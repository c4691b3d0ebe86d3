#include "gentl/discovery/ports.h"

#include "foundation/log/log.h"
#include "gentl/api/hresult.h"

namespace bcam {

PortReadFn CtiReadPort(const CtiFunctions& functions, PORT_HANDLE handle) {
  const PGCReadPort read = functions.GCReadPort;
  return [read, handle](uint64_t address, void* buffer, uint64_t* size) -> int32_t {
    size_t n = size_t(*size);
    const GC_ERROR err = read(handle, address, buffer, &n);
    *size = n;
    if (err < 0) BCAM_LOG_ERROR("CtiReadPort", "err = %d", int(err));
    return cti_hresult(err);
  };
}

PortWriteFn CtiWritePort(const CtiFunctions& functions, PORT_HANDLE handle) {
  const PGCWritePort write = functions.GCWritePort;
  return [write, handle](uint64_t address, const void* buffer, uint64_t* size) -> int32_t {
    size_t n = size_t(*size);
    const GC_ERROR err = write(handle, address, buffer, &n);
    *size = n;
    if (err < 0) BCAM_LOG_ERROR("CtiWritePort", "err = %d", int(err));
    return cti_hresult(err);
  };
}

}  // namespace bcam
