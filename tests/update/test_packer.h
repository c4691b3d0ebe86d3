// The test packer: builds firmware package files the way the packaging tool
// does, with the library's keystream routine and its own MD5 digest.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "usb/firmware/package.h"
#include "usb/firmware/md5.h"

namespace bcam::updatetest {

// header: the header text (at most 1024 bytes; the rest zero, or `fill`);
// sections: the section data behind the header.
inline std::vector<uint8_t> PackRaw(const std::string& header, const std::vector<uint8_t>& sections, uint8_t fill = 0) {
  std::vector<uint8_t> payload(kPackageHeaderSize, fill);
  std::memcpy(payload.data(), header.data(), header.size() < kPackageHeaderSize ? header.size() : kPackageHeaderSize);
  payload.insert(payload.end(), sections.begin(), sections.end());
  for (uint32_t i = 0; i < payload.size(); ++i) payload[i] ^= PackageKeyByte(i);
  const Md5Digest digest = Md5(payload.data(), payload.size());
  std::vector<uint8_t> file(digest.begin(), digest.end());
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// A package of images: each non-empty image gets its section line.
struct PackLayout {
  std::string models = "*";
  std::string hardware;  // "1.0 1.9", or empty for none
  std::string flags;     // further lines, each ending in "\n"
  std::vector<uint8_t> sensor, fpga, firmware;
};

inline std::vector<uint8_t> Pack(const PackLayout& layout) {
  std::string header = "MODEL " + layout.models + "\n";
  if (!layout.hardware.empty()) header += "HARDWARE " + layout.hardware + "\n";
  header += layout.flags;
  std::vector<uint8_t> data;
  auto add = [&](const std::vector<uint8_t>& image, const std::string& keyword, const std::string& version) {
    if (image.empty()) return;
    header += keyword + version + std::to_string(data.size()) + " " + std::to_string(image.size()) + "\n";
    data.insert(data.end(), image.begin(), image.end());
  };
  add(layout.sensor, "SENSOR ", "");
  add(layout.fpga, "FPGA ", "1.2 ");
  add(layout.firmware, "FIRMWARE ", "1.2.3.4 ");
  if (layout.sensor.empty() && layout.fpga.empty() && layout.firmware.empty()) header += "MODEL *\n";
  return PackRaw(header, data);
}

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 8));
  return v;
}

}  // namespace bcam::updatetest
