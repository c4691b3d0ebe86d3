// The EEPROM form of the store: CFBZ blobs through the camera's user area.
#include <bzlib.h>

#include <boost/property_tree/ptree.hpp>
#include <cstdlib>

#include "config_fixture.h"

using bcam::CfgModel;
using bcam::Implcfg;
using cfgtest::Id;
using cfgtest::SimEeprom;

namespace {

// Checks that a store saved to the camera's EEPROM comes back the same, and that damaged blobs or
// impossible addresses change neither the tree nor the memory. A blob is a 12-byte header, made of
// the CFBZ signature, the compressed length and the text length, followed by the ini text as a
// bzip2 stream. Building a store reads nothing; init_eeprom loads the blob and dump writes it,
// both at the address from the options. SimEeprom shifts each address by 192 bytes, which keeps
// the device's own records out of reach.
class Eeprom : public cfgtest::ConfigTest {
 protected:
  std::unique_ptr<Implcfg> Store(const char* options) {
    return std::make_unique<Implcfg>(CfgModel{"M1"}, Id(options).c_str());
  }
  static uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  }
  // Puts a blob into the simulated EEPROM's user area.
  static void Place(SimEeprom& e, uint32_t addr, const std::vector<uint8_t>& blob) {
    // ASSERT_EQ returns from this helper alone, so after a failed write the calling test still
    // runs on.
    ASSERT_EQ(e.write(addr, blob.data(), uint32_t(blob.size())), BRISOMATCAM_S_OK);
  }
  static std::vector<uint8_t> Header(const char* sig, uint32_t n, uint32_t textLength) {
    std::vector<uint8_t> h(sig, sig + 4);
    // The order matters: the compressed length lands at offset 4 and the text length at offset 8,
    // low byte first on any host.
    for (uint32_t v : {n, textLength})
      for (int i = 0; i < 4; ++i) h.push_back(uint8_t(v >> (8 * i)));
    return h;
  }
};

TEST_F(Eeprom, RoundTripInTheUserArea) {
  SimEeprom e;
  auto cfg = Store(";eeprom=100");
  cfg->PutInt("Speed", 3);
  cfg->PutInt("roi.w", 640);
  const uint8_t blob[] = {1, 2, 3};
  cfg->PutBlob("Defect", blob, 3);
  ASSERT_EQ(cfg->dump(&e), BRISOMATCAM_S_OK);
  EXPECT_TRUE(e.DeviceRecordsIntact());

  std::vector<uint8_t> head = e.User(100, 12);
  EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "CFBZ");
  std::string ini;
  ASSERT_TRUE(bcam::CfgToText(*cfg->Tree(), 'i', ini, "test"));
  EXPECT_EQ(Le32(head, 8), ini.size());
  uint32_t n = Le32(head, 4);
  std::vector<uint8_t> body = e.User(100 + 12, n);
  std::string out(ini.size(), '\0');
  // Goes in as the buffer's capacity and comes out as the decoded size. With room for exactly the
  // stated text, a longer stream fails to decompress, and a shorter one leaves zero bytes that the
  // comparison with ini catches.
  unsigned outLen = unsigned(out.size());
  ASSERT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &outLen, reinterpret_cast<char*>(body.data()), n, 0, 0), BZ_OK);
  EXPECT_EQ(out, ini);

  auto again = Store(";eeprom=100");
  EXPECT_TRUE(again->Tree()->empty());  // filled at first open only
  again->init_eeprom(e);
  EXPECT_EQ(again->GetInt("Speed", 0), 3);
  EXPECT_EQ(again->GetInt("roi.w", 0), 640);
  EXPECT_EQ(again->GetBlob("Defect"), std::vector<uint8_t>(blob, blob + 3));

  // Explicit address, and the global default address 0.
  ASSERT_EQ(cfg->dump_to_eeprom(e, 2000), BRISOMATCAM_S_OK);
  EXPECT_EQ(e.User(2000, 4), e.User(100, 4));
  // Null options together with this flag select the EEPROM at address 0; TearDown restores the
  // flag.
  bcam::Settings().CfgEEPROM = true;
  auto global = std::make_unique<Implcfg>(CfgModel{"M1"}, nullptr);
  global->PutInt("Speed", 9);
  ASSERT_EQ(global->dump(&e), BRISOMATCAM_S_OK);
  auto fromZero = std::make_unique<Implcfg>(CfgModel{"M1"}, nullptr);
  fromZero->init_eeprom(e);
  EXPECT_EQ(fromZero->GetInt("Speed", 0), 9);
  EXPECT_TRUE(e.DeviceRecordsIntact());
}

TEST_F(Eeprom, BadBlobsLeaveTheTreeAsItWas) {
  auto good = Store(";eeprom");
  good->PutInt("Speed", 3);
  std::string ini;
  ASSERT_TRUE(bcam::CfgToText(*good->Tree(), 'i', ini, "test"));
  std::vector<uint8_t> blob = bcam::EncodeCfbz(ini);
  // More than 20 bytes leave a body of at least 9 after the header, so body.end() - 8 below stays
  // within it.
  ASSERT_GT(blob.size(), 20u);
  const uint32_t n = Le32(blob, 4), len = uint32_t(ini.size());
  std::vector<uint8_t> body(blob.begin() + 12, blob.end());

  auto with = [&](std::vector<uint8_t> head, std::vector<uint8_t> rest) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  };
  std::vector<uint8_t> corrupt = body;
  // The first 10 bytes, bzip2's stream header and block marker, stay whole, so the stream still
  // looks valid at its start and the damage shows up only in the block itself.
  for (size_t i = 10; i < corrupt.size(); ++i) corrupt[i] ^= 0x5a;
  std::vector<uint8_t> truncated(body.begin(), body.end() - 8);

  // Apart from the erased one, each case departs from a good blob in one respect. The truncated
  // body carries its own shortened length, so the header agrees with it and the decompressor has
  // to notice the missing end.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"erased", std::vector<uint8_t>(64, 0xFF)},
      {"signature", with(Header("CFBY", n, len), body)},
      {"text length 70000", with(Header("CFBZ", n, 70000), body)},
      {"text length 0", with(Header("CFBZ", n, 0), body)},
      {"compressed length 65536", with(Header("CFBZ", 65536, len), body)},
      {"compressed length past the end", with(Header("CFBZ", 8000, len), body)},
      {"text length one more", with(Header("CFBZ", n, len + 1), body)},
      {"text length one less", with(Header("CFBZ", n, len - 1), body)},
      {"corrupt body", with(Header("CFBZ", n, len), corrupt)},
      {"truncated body", with(Header("CFBZ", uint32_t(truncated.size()), len), truncated)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimEeprom e(1024);
    Place(e, 0, c.bytes);
    auto cfg = Store(";eeprom");
    // Set before loading, so that a load which cleared the tree before checking the blob would
    // lose it.
    cfg->PutInt("Keep", 1);
    cfg->init_eeprom(e);
    EXPECT_EQ(cfg->GetInt("Keep", 0), 1);
    EXPECT_EQ(cfg->GetInt("Speed", 0), 0);
  }
  SimEeprom e(1024);
  Place(e, 0, blob);  // the untouched blob loads
  auto cfg = Store(";eeprom");
  cfg->init_eeprom(e);
  EXPECT_EQ(cfg->GetInt("Speed", 0), 3);

  auto pastEnd = Store(";eeprom=900");  // header read fails: 192 + 900 + 12 > 1024
  pastEnd->init_eeprom(e);
  EXPECT_TRUE(pastEnd->Tree()->empty());
}

TEST_F(Eeprom, RefusedWrites) {
  SimEeprom e(1024);
  // Copies the whole memory, device records included, so the later comparison also catches a
  // refused save that wrote part of its blob.
  const std::vector<uint8_t> before = e.mem;

  EXPECT_EQ(Store(";eeprom")->dump(&e), BRISOMATCAM_E_FAIL);  // empty tree, empty text
  auto cfg = Store(";eeprom");
  cfg->PutInt("Speed", 3);
  EXPECT_EQ(cfg->dump(nullptr), BRISOMATCAM_E_INVALIDARG);
  // The user area is 1024 - 192 = 832 bytes, so 2 bytes remain at address 830, fewer than the
  // header needs.
  EXPECT_EQ(cfg->dump_to_eeprom(e, 830), BRISOMATCAM_E_INVALIDARG);  // blob past the end
  // Cut to 32 bits this address would become 0, where the blob fits, so the range has to be
  // checked on the 64-bit value.
  EXPECT_EQ(cfg->dump_to_eeprom(e, int64_t(1) << 32), BRISOMATCAM_E_INVALIDARG);

  std::vector<uint8_t> noise(1500);
  uint32_t x = 12345;
  // Pseudo-random bytes hardly compress, so the blob stays larger than the user area. Unsigned
  // arithmetic wraps, which gives the same bytes on every run.
  for (auto& b : noise) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
  auto big = Store(";eeprom");
  big->PutBlob("Noise", noise.data(), noise.size());  // does not fit in 832 bytes
  EXPECT_EQ(big->dump(&e), BRISOMATCAM_E_INVALIDARG);
  // Equal bytes compress well, so here the length of the text stops the save, with a different
  // error code from the blob that did not fit.
  std::vector<uint8_t> huge(40000, 7);
  big->PutBlob("Noise", huge.data(), huge.size());  // text past 65535 bytes
  EXPECT_EQ(big->dump(&e), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(e.mem, before);

  // Set only after the memory comparison; the port's own error code has to come back from dump
  // unchanged.
  e.failWrites = true;
  EXPECT_EQ(cfg->dump(&e), BRISOMATCAM_E_GEN_FAILURE);
}

TEST_F(Eeprom, AddressIsReadTheSameWayForLoadAndSave) {
  SimEeprom e;
  auto hex = Store(";eeprom=0x10");
  hex->PutInt("Speed", 3);
  EXPECT_EQ(hex->dump(&e), BRISOMATCAM_E_INVALIDARG);
  hex->init_eeprom(e);
  // The counter rises even for a refused read, so zero means that the load gave up on the address
  // before touching the port.
  EXPECT_EQ(e.reads, 0);

  auto file = Store(("ini=" + Path("c.ini")).c_str());
  file->init_eeprom(e);  // not an EEPROM store
  EXPECT_EQ(e.reads, 0);
}

#if CONFIG_HOST_TOOLS
// The blob body is a plain bzip2 stream of the ini text.
TEST_F(Eeprom, BodyDecompressesWithTheBzip2Tool) {
  SimEeprom e;
  auto cfg = Store(";eeprom=64");
  cfg->PutInt("Speed", 3);
  cfg->PutInt("sec.key", -1);
  ASSERT_EQ(cfg->dump(&e), BRISOMATCAM_S_OK);
  std::vector<uint8_t> head = e.User(64, 12);
  std::vector<uint8_t> body = e.User(64 + 12, Le32(head, 4));
  // The tool expects a bare stream, so the 12 header bytes are left out.
  cfgtest::WriteFile(dir_ / "body.bz2", std::string(body.begin(), body.end()));
  std::string cmd = "bzip2 -dc '" + Path("body.bz2") + "' > '" + Path("body.ini") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string ini;
  ASSERT_TRUE(bcam::CfgToText(*cfg->Tree(), 'i', ini, "test"));
  EXPECT_EQ(cfgtest::ReadFile(dir_ / "body.ini"), ini);
  // Pins the text itself: the top-level key comes first, and the dotted name sec.key becomes a key
  // within a section.
  EXPECT_EQ(ini, "Speed=3\n[sec]\nkey=-1\n");
}
#endif

}  // namespace
