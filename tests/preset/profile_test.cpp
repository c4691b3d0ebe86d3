// The preset profile blob: the current layout round trip with its CRC-32 (the
// value pinned here is what Python's zlib.crc32 gives for the same bytes),
// the loader's refusals, the model comparison, and the fourteen older
// layouts, each built from its signature as the text form gives it and
// converted field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camera/profiles/profile.h"
#include "preset/pgt_fixtures.h"

namespace bcam {
namespace {

// Each byte is widened before its shift, because shifting a promoted int by 24 would reach the
// sign bit for bytes from 0x80 up. The result is little-endian on any host.
uint32_t U32(const PresetRecord& r, size_t at) {
  return uint32_t(r.bytes[at]) | uint32_t(r.bytes[at + 1]) << 8 | uint32_t(r.bytes[at + 2]) << 16 |
         uint32_t(r.bytes[at + 3]) << 24;
}

const char16_t kCamera[] = u"SimCam";

PresetRecord PatternRecord() {
  PresetRecord r;
  // 31 is odd, so any 256 neighbouring bytes all differ and a field copied to the wrong offset
  // shows up. Bytes 0 and 1 are 7 and 38.
  for (size_t j = 0; j < sizeof r.bytes; ++j) r.bytes[j] = uint8_t(j * 31 + 7);
  return r;
}

TEST(PresetProfile, OneRecordBlobIs668BytesWithTheZlibChecksumAndReadsBack) {
  // This is the standard check value of CRC-32, so a wrong polynomial or bit order fails here,
  // before any blob is involved.
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  PresetRecord r = PatternRecord();
  // The damping fields of the pattern would be cut on reading: keep them legal.
  r.bytes[256 + 90] = 10, r.bytes[256 + 91] = 0;
  // Left as the pattern has them, bytes 346 and 347 would be 237 and 12, which read low byte first
  // as 3309. The loader turns values above 1000 into 0, and the byte comparison at the end would
  // fail.
  r.bytes[256 + 114] = 20, r.bytes[256 + 115] = 0;
  const std::vector<uint8_t> blob = PgtBuild({r}, kCamera);
  // 16 bytes of signature, 128 of name, 520 of record and 4 of checksum make 668.
  ASSERT_EQ(blob.size(), 668u);
  EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 16),
            GuidFromText("{9288A062-4C7B-4307-AEC1-5056488AEA8C}"));
  // Python: zlib.crc32 of the first 664 bytes (signature, "SimCam", the
  // pattern record with the two damping fields set as above).
  std::vector<uint8_t> python = blob;
  PresetRecord plain = PatternRecord();
  // The record starts at 144, after signature and name. The untouched pattern goes in there,
  // damping bytes included, so the pinned number belongs to that pattern, while the stored
  // checksum belongs to r.
  std::memcpy(python.data() + 144, plain.bytes, 520);
  const uint32_t stored =
      uint32_t(blob[664]) | uint32_t(blob[665]) << 8 | uint32_t(blob[666]) << 16 | uint32_t(blob[667]) << 24;
  // The checksum covers everything before itself and is stored low byte first.
  EXPECT_EQ(Crc32(blob.data(), 664), stored);
  EXPECT_EQ(Crc32(python.data(), 664), 0x960092EAu);

  std::vector<PresetRecord> got;
  ASSERT_EQ(PgtParse(blob.data(), blob.size(), kCamera, got), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::memcmp(got[0].bytes, r.bytes, 520), 0);
  // With no records the signature, name and checksum remain: 16 + 128 + 4. It is also the smallest
  // size of this layout.
  EXPECT_EQ(PgtBuild({}, kCamera).size(), 148u);
}

TEST(PresetProfile, TheLoaderRefusesBadBlobsWholeAndCutsOnlyCurrentDampingAbove1000) {
  PresetRecord r = PatternRecord();
  r.bytes[256 + 90] = 0xB0, r.bytes[256 + 91] = 0x04;    // ExpoTimeDamp 1200
  r.bytes[256 + 114] = 0xE8, r.bytes[256 + 115] = 0x03;  // ExpoGainDamp 1000 stays
  // Two equal records are used, and the second is examined, to show that the cut reaches beyond
  // the first one.
  const std::vector<uint8_t> good = PgtBuild({r, r}, kCamera);
  std::vector<PresetRecord> got;
  ASSERT_EQ(PgtParse(good.data(), good.size(), kCamera, got), 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].bytes[256 + 90] | got[1].bytes[256 + 91] << 8, 0);
  EXPECT_EQ(got[1].bytes[256 + 114] | got[1].bytes[256 + 115] << 8, 1000);

  struct Case {
    const char* what;
    std::vector<uint8_t> blob;
  };
  std::vector<uint8_t> flipped = good;
  // Byte 300 lies inside the first record, and the checksum is left as it was, so the two no
  // longer agree.
  flipped[300] ^= 1;
  std::vector<uint8_t> stranger = good;
  stranger[3] ^= 0x40;
  // One byte less than the 148 of a blob without records.
  std::vector<uint8_t> shortOne(good.begin(), good.begin() + 147);
  // The checksum and the last record byte are dropped and a new checksum is appended. The blob
  // shrinks from 1188 to 1187 bytes with a matching checksum, so only the length can cause the
  // refusal.
  std::vector<uint8_t> odd(good.begin(), good.end() - 4 - 1);
  AppendCrc(odd);
  const Case cases[] = {{"one payload byte changed", flipped},
                        {"unknown signature", stranger},
                        {"147 bytes", shortOne},
                        {"83 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 83)},
                        {"100 bytes, the name field cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
                        {"not a whole record", odd}};
  for (const Case& c : cases) {
    // The output is filled beforehand, so finding it empty shows that a refusal clears it instead
    // of leaving old records.
    got.assign(3, PatternRecord());
    EXPECT_EQ(PgtParse(c.blob.data(), c.blob.size(), kCamera, got), kPgtBadBlob) << c.what;
    EXPECT_TRUE(got.empty()) << c.what;
  }
  EXPECT_EQ(PgtParse(nullptr, 0, kCamera, got), kPgtBadBlob);
}

TEST(PresetProfile, ModelNamesCompareWithTheirSuffixesAsTheTableSays) {
  struct Case {
    const char16_t* stored;
    const char16_t* camera;
    int want;
  };
  // When several parts differ, the interface is reported before the balance mode:
  // "M(USB3.0)@WBRGB" against "M(USB2.0)" differs in both and answers kPgtOtherInterface.
  const Case cases[] = {
      {u"M", u"M", 0},
      {u"M@WBRGB", u"M", kPgtOtherBalanceMode},
      {u"M", u"M@WBRGB", kPgtOtherBalanceMode},
      {u"M(USB2.0)", u"M", kPgtOtherInterface},
      {u"M(USB3.0)@WBRGB", u"M(USB2.0)", kPgtOtherInterface},
      {u"N", u"M", kPgtOtherModel},
      {u"@WBRGB", u"", kPgtOtherModel},  // a suffix alone is never cut
      {u"Mx", u"M", kPgtOtherModel},
  };
  for (const Case& c : cases) {
    size_t n = 0;
    while (c.stored[n] != 0) ++n;
    EXPECT_EQ(PgtMatchModel(c.stored, n, c.camera), c.want) << int(&c - cases);
  }
  // A stored name is read only within its field: no terminator needed.
  const char16_t unterminated[3] = {u'M', u'x', u'y'};
  // The length 1 limits the comparison to 'M'. Reading on would give "Mxy", which is another
  // model.
  EXPECT_EQ(PgtMatchModel(unterminated, 1, u"M"), 0);

  const std::vector<uint8_t> blob = PgtBuild({PatternRecord()}, u"SimCam@WBRGB");
  std::vector<PresetRecord> got;
  // The blob is intact apart from the suffix, so this shows that the parser passes on the code of
  // the name comparison.
  EXPECT_EQ(PgtParse(blob.data(), blob.size(), kCamera, got), kPgtOtherBalanceMode);
  EXPECT_TRUE(got.empty());
}

TEST(PresetProfile, EveryOlderLayoutConvertsAsItsRowSays) {
  for (const OldCase& c : kOldCases) {
    SCOPED_TRACE(c.layout);
    // Layout 14 has the wider name field, which moves the start of its records and adds the
    // short-name case below.
    const bool wide = c.layout == 14;
    std::vector<uint8_t> blob = GuidFromText(c.signature);
    AppendName(blob, kCamera, wide ? 128 : 64);
    for (int rec = 0; rec < 2; ++rec)
      for (size_t j = 0; j < c.recordBytes; ++j) blob.push_back(uint8_t(j * 13 + rec * 7 + 1));
    AppendCrc(blob);
    std::vector<PresetRecord> got;
    ASSERT_EQ(PgtParse(blob.data(), blob.size(), kCamera, got), 0);
    ASSERT_EQ(got.size(), 2u);
    for (int rec = 0; rec < 2; ++rec) {
      const PresetRecord& r = got[rec];
      // A byte's value tells its source offset and its record. Offset 10 of the second record
      // holds 10 * 13 + 7 + 1 = 138, and that must turn up at the target offset.
      for (auto [from, to] : c.moved) EXPECT_EQ(r.bytes[to], uint8_t(from * 13 + rec * 7 + 1)) << from << " -> " << to;
      for (size_t at : c.zero) EXPECT_EQ(r.bytes[at], 0) << at;
      // For the rows marked so, these fields are constants that do not come from the old record's
      // bytes.
      if (c.fixedAe) {
        EXPECT_EQ(r.bytes[256 + 144], 1);
        EXPECT_EQ(U32(r, 256 + 152), 5u);
        EXPECT_EQ(U32(r, 256 + 156), 5u);
      }
      if (c.fixedBase) {
        EXPECT_EQ(r.bytes[453], 1);
        EXPECT_EQ(U32(r, 468), 350000u);
        EXPECT_EQ(U32(r, 472), 500u);
      }
      for (size_t at = 513; at < 520; ++at) EXPECT_EQ(r.bytes[at], 0);
    }
    // The frame size rules of the layout: a byte more or less is refused.
    std::vector<uint8_t> longer(blob.begin(), blob.end() - 4);
    // The old checksum is stripped and a new one added after the extra byte, so the size alone is
    // wrong.
    longer.push_back(0);
    AppendCrc(longer);
    EXPECT_EQ(PgtParse(longer.data(), longer.size(), kCamera, got), kPgtBadBlob);
    if (wide) {
      // 100 bytes end inside the name field, which runs from 16 to 144.
      const std::vector<uint8_t> cut(blob.begin(), blob.begin() + 100);
      EXPECT_EQ(PgtParse(cut.data(), cut.size(), kCamera, got), kPgtBadBlob);
    }
    // This blob has no records at all: the model is compared even when there is nothing to
    // convert.
    std::vector<uint8_t> other = GuidFromText(c.signature);
    AppendName(other, u"Other", wide ? 128 : 64);
    AppendCrc(other);
    EXPECT_EQ(PgtParse(other.data(), other.size(), kCamera, got), kPgtOtherModel);
  }
}

TEST(PresetProfile, AnOlderLayoutKeepsADampingAbove1000) {
  // The index counts from 0, so layout 11 is row 10.
  const OldCase& c = kOldCases[10];  // layout 11: the whole record copied
  std::vector<uint8_t> blob = GuidFromText(c.signature);
  AppendName(blob, kCamera, 64);
  std::vector<uint8_t> rec(c.recordBytes, 0);
  rec[0] = 'a';
  rec[256 + 90] = 0xB0, rec[256 + 91] = 0x04;  // 1200
  blob.insert(blob.end(), rec.begin(), rec.end());
  AppendCrc(blob);
  std::vector<PresetRecord> got;
  ASSERT_EQ(PgtParse(blob.data(), blob.size(), kCamera, got), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes[256 + 90] | got[0].bytes[256 + 91] << 8, 1200);
}

}  // namespace
}  // namespace bcam
