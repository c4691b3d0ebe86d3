// Firmware package checks: digest, keystream and header text.
#include "usb/firmware/package.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "usb/firmware/md5.h"

namespace bcam {

namespace {

// clang-format off
// Key table of the keystream (65 entries: positions 0..64).
constexpr uint8_t kKey[65] = {
    0x3a, 0x91, 0x5c, 0xe7, 0x08, 0xb4, 0x6f, 0x23, 0xd9, 0x7e, 0x42, 0xac, 0x15, 0xf0, 0x8b, 0x36,
    0xc1, 0x5d, 0x9a, 0x27, 0xe4, 0x73, 0x0e, 0xbf, 0x68, 0x14, 0xa5, 0xd2, 0x4b, 0x87, 0x39, 0xfc,
    0x60, 0x1b, 0xce, 0x95, 0x2a, 0x7d, 0xe1, 0x56, 0xb8, 0x03, 0x4f, 0x9c, 0xd7, 0x62, 0x2e, 0xf5,
    0x89, 0x34, 0xab, 0x70, 0x1d, 0xc6, 0x58, 0xe3, 0x0a, 0x97, 0x4d, 0xb2, 0x65, 0xda, 0x21, 0x8e,
    0x5b};
// clang-format on

bool IsSeparator(char c) { return c == ':' || c == ' ' || c == '\t'; }

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (IsSeparator(c))
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

bool SameWord(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// An unsigned decimal number making up the whole text (at most 32 bits).
bool Number(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *value = uint32_t(v);
  return true;
}

// "%u.%u..." with exactly `parts` numbers, or `parts - 1` when `shortOk`
// (the missing last part 0).
bool Version(const std::string& text, uint32_t* out, int parts, bool shortOk) {
  std::vector<std::string> numbers(1);
  for (char c : text) {
    if (c == '.')
      numbers.emplace_back();
    else
      numbers.back().push_back(c);
  }
  const int n = int(numbers.size());
  if (n != parts && !(shortOk && n == parts - 1)) return false;
  for (int i = 0; i < parts; ++i) out[i] = 0;
  for (int i = 0; i < n; ++i)
    if (!Number(numbers[i], &out[i])) return false;
  return true;
}

bool Inside(uint32_t offset, uint32_t length, uint64_t payloadLength) {
  return uint64_t(offset) + length + kPackageHeaderSize <= payloadLength;
}

}  // namespace

uint8_t PackageKeyByte(uint32_t i) {
  const uint32_t r = i % 64;
  const uint8_t a = kKey[r], b = kKey[64 - r];
  const uint8_t mix = uint8_t((i * 0x2Du) ^ (i >> 7) ^ (i >> 15) ^ (i >> 23));
  return uint8_t(((a + mix) ^ uint8_t((b << (i & 7)) | (b >> (8 - (i & 7))))) ^ 0xA5);
}

void DescramblePayload(uint8_t* buffer, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) buffer[i] ^= PackageKeyByte(i);
}

bool ParsePackageHeader(const uint8_t* header, uint32_t headerBytes, uint64_t payloadLength, FirmwarePackage& out) {
  char text[kPackageHeaderSize + 1] = {};  // never read past the header's 1024 bytes
  std::memcpy(text, header, headerBytes < kPackageHeaderSize ? headerBytes : kPackageHeaderSize);
  const std::string all(text);
  uint32_t lines = 0, sections = 0;
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = all.find('\n', start);
    const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::vector<std::string> f = Fields(line);
    const size_t args = f.size() - 1;
    const std::string& key = f[0];
    bool broken = false, section = false;
    if (SameWord(key, "MPFSPI")) {
      broken = args < 1;
      if (!broken) out.mpfspi = f[1] == "1";
    } else if (SameWord(key, "SPI") || SameWord(key, "GIGE") || SameWord(key, "IIC")) {
      broken = args < 1;
      if (!broken) (SameWord(key, "SPI") ? out.spi : SameWord(key, "GIGE") ? out.gige : out.iic) = true;
    } else if (SameWord(key, "HARDWARE")) {
      uint32_t lo[2] = {}, hi[2] = {};
      broken = args < 2 || !Version(f[1], lo, 2, false) || !Version(f[2], hi, 2, false);
      if (!broken) out.hwLowMajor = lo[0], out.hwLowMinor = lo[1], out.hwHighMajor = hi[0], out.hwHighMinor = hi[1];
    } else if (SameWord(key, "MODEL")) {
      broken = args < 1;
      section = !broken;
      if (!broken) out.models.insert(out.models.end(), f.begin() + 1, f.end());
    } else if (SameWord(key, "FIRMWARE")) {
      uint32_t v[4] = {}, offset = 0, length = 0;
      broken = args != 3 || !Version(f[1], v, 4, true) || !Number(f[2], &offset) || !Number(f[3], &length) ||
               !Inside(offset, length, payloadLength);
      section = !broken;
      if (!broken) std::memcpy(out.fwVersion, v, sizeof v), out.fwOffset = offset, out.fwLength = length;
    } else if (SameWord(key, "FPGA")) {
      uint32_t v[2] = {}, offset = 0, length = 0;
      broken = args != 3 || !Version(f[1], v, 2, false) || !Number(f[2], &offset) || !Number(f[3], &length) ||
               !Inside(offset, length, payloadLength);
      section = !broken;
      if (!broken) std::memcpy(out.fpgaVersion, v, sizeof v), out.fpgaOffset = offset, out.fpgaLength = length;
    } else if (SameWord(key, "SENSOR")) {
      uint32_t offset = 0, length = 0;
      broken = args != 2 || !Number(f[1], &offset) || !Number(f[2], &length) || !Inside(offset, length, payloadLength);
      section = !broken;
      if (!broken) out.sensorOffset = offset, out.sensorLength = length;
    }
    if (broken) break;
    ++lines;
    if (section) ++sections;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines >= 2 && sections >= 2;
}

bool LoadPackageBytes(const uint8_t* file, size_t size, FirmwarePackage& out) {
  out = FirmwarePackage{};
  if (size <= kPackageDigestSize + kPackageHeaderSize || size - kPackageDigestSize > 0xFFFFFFFFu) return false;
  out.payload.assign(file + kPackageDigestSize, file + size);
  const Md5Digest digest = Md5(out.payload.data(), out.payload.size());
  if (std::memcmp(digest.data(), file, kPackageDigestSize) != 0) return false;
  DescramblePayload(out.payload.data(), uint32_t(out.payload.size()));
  return ParsePackageHeader(out.payload.data(), kPackageHeaderSize, out.payload.size(), out);
}

bool LoadPackage(const BrisomatcamChar* path, FirmwarePackage& out) {
  out = FirmwarePackage{};
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return LoadPackageBytes(bytes.data(), bytes.size(), out);
}

}  // namespace bcam
