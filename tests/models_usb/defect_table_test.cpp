// The parameter layer's defect tables over the simulated device: the stored
// area read once (and again after a failure), the serial number behind it,
// the shifted copies by the device's pixel offsets, the hardware and software
// switches and the reload of DllResetDefect; and the correction-status
// values through the option set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/pl_base.h"
#include "camera/corrections/defect_shift.h"
#include "foundation/models/flags.h"
#include "peers/sim/sim_camera.h"
#include "peers/usb_sim/sim_defects.h"
#include "support/log_capture.h"
#include "usb/device/cam.h"

namespace bcam::unittest {
namespace {

using Pixels = std::vector<usbsim::SimPixel>;

Pixels PixelsOf(const DefectTable* t) {
  Pixels out;
  for (int32_t i = 0; t != nullptr && i < t->count; ++i)
    out.emplace_back(uint16_t(t->entries[i].x), uint16_t(t->entries[i].y));
  return out;
}

// The test model (64 x 48 and 32 x 24) with two sensor modes.
struct TwoModeCamera {
  TwoModeCamera() {
    row.row.sensor_modes = 2;
    h = sim::OpenSim(row);
    cam = sim::SimOf(h);
  }
  ~TwoModeCamera() { Brisomatcam_Close(h); }
  PlBase& Layer() { return *cam->Layer(); }
  size_t Reads() const { return cam->CallsOf(18).size(); }

  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
};

TEST(DefectTable, TheStoredAreaIsReadOnceWithItsSerialNumber) {
  TwoModeCamera c;
  ASSERT_NE(c.h, nullptr);
  usbsim::SimDefectStore store;
  store.modes = {{{3, 4}, {300, 20}}, {{5, 6}}};
  store.serial = "SN123456X";
  c.cam->SetDefectTable(usbsim::SimDefectArea(store));
  c.Layer().InitDefect();
  EXPECT_EQ(c.Layer().defectLoaded, 1);
  // A coordinate outside the frame stays in the table; the pipeline drops it.
  EXPECT_EQ(PixelsOf(c.Layer().GetDefectList(0, 1)), (Pixels{{3, 4}, {300, 20}}));
  EXPECT_EQ(PixelsOf(c.Layer().GetDefectList(1, 1)), (Pixels{{5, 6}}));
  EXPECT_EQ(std::string(c.Layer().serialNumber), "SN123456X");
  EXPECT_EQ(c.Layer().serialNumberLength, 9);
  c.Layer().InitDefect();
  EXPECT_EQ(c.Reads(), 1u) << "a loaded table is not read again";
}

// The listing of the tables read: only with the defect flag at verbose level.
TEST(DefectTable, TheTablesAreListedWithTheDefectFlagAtVerboseLevel) {
  TwoModeCamera c;
  ASSERT_NE(c.h, nullptr);
  const std::vector<uint8_t> area = usbsim::SimDefectArea({{{{3, 4}, {300, 20}}, {}}, ""});
  for (const uint32_t flags :
       {uint32_t(LOG_ERROR | LOG_DEBUG | LOG_VERBOSE | LOG_DEFECT), uint32_t(LOG_ERROR | LOG_DEBUG | LOG_VERBOSE),
        uint32_t(LOG_ERROR | LOG_DEBUG | LOG_DEFECT)}) {
    SCOPED_TRACE(flags);
    test::LogCapture log;
    LogFlags = flags;
    ASSERT_TRUE(c.Layer().OnReadDefect(area.data(), area.size()));
    std::vector<std::string> listed;
    for (const std::string& line : log.Lines())
      if (line.rfind("OnReadDefect: defect", 0) == 0 || line.rfind("OnReadDefect: xy", 0) == 0) listed.push_back(line);
    const std::vector<std::string> want = {"OnReadDefect: defect, 2, 64 x 48", "OnReadDefect: xy = 3, 4",
                                           "OnReadDefect: xy = 300, 20"};
    EXPECT_EQ(listed, flags == (LOG_ERROR | LOG_DEBUG | LOG_VERBOSE | LOG_DEFECT) ? want : std::vector<std::string>{});
  }
}

TEST(DefectTable, AMissingOrBadAreaIsReadAgainAndLeavesNoTable) {
  usbsim::SimDefectStore store;
  store.modes = {{{3, 4}}, {}};
  store.serial = "SN123456X";
  std::vector<uint8_t> shortRecord = usbsim::SimDefectArea(store);
  shortRecord[0] = 8;  // record length 8
  std::vector<uint8_t> threeModes = usbsim::SimDefectArea({{{{1, 1}}, {}, {}}, "SN123456X"});
  for (const std::vector<uint8_t>& area : {std::vector<uint8_t>{}, shortRecord, threeModes}) {
    TwoModeCamera c;
    ASSERT_NE(c.h, nullptr);
    c.cam->SetDefectTable(area);
    c.Layer().InitDefect();
    c.Layer().InitDefect();
    EXPECT_EQ(c.Layer().defectLoaded, 0);
    EXPECT_EQ(c.Reads(), 2u);
    EXPECT_EQ(c.Layer().GetDefectList(0, 1), nullptr);
    if (area.size() == shortRecord.size() && area[0] == 8) EXPECT_EQ(c.Layer().serialNumberLength, 0);
    // Reloading gives the read's result and keeps the stopped camera stopped.
    EXPECT_EQ(DllResetDefect(c.h), BRISOMATCAM_E_FAIL);
    EXPECT_EQ(c.Reads(), 3u);
  }
}

// Every prefix of an area with its serial number and reserved-EEPROM note,
// each in a buffer of exactly its length: AddressSanitizer sees any read
// beyond; the serial number is taken once its 32 bytes are all there.
TEST(DefectTable, CutAreasAreNeverReadPastTheirEnd) {
  TwoModeCamera c;
  ASSERT_NE(c.h, nullptr);
  usbsim::SimDefectStore store{{{{3, 4}}, {{5, 6}}}, "SN123456X", 64, 128};
  const std::vector<uint8_t> area = usbsim::SimDefectArea(store);
  for (size_t n = 0; n <= area.size(); ++n) {
    std::vector<uint8_t> cut(area.begin(), area.begin() + std::ptrdiff_t(n));
    c.Layer().serialNumberLength = 0;
    c.Layer().OnReadDefect(cut.data(), cut.size());
    if (n < area.size() - 16) EXPECT_EQ(c.Layer().serialNumberLength, 0) << n;
  }
  EXPECT_EQ(c.Layer().serialNumberLength, 9);
}

// A device reporting pixel offsets.
class OffsetDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  CamWordList* GetIspTable(CamWordList* table) override {
    table->count = uint16_t(words.size());
    for (size_t i = 0; i < words.size(); ++i) table->word[i] = words[i];
    return table;
  }
  std::vector<uint16_t> words;
};

TEST(DefectTable, ShiftedCopiesFollowTheDevicesOffsets) {
  // A bin/skip model: three sensor modes over two preview resolutions.
  sim::SimRow row;
  row.row.model.flag |= MODEL_FLAG_BINSKIP;
  row.row.sensor_modes = 3;
  const std::vector<uint8_t> area = usbsim::SimDefectArea({{{{10, 10}, {62, 1}}, {{5, 5}}, {{7, 7}}}, ""});
  constexpr uint16_t kMinus2 = uint16_t(-2);
  const struct Case {
    std::vector<uint16_t> words;
    uint8_t resolution;
    bool skip;
    uint8_t selector;
    Pixels want;
  } cases[] = {
      // One pair for every table: right by 3, up by 2, held at the border.
      {{3, kMinus2}, 0, false, 0, {{13, 8}, {63, 0}}},
      {{3, kMinus2}, 1, false, 0, {{8, 3}}},
      {{3, kMinus2}, 0, false, 1, {{10, 10}, {62, 1}}},  // the device's own table is never moved
      {{0, 0, 1, 1, 2, 2}, 1, true, 0, {{9, 9}}},        // a pair per sensor mode: table 2
      {{0, 0, 4, 4}, 1, false, 0, {{9, 9}}},             // a pair per preview resolution
      {{0, 0, 4}, 1, false, 0, {{5, 5}}},                // any other count moves nothing
      {{0, 0}, 0, false, 0, {{10, 10}, {62, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.words.size() << " words, resolution " << int(c.resolution));
    sim::SimLayer layer(row.Model(), nullptr);
    OffsetDevice device(sim::SimConfig{}, row.Model(), &layer.resolutionIndex);
    device.words = c.words;
    layer.device = &device;
    ASSERT_TRUE(layer.OnReadDefect(area.data(), area.size()));
    layer.deviceOffsets = 1;
    layer.StoreSkip(c.skip ? 1 : 0);
    EXPECT_EQ(PixelsOf(layer.GetDefectList(c.resolution, c.selector)), c.want);
    EXPECT_EQ(PixelsOf(layer.GetDefectList(c.resolution, c.selector)), c.want) << "the copy is kept";
    layer.device = nullptr;
  }
}

TEST(DefectTable, SegmentsMoveAlongAndAcross) {
  DefectEntry entries[2] = {};
  entries[0].type = kDefectRow;  // row 10, columns 60..63
  SetSegmentWord(entries[0], 10);
  entries[0].x = 60;
  entries[0].y = 63;
  entries[1].type = kDefectColumn;  // column 2, rows 40..47
  SetSegmentWord(entries[1], 2);
  entries[1].x = 40;
  entries[1].y = 47;
  const DefectList from{4, 1, 2, 0, entries};
  DefectList to;
  ASSERT_TRUE(ShiftDefectCopy(from, to, DefectOffset{3, -2}, 64, 48));
  EXPECT_EQ(to.raw, 1);
  EXPECT_EQ(to.index, 4);
  EXPECT_EQ(SegmentWord(to.entries[0]), 8);
  EXPECT_EQ(to.entries[0].x, 63);
  EXPECT_EQ(to.entries[0].y, 63);
  EXPECT_EQ(SegmentWord(to.entries[1]), 5);
  EXPECT_EQ(to.entries[1].x, 38);
  EXPECT_EQ(to.entries[1].y, 45);
  delete[] to.entries;
}

TEST(DefectTable, HardwareAndSoftwareSwitches) {
  TwoModeCamera c;
  ASSERT_NE(c.h, nullptr);
  int32_t on = -1;
  ASSERT_EQ(Brisomatcam_put_Option(c.h, BRISOMATCAM_OPTION_DEFECT_SW, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Option(c.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, &on), BRISOMATCAM_S_OK);
  EXPECT_EQ(on, 0);
  ASSERT_EQ(Brisomatcam_put_Option(c.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Option(c.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, &on), BRISOMATCAM_S_OK);
  EXPECT_EQ(on, 1);

  PlBase& layer = c.Layer();
  layer.deviceReady = 1;
  EXPECT_EQ(layer.SetDefectHW(1), BRISOMATCAM_E_UNEXPECTED) << "a device that cannot";
  c.cam->SetCaps(CAM_CAP_DEVICE_DEFECT);
  // The simulated device has no defect switch of its own: its answer comes back.
  EXPECT_EQ(layer.SetDefectHW(1), BRISOMATCAM_E_NOTIMPL);
  layer.deviceReady = 0;
  EXPECT_EQ(layer.SetDefectHW(1), BRISOMATCAM_E_UNEXPECTED) << "a device not ready";
  // A camera correcting defects itself resets its own table.
  EXPECT_EQ(DllResetDefect(c.h), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(c.Reads(), 0u);

  layer.DeletePipeline();
  EXPECT_EQ(layer.SetDefectSW(1), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(layer.SetDefectEanble(1), BRISOMATCAM_E_UNEXPECTED);
}

TEST(DefectTable, CorrectionStatusValues) {
  TwoModeCamera c;
  ASSERT_NE(c.h, nullptr);
  for (uint32_t option : {BRISOMATCAM_OPTION_FFC, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_OPTION_FPNC}) {
    SCOPED_TRACE(option);
    const struct {
      uint32_t value;
      HRESULT answer;
    } cases[] = {
        {0xFF000000u, BRISOMATCAM_E_INVALIDARG}, {0xFF000100u, BRISOMATCAM_E_INVALIDARG},
        {0xFF000005u, BRISOMATCAM_S_OK},         {0xFFFFFFFFu, BRISOMATCAM_S_FALSE},  // no table to drop
        {1, BRISOMATCAM_E_UNEXPECTED},           {0, BRISOMATCAM_S_OK},
        {2, BRISOMATCAM_E_INVALIDARG},
    };
    for (const auto& k : cases) EXPECT_EQ(Brisomatcam_put_Option(c.h, option, int(k.value)), k.answer) << k.value;
    int32_t word = -1;
    ASSERT_EQ(Brisomatcam_get_Option(c.h, option, &word), BRISOMATCAM_S_OK);
    EXPECT_EQ(word & BRISOMATCAM_CORRECTION_STATE_MASK, BRISOMATCAM_CORRECTION_NONE);
  }
  c.Layer().DeletePipeline();
  int32_t word = 0;
  EXPECT_EQ(Brisomatcam_get_Option(c.h, BRISOMATCAM_OPTION_FFC, &word), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_Option(c.h, BRISOMATCAM_OPTION_FFC, 0), BRISOMATCAM_E_UNEXPECTED);
}

}  // namespace
}  // namespace bcam::unittest
