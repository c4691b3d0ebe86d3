// Record layouts, the look-ups by vendor and product id, the completion of
// row images, run-time additions and the block-size rescaling.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "model_test_util.h"

namespace bcam {
namespace {

using test::Narrow;
using test::RowIndex;

// The size tables hold 16 entries of 8 bytes: 24 + 128 is exactly the 152 bytes of the old record,
// and 44 + 128 leaves 4 bytes up to 176. A field added, removed or widened stops the build here,
// before a caller could read at a wrong offset.
static_assert(sizeof(VaskcamModelV2) == 176);
static_assert(sizeof(VaskcamModel) == 152);
static_assert(sizeof(ResolutionEntry) == 20);
static_assert(sizeof(ExposureLimitEntry) == 12);
static_assert(sizeof(ModelRow) == 584);
static_assert(offsetof(VaskcamModelV2, res) == 44 && offsetof(VaskcamModel, res) == 24);

struct LookupCase {
  uint16_t vid, pid;
  int row;  // -1: none
};

// Two product ids, 0x6512 and 0x6510, share row 8. Vendor 0x04B4 is accepted for 0x00E1 but not
// for 0x158E, although both ids lead to row 1 under 0x0547. A zero in either place finds nothing.
TEST(ModelLookup, VendorAndProductIdsFollowTheIdentificationRule) {
  const LookupCase cases[] = {
      {0x0547, 0x6130, 4},  {0x0547, 0x6512, 8},  {0x0547, 0x6510, 8}, {0x0547, 0x7808, 13}, {0x0547, 0x1145, 31},
      {0x0547, 0x4018, 79}, {0x0547, 0x1106, 84}, {0x0547, 0x00E1, 1}, {0x04B4, 0x00E1, 1},  {0x0547, 0x158E, 1},
      {0x04B4, 0x6130, -1}, {0x04B4, 0x158E, -1}, {0x0547, 0, -1},     {0, 0x6130, -1},      {0, 0, -1},
      {0x1234, 0x6130, -1}, {0x0547, 0x9999, -1},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vid << ":" << c.pid);
    EXPECT_EQ(RowIndex(FindModelByProductId(c.vid, c.pid)), c.row);
    EXPECT_EQ(Brisomatcam_get_Model(c.vid, c.pid), FindModelByProductId(c.vid, c.pid));
  }
  const VaskcamModelV2* twin = FindModelByProductId(0x0547, 0x1145);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(Narrow(twin->name).substr(Narrow(twin->name).size() - 8), "(USB2.0)");
  EXPECT_TRUE(twin->flag & MODEL_FLAG_USB30_OVER_USB20);
  EXPECT_FALSE(twin->flag & MODEL_FLAG_USB30);
}

TEST(ModelLookup, ProductIdMatchAndUsbModelMatch) {
  EXPECT_EQ(RowIndex(FindModelByPid(0x6130)), 4);
  EXPECT_EQ(RowIndex(FindModelByPid(0x00E1)), 1);
  EXPECT_EQ(FindModelByPid(0), nullptr);
  EXPECT_EQ(FindModelByPid(0x9999), nullptr);

  const ModelRow& korve05 = ModelRowAt(8);
  const ModelRow& updater = ModelRowAt(1);
  EXPECT_TRUE(UsbModelMatch(0x0547, 0x6512, korve05));
  // A vendor id of 0 leaves the product id to decide, whereas FindModelByProductId(0, 0x6130)
  // finds nothing.
  EXPECT_TRUE(UsbModelMatch(0, 0x6510, korve05));
  EXPECT_FALSE(UsbModelMatch(0x04B4, 0x6510, korve05));
  EXPECT_FALSE(UsbModelMatch(0x0547, 0, korve05));
  EXPECT_FALSE(UsbModelMatch(0x0547, 0x6130, korve05));
  EXPECT_TRUE(UsbModelMatch(0x04B4, 0x00E1, updater));
  EXPECT_FALSE(UsbModelMatch(0x04B4, 0x158E, updater));
  EXPECT_FALSE(UsbModelMatch(0x1234, 0x158E, updater));
}

TEST(ModelExports, AllModelIsTheModelList) {
  const VaskcamModelV2** all = Brisomatcam_all_Model();
  ASSERT_EQ(all, ModelList());
  size_t n = 0;
  while (all[n] != nullptr) ++n;
  EXPECT_EQ(n, 85u);
  EXPECT_EQ(Narrow(all[0]->name), "LEDLightSource");
  EXPECT_EQ(Narrow(all[3]->name), "FILTERWHEEL");
  EXPECT_STREQ(RowOf(all[84])->model_class, "DALMO01");
}

// A prepared camera row image, as a back-end would hand it over.
ModelRow Image(uint64_t flag, const ResolutionEntry* res, uint32_t preview) {
  // What is not set here stays at the defaults, so sizes and depth are left for CompleteModelInfo
  // to derive. The row stores a pointer to the resolutions, so the array has to outlive it.
  ModelRow row = ModelRowDefaults();
  row.model.name = test::kTestName;
  row.model.flag = flag;
  row.model.preview = preview;
  row.res = res;
  return row;
}

// The largest width and the largest height stand in different entries, so 5440 x 3648 = 19845120
// pixels is a size that no entry has.
const ResolutionEntry kThree[] = {{5440, 3000, 0, 1, 1}, {2720, 3648, 0, 2, 1}, {640, 480, 0, 4, 1}};
const ResolutionEntry kNarrow[] = {{640, 480, 0, 1, 1}};

TEST(CompleteModelInfo, DerivesSizesDepthAndModes) {
  struct Case {
    uint64_t flag;
    bool deep;
    uint32_t frame_bytes, block, modes;
    uint8_t depth;
  };
  const uint32_t p = 5440u * 3648u;  // the widths and heights are maximised separately
  // Each frame size is (p + 8192) times the bytes of a pixel: 19853312 for one byte, twice that
  // above 8 bits, three times for RGB888 and YUV444; RGB888 wins over RAW12. The deep argument
  // raises the depth to 16 but leaves the one-byte frame.
  const Case cases[] = {
      {MODEL_FLAG_RAW8, false, p + 8192, 0x40000, 3, 8},
      {MODEL_FLAG_RAW8 | MODEL_FLAG_BINSKIP, false, p + 8192, 0x40000, 5, 8},
      {MODEL_FLAG_RAW8 | MODEL_FLAG_USB30, false, p + 8192, 0x80000, 3, 8},
      {MODEL_FLAG_RAW12, false, 2 * p + 16384, 0x40000, 3, 12},
      {MODEL_FLAG_RAW10, false, 2 * p + 16384, 0x40000, 3, 10},
      {MODEL_FLAG_RAW10PACK, false, 2 * p + 16384, 0x40000, 3, 10},
      {MODEL_FLAG_RAW11, false, 2 * p + 16384, 0x40000, 3, 11},
      {MODEL_FLAG_RAW14, false, 2 * p + 16384, 0x40000, 3, 14},
      {MODEL_FLAG_RAW16, false, 2 * p + 16384, 0x40000, 3, 16},
      {MODEL_FLAG_RAW12 | MODEL_FLAG_RGB888, false, (p + 8192) * 3, 0x40000, 3, 12},
      {MODEL_FLAG_YUV444, false, (p + 8192) * 3, 0x40000, 3, 8},
      {MODEL_FLAG_RAW8, true, p + 8192, 0x40000, 3, 16},
      {MODEL_FLAG_RAW8 | ModelBit(46), false, p + 8192, 0, 3, 8},  // network row: no block size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flag << " deep " << c.deep);
    ModelRow row = Image(c.flag, kThree, 3);
    // The call gets the embedded record but fills fields of the row around it, so the record
    // passed must be the model member of a ModelRow.
    CompleteModelInfo(&row.model, c.deep);
    EXPECT_EQ(row.max_width, 5440u);
    EXPECT_EQ(row.max_height, 3648u);
    EXPECT_EQ(row.frame_bytes, c.frame_bytes);
    EXPECT_EQ(row.usb_block_size, c.block);
    EXPECT_EQ(row.sensor_modes, c.modes);
    EXPECT_EQ(row.max_bit_depth, c.depth);
    EXPECT_EQ(row.model.res[1].width, 2720u);
    EXPECT_EQ(row.model.res[2].height, 480u);
    for (int r = 3; r < 16; ++r) EXPECT_EQ(row.model.res[r].width | row.model.res[r].height, 0u);
    EXPECT_EQ(std::memcmp(row.old_model.res, row.model.res, sizeof row.model.res), 0);
  }

  // The USB 3 flag alone does not double the block: a frame of 640 x 480 + 8192 = 315392 bytes
  // stays at 0x40000, where the large one got 0x80000.
  ModelRow narrow = Image(MODEL_FLAG_RAW8 | MODEL_FLAG_USB30, kNarrow, 1);
  CompleteModelInfo(&narrow.model, false);
  EXPECT_EQ(narrow.usb_block_size, 0x40000u);

  // Zero means not yet known. Values set beforehand are kept, although this image would give
  // 315392 and 0x40000.
  ModelRow preset = Image(MODEL_FLAG_RAW8, kNarrow, 1);
  preset.frame_bytes = 1234;
  preset.usb_block_size = 4096;
  CompleteModelInfo(&preset.model, false);
  EXPECT_EQ(preset.frame_bytes, 1234u);
  EXPECT_EQ(preset.usb_block_size, 4096u);
}

TEST(CompleteModelInfo, AddsImpliedBits) {
  ModelRow ddr = Image(MODEL_FLAG_RAW8 | MODEL_FLAG_DDR, kNarrow, 1);
  CompleteModelInfo(&ddr.model, false);
  EXPECT_TRUE(ddr.model.flag & MODEL_FLAG_BIT24);
  EXPECT_TRUE(ddr.old_model.flag & MODEL_FLAG_BIT24);

  ModelRow cghdr = Image(MODEL_FLAG_RAW8 | MODEL_FLAG_CGHDR, kNarrow, 1);
  // Copied before either call, so that the deep run starts from flags without CG; a copy of the
  // completed row would already have it.
  ModelRow cghdr_deep = cghdr;
  CompleteModelInfo(&cghdr.model, false);
  CompleteModelInfo(&cghdr_deep.model, true);
  EXPECT_TRUE(cghdr.model.flag & MODEL_FLAG_CG);
  EXPECT_FALSE(cghdr_deep.model.flag & MODEL_FLAG_CG);
  EXPECT_EQ(cghdr_deep.max_bit_depth, 16);

  for (uint64_t sensor : {MODEL_FLAG_SENSOR1, MODEL_FLAG_SENSOR2}) {
    ModelRow row = Image(MODEL_FLAG_RAW8 | sensor, kNarrow, 1);
    CompleteModelInfo(&row.model, false);
    EXPECT_TRUE(row.model.flag & MODEL_FLAG_BIT36);
  }
  ModelRow plain = Image(MODEL_FLAG_RAW8 | MODEL_FLAG_SENSOR0, kNarrow, 1);
  CompleteModelInfo(&plain.model, false);
  EXPECT_FALSE(plain.model.flag & (MODEL_FLAG_BIT24 | MODEL_FLAG_BIT36 | MODEL_FLAG_CG));
}

// An accessory gets no sizes even though its image lists three resolutions, yet the implied flag
// and the old record are still filled in.
TEST(CompleteModelInfo, AccessoryImageKeepsItsSizesAtZero) {
  ModelRow row = Image(MODEL_FLAG_FILTERWHEEL | MODEL_FLAG_DDR, kThree, 3);
  CompleteModelInfo(&row.model, false);
  EXPECT_EQ(row.max_width | row.max_height | row.frame_bytes | row.usb_block_size, 0u);
  EXPECT_EQ(row.max_bit_depth, 0);
  EXPECT_EQ(row.model.res[0].width, 0u);
  EXPECT_TRUE(row.model.flag & MODEL_FLAG_BIT24);
  EXPECT_EQ(row.old_model.name, row.model.name);
  EXPECT_EQ(row.old_model.flag, static_cast<uint32_t>(row.model.flag));
}

TEST(FindOrAddModelByClass, AddsOneRowOutsideTheList) {
  // The row keeps this very pointer, as the comparison with kClass shows, so the text needs static
  // storage to outlive the test.
  static const char kClass[] = "TESTCLASS01";
  ModelRow image = Image(MODEL_FLAG_RAW12 | ModelBit(45), kThree, 3);
  image.model_class = kClass;
  // A factory that is set, so that the null found in the added row shows that adding a row drops
  // it.
  image.factory = [](const OpenContext*, Implcfg*, const VaskcamModelV2*) -> HVaskcam { return nullptr; };
  const VaskcamModelV2* added = FindOrAddModelByClass("TESTCLASS01", image, false);
  ASSERT_NE(added, nullptr);
  const ModelRow& row = *RowOf(added);
  EXPECT_GE(RowIndex(added), 85);
  EXPECT_EQ(row.factory, nullptr);
  EXPECT_EQ(row.model_class, kClass);
  EXPECT_EQ(row.frame_bytes, 2 * 5440u * 3648u + 16384);
  EXPECT_EQ(row.usb_block_size, 0u);
  EXPECT_EQ(ModelListSize(), 85u);
  EXPECT_GT(NamedRowCount(), static_cast<size_t>(RowIndex(added)));  // the image carries a name

  ModelRow other = Image(MODEL_FLAG_RAW8, kNarrow, 1);
  // The second image would give depth 16 and preview 1. The row comes back with 12 and 3, so the
  // first image for a class wins.
  const VaskcamModelV2* again = FindOrAddModelByClass("TESTCLASS01", other, true);
  EXPECT_EQ(again, added);
  EXPECT_EQ(row.max_bit_depth, 12);
  EXPECT_EQ(row.model.preview, 3u);
  // The class compares byte-wise and case-sensitively.
  const VaskcamModelV2* lower = FindOrAddModelByClass("testclass01", other, false);
  EXPECT_NE(lower, added);
  EXPECT_EQ(FindOrAddModelByClass("KORVE02", other, false), &ModelRowAt(4).model);
}

TEST(ScaleUsbBlockSizes, RescalesUsbRowsToTheirUnit) {
  // The rows are shared by the whole process, so their sizes are saved here and put back at the
  // end for the tests that follow.
  std::vector<uint32_t> saved;
  for (size_t i = 0; i < kModelTableRows; ++i) saved.push_back(ModelRowAt(i).usb_block_size);
  ScaleUsbBlockSizes(100);
  ScaleUsbBlockSizes(5);
  ScaleUsbBlockSizes(1001);
  for (size_t i = 0; i < kModelTableRows; ++i) ASSERT_EQ(ModelRowAt(i).usb_block_size, saved[i]);

  // 0x40000 x 33 / 100 = 86507 goes up to 169 x 512 = 86528 = 0x15200, and 0x80000 gives 173015,
  // which goes up to 169 x 1024 = 173056 = 0x2A400. Row 31 carries MODEL_FLAG_USB30_OVER_USB20 and
  // takes the 512 unit.
  ScaleUsbBlockSizes(33);
  EXPECT_EQ(ModelRowAt(4).usb_block_size, 0x15200u);   // USB 2: 86507 rounded up to 512
  EXPECT_EQ(ModelRowAt(30).usb_block_size, 0x2A400u);  // USB 3: 173015 rounded up to 1024
  EXPECT_EQ(ModelRowAt(31).usb_block_size, 0x15200u);
  EXPECT_EQ(ModelRowAt(0).usb_block_size, 0u);  // accessories have none

  for (size_t i = 0; i < kModelTableRows; ++i) const_cast<ModelRow&>(ModelRowAt(i)).usb_block_size = saved[i];
}

}  // namespace
}  // namespace bcam
