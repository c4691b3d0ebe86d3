// Programming images for the FPGA tests: a header with the block table,
// block 5 with the 22-bit frame counts, block 8 with the data frames of the
// components (frame f of component c filled with a byte of c and f), and
// the CRC in the last two bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "usb/firmware/fpga_program.h"

namespace bcam::updatetest {

inline uint8_t FrameByte(uint32_t component, uint32_t frame, uint32_t i) {
  return uint8_t(component * 37 + frame * 11 + i);
}

struct FpgaImage {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<uint8_t>> frames;  // every data frame in sending order
};

inline void PutLe(std::vector<uint8_t>& b, uint32_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

inline FpgaImage MakeFpgaImage(const std::vector<uint32_t>& framesPerComponent, const char* signature = "G4M-",
                               uint32_t expectedId = 0x0f8101cf, uint32_t mask = 0xFFFFFFFF) {
  constexpr uint32_t kTable = 64;  // two entries: blocks 5 and 8
  const uint32_t counts = kTable + 2 * 9;
  const uint32_t countBytes = uint32_t(framesPerComponent.size() * 22 + 7) / 8 + 4;
  const uint32_t dataStart = counts + countBytes;
  uint32_t total = 0;
  for (uint32_t f : framesPerComponent) total += f;
  const uint32_t n = dataStart + total * 16 + 2;
  FpgaImage img;
  img.bytes.assign(n, 0);
  std::memcpy(img.bytes.data(), signature, 4);
  img.bytes[24] = kTable;
  PutLe(img.bytes, 25, n, 4);
  PutLe(img.bytes, 37, expectedId, 4);
  PutLe(img.bytes, 41, mask, 4);
  PutLe(img.bytes, 55, uint32_t(framesPerComponent.size()), 2);
  img.bytes[kTable - 1] = 2;
  img.bytes[kTable] = 5;
  PutLe(img.bytes, kTable + 1, counts, 4);
  img.bytes[kTable + 9] = 8;
  PutLe(img.bytes, kTable + 10, dataStart, 4);
  for (size_t c = 0; c < framesPerComponent.size(); ++c) {
    const uint32_t bit = uint32_t(c) * 22;
    for (uint32_t b = 0; b < 22; ++b)
      if (framesPerComponent[c] >> b & 1) img.bytes[counts + (bit + b) / 8] |= uint8_t(1u << ((bit + b) % 8));
  }
  uint32_t at = dataStart;
  for (size_t c = 0; c < framesPerComponent.size(); ++c)
    for (uint32_t f = 1; f <= framesPerComponent[c]; ++f) {
      std::vector<uint8_t> frame(16);
      for (uint32_t i = 0; i < 16; ++i) frame[i] = img.bytes[at + i] = FrameByte(uint32_t(c + 1), f, i);
      img.frames.push_back(frame);
      at += 16;
    }
  PutLe(img.bytes, n - 2, FpgaCrc16(img.bytes.data(), n - 2), 2);
  return img;
}

}  // namespace bcam::updatetest
