// The register port a description is read through, and its writing twin:
// callables over (register address, buffer, in/out byte count). On entry *size holds the
// number of bytes asked for, on return the number the transport moved; a
// negative result is a failure in the HRESULT convention. The GenTL back-end
// binds it to the producer's port, the PCIe back-end to its register channel.
#pragma once

#include <cstdint>
#include <functional>

namespace bcam {

using PortReadFn = std::function<int32_t(uint64_t address, void* buffer, uint64_t* size)>;
using PortWriteFn = std::function<int32_t(uint64_t address, const void* buffer, uint64_t* size)>;

}  // namespace bcam
