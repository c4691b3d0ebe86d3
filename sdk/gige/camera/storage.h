// Block transfers and line controls of an opened GigE camera: its EEPROM,
// its flash zones, the defect-pixel table kept in one of them, its UART and
// its I/O lines. Each runs over the camera's control connection; the sizes
// and zones come from its description. Ranges are checked in 64 bits, so no
// address and length can wrap past the end of a store or of the caller's
// buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

class GCam;

inline constexpr uint32_t kGigeBlock = 1024;
inline constexpr uint32_t kGigeDefectMax = 0x400000;
inline constexpr HRESULT kGigeFlashBusy = HRESULT(0x8000000A);

// Bytes read (the length, cut at the end of the EEPROM), or a failure.
HRESULT GigeReadEeprom(GCam& cam, uint32_t address, void* buffer, uint32_t length);
HRESULT GigeWriteEeprom(GCam& cam, uint32_t address, const void* data, uint32_t length);

// The flash operation word: zone << 24 | operation.
HRESULT GigeFlash(GCam& cam, uint32_t action, uint32_t address, uint32_t length, void* buffer);
// Whether the defect table lives in flash zone 1 (else at EEPROM address 0).
bool GigeFlashBased(const GCam& cam);
// The stored defect table (its 32-bit length word first): its size, 0 when
// there is none that checks, or a failure.
HRESULT GigeReadDefect(GCam& cam, std::vector<uint8_t>& table);

// The UART (para 8300 listed): write answers 0 or the failure; read the
// bytes the camera sent (possibly more than `length`, of which `length`
// are copied).
HRESULT GigeUartWrite(GCam& cam, const uint8_t* data, uint32_t length);
HRESULT GigeUartRead(GCam& cam, uint8_t* buffer, uint32_t length);

// One I/O control (even types write, odd types read into `out`).
// `triggerSource` receives the value of a trigger-source write.
HRESULT GigeIoControl(GCam& cam, unsigned line, unsigned type, int32_t value, int32_t* out, uint8_t* triggerSource);
// The para of an I/O type, 0 for none.
uint32_t GigeIoPara(unsigned type);

}  // namespace bcam
