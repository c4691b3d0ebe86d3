#include "support/cam_default_rows.h"

#include <memory>

namespace bcam::testing {

namespace {
constexpr int64_t NI = BRISOMATCAM_E_NOTIMPL;
}  // namespace

std::vector<CamDefaultRow> CamDefaultRows(CamRowArgs& a) {
  return {
      {1, [&a](Cam& c) { return c.bWriteRoiN(&a.r, 1, &a.r); }, NI},
      {2, [&a](Cam& c) { return c.bWriteRoi(a.r); }, NI},
      {3, [&a](Cam& c) { return int64_t(c.GetCaps()); }, 0},
      {5, [&a](Cam& c) { return c.bOpen(a.exchange); }, NI},
      {6, [&a](Cam& c) { return c.bPostOpen(); }, 0},
      {7,
       [&a](Cam& c) {
         c.bClose();
         return int64_t(0);
       },
       0},
      {8, [&a](Cam& c) { return c.bStream(nullptr, 0); }, 1},
      {9, [&a](Cam& c) { return c.bRequeue(nullptr, 0); }, NI},
      {10, [&a](Cam& c) { return int64_t(c.interrupt_grab(true)); }, 0},
      {13, [&a](Cam& c) { return c.bSetExpoTime(1000); }, NI},
      {14, [&a](Cam& c) { return c.bSetExpoGain(100); }, NI},
      {15, [&a](Cam& c) { return c.bSetExpoBoth(1000, 100); }, NI},
      {16, [&a](Cam& c) { return c.bSetSpeed(1); }, NI},
      {17, [&a](Cam& c) { return c.bReadDefectBuf(sizeof a.buf, a.buf); }, NI},
      {19, [&a](Cam& c) { return c.bPreStart(); }, 1},
      {20, [&a](Cam& c) { return c.bSetHighDepth(1); }, 0},
      {21, [&a](Cam& c) { return c.bSetFormatMode(0); }, 0},
      {22, [&a](Cam& c) { return c.bSetTrigger(0); }, 0},
      {23, [&a](Cam& c) { return c.bSoftTrigger(1); }, NI},
      {24, [&a](Cam& c) { return c.bCalcRoiN(&a.r, 1, &a.out); }, NI},
      {30, [&a](Cam& c) { return c.bRwcFlash(0, 0, 0, nullptr); }, NI},
      {31, [&a](Cam& c) { return c.bSetBinSkipMode(); }, NI},
      {32, [&a](Cam& c) { return c.bSetHeat(1); }, NI},
      {33, [&a](Cam& c) { return c.bSetTecEnable(1); }, NI},
      {34, [&a](Cam& c) { return c.bSetTecTarget(-100); }, NI},
      {35, [&a](Cam& c) { return c.bSetFanSpeed(1); }, NI},
      {36, [&a](Cam& c) { return c.bSetConversionGain(1); }, NI},
      {37, [&a](Cam& c) { return c.bSetBlackLevel(1); }, NI},
      {38, [&a](Cam& c) { return c.bGetSensorTemperature(&a.s16); }, NI},
      {39, [&a](Cam& c) { return c.bSetLowNoise(1); }, NI},
      {40, [&a](Cam& c) { return c.bSetHighFullwell(); }, NI},
      {51, [&a](Cam& c) { return int64_t(c.GetMaxFrameRate()); }, 0},
      {52, [&a](Cam& c) { return int64_t(c.GetMinFrameRate()); }, 1},
      {53, [&a](Cam& c) { return c.bSetFrameRate(10); }, NI},
      {54, [&a](Cam& c) { return c.bSetBandwidth(50, 0); }, NI},
      {55, [&a](Cam& c) { return c.bSetSharpen(1, 1, 1); }, NI},
      {56, [&a](Cam& c) { return c.bSetDenoise(1, 1); }, NI},
      {57, [&a](Cam& c) { return c.bReload(); }, NI},
      {58, [&a](Cam& c) { return c.bSetHwPercent(1); }, NI},
      {59, [&a](Cam& c) { return c.bSetAntiShutter(1); }, NI},
      {60, [&a](Cam& c) { return c.bSetExposurePostDelay(1); }, NI},
      {61, [&a](Cam& c) { return c.bSetExposurePreDelay(1); }, NI},
      {62, [&a](Cam& c) { return c.bSetLinePostDelay(1); }, NI},
      {63, [&a](Cam& c) { return c.bSetLinePreDelay(1); }, NI},
      {64,
       [&a](Cam& c) {
         CamWordList l;
         l.count = 7;
         return int64_t(c.GetIspTable(&l) == &l ? l.count : -1);
       },
       0},
      {65, [&a](Cam& c) { return c.bGetPower(&a.u32); }, NI},
      {66, [&a](Cam& c) { return c.bGlobalReset(1); }, NI},
      {67, [&a](Cam& c) { return c.bGetSequencerMode(&a.u8); }, NI},
      {68, [&a](Cam& c) { return c.bSetSequencerMode(1); }, NI},
      {70, [&a](Cam& c) { return c.bSetSequencerExpoTime(0, 1); }, NI},
      {71, [&a](Cam& c) { return c.bSetSequencerGain(0, 1); }, NI},
      {72, [&a](Cam& c) { return c.bGetHeartbeat(&a.u32); }, NI},
      {73, [&a](Cam& c) { return c.bSetHeartbeat(100); }, NI},
      {77, [&a](Cam& c) { return c.bEnableLevelRange(1); }, NI},
      {78,
       [&a](Cam& c) {
         uint32_t w0 = 0, w1 = 0;
         c.GetLevelRangeTiming(a.r, &w0, &w1);
         return int64_t(w0 | w1);
       },
       0},
      {79, [&a](Cam& c) { return int64_t(c.GetLevelRangeAlign()); }, 4},
      {80, [&a](Cam& c) { return c.bWriteLevelRange(0, a.r, a.levels, a.levels); }, NI},
      {81, [&a](Cam& c) { return c.bGetChamberHT(&a.i32, &a.i32); }, NI},
      {82, [&a](Cam& c) { return c.bGetEnvHT(&a.i32, &a.i32); }, NI},
      {83, [&a](Cam& c) { return c.bGetTecVoltage(); }, NI},
      {84, [&a](Cam& c) { return c.bSetTecVoltageMax(1); }, NI},
      {85, [&a](Cam& c) { return c.bSetLightSource(1); }, NI},
      {86, [&a](Cam& c) { return c.bFeedPipe(2); }, NI},
      {87, [&a](Cam& c) { return c.bReadPipe(2, a.buf, sizeof a.buf, nullptr); }, NI},
      {88, [&a](Cam& c) { return c.bWritePipe(2, a.buf, sizeof a.buf); }, NI},
      {89, [&a](Cam& c) { return c.bWriteUart(a.buf, sizeof a.buf); }, NI},
      {90, [&a](Cam& c) { return c.bReadUart(a.buf, sizeof a.buf); }, NI},
      {91, [&a](Cam& c) { return c.bST4Guide(0, 30); }, NI},
      {92, [&a](Cam& c) { return c.bST4GuideState(); }, 0},
      {93, [&a](Cam& c) { return c.bSetFocusPos(1); }, NI},
      {94, [&a](Cam& c) { return c.bGetFocusPos(&a.u16); }, NI},
      {95, [&a](Cam& c) { return int64_t(c.CheckFocusPos()); }, 0},
      {96, [&a](Cam& c) { return c.bGetDigitalGain(&a.u16); }, NI},
      {97, [&a](Cam& c) { return c.bSetDigitalGain(1); }, NI},
      {98, [&a](Cam& c) { return c.bSetHdr(1, 1); }, NI},
      {99, [&a](Cam& c) { return c.bSetHdrThreshold(1); }, NI},
      {100, [&a](Cam& c) { return c.bSetHdrGain(1, 1); }, NI},
      {101, [&a](Cam& c) { return c.bWriteValue(1); }, NI},
      {102, [&a](Cam& c) { return c.bWriteDefect(sizeof a.buf, a.buf); }, NI},
      {103, [&a](Cam& c) { return c.bSetOverClock(1); }, NI},
      {104, [&a](Cam& c) { return c.bSetBitRange(1); }, NI},
      {105, [&a](Cam& c) { return c.bSetModeSeqTimestamp(1); }, NI},
      {106, [&a](Cam& c) { return int64_t(c.GetOverClockMax()); }, 0},
      {107, [&a](Cam& c) { return c.bResetSensor(); }, NI},
      {108, [&a](Cam& c) { return c.bResetSeqTimestamp(); }, NI},
      {109,
       [&a](Cam& c) {
         CamFormatList l;
         l.count = 3;
         return int64_t(c.GetExcludedFormats(0, &l) == &l ? l.count : -1);
       },
       0},
      {110,
       [&a](Cam& c) {
         CamFormatList l;
         l.count = 3;
         return int64_t(c.GetExtraFormats(&l) == &l ? l.count : -1);
       },
       0},
      {111, [&a](Cam& c) { return c.bSetLayerValue111(1); }, NI},
      {112, [&a](Cam& c) { return c.bSetLayerValue112(1); }, NI},
      {113, [&a](Cam& c) { return c.bReserved113(); }, NI},
      {114, [&a](Cam& c) { return c.bSetXY(1, 2); }, NI},
      {115, [&a](Cam& c) { return c.bResetDefect(); }, NI},
      {116, [&a](Cam& c) { return c.bSetLowPower(1); }, NI},
      {117, [&a](Cam& c) { return c.bRawCommand(1, 2); }, NI},
      {118, [&a](Cam& c) { return c.bRawRead(1, &a.u16); }, NI},
      {119, [&a](Cam& c) { return c.bSetDefectCorrection(1); }, NI},
      {120, [&a](Cam& c) { return c.bSetReadoutMode(1); }, NI},
      {121, [&a](Cam& c) { return c.bSetTailLight(1); }, NI},
      {122, [&a](Cam& c) { return c.bModelSpecific122(1); }, NI},
      {123, [&a](Cam& c) { return c.bModelSpecific123(1); }, NI},
      {124, [&a](Cam& c) { return c.bSetFpncHw(1); }, NI},
      {125, [&a](Cam& c) { return c.GetNamedValue("revision", a.buf); }, NI},
      {126, [&a](Cam& c) { return c.PutNamedValue("name", "x", 0); }, NI},
      {127, [&a](Cam& c) { return c.bSetCds(1); }, NI},
      {128, [&a](Cam& c) { return c.bSetZeroOffset(1); }, NI},
      {129, [&a](Cam& c) { return c.bSetTriggerCancelMode(1); }, NI},
      {130, [&a](Cam& c) { return c.bSetMechanicalShutter(1); }, NI},
      {131, [&a](Cam& c) { return int64_t(c.GetLineTime()); }, 0},
      {132, [&a](Cam& c) { return int64_t(c.GetLineLength()); }, 0},
      {133, [&a](Cam& c) { return c.bSetLineLength(1); }, NI},
      {134, [&a](Cam& c) { return c.bGetUptime(&a.u32); }, NI},
      {135, [&a](Cam& c) { return int64_t(c.GetActualExposureTime(12345)); }, 12345},
      {136,
       [&a](Cam& c) {
         auto l = std::make_unique<CamTextList>();
         l->count = 2;
         c.GetBinValues(l.get());
         return int64_t(l->count);
       },
       0},
      {137,
       [&a](Cam& c) {
         auto l = std::make_unique<CamTextList>();
         l->count = 2;
         c.GetBinMethods(l.get());
         return int64_t(l->count);
       },
       0},
      {138, [&a](Cam& c) { return c.bSetBinning(); }, NI},
      {139, [&a](Cam& c) { return c.bSetLayerValue139(1); }, NI},
      {140, [&a](Cam& c) { return c.bSetTimedTriggerHigh(1); }, NI},
      {141, [&a](Cam& c) { return c.bSetLane(1); }, NI},
      {142,
       [&a](Cam& c) {
         CamByteList l;
         l.count = 5;
         c.GetLanes(&l);
         return int64_t(l.count);
       },
       0},
      {143, [&a](Cam& c) { return c.bSetVoltageBias(1); }, NI},
      {144, [&a](Cam& c) { return int64_t(c.GetOptionValue144()); }, -1},
      {145, [&a](Cam& c) { return int64_t(c.GetOptionValue145()); }, -1},
      {146, [&a](Cam& c) { return int64_t(c.GetOptionValue146()); }, -1},
      {147, [&a](Cam& c) { return int64_t(c.GetGpsStatus()); }, 0},
      {148, [&a](Cam& c) { return c.GetExtraFrontBuffers(); }, 0},
      {149, [&a](Cam& c) { return c.bSetScanDirection(1); }, NI},
      {150, [&a](Cam& c) { return c.bGetScanDirection(&a.u8); }, NI},
      {151, [&a](Cam& c) { return c.bSetBlacklevelAuto(1); }, NI},
      {152, [&a](Cam& c) { return int64_t(c.GetUserSet()); }, 0},
      {153, [&a](Cam& c) { return c.bUserSetLoad(1); }, NI},
      {154, [&a](Cam& c) { return c.bUserSetSave(1); }, NI},
      {155, [&a](Cam& c) { return c.bSetAntiBlooming(1); }, NI},
      {156, [&a](Cam& c) { return c.bSetDynamicDefect(1, 2); }, NI},
      {157, [&a](Cam& c) { return c.bSetAEMode(1); }, NI},
      {158, [&a](Cam& c) { return c.bSetAETarget(120); }, NI},
      {159, [&a](Cam& c) { return c.bSetAEPolicy(1); }, NI},
      {160, [&a](Cam& c) { return c.bSetAETime(1, 2); }, NI},
      {161, [&a](Cam& c) { return c.bSetAEGain(1, 2); }, NI},
      {162, [&a](Cam& c) { return c.bSetAEThreshold(1); }, NI},
      {163, [&a](Cam& c) { return c.bSetAEPeak(1); }, NI},
      {164, [&a](Cam& c) { return c.bSetAEDamp(1, 2); }, NI},
      {165, [&a](Cam& c) { return c.bSetAEOverThreshold(1); }, NI},
      {166, [&a](Cam& c) { return c.bSetAEOverPolicy(1); }, NI},
      {167, [&a](Cam& c) { return c.bSetHz(1); }, NI},
  };
}

}  // namespace bcam::testing
