// Default answers of the Cam slots: a back-end overrides what its devices
// support; everything else answers E_NOTIMPL or a neutral constant.
#include "usb/device/cam.h"

#include "foundation/log/log.h"

namespace bcam {

namespace {
// Negative, so a caller that tests the sign sees a refusal, while the S_OK and S_FALSE defaults
// below pass that test.
constexpr HRESULT kNotImpl = BRISOMATCAM_E_NOTIMPL;
}  // namespace

// Keeps the two pointers without copying what they point to, so the model record and the
// resolution byte must outlive this object. In the initialisers the outer name is the member and
// the inner one the parameter.
Cam::Cam(const VaskcamModelV2* model, uint64_t modelFlags, uint8_t* resolutionIndex)
    : resolutionIndex(resolutionIndex), model(model), modelFlags(modelFlags) {}

// The derived part is already gone when this runs, so a bClose call from here would reach the
// empty base version. A back-end therefore has to release its device in its own destructor. The
// model and resolution pointers are not owned and are not freed.
Cam::~Cam() {
  if (LogDebugOn()) LogPrintf("%s", "~Cam");
}

// Resets stored state only: the device is not written and no event is raised. Just the pending
// flag is atomic; the rectangles and lists are plain members, so the caller must keep other
// threads from using them meanwhile.
void Cam::ResetRoi() {
  roiPending = 0;
  roi = CamRect{};
  roiDevice = CamRect{};
  roiList.clear();
  columnList.clear();
  rowList.clear();
}

void Cam::bEvtCallback() {
  BCAM_LOG_DEBUG("bEvtCallback", "evt = 0x%x", CAM_EVENT_ROI_CHANGED);
  // Calling an empty std::function throws, hence the test; temporary objects have no sink. The
  // sink runs inside this call, so a slow one delays whoever changed the region.
  if (eventSink) eventSink(CAM_EVENT_ROI_CHANGED, nullptr, 0);
}

// Hands the caller's pointer on without a copy, so a sink that wants the data after it returns has
// to copy it.
void Cam::bEvtCallbackData(uint32_t event, const void* data, uint32_t length) {
  BCAM_LOG_DEBUG("bEvtCallback", "evt = 0x%x, len = %u", event, length);
  if (eventSink) eventSink(event, data, length);
}

HRESULT Cam::bWriteRoiN(const CamRect*, uint32_t, const CamRect*) { return kNotImpl; }
HRESULT Cam::bWriteRoi(const CamRect&) { return kNotImpl; }
// Translates one model flag into one capability: flag bit 56 gives 0x10000, and other flags add
// nothing. An override replaces this answer, so it must add the bit itself or call this version to
// keep it.
uint64_t Cam::GetCaps() {
  return (modelFlags & CAM_MODEL_FLAG_DEVICE_DEFECT) ? uint64_t{CAM_CAP_DEVICE_DEFECT} : uint64_t{0};
}
HRESULT Cam::bOpen(const FrontBufferExchange&) { return kNotImpl; }
// Success, not a refusal: a back-end with no set-up to do counts as finished.
HRESULT Cam::bPostOpen() { return BRISOMATCAM_S_OK; }
void Cam::bClose() {}
HRESULT Cam::bStream(FrontBuffer*, int32_t) { return BRISOMATCAM_S_FALSE; }
HRESULT Cam::bRequeue(FrontBuffer* const*, uint32_t) { return kNotImpl; }
// There is no frame wait in the base to wake, so the answer is false for entering and leaving
// alike.
bool Cam::interrupt_grab(bool) { return false; }
HRESULT Cam::bSetExpoTime(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetExpoGain(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetExpoBoth(uint32_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bSetSpeed(uint16_t) { return kNotImpl; }
HRESULT Cam::bReadDefectBuf(uint32_t, void*) { return kNotImpl; }
// S_FALSE reports that nothing was prepared without reading as a failure.
HRESULT Cam::bPreStart() { return BRISOMATCAM_S_FALSE; }
// This and the next two slots tell the back-end about a changed format or trigger mode. They
// answer success, so a device that needs no action for the change does not make it fail.
HRESULT Cam::bSetHighDepth(uint32_t) { return BRISOMATCAM_S_OK; }
HRESULT Cam::bSetFormatMode(uint8_t) { return BRISOMATCAM_S_OK; }
HRESULT Cam::bSetTrigger(uint8_t) { return BRISOMATCAM_S_OK; }
HRESULT Cam::bSoftTrigger(uint16_t) { return kNotImpl; }
HRESULT Cam::bCalcRoiN(const CamRect*, uint32_t, CamRect*) { return kNotImpl; }
HRESULT Cam::bRwcFlash(uint32_t, uint32_t, uint32_t, void*) { return kNotImpl; }
HRESULT Cam::bSetBinSkipMode() { return kNotImpl; }
HRESULT Cam::bSetHeat(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetTecEnable(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetTecTarget(int16_t) { return kNotImpl; }
HRESULT Cam::bSetFanSpeed(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetConversionGain(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetBlackLevel(uint16_t) { return kNotImpl; }
HRESULT Cam::bGetSensorTemperature(int16_t*) { return kNotImpl; }
HRESULT Cam::bSetLowNoise(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetHighFullwell() { return kNotImpl; }
// A maximum of 0 lies below the minimum of 1 that the next slot answers, so the default range is
// empty and offers no frame rate.
uint32_t Cam::GetMaxFrameRate() { return 0; }
uint32_t Cam::GetMinFrameRate() { return 1; }
HRESULT Cam::bSetFrameRate(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetBandwidth(uint8_t, uint8_t) { return kNotImpl; }
HRESULT Cam::bSetSharpen(uint16_t, uint16_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bSetDenoise(uint8_t, uint8_t) { return kNotImpl; }
HRESULT Cam::bReload() { return kNotImpl; }
HRESULT Cam::bSetHwPercent(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetAntiShutter(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetExposurePostDelay(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetExposurePreDelay(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetLinePostDelay(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetLinePreDelay(uint32_t) { return kNotImpl; }
// Only the count is cleared; the words keep whatever the caller's record held, so read no entry
// beyond the count. A null record is accepted and returned as null.
CamWordList* Cam::GetIspTable(CamWordList* table) {
  if (table) table->count = 0;
  return table;
}
HRESULT Cam::bGetPower(uint32_t*) { return kNotImpl; }
HRESULT Cam::bGlobalReset(uint8_t) { return kNotImpl; }
HRESULT Cam::bGetSequencerMode(uint8_t*) { return kNotImpl; }
HRESULT Cam::bSetSequencerMode(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetSequencerExpoTime(uint8_t, uint32_t) { return kNotImpl; }
HRESULT Cam::bSetSequencerGain(uint8_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bGetHeartbeat(uint32_t*) { return kNotImpl; }
HRESULT Cam::bSetHeartbeat(uint32_t) { return kNotImpl; }
// CUsb::bWriteRoi ignores this answer, so a refusal here does not keep the window from being
// written.
HRESULT Cam::bEnableLevelRange(uint8_t) { return kNotImpl; }
// Leaves both outputs untouched, so the caller must initialise them before the call.
void Cam::GetLevelRangeTiming(const CamRect&, uint32_t*, uint32_t*) {}
uint16_t Cam::GetLevelRangeAlign() { return 4; }
HRESULT Cam::bWriteLevelRange(uint16_t, const CamRect&, const uint16_t*, const uint16_t*) { return kNotImpl; }
HRESULT Cam::bGetChamberHT(int32_t*, int32_t*) { return kNotImpl; }
HRESULT Cam::bGetEnvHT(int32_t*, int32_t*) { return kNotImpl; }
// This slot returns the reading itself, so only the sign separates a voltage from a refusal.
HRESULT Cam::bGetTecVoltage() { return kNotImpl; }
HRESULT Cam::bSetTecVoltageMax(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetLightSource(uint16_t) { return kNotImpl; }
HRESULT Cam::bFeedPipe(uint8_t) { return kNotImpl; }
HRESULT Cam::bReadPipe(uint8_t, void*, uint32_t, void*) { return kNotImpl; }
HRESULT Cam::bWritePipe(uint8_t, const void*, uint32_t) { return kNotImpl; }
HRESULT Cam::bWriteUart(const void*, uint16_t) { return kNotImpl; }
HRESULT Cam::bReadUart(void*, uint16_t) { return kNotImpl; }
HRESULT Cam::bST4Guide(uint8_t, uint32_t) { return kNotImpl; }
// 0 means no pulse is running, which fits a base that refuses to start one.
HRESULT Cam::bST4GuideState() { return BRISOMATCAM_S_OK; }
HRESULT Cam::bSetFocusPos(uint16_t) { return kNotImpl; }
HRESULT Cam::bGetFocusPos(uint16_t*) { return kNotImpl; }
// The unsigned result has no room for an error, so 0 may be a real position or no focus support;
// bGetFocusPos can report the difference.
uint16_t Cam::CheckFocusPos() { return 0; }
HRESULT Cam::bGetDigitalGain(uint16_t*) { return kNotImpl; }
HRESULT Cam::bSetDigitalGain(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetHdr(uint16_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bSetHdrThreshold(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetHdrGain(uint16_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bWriteValue(int32_t) { return kNotImpl; }
HRESULT Cam::bWriteDefect(uint32_t, const void*) { return kNotImpl; }
HRESULT Cam::bSetOverClock(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetBitRange(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetModeSeqTimestamp(uint8_t) { return kNotImpl; }
uint8_t Cam::GetOverClockMax() { return 0; }
HRESULT Cam::bResetSensor() { return kNotImpl; }
HRESULT Cam::bResetSeqTimestamp() { return kNotImpl; }
// An empty list excludes nothing, whatever the resolution. With the empty extra list of the next
// slot, the formats given by the model's flags stand unchanged.
CamFormatList* Cam::GetExcludedFormats(uint8_t, CamFormatList* list) {
  if (list) list->count = 0;
  return list;
}
CamFormatList* Cam::GetExtraFormats(CamFormatList* list) {
  if (list) list->count = 0;
  return list;
}
HRESULT Cam::bSetLayerValue111(int32_t) { return kNotImpl; }
HRESULT Cam::bSetLayerValue112(int32_t) { return kNotImpl; }
HRESULT Cam::bReserved113() { return kNotImpl; }
HRESULT Cam::bSetXY(int32_t, int32_t) { return kNotImpl; }
HRESULT Cam::bResetDefect() { return kNotImpl; }
HRESULT Cam::bSetLowPower(uint8_t) { return kNotImpl; }
HRESULT Cam::bRawCommand(uint16_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bRawRead(uint16_t, uint16_t*) { return kNotImpl; }
HRESULT Cam::bSetDefectCorrection(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetReadoutMode(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetTailLight(uint8_t) { return kNotImpl; }
// The outputs are not written, so check the result before using them.
HRESULT Cam::GetRoiMode(int*, unsigned*, unsigned*) { return kNotImpl; }
HRESULT Cam::bSetRoiMode(int, unsigned, unsigned) { return kNotImpl; }
HRESULT Cam::bSetFpncHw(uint8_t) { return kNotImpl; }
HRESULT Cam::GetNamedValue(const char*, void*) { return kNotImpl; }
HRESULT Cam::PutNamedValue(const char*, const char*, int32_t) { return kNotImpl; }
HRESULT Cam::bSetCds(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetZeroOffset(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetTriggerCancelMode(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetMechanicalShutter(uint8_t) { return kNotImpl; }
// 0 stands for unknown here and in the line length, so test for it before dividing by either.
uint32_t Cam::GetLineTime() { return 0; }
uint32_t Cam::GetLineLength() { return 0; }
HRESULT Cam::bSetLineLength(uint32_t) { return kNotImpl; }
HRESULT Cam::bGetUptime(uint32_t*) { return kNotImpl; }
// Assumes the device applies exactly what was asked: 10000 in, 10000 out. A back-end that rounds
// exposures to its own steps has to override this.
uint32_t Cam::GetActualExposureTime(uint32_t us) { return us; }
// Returns nothing, so the count in the caller's record is the only answer; the text entries are
// left as they were.
void Cam::GetBinValues(CamTextList* list) {
  if (list) list->count = 0;
}
void Cam::GetBinMethods(CamTextList* list) {
  if (list) list->count = 0;
}
HRESULT Cam::bSetBinning() { return kNotImpl; }
HRESULT Cam::bSetLayerValue139(int32_t) { return kNotImpl; }
HRESULT Cam::bSetTimedTriggerHigh(uint32_t) { return kNotImpl; }
HRESULT Cam::bSetLane(uint8_t) { return kNotImpl; }
// The empty list offers no lane to choose, in line with bSetLane refusing every value.
void Cam::GetLanes(CamByteList* list) {
  if (list) list->count = 0;
}
HRESULT Cam::bSetVoltageBias(uint16_t) { return kNotImpl; }
// These three answer a plain value, not an HRESULT; -1 marks that there is no reading.
int32_t Cam::GetOptionValue144() { return -1; }
int32_t Cam::GetOptionValue145() { return -1; }
int32_t Cam::GetOptionValue146() { return -1; }
int32_t Cam::GetGpsStatus() { return 0; }
int64_t Cam::GetExtraFrontBuffers() { return 0; }
HRESULT Cam::bSetScanDirection(uint8_t) { return kNotImpl; }
HRESULT Cam::bGetScanDirection(uint8_t*) { return kNotImpl; }
HRESULT Cam::bSetBlacklevelAuto(uint8_t) { return kNotImpl; }
// Reports no user sets, which matches the refusals of load and save below.
int32_t Cam::GetUserSet() { return 0; }
HRESULT Cam::bUserSetLoad(int32_t) { return kNotImpl; }
HRESULT Cam::bUserSetSave(int32_t) { return kNotImpl; }
HRESULT Cam::bSetAntiBlooming(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetDynamicDefect(uint16_t, uint16_t) { return kNotImpl; }
// From here to the end the device-run exposure slots refuse together, and the base GetCaps does
// not report CAM_CAP_DEVICE_AE. A back-end that implements them must also add that bit.
HRESULT Cam::bSetAEMode(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetAETarget(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetAEPolicy(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetAETime(uint32_t, uint32_t) { return kNotImpl; }
HRESULT Cam::bSetAEGain(uint16_t, uint16_t) { return kNotImpl; }
HRESULT Cam::bSetAEThreshold(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetAEPeak(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetAEDamp(uint8_t, uint8_t) { return kNotImpl; }
HRESULT Cam::bSetAEOverThreshold(uint16_t) { return kNotImpl; }
HRESULT Cam::bSetAEOverPolicy(uint8_t) { return kNotImpl; }
HRESULT Cam::bSetHz(uint8_t) { return kNotImpl; }

}  // namespace bcam
