// The correction files: sizes and signatures, import checks, the scratch
// table of an import, and the flat-field file made from frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "correction_fixture.h"
#include "pipeline/corrections/correction_file.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

using Rig8 = CorrectionRig<uint8_t>;
using Rig16 = CorrectionRig<uint16_t>;

// Makes correction files by exporting captured tables or byte by byte, and checks the bytes on
// disk, the returned codes, the log lines and the table left in the pipeline. The layout tested is
// a 25-byte header (16 signature bytes, width and height as little-endian 32-bit numbers, one
// bit-depth byte) followed by the samples or gains. A pipeline must have captured or imported a
// table before it can export one, and a refused import leaves its table alone. The FlatFieldFile
// tests make the same format straight from frames in memory.
std::string Bytes(const std::filesystem::path& path) { return ReadFile(path); }
std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  // Without the unsigned type a byte such as 0x97 could be sign-extended, print as FFFFFF97 and be
  // cut off by the 4-byte buffer.
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// Written as Hex prints, with a space after the last byte too: the strings compare directly with
// its output, and DarkFile can step through one three characters at a time.
const char* const kFfcSignature = "16 97 9B 49 41 A2 E8 4E B1 9F 9F B4 E9 0F E5 17 ";
const char* const kDfcSignature = "6C 6A 0A F6 15 51 A8 4E 9D B0 30 1F 74 BE BE 7F ";
const char* const kFpncSignature = "70 7B 72 2A 24 D2 6A 46 A3 29 82 1C A1 F3 1D 91 ";

TEST(CorrectionFile, SizesAndSignaturesOfEachKind) {
  TempDir dir;
  Rig8 raw(true, 0, 640, 480);
  std::vector<uint8_t> frame(640 * 480, 60);
  frame[7] = 30;
  for (PlKind kind : kKinds) raw.Capture(kind, {frame});
  struct Case {
    PlKind kind;
    const char* name;
    uintmax_t size;
    const char* signature;
  };
  // 640 x 480 is 307200 pixels. The 8-bit dark field stores one byte for each (307200 + 25); the
  // other two kinds store four (1228800 + 25).
  const Case cases[] = {{PlKind::Dfc, "d.dfc", 307225, kDfcSignature},
                        {PlKind::Ffc, "f.ffc", 1228825, kFfcSignature},
                        {PlKind::Fpnc, "p.fpnc", 1228825, kFpncSignature}};
  for (const Case& c : cases) {
    const std::filesystem::path path = dir.path() / c.name;
    ASSERT_EQ(PL_CorrectionExport(raw.p.get(), c.kind, path.c_str(), 640, 480), BRISOMATCAM_S_OK);
    EXPECT_EQ(std::filesystem::file_size(path), c.size);
    const std::string bytes = Bytes(path);
    EXPECT_EQ(Hex(bytes.substr(0, 16)), c.signature);
    // 640 is 0x280 and 480 is 0x1E0, both low byte first, then the depth of 8.
    EXPECT_EQ(Hex(bytes.substr(16, 9)), "80 02 00 00 E0 01 00 00 08 ");
  }
  // The flat-field gain of the darker pixel: 60 / 30 of 1.0.
  const std::string ffc = Bytes(dir.path() / "f.ffc");
  uint32_t gain;
  // The gain of pixel 7 starts at byte 25 + 28 = 53, which is not aligned for a uint32_t, so it is
  // copied out instead of read through a cast pointer.
  std::memcpy(&gain, ffc.data() + 25 + 7 * 4, 4);
  // The mean includes the dark pixel itself and so lies just below 60. The gain comes to 8191.987
  // and is cut to 8191, where rounding would give 8192.
  EXPECT_EQ(gain, uint32_t((640.0 * 480 * 60 - 30) * 4096.0 / (640.0 * 480 * 30)));

  Rig8 rgb(false, 8, 640, 480);
  std::vector<uint8_t> image(RowStride8(640, 3) * 480, 90);
  ASSERT_EQ(OnceFfc(*rgb.p), BRISOMATCAM_S_OK);
  FfcAccumulateBmp(*rgb.p, image.data(), 640, 480);
  const std::filesystem::path path = dir.path() / "rgb.ffc";
  ASSERT_EQ(PL_FfcExport(rgb.p.get(), path.c_str(), 640, 480), BRISOMATCAM_S_OK);
  // Three gains of four bytes for each pixel: 307200 * 12 + 25.
  EXPECT_EQ(std::filesystem::file_size(path), 3686425u);
}

TEST(CorrectionFile, ExportNeedsAReadyTable) {
  TempDir dir;
  Rig8 rig(true, 0, 4, 2);
  const std::filesystem::path path = dir.path() / "none.ffc";
  for (PlKind kind : kKinds)
    EXPECT_EQ(PL_CorrectionExport(rig.p.get(), kind, path.c_str(), 4, 2), BRISOMATCAM_E_UNEXPECTED);
  // The refusal has to come before the file is created, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  rig.Capture(PlKind::Ffc, {std::vector<uint8_t>(8, 10)});
  EXPECT_EQ(PL_FfcExport(rig.p.get(), path.c_str(), 8, 8), BRISOMATCAM_E_INVALIDARG);  // larger than the table
  // The table is ready and the size fits by now, so the missing directory is the reason for this
  // refusal.
  EXPECT_EQ(PL_FfcExport(rig.p.get(), (dir.path() / "no" / "dir").c_str(), 4, 2), BRISOMATCAM_E_INVALIDARG);
}

// A dark-field file of a 4 x 2 8-bit monochrome pipeline with samples 1..8.
std::string DarkFile() {
  std::string s;
  // Ends exactly on the terminator, because each byte takes three characters, the last one
  // included.
  for (const char* hex = kDfcSignature; *hex; hex += 3) s += char(std::stoi(std::string(hex, 2), nullptr, 16));
  const int32_t size[2] = {4, 2};
  s.append(reinterpret_cast<const char*>(size), 8);
  s += char(8);
  for (char v = 1; v <= 8; ++v) s += v;
  return s;
}

TEST(CorrectionFile, ImportChecksAndKeepsTheTableOnFailure) {
  TempDir dir;
  const std::filesystem::path good = dir.path() / "good.dfc";
  WriteFile(good, DarkFile());
  Rig8 rig(true, 0, 4, 2);
  LogCapture log;
  struct Case {
    std::string bytes;
    int32_t width;
    const char* line;  // the last log line
  };
  const std::string file = DarkFile();
  // Only the first signature byte changes, from 6C to 16, so size and depth still match and the
  // signature alone causes the refusal.
  std::string wrongKind = file;
  wrongKind[0] = 0x16;
  // Byte 24 is the last of the header, the bit depth.
  std::string deep = file;
  deep[24] = 12;
  // In a logged pair the file's value stands first and the wanted one second: width(4, 6) is a
  // file of width 4 asked for as 6. A wrong signature gives the same line with equal pairs. The
  // 20-byte file ends inside the header, the one short by a byte inside the samples, hence their
  // different messages.
  const Case cases[] = {
      {file.substr(0, 20), 4, "PL_DfcImport: bad file format"},
      {file.substr(0, file.size() - 1), 4, "PL_DfcImport: read file failed"},
      {file, 6, "PL_DfcImport: mismatch, width(4, 6), height(2, 2), bitdepth(8, 8)"},
      {deep, 4, "PL_DfcImport: mismatch, width(4, 4), height(2, 2), bitdepth(12, 8)"},
      {wrongKind, 4, "PL_DfcImport: mismatch, width(4, 4), height(2, 2), bitdepth(8, 8)"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = dir.path() / "bad.dfc";
    WriteFile(path, c.bytes);
    EXPECT_EQ(PL_DfcImport(rig.p.get(), path.c_str(), c.width, 2), BRISOMATCAM_E_INVALIDARG) << c.line;
    // Has to stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back(), c.line);
    EXPECT_FALSE(rig.p->dfcTable.Load()) << c.line;
  }
  EXPECT_EQ(PL_DfcImport(rig.p.get(), (dir.path() / "missing").c_str(), 4, 2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(log.Lines().back(), "PL_DfcImport: failed to open file");

  // A good file, then with trailing bytes into a ready kind: 1, no event.
  EXPECT_EQ(PL_DfcImport(rig.p.get(), good.c_str(), 4, 2), BRISOMATCAM_S_OK);
  EXPECT_EQ(log.Lines().back(), "PL_DfcImport: ok");
  // Still 1 after the second import below: the event marks the kind becoming ready, not each new
  // table.
  EXPECT_EQ(rig.dfcEvents, 1);
  EXPECT_EQ(rig.Dark(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Dfc), 2u);  // not switched on by the import
  // Byte 25 is the first sample, so the 9 shows that the second import did replace the table
  // although it returns S_FALSE. The bytes after the eighth sample are ignored.
  std::string longer = file;
  longer[25] = 9;
  longer += "trailing";
  WriteFile(good, longer);
  EXPECT_EQ(PL_DfcImport(rig.p.get(), good.c_str(), 4, 2), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(log.Lines().back(), "PL_DfcImport: sfalse");
  EXPECT_EQ(rig.dfcEvents, 1);
  EXPECT_EQ(rig.Dark()[0], 9);
  // A truncated file leaves the table in use as it was.
  WriteFile(good, file.substr(0, file.size() - 2));
  // The header of this file is valid and six of its eight samples can be read. They must not reach
  // the table in use, which keeps its leading 9.
  EXPECT_EQ(PL_DfcImport(rig.p.get(), good.c_str(), 4, 2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(rig.Dark(), (std::vector<uint8_t>{9, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(CorrectionFile, AFlatFieldFileIsRefusedByTheDarkFieldImport) {
  TempDir dir;
  Rig8 rig(true, 0, 4, 2);
  rig.Capture(PlKind::Ffc, {std::vector<uint8_t>(8, 10)});
  const std::filesystem::path path = dir.path() / "x.ffc";
  ASSERT_EQ(PL_FfcExport(rig.p.get(), path.c_str(), 4, 2), BRISOMATCAM_S_OK);
  Rig8 other(true, 0, 4, 2);
  LogCapture log;
  // Both kinds share the header layout, and size and depth agree here, so the signature is all
  // that tells the files apart.
  EXPECT_EQ(PL_DfcImport(other.p.get(), path.c_str(), 4, 2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(log.Lines().back(), "PL_DfcImport: mismatch, width(4, 4), height(2, 2), bitdepth(8, 8)");
  EXPECT_EQ(PL_FfcImport(other.p.get(), path.c_str(), 4, 2), BRISOMATCAM_S_OK);
  EXPECT_EQ(other.Gains(), rig.Gains());
  EXPECT_EQ(PL_FfcImport(other.p.get(), path.c_str(), 4, 2), BRISOMATCAM_S_FALSE);
  // The flat-field import words this case differently from the dark-field one, which logs
  // "sfalse".
  EXPECT_EQ(log.Lines().back(), "PL_FfcImport: false");
  EXPECT_EQ(other.ffcEvents, 1);
}

TEST(CorrectionFile, SixteenBitDarkFieldRoundTrip) {
  TempDir dir;
  Rig16 rig(false, 2, 8, 8);
  std::vector<uint16_t> dark(64);
  // Values from 100 to 149, so that neighbouring samples differ and a shifted or swapped sample
  // would show.
  for (size_t i = 0; i < dark.size(); ++i) dark[i] = uint16_t(100 + i * 37 % 50);
  rig.Capture(PlKind::Dfc, {dark});
  const std::filesystem::path path = dir.path() / "d16.dfc";
  ASSERT_EQ(PL_DfcExport(rig.p.get(), path.c_str(), 8, 8), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::filesystem::file_size(path), 25u + 64 * 2);
  Rig16 fresh(false, 2, 8, 8);
  ASSERT_EQ(PL_DfcImport(fresh.p.get(), path.c_str(), 8, 8), BRISOMATCAM_S_OK);
  EXPECT_EQ(fresh.Dark(), dark);
  // An 8-bit pipeline refuses the 12-bit file.
  Rig8 narrow(false, 0, 8, 8);
  // Width and height match, which leaves the depth, 12 against 8, as the cause.
  EXPECT_EQ(PL_DfcImport(narrow.p.get(), path.c_str(), 8, 8), BRISOMATCAM_E_INVALIDARG);
}

uint32_t FourCC(const char (&s)[5]) {
  // The first character lands in the lowest byte. The uint8_t casts keep a negative char from
  // setting the higher bits.
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

TEST(FlatFieldFile, GainsFromFramesInMemory) {
  TempDir dir;
  const std::string path = (dir.path() / "mem.ffc").string();
  const uint8_t a[4] = {100, 100, 100, 100};
  const void* frames[2] = {a, a};
  ASSERT_EQ(FfcFile(frames, 2, 2, 2, FourCC("RGGB"), 8, path.c_str()), BRISOMATCAM_S_OK);
  const std::string bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 25u + 16);
  EXPECT_EQ(Hex(bytes.substr(0, 25)), std::string(kFfcSignature) + "02 00 00 00 02 00 00 00 08 ");
  // A uniform frame needs a gain of 1.0, which is 4096 or 0x1000, stored as 00 10 00 00.
  EXPECT_EQ(Hex(bytes.substr(25)), "00 10 00 00 00 10 00 00 00 10 00 00 00 10 00 00 ");

  // 16-bit samples, a monochrome code: the darker pixel gets more gain.
  const uint16_t deep[2] = {1000, 3000};
  const void* one[1] = {deep};
  // With the monochrome code both pixels share one mean, 2000. The gains are 2000 / 1000 * 4096 =
  // 8192 and 2000 / 3000 * 4096 = 2730.67, cut to 2730.
  ASSERT_EQ(FfcFile(one, 1, 2, 1, 0, 12, path.c_str()), BRISOMATCAM_S_OK);
  uint32_t g[2];
  // The temporary string lives until the end of this statement, so copying from its data() is
  // valid here; a pointer kept for later would dangle.
  std::memcpy(g, Bytes(path).data() + 25, 8);
  EXPECT_EQ(g[0], 8192u);
  EXPECT_EQ(g[1], 2730u);

  // It loads into a pipeline of that size and depth.
  Rig16 rig(true, 2, 2, 1);
  EXPECT_EQ(PL_FfcImport(rig.p.get(), std::filesystem::path(path).c_str(), 2, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(rig.Gains(), (std::vector<uint32_t>{8192, 2730}));
}

TEST(FlatFieldFile, BadInputWritesNoFile) {
  TempDir dir;
  const std::filesystem::path path = dir.path() / "bad.ffc";
  const std::string p = path.string();
  const uint8_t zero[4] = {};
  const uint8_t some[4] = {1, 2, 3, 4};
  const void* zeros[1] = {zero};
  const void* frames[1] = {some};
  const void* missing[2] = {some, nullptr};
  LogCapture log;
  struct Case {
    const void* const* frames;
    uint32_t count, w, h;
    uint8_t bits;
  };
  // The frames hold four bytes and the pointer arrays one or two entries, so the oversized cases
  // must be refused from the arguments alone, before a frame is read. For the sums, 70000 * 65535
  // is 4587450000, more than 32 bits hold.
  const Case cases[] = {
      {zeros, 1, 2, 2, 8},           // a class summing to 0
      {missing, 2, 2, 2, 8},         // a null frame
      {frames, 1, 2, 2, 17},         // a depth the gains cannot hold
      {frames, 1, 70000, 70000, 8},  // far too large
      {frames, 70000, 2, 2, 16},     // sums beyond 32 bits
      {nullptr, 1, 2, 2, 8},        {frames, 0, 2, 2, 8}, {frames, 1, 0, 2, 8}, {frames, 1, 2, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FfcFile(c.frames, c.count, c.w, c.h, FourCC("RGGB"), c.bits, p.c_str()), BRISOMATCAM_E_INVALIDARG);
    // The cases share one path, so a file left by one of them would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(log.Lines().front(), "FfcFile: bad data");
  // The data is good this time, so the error comes from opening the file and the message changes.
  EXPECT_EQ(FfcFile(frames, 1, 2, 2, 0, 8, (dir.path() / "no" / "x").string().c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(log.Lines().back(), "FfcFile: bad file");
  // Through the export, which refuses missing arguments itself.
  EXPECT_EQ(Brisomatcam_FfcFile(frames, 1, 2, 2, 0, 8, nullptr), BRISOMATCAM_E_INVALIDARG);
  // Has to follow the loop above, as it creates the file whose absence is checked there.
  EXPECT_EQ(Brisomatcam_FfcFile(frames, 1, 2, 2, 0, 8, p.c_str()), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
