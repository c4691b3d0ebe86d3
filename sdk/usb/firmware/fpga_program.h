// Programming of the camera's FPGA through the SPI bridge of its firmware:
// switches the camera into its programming mode, reads the FPGA's
// identification code, checks the programming image and streams its data
// frames, one vendor request per frame, reporting progress per component.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class CUsb;

// Progress of one component, 1 to 99, with the caller's pointer.
using FpgaProgress = void(BRISOMATCAM_CALL*)(int percent, void* user);

// Error codes of a programming run (the context's `error`).
enum : uint8_t {
  FPGA_ERR_FRAME = 2,
  FPGA_ERR_ID = 6,
  FPGA_ERR_BRIDGE = 7,
  FPGA_ERR_ACTION3 = 8,
  FPGA_ERR_ACTION45 = 10,
  FPGA_ERR_ACTION6 = 18,
  FPGA_ERR_PREPARE = 19,
  FPGA_ERR_CHECK = 20,
  FPGA_ERR_ENTER = 25,
  FPGA_ERR_IMAGE = 100,
  FPGA_ERR_NOT_RUN = 150,
  FPGA_ERR_ACTION = 151,
};

// CRC-16 with the reflected polynomial 0x8408, initial value 0, no final XOR.
uint16_t FpgaCrc16(const uint8_t* data, uint32_t length);

// Runs programming `action` (1..7) with `image` of `length` bytes. Every
// read of the image is bounded by `length`. Result: the final request's
// result on success; 0x8001011F for a bridge failure after the action
// started; E_FAIL for every other error; the first request's failure
// unchanged. `error`, when given, receives the run's code (0 on success).
HRESULT fw_Program(CUsb& device, uint8_t action, const uint8_t* image, uint32_t length, FpgaProgress progress,
                   void* user, uint8_t* error = nullptr);

}  // namespace bcam
