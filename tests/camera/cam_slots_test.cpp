// The Cam slot order and the default answers of every slot.
// Rows of data and tables of cases stay one per line, as written.
// clang-format off
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "support/cam_default_rows.h"
#include "usb/device/cam.h"

namespace bcam {
namespace {

using testing::VtableIndex;

// Pins the virtual table of Cam and the behaviour a back-end inherits without overriding it. A
// hand-written table pairs slot numbers with vtable positions taken from member pointers, and a
// second test calls the default bodies through BareCam and compares the answers with the expected
// rows. The other tests use BareCam to read the capability word, the state after construction, the
// region reset and the event sink. Tests share no objects, so they do not depend on their order.
struct SlotRow {
  int slot;
  const char* name;
  long index;
};

// The one name f gives both the text printed on failure and the member pointer that is measured,
// so a row's label cannot drift from its function.
#define SLOT(n, f) SlotRow{n, #f, VtableIndex(&Cam::f)}

// The vtable starts with the two destructor entries of slot 0, so slot n
// (n >= 1) is vtable entry n + 1.
TEST(CamSlots, EveryOperationSitsAtItsSlotNumber) {
  // Slot numbers are typed by hand and positions come from the class, so the two sides are
  // independent: bWriteRoiN at slot 1 must be entry 2, and bSetHz at slot 167 must be entry 168. A
  // virtual function inserted or removed in the middle of Cam moves the later entries and fails
  // their rows.
  const SlotRow rows[] = {
      SLOT(1, bWriteRoiN), SLOT(2, bWriteRoi), SLOT(3, GetCaps), SLOT(4, IsOpen), SLOT(5, bOpen),
      SLOT(6, bPostOpen), SLOT(7, bClose), SLOT(8, bStream), SLOT(9, bRequeue),
      SLOT(10, interrupt_grab), SLOT(11, bDeviceReset), SLOT(12, bIspEn), SLOT(13, bSetExpoTime),
      SLOT(14, bSetExpoGain), SLOT(15, bSetExpoBoth), SLOT(16, bSetSpeed),
      SLOT(17, bReadDefectBuf), SLOT(18, bReadDefect), SLOT(19, bPreStart),
      SLOT(20, bSetHighDepth), SLOT(21, bSetFormatMode), SLOT(22, bSetTrigger),
      SLOT(23, bSoftTrigger), SLOT(24, bCalcRoiN), SLOT(25, bAdjustRoi), SLOT(26, bSetLed),
      SLOT(27, bRdEEPROM), SLOT(28, bWrEEPROM), SLOT(29, bGetEEPROMSize), SLOT(30, bRwcFlash),
      SLOT(31, bSetBinSkipMode), SLOT(32, bSetHeat), SLOT(33, bSetTecEnable),
      SLOT(34, bSetTecTarget), SLOT(35, bSetFanSpeed), SLOT(36, bSetConversionGain),
      SLOT(37, bSetBlackLevel), SLOT(38, bGetSensorTemperature), SLOT(39, bSetLowNoise),
      SLOT(40, bSetHighFullwell), SLOT(41, bIspSetWB), SLOT(42, bIspSetBB),
      SLOT(43, bIspSetMatrix), SLOT(44, bIspSetAWBRect), SLOT(45, bIspSetAERect),
      SLOT(46, bIspSetABBRect), SLOT(47, bIspSetGamma), SLOT(48, bPause), SLOT(49, bFlush),
      SLOT(50, bSetRealtime), SLOT(51, GetMaxFrameRate), SLOT(52, GetMinFrameRate),
      SLOT(53, bSetFrameRate), SLOT(54, bSetBandwidth), SLOT(55, bSetSharpen),
      SLOT(56, bSetDenoise), SLOT(57, bReload), SLOT(58, bSetHwPercent),
      SLOT(59, bSetAntiShutter), SLOT(60, bSetExposurePostDelay),
      SLOT(61, bSetExposurePreDelay), SLOT(62, bSetLinePostDelay), SLOT(63, bSetLinePreDelay),
      SLOT(64, GetIspTable), SLOT(65, bGetPower), SLOT(66, bGlobalReset),
      SLOT(67, bGetSequencerMode), SLOT(68, bSetSequencerMode), SLOT(69, bSetSequencerNumber),
      SLOT(70, bSetSequencerExpoTime), SLOT(71, bSetSequencerGain), SLOT(72, bGetHeartbeat),
      SLOT(73, bSetHeartbeat), SLOT(74, bGetHwEvent), SLOT(75, bSetHwEvent),
      SLOT(76, bSetTestPattern), SLOT(77, bEnableLevelRange), SLOT(78, GetLevelRangeTiming),
      SLOT(79, GetLevelRangeAlign), SLOT(80, bWriteLevelRange), SLOT(81, bGetChamberHT),
      SLOT(82, bGetEnvHT), SLOT(83, bGetTecVoltage), SLOT(84, bSetTecVoltageMax),
      SLOT(85, bSetLightSource), SLOT(86, bFeedPipe), SLOT(87, bReadPipe), SLOT(88, bWritePipe),
      SLOT(89, bWriteUart), SLOT(90, bReadUart), SLOT(91, bST4Guide), SLOT(92, bST4GuideState),
      SLOT(93, bSetFocusPos), SLOT(94, bGetFocusPos), SLOT(95, CheckFocusPos),
      SLOT(96, bGetDigitalGain), SLOT(97, bSetDigitalGain), SLOT(98, bSetHdr),
      SLOT(99, bSetHdrThreshold), SLOT(100, bSetHdrGain), SLOT(101, bWriteValue),
      SLOT(102, bWriteDefect), SLOT(103, bSetOverClock), SLOT(104, bSetBitRange),
      SLOT(105, bSetModeSeqTimestamp), SLOT(106, GetOverClockMax), SLOT(107, bResetSensor),
      SLOT(108, bResetSeqTimestamp), SLOT(109, GetExcludedFormats), SLOT(110, GetExtraFormats),
      SLOT(111, bSetLayerValue111), SLOT(112, bSetLayerValue112), SLOT(113, bReserved113),
      SLOT(114, bSetXY), SLOT(115, bResetDefect), SLOT(116, bSetLowPower),
      SLOT(117, bRawCommand), SLOT(118, bRawRead), SLOT(119, bSetDefectCorrection),
      SLOT(120, bSetReadoutMode), SLOT(121, bSetTailLight), SLOT(122, GetRoiMode),
      SLOT(123, bSetRoiMode), SLOT(124, bSetFpncHw), SLOT(125, GetNamedValue),
      SLOT(126, PutNamedValue), SLOT(127, bSetCds), SLOT(128, bSetZeroOffset),
      SLOT(129, bSetTriggerCancelMode), SLOT(130, bSetMechanicalShutter),
      SLOT(131, GetLineTime), SLOT(132, GetLineLength), SLOT(133, bSetLineLength),
      SLOT(134, bGetUptime), SLOT(135, GetActualExposureTime), SLOT(136, GetBinValues),
      SLOT(137, GetBinMethods), SLOT(138, bSetBinning), SLOT(139, bSetLayerValue139),
      SLOT(140, bSetTimedTriggerHigh), SLOT(141, bSetLane), SLOT(142, GetLanes),
      SLOT(143, bSetVoltageBias), SLOT(144, GetOptionValue144), SLOT(145, GetOptionValue145),
      SLOT(146, GetOptionValue146), SLOT(147, GetGpsStatus), SLOT(148, GetExtraFrontBuffers),
      SLOT(149, bSetScanDirection), SLOT(150, bGetScanDirection), SLOT(151, bSetBlacklevelAuto),
      SLOT(152, GetUserSet), SLOT(153, bUserSetLoad), SLOT(154, bUserSetSave),
      SLOT(155, bSetAntiBlooming), SLOT(156, bSetDynamicDefect), SLOT(157, bSetAEMode),
      SLOT(158, bSetAETarget), SLOT(159, bSetAEPolicy), SLOT(160, bSetAETime),
      SLOT(161, bSetAEGain), SLOT(162, bSetAEThreshold), SLOT(163, bSetAEPeak),
      SLOT(164, bSetAEDamp), SLOT(165, bSetAEOverThreshold), SLOT(166, bSetAEOverPolicy),
      SLOT(167, bSetHz),
  };
  // CAM_SLOT_COUNT includes slot 0, which has no row, so the 167 rows need a count of 168. When a
  // slot is appended, the count and this table have to grow together.
  ASSERT_EQ(std::size(rows), size_t(CAM_SLOT_COUNT - 1));
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Together with the size check this rules out gaps and duplicates in the hand-typed numbers.
    EXPECT_EQ(rows[i].slot, int(i) + 1) << "table out of order at " << rows[i].name;
    EXPECT_EQ(rows[i].index, rows[i].slot + 1) << "slot " << rows[i].slot << " " << rows[i].name;
  }
}
#undef SLOT

// A back-end that supplies only the operations every back-end must have.
class BareCam : public testing::PureSlotStubs<Cam> {
 public:
  // The tests vary the model flags alone; the other two constructor arguments stay null.
  explicit BareCam(uint64_t modelFlags = 0) : PureSlotStubs(nullptr, modelFlags, nullptr) {}
  bool IsOpen() override { return true; }
  HRESULT bReadDefect(std::vector<uint8_t>&) override { return 0; }
  HRESULT bRdEEPROM(uint32_t, void*, uint32_t) override { return 0; }
  HRESULT bWrEEPROM(uint32_t, const void*, uint32_t) override { return 0; }
  HRESULT bGetEEPROMSize() override { return 0; }
};

// The rows run in turn on the same BareCam, so a default body that changed the object's state
// could alter the answer of a later row.
TEST(CamSlots, DefaultAnswersOfABackEndThatOverridesNothing) {
  testing::CamRowArgs args;
  const std::vector<testing::CamDefaultRow> rows = testing::CamDefaultRows(args);
  BareCam cam;
  for (const testing::CamDefaultRow& row : rows) EXPECT_EQ(row.call(cam), row.expected) << "slot " << row.slot;
  // Every slot with a default body has a row (the others are pure).
  EXPECT_EQ(rows.size() + std::size(testing::kCamPureSlots), size_t(CAM_SLOT_COUNT - 1));
}

// Three flag words isolate bit 56: none set gives 0, all but that bit still gives 0, and that bit
// alone gives the defect capability and nothing else. The middle case shows that no other model
// flag leaks into the word.
TEST(CamSlots, CapabilityWordFollowsModelBit56AndIs64Bits) {
  EXPECT_EQ(BareCam(0).GetCaps(), 0u);
  EXPECT_EQ(BareCam(~CAM_MODEL_FLAG_DEVICE_DEFECT).GetCaps(), 0u);
  EXPECT_EQ(BareCam(CAM_MODEL_FLAG_DEVICE_DEFECT).GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT});
  static_assert(CAM_CAP_DEVICE_AE == (1ull << 34));
  // declval is used unevaluated, so no Cam is built. The width matters because CAM_CAP_DEVICE_AE
  // is bit 34, which a 32-bit return type would cut off.
  static_assert(sizeof(std::declval<Cam&>().GetCaps()) == 8);
}

TEST(CamState, ConstructionDefaults) {
  BareCam c;
  // binning, binH and binV are factors, so their neutral value is 1 and not 0.
  EXPECT_EQ(c.binning, 1);
  EXPECT_EQ(c.binValue, 0);
  EXPECT_EQ(c.binMethod, 0);
  EXPECT_EQ(c.binH, 1);
  EXPECT_EQ(c.binV, 1);
  EXPECT_EQ(c.GetTriggerMode(), 0);
  EXPECT_EQ(c.triggerSource, 5);
  EXPECT_EQ(c.GetTriggerMix(), 0);
  EXPECT_EQ(c.noPacketTimeoutMs, 0);
  // Starts as a failure code, so a Cam that has not been opened does not read as opened
  // successfully.
  EXPECT_EQ(c.hrOpen, BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(c.roiPending, 0);
  EXPECT_EQ(c.roi, CamRect{});
  EXPECT_FALSE(c.eventSink);
}

// The fields get non-default values first, because a new Cam already holds the cleared state and
// the checks would pass even if ResetRoi did nothing.
TEST(CamState, ResetRoiClearsFlagRectanglesAndLists) {
  BareCam c;
  c.roiPending = 1;
  c.roi = {1, 2, 3, 4};
  c.roiDevice = {5, 6, 7, 8};
  c.roiList.push_back({1, 1, 2, 2});
  c.columnList.push_back({0, 4});
  c.rowList.push_back({0, 4});
  c.ResetRoi();
  EXPECT_EQ(c.roiPending, 0);
  EXPECT_EQ(c.roi, CamRect{});
  EXPECT_EQ(c.roiDevice, CamRect{});
  EXPECT_TRUE(c.roiList.empty() && c.columnList.empty() && c.rowList.empty());
}

TEST(CamState, EventCallbackRaisesRegionChangedOnlyWithASink) {
  BareCam c;
  c.bEvtCallback();  // no sink: only logs
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  c.eventSink = [&](uint32_t e, const void* data, uint32_t len) {
    // Holds for both events below: a null pointer goes with length 0, and a real payload with a
    // non-zero length.
    EXPECT_EQ(data == nullptr, len == 0);
    seen.push_back({e, len});
  };
  c.bEvtCallback();
  const uint8_t payload[3] = {4, 5, 6};
  c.bEvtCallbackData(0x84, payload, 3);
  // Two entries for three calls: the event raised before the sink was set is not kept and
  // delivered later.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(uint32_t{CAM_EVENT_ROI_CHANGED}, 0u));
  EXPECT_EQ(seen[1], std::make_pair(0x84u, 3u));
}

}  // namespace
}  // namespace bcam
// clang-format on
