// The accessories' 'X','W' settings blob on a simulated EEPROM.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/store/eeprom_cfg_blob.h"

namespace bcam {
namespace {

class MemoryEeprom final : public EepromPort {
 public:
  explicit MemoryEeprom(size_t size = 512) : bytes(size, 0xFF) {}
  int32_t read(uint32_t addr, void* buf, uint32_t len) override {
    ++reads;
    if (addr >= bytes.size()) return 0;
    const uint32_t n = std::min<uint32_t>(len, uint32_t(bytes.size() - addr));
    std::memcpy(buf, bytes.data() + addr, n);
    return int32_t(n);
  }
  HRESULT write(uint32_t addr, const void* data, uint32_t len) override {
    ++writes;
    if (addr + len > bytes.size()) return BRISOMATCAM_E_INVALIDARG;
    std::memcpy(bytes.data() + addr, data, len);
    return BRISOMATCAM_S_OK;
  }
  uint32_t size() override { return uint32_t(bytes.size()); }
  std::vector<uint8_t> bytes;
  int reads = 0, writes = 0;
};

std::vector<uint8_t> Bzip(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(in.size() * 2 + 600);
  unsigned int n = unsigned(out.size());
  EXPECT_EQ(
      BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &n,
                               reinterpret_cast<char*>(const_cast<uint8_t*>(in.data())), unsigned(in.size()), 9, 0, 30),
      BZ_OK);
  out.resize(n);
  return out;
}

void Put(MemoryEeprom& e, uint8_t version, const std::vector<uint8_t>& body, uint16_t length) {
  const uint8_t header[5] = {'X', 'W', version, uint8_t(length), uint8_t(length >> 8)};
  std::memcpy(e.bytes.data(), header, 5);
  std::copy(body.begin(), body.end(), e.bytes.begin() + 5);
}

TEST(EepromCfgBlob, RoundTripOfFourBytes) {
  MemoryEeprom e;
  const uint8_t slots[4] = {7, 0, 0, 0};
  SaveEEPROMCfg(e, 1, slots, 4, 192);
  EXPECT_EQ(e.bytes[0], 'X');
  EXPECT_EQ(e.bytes[1], 'W');
  EXPECT_EQ(e.bytes[2], 1);
  // The body is the bzip2 stream of the bytes, its length in the header.
  const std::vector<uint8_t> body = Bzip({7, 0, 0, 0});
  EXPECT_EQ(e.bytes[3] | e.bytes[4] << 8, int(body.size()));
  EXPECT_TRUE(std::equal(body.begin(), body.end(), e.bytes.begin() + 5));
  const EepromCfg cfg = LoadEEPROMCfg(e);
  EXPECT_EQ(cfg.version, 1);
  EXPECT_EQ(cfg.bytes, (std::vector<uint8_t>{7, 0, 0, 0}));

  // The lens adapter's 32-byte block at version 2 within 128 bytes.
  std::vector<uint8_t> block(32);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 37);
  SaveEEPROMCfg(e, 2, block.data(), 32, 128);
  const EepromCfg back = LoadEEPROMCfg(e);
  EXPECT_EQ(back.version, 2);
  EXPECT_EQ(back.bytes, block);
}

TEST(EepromCfgBlob, RefusedBlobsGiveNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> blob;  // written at address 0 over an erased EEPROM
  };
  auto blob = [](uint8_t version, const std::vector<uint8_t>& body, uint16_t length) {
    std::vector<uint8_t> b = {'X', 'W', version, uint8_t(length), uint8_t(length >> 8)};
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  const std::vector<uint8_t> four = Bzip({1, 2, 3, 4});
  std::vector<uint8_t> long129(129, 0);  // compresses well below 123 bytes
  const std::vector<uint8_t> big = Bzip(long129);
  ASSERT_LE(big.size(), 123u);
  std::vector<uint8_t> junk(40, 0x5A);
  std::vector<uint8_t> truncated(four.begin(), four.end() - 3);
  // clang-format off
  const Case cases[] = {
      {"erased", {}},
      {"foreign signature", {'X', 'V', 1, 4, 0, 1, 2, 3, 4}},
      {"length 0", blob(1, {}, 0)},
      {"body of 124", blob(1, std::vector<uint8_t>(124, 0), 124)},
      {"body not bzip2", blob(1, junk, uint16_t(junk.size()))},
      {"truncated stream", blob(1, truncated, uint16_t(truncated.size()))},
      {"more than 128 bytes inside", blob(1, big, uint16_t(big.size()))},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryEeprom e;
    std::copy(c.blob.begin(), c.blob.end(), e.bytes.begin());
    const EepromCfg cfg = LoadEEPROMCfg(e);
    EXPECT_EQ(cfg.version, 0);
    EXPECT_TRUE(cfg.bytes.empty());
  }
  // A short EEPROM: the body read comes back short.
  MemoryEeprom tiny(5 + four.size() - 1);
  Put(tiny, 1, {}, uint16_t(four.size()));
  EXPECT_EQ(LoadEEPROMCfg(tiny).version, 0);
  // Exactly 128 decompressed bytes and a body of 123 are still read.
  MemoryEeprom e;
  const std::vector<uint8_t> full = Bzip(std::vector<uint8_t>(128, 9));
  Put(e, 3, full, uint16_t(full.size()));
  EXPECT_EQ(LoadEEPROMCfg(e).bytes, std::vector<uint8_t>(128, 9));
}

TEST(EepromCfgBlob, SaveOfABodyThatDoesNotFitWritesNothing) {
  // Random bytes do not compress: 100 of them need more than 123.
  std::vector<uint8_t> noise(100);
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
  MemoryEeprom e;
  SaveEEPROMCfg(e, 2, noise.data(), uint32_t(noise.size()), 128);
  EXPECT_EQ(e.writes, 0);
  EXPECT_EQ(e.bytes[0], 0xFF);
  // With room for it, a blob is written that a load then refuses (its body
  // is above 123 bytes).
  SaveEEPROMCfg(e, 2, noise.data(), uint32_t(noise.size()), 512);
  EXPECT_EQ(e.writes, 1);
  ASSERT_EQ(e.bytes[0], 'X');
  EXPECT_GT(e.bytes[3] | e.bytes[4] << 8, 123);
  EXPECT_EQ(LoadEEPROMCfg(e).version, 0);
  // No maximum worth a header.
  SaveEEPROMCfg(e, 2, noise.data(), 4, 5);
  EXPECT_EQ(e.writes, 1);
}

}  // namespace
}  // namespace bcam
