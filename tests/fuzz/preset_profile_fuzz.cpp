// libFuzzer target over the preset profile reader. The input is a blob
// without its checksum: the target appends the right CRC-32 (so the
// signature, name, size and conversion rules see every input) and also
// reads the input as it stands. An accepted blob written back and read
// again gives the same records (the current layout's damping rule aside).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/profiles/profile.h"
#include "foundation/log/log.h"

namespace {

using namespace bcam;

const char16_t kCamera[] = u"SimCam";

void Check(const std::vector<uint8_t>& blob) {
  std::vector<PresetRecord> records;
  if (PgtParse(blob.data(), blob.size(), kCamera, records) != 0) {
    if (!records.empty()) __builtin_trap();
    return;
  }
  const std::vector<uint8_t> again = PgtBuild(records, kCamera);
  std::vector<PresetRecord> back;
  if (PgtParse(again.data(), again.size(), kCamera, back) != 0 || back.size() != records.size()) __builtin_trap();
  for (size_t i = 0; i < back.size(); ++i) {
    // Read as the current layout, a damping above 1000 (kept by the older
    // layouts) becomes 0.
    PresetRecord want = records[i];
    for (size_t at : {size_t(256 + 90), size_t(256 + 114)})
      if ((want.bytes[at] | want.bytes[at + 1] << 8) > 1000) want.bytes[at] = want.bytes[at + 1] = 0;
    if (std::memcmp(back[i].bytes, want.bytes, sizeof want.bytes) != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  std::vector<uint8_t> blob(data, data + size);
  Check(blob);
  const uint32_t crc = Crc32(blob.data(), blob.size());
  for (int i = 0; i < 4; ++i) blob.push_back(uint8_t(crc >> (8 * i)));
  Check(blob);
  return 0;
}
