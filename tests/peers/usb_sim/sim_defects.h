// The defect storage of a simulated camera: the defect area its firmware
// keeps at the start of its data area (the record with the bzip2 body, then
// the serial number and, optionally, the reserved-EEPROM note), and a sensor
// whose listed pixels are hot.
//
// The area is built here from the pixel lists, independently of the
// library's reader: version '2', one group per pixel (coordinate = high byte
// x 255 + low byte).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam::usbsim {

using SimPixel = std::pair<uint16_t, uint16_t>;  // x, y

struct SimDefectStore {
  std::vector<std::vector<SimPixel>> modes;  // one pixel list per sensor mode
  std::string serial;                        // at most 31 characters
  uint32_t reservedLength = 0;               // 0: no reserved-EEPROM note
  uint32_t reservedAddress = 0;
};

// The defect area of `store`.
std::vector<uint8_t> SimDefectArea(const SimDefectStore& store);
// Writes the area at the start of the firmware's data area.
void InstallDefectArea(SimFirmware& firmware, const SimDefectStore& store);

// Another scene's frames with the listed pixels (frame coordinates, those
// inside the frame) at full scale.
class HotPixelScene : public SimScene {
 public:
  HotPixelScene(std::shared_ptr<const SimScene> base, std::vector<SimPixel> pixels);
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override;
  const std::vector<SimPixel>& Pixels() const { return pixels_; }

 private:
  std::shared_ptr<const SimScene> base_;
  std::vector<SimPixel> pixels_;
};

}  // namespace bcam::usbsim
