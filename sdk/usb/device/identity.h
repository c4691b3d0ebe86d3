// The two identifying strings a USB camera keeps in its own memory: the
// user's name (a 72-byte record at EEPROM address 0: "$NAMEV1$" and the
// name, zero-padded) and the factory serial number kept behind the defect
// table of the data area. Read and written on an opened device object, or
// through a temporary one on a device path.
#pragma once

#include "brisomatcam.h"

namespace bcam {

class CUsb;

inline constexpr uint32_t kNameRecordBytes = 72;
inline constexpr uint32_t kNameBytes = 64;
inline constexpr uint32_t kSerialBytes = 32;

// Stores the name and reads it back: 0, E_INVALIDARG for 64 bytes or more,
// 0x80070017 when the read-back differs, or the failure of a request.
HRESULT WriteNameRecord(CUsb& device, const char* name);
// 0 and the 64 name bytes, 1 for no name (out untouched), E_NOTIMPL for a
// short read, 0x80070017 without the signature, or the read's failure.
HRESULT ReadNameRecord(CUsb& device, char out[kNameBytes]);
// 0 and the serial with its terminator (at most 32 bytes), else E_FAIL.
HRESULT ReadSerialRecord(CUsb& device, char out[kSerialBytes]);

// The same through a temporary device object that opens only the device
// handle; the failure of that open, else the operation's result.
HRESULT WriteNameOnPath(const BrisomatcamChar* path, const char* name);
HRESULT ReadNameOnPath(const BrisomatcamChar* path, char out[kNameBytes]);
HRESULT ReadDefectOnPath(const BrisomatcamChar* path, char out[kSerialBytes]);

}  // namespace bcam
