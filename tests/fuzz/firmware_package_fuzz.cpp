// libFuzzer target over the firmware package reader. The input is a
// package's plain payload (header text and section data); the target
// scrambles it and puts the digest in front, as the packaging tool does, so
// the header parser sees every input, then loads the file. An accepted
// package names only sections inside its payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/log/log.h"
#include "usb/firmware/package.h"
#include "usb/firmware/md5.h"

namespace {

using namespace bcam;

void CheckSection(const FirmwarePackage& pkg, uint32_t offset, uint32_t length) {
  if (length && uint64_t(offset) + length + kPackageHeaderSize > pkg.payload.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  std::vector<uint8_t> payload(data, data + size);
  DescramblePayload(payload.data(), uint32_t(payload.size()));  // the keystream is its own inverse
  const Md5Digest digest = Md5(payload.data(), payload.size());
  std::vector<uint8_t> file(digest.begin(), digest.end());
  file.insert(file.end(), payload.begin(), payload.end());
  FirmwarePackage pkg;
  if (LoadPackageBytes(file.data(), file.size(), pkg)) {
    CheckSection(pkg, pkg.sensorOffset, pkg.sensorLength);
    CheckSection(pkg, pkg.fpgaOffset, pkg.fpgaLength);
    CheckSection(pkg, pkg.fwOffset, pkg.fwLength);
  }
  // The header alone, without a zero byte anywhere.
  FirmwarePackage header;
  ParsePackageHeader(data, uint32_t(size < kPackageHeaderSize ? size : kPackageHeaderSize), size, header);
  return 0;
}
