// The answers of every Cam slot of a CUsb that is not open: the Cam default
// where CUsb keeps it, the CUsb answer where it overrides the slot; and the
// positions of CUsb's own slots 168 to 190.
#include <cstring>
#include <functional>

#include "camera/frame_buffers.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

constexpr int64_t NI = BRISOMATCAM_E_NOTIMPL;
constexpr int64_t UNEXP = BRISOMATCAM_E_UNEXPECTED;

struct DefaultRow {
  int slot;
  std::function<int64_t(Cam&)> call;
  int64_t expected;
};

TEST(UsbSlots, EveryCamSlotOfAClosedDevice) {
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
      {4, [&](Cam& c) { return int64_t(c.IsOpen()); }, 0},
      {18, [&](Cam& c) { return c.bReadDefect(bytes); }, 0},
      {27, [&](Cam& c) { return c.bRdEEPROM(0, buf, sizeof buf); }, UNEXP},
      {28, [&](Cam& c) { return c.bWrEEPROM(0, buf, sizeof buf); }, UNEXP},
      {29, [&](Cam& c) { return c.bGetEEPROMSize(); }, UNEXP},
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
      {17, [&](Cam& c) { return c.bReadDefectBuf(sizeof buf, buf); }, UNEXP},
      {19, [&](Cam& c) { return c.bPreStart(); }, 1},
      {20, [&](Cam& c) { return c.bSetHighDepth(1); }, 0},
      {21, [&](Cam& c) { return c.bSetFormatMode(0); }, 0},
      {22, [&](Cam& c) { return c.bSetTrigger(0); }, 0},
      {23, [&](Cam& c) { return c.bSoftTrigger(1); }, NI},
      {24, [&](Cam& c) { return c.bCalcRoiN(&r, 1, &out); }, NI},
      {30, [&](Cam& c) { return c.bRwcFlash(0, 0, 0, nullptr); }, NI},
      {31, [&](Cam& c) { return c.bSetBinSkipMode(); }, NI},
      {32, [&](Cam& c) { return c.bSetHeat(1); }, NI},
      {33, [&](Cam& c) { return c.bSetTecEnable(1); }, 0},  // recorded by TestUsb
      {34, [&](Cam& c) { return c.bSetTecTarget(-100); }, NI},
      {35, [&](Cam& c) { return c.bSetFanSpeed(1); }, 0},  // recorded by TestUsb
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
      {86, [&](Cam& c) { return c.bFeedPipe(2); }, UNEXP},
      {87, [&](Cam& c) { return c.bReadPipe(2, buf, sizeof buf, nullptr); }, UNEXP},
      {88, [&](Cam& c) { return c.bWritePipe(2, buf, sizeof buf); }, UNEXP},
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
      {102, [&](Cam& c) { return c.bWriteDefect(sizeof buf, buf); }, UNEXP},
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
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row);
  for (const DefaultRow& row : rows) EXPECT_EQ(row.call(usb), row.expected) << "slot " << row.slot;
  // The pure slots of later layers are stubbed by TestUsb; the rest have rows.
  const int stubbed[] = {11, 12, 25, 26, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 69, 74, 75, 76};
  EXPECT_EQ(rows.size() + std::size(stubbed), size_t(CAM_SLOT_COUNT - 1));
}

TEST(UsbSlots, CapabilityWordAndOwnSlotAnswers) {
  ModelRow row = MakeRow(MODEL_FLAG_GHOPTO);
  TestUsb usb(&row);
  EXPECT_EQ(usb.GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT});
  usb.deviceVersion = 56;
  EXPECT_EQ(usb.GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT | CAM_CAP_BLACK_BALANCE_RECT});
  usb.deviceFlag = 1;
  uint16_t v = 0;
  int16_t t = 0;
  CamRect rect{};
  EXPECT_EQ(usb.GetDeviceFlag(), 1);
  EXPECT_EQ(usb.GetChipVersion(&v), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bGetTecTarget(&t), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bSetLowNoiseHw(1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.EepromWriteRequest(), 0xEE);
  EXPECT_EQ(usb.EepromReadRequest(), 0xEF);
  EXPECT_EQ(usb.ApplySensorRoi(rect), 0);
  EXPECT_EQ(usb.ApplySensorRoiN(&rect, 1), 0);
  EXPECT_EQ(usb.FlashZoneSize(0), 0u);
  EXPECT_EQ(usb.FlashZoneAddress(0, 0), -1);
  EXPECT_EQ(usb.FlashRead(0, &v, 2), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(usb.bCheckSelf(), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(usb.UsbGrabFrame(&v, nullptr, 2, 10), USB_GRAB_READ_ERROR);
}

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

TEST(UsbSlots, OwnSlotsFollowTheCamSlots) {
  const long got[] = {
      VtableIndex(&CUsb::CloseUSB), VtableIndex(&CUsb::bLegacyInit), VtableIndex(&CUsb::Reserved170),
      VtableIndex(&CUsb::GetDeviceFlag), VtableIndex(&CUsb::GetChipVersion), VtableIndex(&CUsb::bGetTecTarget),
      VtableIndex(&CUsb::bSetLowNoiseHw), VtableIndex(&CUsb::OnGrabPacket), VtableIndex(&CUsb::EepromWriteRequest),
      VtableIndex(&CUsb::EepromReadRequest), VtableIndex(&CUsb::bLegacyFini), VtableIndex(&CUsb::bCheckSelf),
      VtableIndex(&CUsb::bCheckCRC), VtableIndex(&CUsb::bWriteChallenge), VtableIndex(&CUsb::ApplySensorRoiN),
      VtableIndex(&CUsb::ApplySensorRoi), VtableIndex(&CUsb::LevelRangeRegs), VtableIndex(&CUsb::FlashBusy),
      VtableIndex(&CUsb::FlashZoneSize), VtableIndex(&CUsb::FlashZoneAddress), VtableIndex(&CUsb::FlashWrite),
      VtableIndex(&CUsb::FlashRead), VtableIndex(&CUsb::FlashErase)};
  ASSERT_EQ(std::size(got), size_t(CUSB_SLOT_COUNT - CAM_SLOT_COUNT));
  // Slot n is vtable entry n + 1 (slot 0 takes two destructor entries).
  for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], long(CAM_SLOT_COUNT + i + 1)) << "slot " << CAM_SLOT_COUNT + i;
}

}  // namespace
}  // namespace bcam::usbtest
