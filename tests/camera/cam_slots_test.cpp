// The Cam slot order and the default answers of every slot.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/frame_buffers.h"
#include "usb/cam.h"

namespace bcam {
namespace {

// Index of a virtual function in its vtable, from a pointer to member
// (Itanium C++ ABI, used by gcc on every target we build, mingw included;
// the ARM variant keeps the virtual bit in the adjustment).
template <class F>
long VtableIndex(F pmf) {
  struct {
    uintptr_t ptr;
    intptr_t adj;
  } rep;
  static_assert(sizeof(pmf) == sizeof(rep));
  std::memcpy(&rep, &pmf, sizeof rep);
#if defined(__aarch64__) || defined(__arm__)
  if ((rep.adj & 1) == 0) return -1;
  return long(rep.ptr / sizeof(void*));
#else
  if ((rep.ptr & 1) == 0) return -1;
  return long((rep.ptr - 1) / sizeof(void*));
#endif
}

struct SlotRow {
  int slot;
  const char* name;
  long index;
};

#define SLOT(n, f) SlotRow{n, #f, VtableIndex(&Cam::f)}

// The vtable starts with the two destructor entries of slot 0, so slot n
// (n >= 1) is vtable entry n + 1.
TEST(CamSlots, EveryOperationSitsAtItsSlotNumber) {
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
      SLOT(120, bSetReadoutMode), SLOT(121, bSetTailLight), SLOT(122, bModelSpecific122),
      SLOT(123, bModelSpecific123), SLOT(124, bSetFpncHw), SLOT(125, GetNamedValue),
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
  ASSERT_EQ(std::size(rows), size_t(CAM_SLOT_COUNT - 1));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].slot, int(i) + 1) << "table out of order at " << rows[i].name;
    EXPECT_EQ(rows[i].index, rows[i].slot + 1) << "slot " << rows[i].slot << " " << rows[i].name;
  }
}
#undef SLOT

// A back-end that supplies only the operations every back-end must have.
class BareCam : public Cam {
 public:
  explicit BareCam(uint64_t modelFlags = 0) : Cam(nullptr, modelFlags, nullptr) {}
  bool IsOpen() override { return true; }
  HRESULT bDeviceReset(uint32_t, uint32_t, uint32_t) override { return 0; }
  HRESULT bIspEn(uint8_t) override { return 0; }
  HRESULT bReadDefect(std::vector<uint8_t>&) override { return 0; }
  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }
  HRESULT bSetLed(uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bRdEEPROM(uint32_t, void*, uint32_t) override { return 0; }
  HRESULT bWrEEPROM(uint32_t, const void*, uint32_t) override { return 0; }
  HRESULT bGetEEPROMSize() override { return 0; }
  HRESULT bIspSetWB(const int32_t*) override { return 0; }
  HRESULT bIspSetBB(const uint16_t*) override { return 0; }
  HRESULT bIspSetMatrix(const double*) override { return 0; }
  HRESULT bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetABBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  HRESULT bIspSetGamma(const void*, uint8_t) override { return 0; }
  HRESULT bPause(uint8_t) override { return 0; }
  HRESULT bFlush() override { return 0; }
  HRESULT bSetRealtime(uint8_t) override { return 0; }
  HRESULT bSetSequencerNumber(uint8_t) override { return 0; }
  HRESULT bGetHwEvent(uint16_t) override { return 0; }
  HRESULT bSetHwEvent(uint16_t, uint8_t) override { return 0; }
  HRESULT bSetTestPattern(uint8_t) override { return 0; }
};

constexpr int64_t NI = BRISOMATCAM_E_NOTIMPL;

struct DefaultRow {
  int slot;
  std::function<int64_t(Cam&)> call;
  int64_t expected;
};

TEST(CamSlots, DefaultAnswersOfABackEndThatOverridesNothing) {
  CamRect r{1, 2, 3, 4};
  CamRect out;
  uint8_t u8 = 0;
  uint16_t u16 = 0, levels[4] = {};
  int16_t s16 = 0;
  int32_t i32 = 0, gains[3] = {};
  uint32_t u32 = 0;
  char buf[16];
  FrontBufferExchange exchange;
  std::vector<uint8_t> bytes;
  const std::vector<DefaultRow> rows = {
      {1, [&](Cam& c) { return c.bWriteRoiN(&r, 1, &r); }, NI},
      {2, [&](Cam& c) { return c.bWriteRoi(r); }, NI},
      {3, [&](Cam& c) { return int64_t(c.GetCaps()); }, 0},
      {5, [&](Cam& c) { return c.bOpen(exchange); }, NI},
      {6, [&](Cam& c) { return c.bPostOpen(); }, 0},
      {7, [&](Cam& c) { c.bClose(); return int64_t(0); }, 0},
      {8, [&](Cam& c) { return c.bStream(nullptr, 0); }, 1},
      {9, [&](Cam& c) { return c.bRequeue(nullptr, 0); }, NI},
      {10, [&](Cam& c) { return int64_t(c.interrupt_grab(true)); }, 0},
      {13, [&](Cam& c) { return c.bSetExpoTime(1000); }, NI},
      {14, [&](Cam& c) { return c.bSetExpoGain(100); }, NI},
      {15, [&](Cam& c) { return c.bSetExpoBoth(1000, 100); }, NI},
      {16, [&](Cam& c) { return c.bSetSpeed(1); }, NI},
      {17, [&](Cam& c) { return c.bReadDefectBuf(sizeof buf, buf); }, NI},
      {19, [&](Cam& c) { return c.bPreStart(); }, 1},
      {20, [&](Cam& c) { return c.bSetHighDepth(1); }, 0},
      {21, [&](Cam& c) { return c.bSetFormatMode(0); }, 0},
      {22, [&](Cam& c) { return c.bSetTrigger(0); }, 0},
      {23, [&](Cam& c) { return c.bSoftTrigger(1); }, NI},
      {24, [&](Cam& c) { return c.bCalcRoiN(&r, 1, &out); }, NI},
      {30, [&](Cam& c) { return c.bRwcFlash(0, 0, 0, nullptr); }, NI},
      {31, [&](Cam& c) { return c.bSetBinSkipMode(); }, NI},
      {32, [&](Cam& c) { return c.bSetHeat(1); }, NI},
      {33, [&](Cam& c) { return c.bSetTecEnable(1); }, NI},
      {34, [&](Cam& c) { return c.bSetTecTarget(-100); }, NI},
      {35, [&](Cam& c) { return c.bSetFanSpeed(1); }, NI},
      {36, [&](Cam& c) { return c.bSetConversionGain(1); }, NI},
      {37, [&](Cam& c) { return c.bSetBlackLevel(1); }, NI},
      {38, [&](Cam& c) { return c.bGetSensorTemperature(&s16); }, NI},
      {39, [&](Cam& c) { return c.bSetLowNoise(1); }, NI},
      {40, [&](Cam& c) { return c.bSetHighFullwell(); }, NI},
      {51, [&](Cam& c) { return int64_t(c.GetMaxFrameRate()); }, 0},
      {52, [&](Cam& c) { return int64_t(c.GetMinFrameRate()); }, 1},
      {53, [&](Cam& c) { return c.bSetFrameRate(10); }, NI},
      {54, [&](Cam& c) { return c.bSetBandwidth(50, 0); }, NI},
      {55, [&](Cam& c) { return c.bSetSharpen(1, 1, 1); }, NI},
      {56, [&](Cam& c) { return c.bSetDenoise(1, 1); }, NI},
      {57, [&](Cam& c) { return c.bReload(); }, NI},
      {58, [&](Cam& c) { return c.bSetHwPercent(1); }, NI},
      {59, [&](Cam& c) { return c.bSetAntiShutter(1); }, NI},
      {60, [&](Cam& c) { return c.bSetExposurePostDelay(1); }, NI},
      {61, [&](Cam& c) { return c.bSetExposurePreDelay(1); }, NI},
      {62, [&](Cam& c) { return c.bSetLinePostDelay(1); }, NI},
      {63, [&](Cam& c) { return c.bSetLinePreDelay(1); }, NI},
      {64, [&](Cam& c) { CamWordList l; l.count = 7; return int64_t(c.GetIspTable(&l) == &l ? l.count : -1); }, 0},
      {65, [&](Cam& c) { return c.bGetPower(&u32); }, NI},
      {66, [&](Cam& c) { return c.bGlobalReset(1); }, NI},
      {67, [&](Cam& c) { return c.bGetSequencerMode(&u8); }, NI},
      {68, [&](Cam& c) { return c.bSetSequencerMode(1); }, NI},
      {70, [&](Cam& c) { return c.bSetSequencerExpoTime(0, 1); }, NI},
      {71, [&](Cam& c) { return c.bSetSequencerGain(0, 1); }, NI},
      {72, [&](Cam& c) { return c.bGetHeartbeat(&u32); }, NI},
      {73, [&](Cam& c) { return c.bSetHeartbeat(100); }, NI},
      {77, [&](Cam& c) { return c.bEnableLevelRange(1); }, NI},
      {78, [&](Cam& c) { uint32_t a = 0, b = 0; c.GetLevelRangeTiming(r, &a, &b); return int64_t(a | b); }, 0},
      {79, [&](Cam& c) { return int64_t(c.GetLevelRangeAlign()); }, 4},
      {80, [&](Cam& c) { return c.bWriteLevelRange(0, r, levels, levels); }, NI},
      {81, [&](Cam& c) { return c.bGetChamberHT(&i32, &i32); }, NI},
      {82, [&](Cam& c) { return c.bGetEnvHT(&i32, &i32); }, NI},
      {83, [&](Cam& c) { return c.bGetTecVoltage(); }, NI},
      {84, [&](Cam& c) { return c.bSetTecVoltageMax(1); }, NI},
      {85, [&](Cam& c) { return c.bSetLightSource(1); }, NI},
      {86, [&](Cam& c) { return c.bFeedPipe(2); }, NI},
      {87, [&](Cam& c) { return c.bReadPipe(2, buf, sizeof buf, nullptr); }, NI},
      {88, [&](Cam& c) { return c.bWritePipe(2, buf, sizeof buf); }, NI},
      {89, [&](Cam& c) { return c.bWriteUart(buf, sizeof buf); }, NI},
      {90, [&](Cam& c) { return c.bReadUart(buf, sizeof buf); }, NI},
      {91, [&](Cam& c) { return c.bST4Guide(0, 30); }, NI},
      {92, [&](Cam& c) { return c.bST4GuideState(); }, 0},
      {93, [&](Cam& c) { return c.bSetFocusPos(1); }, NI},
      {94, [&](Cam& c) { return c.bGetFocusPos(&u16); }, NI},
      {95, [&](Cam& c) { return int64_t(c.CheckFocusPos()); }, 0},
      {96, [&](Cam& c) { return c.bGetDigitalGain(&u16); }, NI},
      {97, [&](Cam& c) { return c.bSetDigitalGain(1); }, NI},
      {98, [&](Cam& c) { return c.bSetHdr(1, 1); }, NI},
      {99, [&](Cam& c) { return c.bSetHdrThreshold(1); }, NI},
      {100, [&](Cam& c) { return c.bSetHdrGain(1, 1); }, NI},
      {101, [&](Cam& c) { return c.bWriteValue(1); }, NI},
      {102, [&](Cam& c) { return c.bWriteDefect(sizeof buf, buf); }, NI},
      {103, [&](Cam& c) { return c.bSetOverClock(1); }, NI},
      {104, [&](Cam& c) { return c.bSetBitRange(1); }, NI},
      {105, [&](Cam& c) { return c.bSetModeSeqTimestamp(1); }, NI},
      {106, [&](Cam& c) { return int64_t(c.GetOverClockMax()); }, 0},
      {107, [&](Cam& c) { return c.bResetSensor(); }, NI},
      {108, [&](Cam& c) { return c.bResetSeqTimestamp(); }, NI},
      {109, [&](Cam& c) { CamFormatList l; l.count = 3; return int64_t(c.GetExcludedFormats(0, &l) == &l ? l.count : -1); }, 0},
      {110, [&](Cam& c) { CamFormatList l; l.count = 3; return int64_t(c.GetExtraFormats(&l) == &l ? l.count : -1); }, 0},
      {111, [&](Cam& c) { return c.bSetLayerValue111(1); }, NI},
      {112, [&](Cam& c) { return c.bSetLayerValue112(1); }, NI},
      {113, [&](Cam& c) { return c.bReserved113(); }, NI},
      {114, [&](Cam& c) { return c.bSetXY(1, 2); }, NI},
      {115, [&](Cam& c) { return c.bResetDefect(); }, NI},
      {116, [&](Cam& c) { return c.bSetLowPower(1); }, NI},
      {117, [&](Cam& c) { return c.bRawCommand(1, 2); }, NI},
      {118, [&](Cam& c) { return c.bRawRead(1, &u16); }, NI},
      {119, [&](Cam& c) { return c.bSetDefectCorrection(1); }, NI},
      {120, [&](Cam& c) { return c.bSetReadoutMode(1); }, NI},
      {121, [&](Cam& c) { return c.bSetTailLight(1); }, NI},
      {122, [&](Cam& c) { return c.bModelSpecific122(1); }, NI},
      {123, [&](Cam& c) { return c.bModelSpecific123(1); }, NI},
      {124, [&](Cam& c) { return c.bSetFpncHw(1); }, NI},
      {125, [&](Cam& c) { return c.GetNamedValue("revision", buf); }, NI},
      {126, [&](Cam& c) { return c.PutNamedValue("name", "x", 0); }, NI},
      {127, [&](Cam& c) { return c.bSetCds(1); }, NI},
      {128, [&](Cam& c) { return c.bSetZeroOffset(1); }, NI},
      {129, [&](Cam& c) { return c.bSetTriggerCancelMode(1); }, NI},
      {130, [&](Cam& c) { return c.bSetMechanicalShutter(1); }, NI},
      {131, [&](Cam& c) { return int64_t(c.GetLineTime()); }, 0},
      {132, [&](Cam& c) { return int64_t(c.GetLineLength()); }, 0},
      {133, [&](Cam& c) { return c.bSetLineLength(1); }, NI},
      {134, [&](Cam& c) { return c.bGetUptime(&u32); }, NI},
      {135, [&](Cam& c) { return int64_t(c.GetActualExposureTime(12345)); }, 12345},
      {136, [&](Cam& c) { auto l = std::make_unique<CamTextList>(); l->count = 2; c.GetBinValues(l.get()); return int64_t(l->count); }, 0},
      {137, [&](Cam& c) { auto l = std::make_unique<CamTextList>(); l->count = 2; c.GetBinMethods(l.get()); return int64_t(l->count); }, 0},
      {138, [&](Cam& c) { return c.bSetBinning(); }, NI},
      {139, [&](Cam& c) { return c.bSetLayerValue139(1); }, NI},
      {140, [&](Cam& c) { return c.bSetTimedTriggerHigh(1); }, NI},
      {141, [&](Cam& c) { return c.bSetLane(1); }, NI},
      {142, [&](Cam& c) { CamByteList l; l.count = 5; c.GetLanes(&l); return int64_t(l.count); }, 0},
      {143, [&](Cam& c) { return c.bSetVoltageBias(1); }, NI},
      {144, [&](Cam& c) { return int64_t(c.GetOptionValue144()); }, -1},
      {145, [&](Cam& c) { return int64_t(c.GetOptionValue145()); }, -1},
      {146, [&](Cam& c) { return int64_t(c.GetOptionValue146()); }, -1},
      {147, [&](Cam& c) { return int64_t(c.GetGpsStatus()); }, 0},
      {148, [&](Cam& c) { return c.GetExtraFrontBuffers(); }, 0},
      {149, [&](Cam& c) { return c.bSetScanDirection(1); }, NI},
      {150, [&](Cam& c) { return c.bGetScanDirection(&u8); }, NI},
      {151, [&](Cam& c) { return c.bSetBlacklevelAuto(1); }, NI},
      {152, [&](Cam& c) { return int64_t(c.GetUserSet()); }, 0},
      {153, [&](Cam& c) { return c.bUserSetLoad(1); }, NI},
      {154, [&](Cam& c) { return c.bUserSetSave(1); }, NI},
      {155, [&](Cam& c) { return c.bSetAntiBlooming(1); }, NI},
      {156, [&](Cam& c) { return c.bSetDynamicDefect(1, 2); }, NI},
      {157, [&](Cam& c) { return c.bSetAEMode(1); }, NI},
      {158, [&](Cam& c) { return c.bSetAETarget(120); }, NI},
      {159, [&](Cam& c) { return c.bSetAEPolicy(1); }, NI},
      {160, [&](Cam& c) { return c.bSetAETime(1, 2); }, NI},
      {161, [&](Cam& c) { return c.bSetAEGain(1, 2); }, NI},
      {162, [&](Cam& c) { return c.bSetAEThreshold(1); }, NI},
      {163, [&](Cam& c) { return c.bSetAEPeak(1); }, NI},
      {164, [&](Cam& c) { return c.bSetAEDamp(1, 2); }, NI},
      {165, [&](Cam& c) { return c.bSetAEOverThreshold(1); }, NI},
      {166, [&](Cam& c) { return c.bSetAEOverPolicy(1); }, NI},
      {167, [&](Cam& c) { return c.bSetHz(1); }, NI},
  };
  (void)gains;
  BareCam cam;
  for (const DefaultRow& row : rows) EXPECT_EQ(row.call(cam), row.expected) << "slot " << row.slot;
  // Every slot with a default body has a row (the others are pure).
  const int pure[] = {4, 11, 12, 18, 25, 26, 27, 28, 29, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 69, 74, 75, 76};
  EXPECT_EQ(rows.size() + std::size(pure), size_t(CAM_SLOT_COUNT - 1));
}

TEST(CamSlots, CapabilityWordFollowsModelBit56AndIs64Bits) {
  EXPECT_EQ(BareCam(0).GetCaps(), 0u);
  EXPECT_EQ(BareCam(~CAM_MODEL_FLAG_DEVICE_DEFECT).GetCaps(), 0u);
  EXPECT_EQ(BareCam(CAM_MODEL_FLAG_DEVICE_DEFECT).GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT});
  static_assert(CAM_CAP_DEVICE_AE == (1ull << 34));
  static_assert(sizeof(std::declval<Cam&>().GetCaps()) == 8);
}

TEST(CamState, ConstructionDefaults) {
  BareCam c;
  EXPECT_EQ(c.binning, 1);
  EXPECT_EQ(c.binValue, 0);
  EXPECT_EQ(c.binMethod, 0);
  EXPECT_EQ(c.binH, 1);
  EXPECT_EQ(c.binV, 1);
  EXPECT_EQ(c.GetTriggerMode(), 0);
  EXPECT_EQ(c.triggerSource, 5);
  EXPECT_EQ(c.GetTriggerMix(), 0);
  EXPECT_EQ(c.noPacketTimeoutMs, 0);
  EXPECT_EQ(c.hrOpen, BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(c.roiPending, 0);
  EXPECT_EQ(c.roi, CamRect{});
  EXPECT_FALSE(c.eventSink);
}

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
    EXPECT_EQ(data == nullptr, len == 0);
    seen.push_back({e, len});
  };
  c.bEvtCallback();
  const uint8_t payload[3] = {4, 5, 6};
  c.bEvtCallbackData(0x84, payload, 3);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(uint32_t{CAM_EVENT_ROI_CHANGED}, 0u));
  EXPECT_EQ(seen[1], std::make_pair(0x84u, 3u));
}

}  // namespace
}  // namespace bcam
