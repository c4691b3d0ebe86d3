// Cam: the device half of every camera object.
//
// The camera core (BaseImpl and the parameter layer) never talks to a device
// directly: it calls the 168 virtual operations below BY POSITION. Every
// back-end (CUsb and its subclasses, the GigE, GenTL and PCIe devices) fills
// the same 168 positions; the USB classes append their own slots from 168 on.
//
// Rules for this file:
//  - The declaration order IS the slot order. Each declaration carries its
//    slot number; tests check every number against the vtable.
//  - One name per slot, no overloads (overloads regroup vtable entries).
//    Where other parts of the code base know a slot under another name, the
//    comment lists it ("aka").
//  - Every operation answers an HRESULT (negative = failure, 0 = done,
//    1 = not applied) unless its declaration says otherwise. Operations
//    without a device meaning answer E_NOTIMPL or a neutral constant, so a
//    back-end overrides only what it supports; "= 0" marks the operations
//    every back-end must supply.
//
// Cam takes no locks. It is called from API threads and from the camera's
// grab, event and pipeline threads; a back-end that needs mutual exclusion
// provides it itself. The event sink runs on whichever thread raises the
// event.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

struct FrontBuffer;          // camera/buffers/frame_buffers.h
struct FrontBufferExchange;  // camera/buffers/frame_buffers.h
class Implcfg;               // per-camera configuration store

// Rectangle: left, top, right, bottom (right and bottom exclusive:
// width = right - left). All zero = none.
struct CamRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const CamRect&) const = default;
};

// One (start, end) span of a multi-ROI column or row list.
struct CamSpan {
  int32_t start = 0;
  int32_t end = 0;
  bool operator==(const CamSpan&) const = default;
};

// Records filled by the list queries. The defaults only set the count to 0.
struct CamWordList {  // slot 64: up to 40 16-bit words (pixel offsets)
  uint16_t word[40];
  uint16_t count;  // low 15 bits: the count
};
struct CamFormatList {  // slots 109, 110: pixel-format codes
  uint8_t code[8];
  uint16_t count;
};
struct CamTextList {  // slots 136, 137: binning values ("2x2") or methods
  char text[64][64];
  uint32_t count;
};
struct CamByteList {  // slot 142: lane values
  uint8_t value[8];
  uint16_t count;
};

// Event codes the device half raises through its sink.
enum : uint32_t {
  CAM_EVENT_ROI_CHANGED = 11,
  CAM_EVENT_NO_FRAME = 0x82,
  CAM_EVENT_FOCUS_CHANGED = 0x84,
  CAM_EVENT_NO_PACKET = 0x85,
};

// Capability bits of GetCaps (slot 3) that the camera core tests.
enum : uint64_t {
  CAM_CAP_RELOAD = 0x1,
  CAM_CAP_TRIGGER_MIX = 0x2,
  CAM_CAP_HOST_TONE_TABLE = 0x4,
  CAM_CAP_SHARPEN = 0x8,
  CAM_CAP_TAIL_LIGHT = 0x10,
  CAM_CAP_DENOISE = 0x20,
  CAM_CAP_LOOP_TRIGGER = 0x40,
  CAM_CAP_HW_AE_PERCENT = 0x80,
  CAM_CAP_ANTI_SHUTTER = 0x100,
  CAM_CAP_DELAYS = 0x200,
  CAM_CAP_GLOBAL_RESET = 0x400,
  CAM_CAP_SEQUENCER_SOFT_EXPO = 0x800,
  CAM_CAP_LOW_POWER = 0x1000,
  CAM_CAP_READOUT_MODE = 0x2000,
  CAM_CAP_HDR = 0x4000,
  CAM_CAP_FPNC_HW = 0x8000,
  CAM_CAP_DEVICE_DEFECT = 0x10000,
  CAM_CAP_BLACK_BALANCE_RECT = 0x20000,
  CAM_CAP_EXPO_ACTIVE_IO = 0x40000,
  CAM_CAP_OEM_ID = 0x80000,
  CAM_CAP_CDS = 0x100000,
  CAM_CAP_ZERO_OFFSET = 0x400000,
  CAM_CAP_SEQ_TIMESTAMP = 0x800000,
  CAM_CAP_TRIGGER_CANCEL = 0x1000000,
  CAM_CAP_MECHANICAL_SHUTTER = 0x2000000,
  CAM_CAP_UPTIME = 0x4000000,
  CAM_CAP_BIT_RANGE = 0x8000000,
  CAM_CAP_SEQUENCER = 0x10000000,
  CAM_CAP_UART_IO = 0x20000000,
  CAM_CAP_SEQ_TIMESTAMP2 = 0x40000000,
  CAM_CAP_TIMED_TRIGGER = 0x80000000,
  CAM_CAP_BLACKLEVEL_AUTO = 1ull << 32,
  CAM_CAP_DYNAMIC_DEFECT = 1ull << 33,
  CAM_CAP_DEVICE_AE = 1ull << 34,
};

// Model flag bit that makes the base capability word report
// CAM_CAP_DEVICE_DEFECT (the device clears its own defect table).
inline constexpr uint64_t CAM_MODEL_FLAG_DEVICE_DEFECT = 1ull << 56;

// The camera object's event entry: (event code, data, length).
using CamEventSink = std::function<void(uint32_t event, const void* data, uint32_t length)>;

// Actions of the flash action word (Cam::bRwcFlash, bits 0-23): the erase
// unit, busy, read, write and erase.
inline constexpr uint32_t kFlashUnit = 1, kFlashBusy = 3, kFlashRead = 4, kFlashWrite = 5, kFlashErase = 6;

class Cam {
 public:
  // model: the public record inside its model row, null for temporary
  // objects. modelFlags: that record's 64-bit flag word (kept here so the
  // base answers need not read the record). resolutionIndex: the current
  // resolution byte owned by the parameter layer (may be null).
  Cam(const VaskcamModelV2* model, uint64_t modelFlags, uint8_t* resolutionIndex);
  Cam(const Cam&) = delete;
  Cam& operator=(const Cam&) = delete;

  // ---- Non-virtual operations ----
  uint8_t GetTriggerMode() const { return triggerMode; }
  uint8_t GetTriggerMix() const { return triggerMix; }
  // Clears the ROI-pending flag, both rectangles and the three lists.
  void ResetRoi();
  // Logs and raises event 11 (region changed) with no data when a sink is set.
  void bEvtCallback();
  // Logs and passes (event, data, length) to the sink when one is set.
  void bEvtCallbackData(uint32_t event, const void* data, uint32_t length);

  // Writes the stored region to the device: the sensor rectangle without a
  // region list, else the list with its combined rectangle (usb/device/cam_roi.cpp).
  HRESULT WriteRoiState();

  // ---- Multi-ROI geometry shared by the back-ends (usb/device/cam_roi.cpp) ----
  // The combined read-out rectangle of count regions: regions side by side
  // add their widths, regions stacked add their heights, identical extents
  // keep region 0's. Every edge and size must be a multiple of its unit (a
  // unit of 0 counts as 1) and no two regions may overlap along an axis they
  // differ in. The caller zeroes combined; count 0 leaves it untouched.
  // Answers 0 or E_INVALIDARG.
  static HRESULT CalcRoiN(CamRect* combined, const CamRect* regions, uint32_t count, uint32_t xUnit, uint32_t yUnit,
                          uint32_t widthUnit, uint32_t heightUnit);
  // Splits a grid of regions given row after row into its column spans
  // (left, right of the first row) and row spans (top, bottom of the first
  // column). Answers 0 or E_INVALIDARG when the regions are no grid; the
  // lists are cleared first and filled only on success.
  static HRESULT GenTLRoiN(const CamRect* regions, uint32_t count, std::vector<CamSpan>& columns,
                           std::vector<CamSpan>& rows);

  // ---- Virtual operations, in slot order ----
  virtual ~Cam();  // slot 0 (deleting destructor)
  // slot 1: write a multi-ROI (list, count, combined rectangle).
  virtual HRESULT bWriteRoiN(const CamRect* list, uint32_t count, const CamRect* combined);
  // slot 2: write one ROI rectangle.
  virtual HRESULT bWriteRoi(const CamRect& rect);
  // slot 3: 64-bit capability word (CAM_CAP_*). Base: CAM_CAP_DEVICE_DEFECT
  // when model flag bit 56 is set. aka GetCapsExtra (CUsb form).
  virtual uint64_t GetCaps();
  virtual bool IsOpen() = 0;  // slot 4; aka IsReady
  // slot 5: open a network/grabber device; the core passes its front-buffer
  // exchange (free count, acquire, frame done). USB answers E_NOTIMPL.
  virtual HRESULT bOpen(const FrontBufferExchange& exchange);
  virtual HRESULT bPostOpen();  // slot 6: set-up after the first open; aka AfterFirstOpen
  virtual void bClose();        // slot 7: release the device; aka Close
  // slot 8: start (buffers, count) or stop (null, 0) the device stream.
  // 1 = the engine keeps the buffers lent (zero copy). aka bStart, SetStream
  virtual HRESULT bStream(FrontBuffer* buffers, int32_t count);
  // slot 9: hand front buffers back to a zero-copy engine. aka cycle, ReturnBuffers
  virtual HRESULT bRequeue(FrontBuffer* const* buffers, uint32_t count);
  virtual bool interrupt_grab(bool enter);  // slot 10: wake a pending frame wait; aka Interrupt
  // slot 11: reset the device (three values, ignored by USB). aka bReset, Reset
  virtual HRESULT bDeviceReset(uint32_t a, uint32_t b, uint32_t c) = 0;
  virtual HRESULT bIspEn(uint8_t on) = 0;       // slot 12
  virtual HRESULT bSetExpoTime(uint32_t us);    // slot 13; aka SetExposureTime
  virtual HRESULT bSetExpoGain(uint16_t gain);  // slot 14: percent; aka SetGain, SetExpoGain
  // slot 15: time and gain in one write. aka SetExpoTimeGain, SetExpoBoth
  virtual HRESULT bSetExpoBoth(uint32_t us, uint16_t gain);
  // slot 16: frame-rate (speed) level. aka SetSpeed; once also called bPrepareStream
  virtual HRESULT bSetSpeed(uint16_t level);
  // slot 17: read the stored defect table into a caller buffer (length, buffer).
  virtual HRESULT bReadDefectBuf(uint32_t length, void* buffer);
  // slot 18: read the stored defect table; answers its size in bytes, 0 = none.
  virtual HRESULT bReadDefect(std::vector<uint8_t>& table) = 0;
  // slot 19: called before the streams start. aka bPrepareStream (model
  // units), PreStart, FirstPush
  virtual HRESULT bPreStart();
  // slot 20: pixel format changed; deep != 0: deeper than 8 bits (low byte
  // counts). aka bSetBitDepth, SetHighBitDepth, SetBitDepth
  virtual HRESULT bSetHighDepth(uint32_t deep);
  // slot 21: second format hint after a pixel-format change (previous
  // format). aka bSetPixelFormat, ChangePixelFormat, SetPixelFormat
  virtual HRESULT bSetFormatMode(uint8_t previousFormat);
  // slot 22: apply the stored trigger mode (previous mode). aka
  // bSetTriggerMode, ApplyTriggerMode, SetTrigger
  virtual HRESULT bSetTrigger(uint8_t previousMode);
  // slot 23: software trigger: count frames (0 stops, 0xFFFF continuous). aka Trigger
  virtual HRESULT bSoftTrigger(uint16_t count);
  // slot 24: device regions of a multi-ROI request. aka MergeRoiN, GetRoiBounds
  virtual HRESULT bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined);
  // slot 25: hardware region for a requested one; answers out. aka AlignRoi, GetSensorWindow
  virtual CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) = 0;
  virtual HRESULT bSetLed(uint16_t index, uint16_t state, uint16_t period) = 0;  // slot 26; aka SetLed
  // slot 27/28: EEPROM read/write; answer the bytes moved.
  virtual HRESULT bRdEEPROM(uint32_t address, void* buffer, uint32_t length) = 0;
  virtual HRESULT bWrEEPROM(uint32_t address, const void* data, uint32_t length) = 0;
  virtual HRESULT bGetEEPROMSize() = 0;  // slot 29: bytes or failure; aka bSzEEPROM, GetEepromSize
  // slot 30: flash action word (area in bits 24-31, action in 0-23).
  virtual HRESULT bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer);
  virtual HRESULT bSetBinSkipMode();                 // slot 31; aka bSetBinSkip, ApplySkipMode
  virtual HRESULT bSetHeat(uint16_t level);          // slot 32
  virtual HRESULT bSetTecEnable(uint8_t on);         // slot 33
  virtual HRESULT bSetTecTarget(int16_t target);     // slot 34: 0.1 degC
  virtual HRESULT bSetFanSpeed(uint16_t speed);      // slot 35: 0 = off; aka bSetFan, SetFan
  virtual HRESULT bSetConversionGain(uint8_t mode);  // slot 36; aka SetConvGain
  virtual HRESULT bSetBlackLevel(uint16_t level);    // slot 37
  // slot 38: sensor temperature, 0.1 degC. aka GetTemperature, GetSensorTemperature
  virtual HRESULT bGetSensorTemperature(int16_t* temperature);
  virtual HRESULT bSetLowNoise(uint8_t on);                 // slot 39
  virtual HRESULT bSetHighFullwell();                       // slot 40
  virtual HRESULT bIspSetWB(const int32_t* gains) = 0;      // slot 41: three gains, 256 = 1.0
  virtual HRESULT bIspSetBB(const uint16_t* offsets) = 0;   // slot 42: three offsets
  virtual HRESULT bIspSetMatrix(const double* matrix) = 0;  // slot 43: nine, row-major
  // slots 44-46: statistics windows (left, width, top, height).
  virtual HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) = 0;
  virtual HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) = 0;
  virtual HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) = 0;
  // slot 47: tone table (256 bytes up to depth 8, else 2^depth 16-bit entries).
  virtual HRESULT bIspSetGamma(const void* table, uint8_t depth) = 0;
  virtual HRESULT bPause(uint8_t pause) = 0;                        // slot 48: 1 pause, 0 resume
  virtual HRESULT bFlush() = 0;                                     // slot 49
  virtual HRESULT bSetRealtime(uint8_t mode) = 0;                   // slot 50; aka SetFrameMemoryRealtime
  virtual uint32_t GetMaxFrameRate();                               // slot 51
  virtual uint32_t GetMinFrameRate();                               // slot 52
  virtual HRESULT bSetFrameRate(uint32_t precise);                  // slot 53; aka SetAcquisitionFrameRate
  virtual HRESULT bSetBandwidth(uint8_t percent, uint8_t precise);  // slot 54
  virtual HRESULT bSetSharpen(uint16_t strength, uint16_t radius, uint16_t threshold);  // slot 55
  virtual HRESULT bSetDenoise(uint8_t on, uint8_t level);                               // slot 56
  virtual HRESULT bReload();                                                            // slot 57
  virtual HRESULT bSetHwPercent(uint8_t percent);                                       // slot 58; aka SetAePercent
  virtual HRESULT bSetAntiShutter(uint8_t on);                                          // slot 59
  virtual HRESULT bSetExposurePostDelay(uint32_t delay);                                // slot 60
  virtual HRESULT bSetExposurePreDelay(uint32_t delay);                                 // slot 61
  virtual HRESULT bSetLinePostDelay(uint32_t delay);                                    // slot 62
  virtual HRESULT bSetLinePreDelay(uint32_t delay);                                     // slot 63
  // slot 64: pixel-offset words; answers the record. aka GetIspOffset, GetPixelOffsets
  virtual CamWordList* GetIspTable(CamWordList* table);
  virtual HRESULT bGetPower(uint32_t* power);                         // slot 65
  virtual HRESULT bGlobalReset(uint8_t on);                           // slot 66; aka SetGlobalReset
  virtual HRESULT bGetSequencerMode(uint8_t* on);                     // slot 67
  virtual HRESULT bSetSequencerMode(uint8_t on);                      // slot 68
  virtual HRESULT bSetSequencerNumber(uint8_t n) = 0;                 // slot 69
  virtual HRESULT bSetSequencerExpoTime(uint8_t index, uint32_t us);  // slot 70
  virtual HRESULT bSetSequencerGain(uint8_t index, uint16_t gain);    // slot 71
  virtual HRESULT bGetHeartbeat(uint32_t* ms);                        // slot 72
  virtual HRESULT bSetHeartbeat(uint32_t ms);                         // slot 73
  virtual HRESULT bGetHwEvent(uint16_t type) = 0;                     // slot 74: < 0 error, else != 0 enabled
  virtual HRESULT bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) = 0;  // slot 75
  virtual HRESULT bSetTestPattern(uint8_t pattern) = 0;                           // slot 76: 0 = off
  virtual HRESULT bEnableLevelRange(uint8_t on);                                  // slot 77
  // slot 78: two timing words for the aligned level-range region (base: untouched).
  virtual void GetLevelRangeTiming(const CamRect& region, uint32_t* word0, uint32_t* word1);
  virtual uint16_t GetLevelRangeAlign();  // slot 79: horizontal unit; aka GetRoiAlign
  // slot 80: mode, region (all zero: the requested ROI), four low and four
  // high levels (either null: none).
  virtual HRESULT bWriteLevelRange(uint16_t mode, const CamRect& region, const uint16_t* low, const uint16_t* high);
  virtual HRESULT bGetChamberHT(int32_t* humidity, int32_t* temperature);  // slot 81
  virtual HRESULT bGetEnvHT(int32_t* humidity, int32_t* temperature);      // slot 82
  virtual HRESULT bGetTecVoltage();                                        // slot 83: the value, -1 failure
  virtual HRESULT bSetTecVoltageMax(uint16_t volts);                       // slot 84; aka SetTecVoltage
  virtual HRESULT bSetLightSource(uint16_t level);                         // slot 85
  virtual HRESULT bFeedPipe(uint8_t pipe);                                 // slot 86
  // slot 87: read a pipe; answers bytes. abort: the stop event (Windows) or
  // the address of the run flag (Linux, macOS).
  virtual HRESULT bReadPipe(uint8_t pipe, void* buffer, uint32_t length, void* abort);
  virtual HRESULT bWritePipe(uint8_t pipe, const void* data, uint32_t length);  // slot 88
  virtual HRESULT bWriteUart(const void* data, uint16_t length);                // slot 89; aka bUARTWrite
  virtual HRESULT bReadUart(void* buffer, uint16_t length);                     // slot 90; aka bUARTRead
  virtual HRESULT bST4Guide(uint8_t direction, uint32_t ms);                    // slot 91; aka St4Guide
  virtual HRESULT bST4GuideState();                                             // slot 92: 1 while a pulse runs
  virtual HRESULT bSetFocusPos(uint16_t position);                              // slot 93
  virtual HRESULT bGetFocusPos(uint16_t* position);                             // slot 94
  virtual uint16_t CheckFocusPos();                                             // slot 95; aka GetFocusPosition
  virtual HRESULT bGetDigitalGain(uint16_t* gain);                              // slot 96
  virtual HRESULT bSetDigitalGain(uint16_t gain);                               // slot 97
  virtual HRESULT bSetHdr(uint16_t k, uint16_t b);                              // slot 98; aka SetHdrKB
  virtual HRESULT bSetHdrThreshold(uint16_t threshold);                         // slot 99
  virtual HRESULT bSetHdrGain(uint16_t a, uint16_t b);                          // slot 100
  virtual HRESULT bWriteValue(int32_t value);                                   // slot 101: one named write
  virtual HRESULT bWriteDefect(uint32_t length, const void* data);              // slot 102
  virtual HRESULT bSetOverClock(uint8_t level);                                 // slot 103
  virtual HRESULT bSetBitRange(uint8_t range);                                  // slot 104
  virtual HRESULT bSetModeSeqTimestamp(uint8_t mode);                           // slot 105
  virtual uint8_t GetOverClockMax();                                            // slot 106: 0 = none
  virtual HRESULT bResetSensor();                                               // slot 107
  virtual HRESULT bResetSeqTimestamp();                                         // slot 108
  // slot 109: formats the device cannot deliver at a resolution. aka GetResPixelFormats
  virtual CamFormatList* GetExcludedFormats(uint8_t resolution, CamFormatList* list);
  // slot 110: formats beyond the model's flags. aka GetPixelFormats
  virtual CamFormatList* GetExtraFormats(CamFormatList* list);
  virtual HRESULT bSetLayerValue111(int32_t value);  // slot 111: parameter-layer setting
  virtual HRESULT bSetLayerValue112(int32_t value);  // slot 112: parameter-layer setting
  virtual HRESULT bReserved113();                    // slot 113
  virtual HRESULT bSetXY(int32_t x, int32_t y);      // slot 114: two-value setting
  virtual HRESULT bResetDefect();                    // slot 115; aka ResetDefect
  virtual HRESULT bSetLowPower(uint8_t on);          // slot 116
  // slot 117/118: raw command word and value / raw register read ("fpga").
  // aka WriteFpgaReg/ReadFpgaReg, WriteRegister/ReadRegister
  virtual HRESULT bRawCommand(uint16_t command, uint16_t value);
  virtual HRESULT bRawRead(uint16_t reg, uint16_t* value);
  virtual HRESULT bSetDefectCorrection(uint8_t on);  // slot 119; aka SetDefectHW
  virtual HRESULT bSetReadoutMode(uint8_t mode);     // slot 120
  virtual HRESULT bSetTailLight(uint8_t on);         // slot 121
  // slot 122/123: the device's crop mode (flag, x and y offset); the
  // getter fills the outputs that are not null.
  virtual HRESULT GetRoiMode(int* mode, unsigned* x, unsigned* y);
  virtual HRESULT bSetRoiMode(int mode, unsigned x, unsigned y);
  virtual HRESULT bSetFpncHw(uint8_t on);  // slot 124; aka SetFpnc
  // slot 125/126: named device values and commands.
  virtual HRESULT GetNamedValue(const char* name, void* out);
  virtual HRESULT PutNamedValue(const char* name, const char* text, int32_t number);
  virtual HRESULT bSetCds(uint8_t mode);                 // slot 127
  virtual HRESULT bSetZeroOffset(uint8_t on);            // slot 128
  virtual HRESULT bSetTriggerCancelMode(uint8_t mode);   // slot 129
  virtual HRESULT bSetMechanicalShutter(uint8_t value);  // slot 130
  virtual uint32_t GetLineTime();                        // slot 131
  virtual uint32_t GetLineLength();                      // slot 132
  virtual HRESULT bSetLineLength(uint32_t length);       // slot 133
  virtual HRESULT bGetUptime(uint32_t* uptime);          // slot 134
  // slot 135: the exposure the device really applies. aka GetActualExpoTime
  virtual uint32_t GetActualExposureTime(uint32_t us);
  virtual void GetBinValues(CamTextList* list);      // slot 136; aka GetBinningNames, GetBinningValues
  virtual void GetBinMethods(CamTextList* list);     // slot 137; aka GetBinningModeNames
  virtual HRESULT bSetBinning();                     // slot 138: stored value and method; aka SetHwBin, ApplyBinning
  virtual HRESULT bSetLayerValue139(int32_t value);  // slot 139: parameter-layer setting
  virtual HRESULT bSetTimedTriggerHigh(uint32_t value);  // slot 140
  virtual HRESULT bSetLane(uint8_t lane);                // slot 141: a value of the lane list
  virtual void GetLanes(CamByteList* list);              // slot 142; aka GetLaneList
  virtual HRESULT bSetVoltageBias(uint16_t bias);        // slot 143
  virtual int32_t GetOptionValue144();                   // slot 144: model reading, -1 none
  virtual int32_t GetOptionValue145();                   // slot 145
  virtual int32_t GetOptionValue146();                   // slot 146
  virtual int32_t GetGpsStatus();                        // slot 147
  // slot 148: buffers the receive engine keeps beyond the front-end queue.
  // aka GetStreamFlags, GetExtraBufferCount
  virtual int64_t GetExtraFrontBuffers();
  virtual HRESULT bSetScanDirection(uint8_t direction);         // slot 149
  virtual HRESULT bGetScanDirection(uint8_t* direction);        // slot 150
  virtual HRESULT bSetBlacklevelAuto(uint8_t on);               // slot 151; aka SetBlacklevelAutoadjust
  virtual int32_t GetUserSet();                                 // slot 152; aka GetUserSetCount
  virtual HRESULT bUserSetLoad(int32_t set);                    // slot 153
  virtual HRESULT bUserSetSave(int32_t set);                    // slot 154
  virtual HRESULT bSetAntiBlooming(uint8_t level);              // slot 155
  virtual HRESULT bSetDynamicDefect(uint16_t t1, uint16_t t2);  // slot 156
  // slots 157-167: auto exposure run by the device itself.
  virtual HRESULT bSetAEMode(uint8_t mode);                        // slot 157
  virtual HRESULT bSetAETarget(uint16_t target);                   // slot 158
  virtual HRESULT bSetAEPolicy(uint8_t policy);                    // slot 159
  virtual HRESULT bSetAETime(uint32_t minimum, uint32_t maximum);  // slot 160
  virtual HRESULT bSetAEGain(uint16_t minimum, uint16_t maximum);  // slot 161
  virtual HRESULT bSetAEThreshold(uint16_t threshold);             // slot 162
  virtual HRESULT bSetAEPeak(uint16_t peak);                       // slot 163
  virtual HRESULT bSetAEDamp(uint8_t time, uint8_t gain);          // slot 164
  virtual HRESULT bSetAEOverThreshold(uint16_t threshold);         // slot 165
  virtual HRESULT bSetAEOverPolicy(uint8_t policy);                // slot 166
  virtual HRESULT bSetHz(uint8_t frequency);                       // slot 167; aka SetAeLightFrequency

  // ---- Device state, read and written directly by the camera core ----
  uint8_t binning = 1;        // low 4 bits: hardware bin factor; high bits: method
  uint8_t binValue = 0;       // selected entry of the binning-value list
  uint8_t binMethod = 0;      // selected entry of the binning-method list
  uint8_t binH = 1;           // horizontal divisor of the resolution table
  uint8_t binV = 1;           // vertical divisor
  uint8_t triggerMode = 0;    // 0 video, 1 software, 2 external
  uint8_t triggerSource = 5;  // written by the I/O interface
  uint8_t spare = 0;
  uint8_t triggerMix = 0;                     // external trigger that also takes software triggers
  int32_t noPacketTimeoutMs = 0;              // 0 = off
  HRESULT hrOpen = BRISOMATCAM_E_UNEXPECTED;  // result of the last open
  // Set on a caller's thread, taken by the grab thread before a frame read.
  std::atomic<uint8_t> roiPending{0};
  CamRect roi;        // as last requested
  CamRect roiDevice;  // as written to the device
  std::vector<CamRect> roiList;
  std::vector<CamSpan> columnList;
  std::vector<CamSpan> rowList;
  uint32_t exposurePreDelay = 0;
  uint32_t exposurePostDelay = 0;
  uint32_t linePreDelay = 0;
  uint32_t linePostDelay = 0;
  CamEventSink eventSink;       // empty for temporary objects
  uint8_t* resolutionIndex;     // owned by the parameter layer
  const VaskcamModelV2* model;  // null for temporary objects
  uint64_t modelFlags;          // the model's flag word (0 without model)
};

// Number of virtual slots of Cam; the USB classes continue from here.
inline constexpr int CAM_SLOT_COUNT = 168;

}  // namespace bcam
