// Preset files read from disk and written back: a table of fixture files of
// the current layout (made by a writer of this test, its CRC-32 pinned to
// what Python's zlib.crc32 gives, and by PgtBuild), the refusals with their
// codes, the clamp of the two damping fields, one file of every older
// layout, and the export's codes. The caller's list changes only on success.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "camera/profiles/profile.h"
#include "preset/pgt_fixtures.h"
#include "presets/pgt_file.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

constexpr char kCurrentSignatureText[] = "{9288A062-4C7B-4307-AEC1-5056488AEA8C}";
const wchar_t kFileCamera[] = L"SimCam";

PresetRecord Numbered(unsigned seed) {
  PresetRecord r;
  for (size_t j = 0; j < sizeof r.bytes; ++j) r.bytes[j] = uint8_t(j * 29 + seed);
  return r;
}

void PutU16At(std::vector<uint8_t>& blob, size_t at, uint16_t v) {
  blob[at] = uint8_t(v);
  blob[at + 1] = uint8_t(v >> 8);
}

// The current layout written byte by byte, as another program would.
std::vector<uint8_t> CurrentFile(const std::u16string& model, const std::vector<PresetRecord>& records) {
  std::vector<uint8_t> blob = GuidFromText(kCurrentSignatureText);
  AppendName(blob, model, 128);
  for (const PresetRecord& r : records) blob.insert(blob.end(), r.bytes, r.bytes + sizeof r.bytes);
  AppendCrc(blob);
  return blob;
}

uint32_t StoredCrc(const std::vector<uint8_t>& blob) {
  const uint8_t* p = blob.data() + blob.size() - 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class PgtFiles : public ::testing::Test {
 protected:
  std::wstring Write(const std::vector<uint8_t>& bytes, const char* name = "fixture.pgt") {
    const std::filesystem::path file = dir.path() / name;
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
    return file.wstring();
  }
  // The import of `bytes` into a list holding one sentinel record.
  int Import(const std::vector<uint8_t>& bytes, std::vector<PresetRecord>& records,
             const wchar_t* model = kFileCamera) {
    records.assign(1, Numbered(200));
    return winshared::LoadPgtFile(Write(bytes).c_str(), model, records);
  }
  static bool IsSentinel(const std::vector<PresetRecord>& records) {
    const PresetRecord sentinel = Numbered(200);
    return records.size() == 1 && std::memcmp(records[0].bytes, sentinel.bytes, 520) == 0;
  }

  TempDir dir;
};

TEST_F(PgtFiles, TheWritersChecksumIsZlibsAndBothWritersImport) {
  // Python: zlib.crc32 of the signature's 16 bytes and "SimCam" in a
  // 128-byte UTF-16 field, then with Numbered(3) after them.
  EXPECT_EQ(StoredCrc(CurrentFile(u"SimCam", {})), 0xF04A784Eu);
  EXPECT_EQ(StoredCrc(CurrentFile(u"SimCam", {Numbered(3)})), 0x4F359363u);

  std::vector<PresetRecord> got;
  const std::vector<uint8_t> empty = CurrentFile(u"SimCam", {});
  ASSERT_EQ(empty.size(), 148u);
  EXPECT_EQ(Import(empty, got), 0);
  EXPECT_TRUE(got.empty()) << "a file without records empties the list";

  // Records with the damping fields in range come back byte for byte.
  std::vector<PresetRecord> three = {Numbered(1), Numbered(2), Numbered(3)};
  for (PresetRecord& r : three) r.bytes[346] = 7, r.bytes[347] = 0, r.bytes[370] = 9, r.bytes[371] = 0;
  const auto build = PgtBuild(three, u"SimCam");
  for (const std::vector<uint8_t>& file : {CurrentFile(u"SimCam", three), build}) {
    EXPECT_EQ(file, build) << "the two writers agree";
    ASSERT_EQ(Import(file, got), 0);
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(got[i].bytes, three[i].bytes, 520), 0) << i;
  }
}

TEST_F(PgtFiles, RefusedFilesAnswerTheirCodesAndLeaveTheListAlone) {
  const std::vector<uint8_t> good = CurrentFile(u"SimCam", {Numbered(5)});
  std::vector<uint8_t> longer(good.begin(), good.end() - 4);
  longer.push_back(0);
  AppendCrc(longer);
  std::vector<uint8_t> unknown = good;
  unknown[3] ^= 0x40;
  unknown.resize(unknown.size() - 4);
  AppendCrc(unknown);
  std::vector<uint8_t> renamed = good;
  renamed[16] ^= 0x01;  // "RimCam", checksum left as it was
  // 83 bytes of the current signature and a name: refused on its length.
  const std::vector<uint8_t> short83(good.begin(), good.begin() + 83);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const wchar_t* camera;
    int code;
  } kRefused[] = {
      {"empty file", {}, kFileCamera, -5},
      {"83 bytes", short83, kFileCamera, -5},
      {"84 bytes of the current layout", std::vector<uint8_t>(good.begin(), good.begin() + 84), kFileCamera, -5},
      {"a byte more, checksum fixed", longer, kFileCamera, -5},
      {"unknown signature", unknown, kFileCamera, -5},
      {"cut before its checksum", std::vector<uint8_t>(good.begin(), good.end() - 1), kFileCamera, -5},
      {"white-balance suffix in the file", CurrentFile(u"SimCam@WBRGB", {Numbered(5)}), kFileCamera, -8},
      {"white-balance suffix at the camera", good, L"SimCam@WBRGB", -8},
      {"other USB speed", CurrentFile(u"SimCam(USB3.0)", {Numbered(5)}), kFileCamera, -7},
      {"another model", CurrentFile(u"OtherCam", {Numbered(5)}), kFileCamera, -6},
      {"a byte of the name changed", renamed, kFileCamera, -6},
  };
  for (const auto& c : kRefused) {
    std::vector<PresetRecord> got;
    EXPECT_EQ(Import(c.bytes, got, c.camera), c.code) << c.what;
    EXPECT_TRUE(IsSentinel(got)) << c.what;
  }
  // Any byte before the checksum changed (a byte of the name itself names
  // another model first: -6).
  for (size_t at : {size_t(0), size_t(15), size_t(40), size_t(143), size_t(144), size_t(400), good.size() - 5}) {
    std::vector<uint8_t> flipped = good;
    flipped[at] ^= 0x01;
    std::vector<PresetRecord> got;
    EXPECT_EQ(Import(flipped, got), -5) << at;
    EXPECT_TRUE(IsSentinel(got)) << at;
  }
  std::vector<PresetRecord> got(1, Numbered(200));
  EXPECT_EQ(winshared::LoadPgtFile((dir.path() / "missing.pgt").wstring().c_str(), kFileCamera, got), -4);
  EXPECT_TRUE(IsSentinel(got));
  // A folder is no preset file.
  EXPECT_LT(winshared::LoadPgtFile(dir.path().wstring().c_str(), kFileCamera, got), 0);
  EXPECT_TRUE(IsSentinel(got));
}

TEST_F(PgtFiles, DampingAbove1000IsClearedAndTheRestKept) {
  PresetRecord r = Numbered(9);
  std::vector<uint8_t> file = CurrentFile(u"SimCam", {r, r});
  PutU16At(file, 144 + 346, 1001);
  PutU16At(file, 144 + 370, 1000);
  PutU16At(file, 144 + 520 + 346, 1000);
  PutU16At(file, 144 + 520 + 370, 65535);
  file.resize(file.size() - 4);
  AppendCrc(file);
  std::vector<PresetRecord> got;
  ASSERT_EQ(Import(file, got), 0);
  ASSERT_EQ(got.size(), 2u);
  auto u16 = [](const PresetRecord& p, size_t at) { return p.bytes[at] | p.bytes[at + 1] << 8; };
  EXPECT_EQ(u16(got[0], 346), 0);
  EXPECT_EQ(u16(got[0], 370), 1000);
  EXPECT_EQ(u16(got[1], 346), 1000);
  EXPECT_EQ(u16(got[1], 370), 0);
  EXPECT_EQ(std::memcmp(got[0].bytes, file.data() + 144, 346), 0) << "everything else is the file's";
}

TEST_F(PgtFiles, EveryOlderLayoutImportsAsTheProfilesConvertIt) {
  for (const OldCase& c : kOldCases) {
    SCOPED_TRACE(c.layout);
    std::vector<uint8_t> blob = GuidFromText(c.signature);
    AppendName(blob, u"SimCam", c.layout == 14 ? 128 : 64);
    for (int rec = 0; rec < 2; ++rec)
      for (size_t j = 0; j < c.recordBytes; ++j) blob.push_back(uint8_t(j * 13 + rec * 7 + 1));
    AppendCrc(blob);
    std::vector<PresetRecord> expected;
    ASSERT_EQ(PgtParse(blob.data(), blob.size(), u"SimCam", expected), 0);
    std::vector<PresetRecord> got;
    ASSERT_EQ(Import(blob, got), 0);
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(got[i].bytes, expected[i].bytes, 520), 0);
    // A converter's refusal keeps the list as it was.
    std::vector<uint8_t> bad = blob;
    bad[blob.size() - 10] ^= 0xFF;
    EXPECT_EQ(Import(bad, got), -5);
    EXPECT_TRUE(IsSentinel(got));
  }
}

TEST_F(PgtFiles, ExportWritesTheFileImportReads) {
  const std::vector<PresetRecord> records = {Numbered(11), Numbered(12)};
  const std::wstring path = (dir.path() / L"export.pgt").wstring();
  ASSERT_EQ(winshared::SavePgtFile(path.c_str(), kFileCamera, records), 0);
  const std::string written = ReadFile(dir.path() / L"export.pgt");
  const std::vector<uint8_t> expected = PgtBuild(records, u"SimCam");
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
  // Writing again replaces the file whole.
  ASSERT_EQ(winshared::SavePgtFile(path.c_str(), kFileCamera, {}), 0);
  EXPECT_EQ(ReadFile(dir.path() / L"export.pgt").size(), 148u);
  EXPECT_EQ(winshared::SavePgtFile((dir.path() / L"no folder" / L"x.pgt").wstring().c_str(), kFileCamera, records), -4);
}

}  // namespace
}  // namespace bcam::test
