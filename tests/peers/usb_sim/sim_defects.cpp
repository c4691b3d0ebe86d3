/*
 * Serialises per-mode hot-pixel lists into the byte image of a camera's defect area, copies it
 * over the start of a firmware's data area, and draws frames with listed pixels lit. HotPixelScene
 * holds its own list, so stored and visible defects agree only if the caller gives both the same
 * pixels.
 */
#include "peers/usb_sim/sim_defects.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bcam::usbsim {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> SimDefectArea(const SimDefectStore& store) {
  std::vector<uint8_t> body{'2'};
  Put16(body, uint16_t(store.modes.size()));
  for (const auto& pixels : store.modes) {
    Put32(body, uint32_t(pixels.size()));
    for (const auto& [x, y] : pixels) {
      // The high parts go x first, the low parts y first: pixel (300, 10) becomes 1, 0, the count
      // 1, then 10, 45.
      body.push_back(uint8_t(x / 255));
      body.push_back(uint8_t(y / 255));
      Put16(body, 1);
      body.push_back(uint8_t(y % 255));
      body.push_back(uint8_t(x % 255));
    }
  }
  // bzip2's worst case is one percent growth plus 600 bytes.
  std::vector<char> packed(body.size() + body.size() / 100 + 600);
  unsigned packedLength = unsigned(packed.size());
  if (BZ2_bzBuffToBuffCompress(packed.data(), &packedLength, reinterpret_cast<char*>(body.data()),
                               unsigned(body.size()), 9, 0, 0) != BZ_OK)
    throw std::runtime_error("bzip2 compression failed");
  std::vector<uint8_t> area;
  // The length counts itself: 4 + 1 version byte + 4 for the body size = 9.
  Put32(area, 9 + packedLength);
  area.push_back('2');
  Put32(area, uint32_t(body.size()));
  area.insert(area.end(), packed.begin(), packed.begin() + packedLength);
  uint8_t serial[32] = {};
  // Byte 32 stays zero, so a longer serial is cut and still terminated.
  std::memcpy(serial, store.serial.data(), std::min<size_t>(store.serial.size(), 31));
  area.insert(area.end(), serial, serial + 32);
  const uint8_t mark[6] = {'E', 'E', 'P', 'R', 'O', 'M'};
  if (store.reservedLength != 0) {
    area.insert(area.end(), mark, mark + 6);
    Put32(area, store.reservedLength);
    Put32(area, store.reservedAddress);
    Put16(area, 0);
  } else {
    // As long as the note (6 + 4 + 4 + 2).
    area.insert(area.end(), 16, uint8_t(0));
  }
  return area;
}

void InstallDefectArea(SimFirmware& firmware, const SimDefectStore& store) {
  const std::vector<uint8_t> area = SimDefectArea(store);
  std::vector<uint8_t>& data = firmware.DataArea();
  if (data.size() < area.size()) throw std::runtime_error("data area too small for the defect area");
  std::copy(area.begin(), area.end(), data.begin());
}

HotPixelScene::HotPixelScene(std::shared_ptr<const SimScene> base, std::vector<SimPixel> pixels)
    : SimScene(base->Pattern(), base->Depth()), base_(std::move(base)), pixels_(std::move(pixels)) {}

void HotPixelScene::Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  base_->Draw(counter, width, height, out);
  for (const auto& [x, y] : pixels_)
    if (x < width && y < height) Put(out, size_t(y) * width + x, Max());
}

}  // namespace bcam::usbsim
