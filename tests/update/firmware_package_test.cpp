// The package checks: digest, keystream, header rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/library_copy.h"
#include "update/test_packer.h"
#include "usb/firmware/package.h"
#include "usb/firmware/md5.h"

namespace bcam::updatetest {
namespace {

// Two lower-case digits per byte, with leading zeros kept, which is also the form md5sum prints.
std::string Hex(const Md5Digest& d) {
  std::string s;
  // Two digits and the terminator that snprintf writes.
  char b[3];
  for (uint8_t x : d) {
    std::snprintf(b, sizeof b, "%02x", x);
    s += b;
  }
  return s;
}

// The text of 80 characters is longer than one 64-byte MD5 block, so it also covers the step from
// one block to the next.
TEST(Md5, KnownDigests) {
  // clang-format off
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // clang-format on
  for (const auto& [text, digest] : cases)
    EXPECT_EQ(Hex(Md5(reinterpret_cast<const uint8_t*>(text.data()), text.size())), digest) << text;
}

#if !defined(_WIN32)
// The digest stored in a package is what md5sum computes over its payload.
TEST(Md5, AgreesWithMd5sum) {
  const std::vector<uint8_t> file = Pack(PackLayout{.firmware = Pattern(70000, 3)});
  test::TempDir dir;
  const std::filesystem::path payload = dir.path() / "payload.bin";
  // The first 16 bytes are the stored digest and are left out of the payload. The stream is a
  // temporary that is closed at the end of this statement, so the data is on disk before md5sum
  // opens the file.
  std::ofstream(payload, std::ios::binary).write(reinterpret_cast<const char*>(file.data() + 16), file.size() - 16);
  FILE* p = popen(("md5sum " + payload.string()).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[33] = {};
  // md5sum prints the 32 digits first and the file name after them. The 33rd byte of out stays
  // zero and ends the string.
  ASSERT_EQ(std::fread(out, 1, 32, p), 32u);
  pclose(p);
  EXPECT_EQ(std::string(out),
            Hex(Md5Digest{file[0], file[1], file[2], file[3], file[4], file[5], file[6], file[7], file[8], file[9],
                          file[10], file[11], file[12], file[13], file[14], file[15]}));
}
#endif

TEST(FirmwarePackage, KeystreamIsItsOwnInverse) {
  std::vector<uint8_t> data = Pattern(5000, 9), copy = data;
  DescramblePayload(data.data(), uint32_t(data.size()));
  // Without this check a routine that changes nothing would pass the comparison after the second
  // run.
  EXPECT_NE(data, copy);
  DescramblePayload(data.data(), uint32_t(data.size()));
  EXPECT_EQ(data, copy);
}

// The edges of the table: 1040 bytes leave no payload and are refused, one byte more is enough.
// With 10 payload bytes SENSOR 4 6 ends exactly at 10, while 5 6 would end at 11. The offset
// 4294966272 is 2^32 - 1024, so adding 1024 to it in 32 bits gives 0; the bounds check must not be
// fooled by that.
TEST(FirmwarePackage, CasesByFile) {
  const std::vector<uint8_t> image = Pattern(4097, 1);
  std::vector<uint8_t> changed = Pack(PackLayout{.firmware = image});
  // One flipped bit behind the 16 digest bytes, so the stored digest no longer fits the payload.
  changed[2000] ^= 1;
  std::vector<uint8_t> unterminated = PackRaw("MODEL *\nFIRMWARE 1.0.0 0 10\n", Pattern(10, 2), 'x');
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool accepted;
  };
  // clang-format off
  const Case cases[] = {
      {"model and firmware",        Pack(PackLayout{.firmware = image}), true},
      {"1040 bytes",                PackRaw("MODEL *\nMODEL *\n", {}), false},
      {"1041 bytes",                PackRaw("MODEL *\nMODEL *\n", {7}), true},
      {"fewer than 1040 bytes",     std::vector<uint8_t>(1000, 0), false},
      {"one payload byte changed",  changed, false},
      {"only a model line",         PackRaw("MODEL *\n", Pattern(10, 2)), false},
      {"double space in FIRMWARE",  PackRaw("MODEL *\nFIRMWARE 1.0.0.0  0 10\n", Pattern(10, 2)), false},
      {"short firmware version",    PackRaw("MODEL *\nFIRMWARE 1.0.0 0 10\n", Pattern(10, 2)), true},
      {"SENSOR out of bounds",      PackRaw("MODEL *\nSENSOR 5 6\n", Pattern(10, 2)), false},
      {"SENSOR just inside",        PackRaw("MODEL *\nSENSOR 4 6\n", Pattern(10, 2)), true},
      {"offset wrapping 32 bits",   PackRaw("MODEL *\nSENSOR 4294966272 1\n", Pattern(10, 2)), false},
      {"number with a sign",        PackRaw("MODEL *\nSENSOR +0 1\n", Pattern(10, 2)), false},
      {"lower-case keywords",       PackRaw("model *\nsensor 0 1\n", Pattern(10, 2)), true},
      {"no terminator in header",   unterminated, true},
      {"parse stops at bad line",   PackRaw("MODEL *\nHARDWARE 1 2\nSENSOR 0 1\n", Pattern(10, 2)), false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new package for each case, so no field of an earlier file can carry over.
    FirmwarePackage pkg;
    EXPECT_EQ(LoadPackageBytes(c.file.data(), c.file.size(), pkg), c.accepted);
  }
}

TEST(FirmwarePackage, RecordFields) {
  const std::vector<uint8_t> data = Pattern(16, 5);
  // The unknown keyword and the blank line stand before the FPGA, FIRMWARE and SENSOR records,
  // which must still be read. A known keyword with a malformed value is different: it makes the
  // whole file fail, as the HARDWARE 1 2 case above shows.
  const std::vector<uint8_t> file = PackRaw(
      "MODEL AB12 CD34\nHARDWARE 1.0 1.9\nMPFSPI 1\nGIGE x\nIIC 0\nSPI 1\nIGNORED line\n\n"
      "FPGA 2.7 10 4\nFIRMWARE 1.2.3.4 0 10\nSENSOR 14 2\n",
      data);
  FirmwarePackage pkg;
  ASSERT_TRUE(LoadPackageBytes(file.data(), file.size(), pkg));
  EXPECT_EQ(pkg.models, (std::vector<std::string>{"AB12", "CD34"}));
  EXPECT_EQ(pkg.hwLowMajor, 1u);
  EXPECT_EQ(pkg.hwHighMinor, 9u);
  // The presence of the line sets the flag, not its value: GIGE x and IIC 0 count as much as
  // MPFSPI 1.
  EXPECT_TRUE(pkg.mpfspi && pkg.gige && pkg.iic && pkg.spi);
  EXPECT_EQ(pkg.fwVersion[3], 4u);
  EXPECT_EQ(pkg.fpgaVersion[1], 7u);
  // Offset 14 with length 2 reaches exactly the end of the 16 data bytes. The section is compared
  // with the plain data, so it must come out descrambled.
  EXPECT_EQ(std::vector<uint8_t>(pkg.Section(pkg.sensorOffset), pkg.Section(pkg.sensorOffset) + 2),
            std::vector<uint8_t>(data.begin() + 14, data.end()));
  EXPECT_EQ(pkg.fwLength, 10u);
}

}  // namespace
}  // namespace bcam::updatetest
