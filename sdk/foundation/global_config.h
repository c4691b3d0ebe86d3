// Process-wide settings that per-camera code reads as its defaults.
//
// Start-up fills these from the configuration file beside the library (and,
// on Windows, the machine registry) before any camera is opened; afterwards
// they are only read, or changed through the global options of the C
// interface. Plain fields, no lock: the writers run before the readers.
#pragma once

#include <cstdint>
#include <string>

namespace bcam {

struct GlobalConfig {
  // Defaults of every new camera's configuration store.
  bool TempTint = true;   // white balance starts in temperature/tint mode
  bool TecFan = true;     // the fan follows the cooler
  bool HFlip = false;
  bool VFlip = false;
  bool GigeBusy = false;  // busy handling of GigE cameras (Windows)
  bool ZeroCopy = false;  // usbfs device memory for USB buffers (Linux)
  int32_t IspEnable = 0;  // -1, 0 or 1
  int32_t CpuLatency = 0;

  // Defaults of every new camera object and its parameter layer.
  uint32_t FrontEnd = 4;        // front frame buffers, 2..1024
  uint32_t BackEnd = 3;         // back frame buffers, 2..1024
  int32_t RealTime = 0;         // real-time mode, 0..2
  int32_t ThreadPriority = 1;   // grab-thread priority, 0..2
  bool ZeroPadding = false;     // zero-padding flag of the parameter layer
  bool ThisMatrix = true;       // a camera uses its own model's colour matrix
  int32_t DefTecTarget = -2733; // cooling target, 0.1 degC; below -2730 = unset

  // Where a camera's store lives when its id names no source.
  bool CfgEEPROM = false;  // in the camera EEPROM ...
  uint32_t AddrEEPROM = 0; // ... at this address
  std::string CfgIni;      // else an ini file named after the model here
};

inline GlobalConfig& Globals() {
  static GlobalConfig globals;
  return globals;
}

}  // namespace bcam
