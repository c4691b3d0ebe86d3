// CUsb: the USB half of every USB camera and accessory object.
//
// It implements the Cam slots for devices reached over USB and appends its
// own slots 168 to 190. It owns the device's transport (usb_transport.h), the
// frame-pipe read buffers, the per-open session value from which command
// words are scrambled, and the open and close sequences. The sensor-family
// and model classes derive from it; the camera object reaches it through the
// Cam slots.
//
// Files: cusb.cpp (construction, open, close, slots), usb_requests.cpp
// (vendor requests and command words), usb_device_checks.cpp (device checks
// at open), usb_storage.cpp (EEPROM, flash window, data area, defect record),
// usb_frame_reader.cpp (bulk frame reading and pipes), cusb_controls.cpp
// (window writer and device controls).
//
// Threads: open and close run on the caller's thread while the grab thread
// is stopped; control requests come from any thread while the grab thread
// reads frames. No lock: the counters are atomic words, the rest is set at
// open and only read afterwards.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/ids/camera_id.h"
#include "usb/device/cam.h"
#include "usb/transport/framing.h"
#include "usb/transport/request.h"
#include "usb/transport/transport.h"

namespace bcam {

struct ModelRow;

namespace port {
class Event;
}

// Results of UsbGrabFrame.
enum : int {
  USB_GRAB_FRAME = 1,
  USB_GRAB_NONE = 0,
  USB_GRAB_READ_ERROR = -1,
  USB_GRAB_DEVICE_GONE = -2,
  USB_GRAB_NO_PACKET = -3,
};

// Completions of the frame-pipe reads, filled by the transport (any thread),
// waited for by the grab thread on the injectable clock.
class UsbReadCompletions final : public UsbCompletionSink {
 public:
  void Complete(uint32_t slot, const UsbIoResult& result) override;
  // Waits until `slot` completed, `stop` is set or `timeoutMs` passed
  // (negative: no limit). 1 completed, 0 time-out, -1 stop.
  int Wait(uint32_t slot, port::Event* stop, int64_t timeoutMs);
  // Takes the completion of `slot` (false when there is none).
  bool Take(uint32_t slot, UsbIoResult& result);
  void Clear();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_[kUsbMaxReadSlots] = {};
  UsbIoResult result_[kUsbMaxReadSlots];
};

class CUsb : public Cam {
 public:
  // Full form: every USB camera and accessory. endpoint: the frame pipe's
  // number (1 or 2); bufferCount: read slots (at most 26).
  CUsb(uint8_t* resolutionIndex, uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg,
       const BrisomatcamChar* path, uint32_t bufferCount, bool c2630);
  // Temporary objects (name and defect readers, ST4): no model, no store, no
  // read slots; always a trivial opener.
  CUsb(uint8_t* resolutionIndex, const BrisomatcamChar* path);
  ~CUsb() override;

  // ---- Device access ----
  HRESULT NewHandle();
  void DelHandle();
  HRESULT bOpenUSB(bool legacyInit, bool setInterface);
  bool IsNewProtocol() const;
  bool IsDeviceGone(const UsbIoResult& failure);
  bool IsBootLoader() const;
  HRESULT ResetPort();

  // ---- Vendor requests and command words ----
  HRESULT VenReq(const UsbRequest& req, void* buffer, uint32_t count, uint32_t* transferred, bool countFailure);
  HRESULT VenWrite(uint8_t request, uint16_t index, uint16_t value);
  // A command word: code << 8 | sub, scrambled with the session key.
  HRESULT WriteCmd(uint8_t code, uint8_t sub, uint16_t value);
  uint16_t SessionKey() const;
  HRESULT ReadReg(uint16_t address, uint16_t* value);
  HRESULT bReadFPGA(uint16_t address, uint16_t* value);
  // The sensor temperature of a model's read-out words {latch word, latch
  // data, release word, release data, low register, high register}: the
  // two scrambled commands, then the two registers in the ReadReg form,
  // each giving the second byte of its answer. `tenths` := (246.312 - raw x
  // 0.304) x 10 truncated, raw = high << 8 | low; a failing transfer is
  // answered and leaves `tenths` as it was.
  HRESULT ReadSensorTemp(int16_t* tenths, const uint16_t (&words)[6]);
  // (index, value) word pairs, count in words; index 0xFFFF waits value ms.
  HRESULT WriteCmdList(const uint16_t* list, uint32_t count);
  HRESULT WriteSensorRegs8(const uint16_t* list, uint32_t count);
  HRESULT WriteSensorReg16(uint16_t address, uint16_t value);
  HRESULT WriteSensorRegs16(const uint16_t* list, uint32_t count);
  HRESULT bWriteRegBulk(uint32_t bytes, const uint16_t* pairs);
  HRESULT bWriteHwBulk(uint32_t bytes, const uint16_t* triples);
  HRESULT StreamReset();
  // Stream start and stop of the newer command set (requests 0x8a, 0x8b).
  HRESULT bNewStart();
  HRESULT bNewStop();
  // The trigger-mix command (external trigger that also takes software
  // triggers), sent at start in trigger mode 2 when the device has
  // CAM_CAP_TRIGGER_MIX.
  HRESULT TriggerMix();
  HRESULT VenReqMem(const void* buffer, uint32_t count, uint32_t address);

  // ---- Storage ----
  HRESULT bDPRead(void* buffer, uint32_t length, uint32_t address);
  HRESULT bDPWrite(const void* data, uint32_t length, uint32_t address);

  // ---- Frame reading ----
  // Reads one frame into `frame` (frameSize bytes). stop: the grab thread's
  // stop event. timeoutMs: 0xFFFFFFFF = none. Answers USB_GRAB_*.
  int UsbGrabFrame(void* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs);
  void Calc2630(UsbFraming& f) const;
  bool ResetPipe();  // true: the device is gone
  HRESULT AbortPipe();

  // ---- Window and device controls (cusb_controls.cpp) ----
  // Re-sends the stored device window through bWriteRoi (always, unless the
  // bridge-protocol flag is set and the size is unchanged); clears the
  // ROI-pending flag.
  void ApplyRoi(uint32_t width, uint32_t height);
  // The frame size the device delivers, given back to a model that crops in
  // hardware when a still at another size ends (0 x 0 until then).
  void SetFrameSize(uint32_t width, uint32_t height);
  uint32_t FrameWidth() const { return frameWidth_.load(std::memory_order_relaxed); }
  uint32_t FrameHeight() const { return frameHeight_.load(std::memory_order_relaxed); }
  // ISP switches used by the units' pipeline hooks.
  HRESULT IspEnWB();
  HRESULT IspEnMatrix();
  // The ISP's tone table switch, Bayer pattern and demosaic method
  // (cusb_isp.cpp); the numbers are the model classes'.
  HRESULT IspEnGamma();
  HRESULT IspSetBayer(uint16_t pattern);
  HRESULT IspSetDebayer(uint16_t method);
  // The name of an output-format option value ("rgb24" ... "rgb64", else
  // "bad").
  static const char* RgbFormatName(uint32_t format);
  // Hardware level range (hw_level_range.cpp).
  HRESULT bEnableLevelRange(uint8_t on) override;  // slot 77
  HRESULT bWriteLevelRange(uint16_t mode, const CamRect& region, const uint16_t* low,
                           const uint16_t* high) override;  // slot 80
  // UART and ST4 guide port (cusb_isp.cpp).
  HRESULT bWriteUart(const void* data, uint16_t length) override;                                 // slot 89
  HRESULT bReadUart(void* buffer, uint16_t length) override;                                      // slot 90
  HRESULT bST4Guide(uint8_t direction, uint32_t ms) override;                                     // slot 91
  HRESULT bST4GuideState() override;                                                              // slot 92
  HRESULT bWriteRoiN(const CamRect* list, uint32_t count, const CamRect* combined) override;      // slot 1
  HRESULT bWriteRoi(const CamRect& rect) override;                                                // slot 2
  HRESULT bDeviceReset(uint32_t a, uint32_t b, uint32_t c) override;                              // slot 11
  HRESULT bIspEn(uint8_t on) override;                                                            // slot 12
  HRESULT bSetLed(uint16_t index, uint16_t state, uint16_t period) override;                      // slot 26
  HRESULT bIspSetWB(const int32_t* gains) override;                                               // slot 41
  HRESULT bIspSetBB(const uint16_t* offsets) override;                                            // slot 42
  HRESULT bIspSetMatrix(const double* matrix) override;                                           // slot 43
  HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;  // 44
  HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;   // 45
  HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;  // 46
  HRESULT bIspSetGamma(const void* table, uint8_t depth) override;                                // slot 47
  HRESULT bPause(uint8_t pause) override;                                                         // slot 48
  HRESULT bFlush() override;                                                                      // slot 49
  HRESULT bSetRealtime(uint8_t mode) override;                                                    // slot 50
  HRESULT bSetSequencerNumber(uint8_t n) override;                                                // slot 69
  HRESULT bGetHwEvent(uint16_t type) override;                                                    // slot 74
  HRESULT bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) override;                     // slot 75
  HRESULT bSetTestPattern(uint8_t pattern) override;                                              // slot 76

  // ---- Feature slots (cusb_features.cpp) ----
  HRESULT bReload() override;                                       // slot 57
  HRESULT bGetSequencerMode(uint8_t* on) override;                  // slot 67
  HRESULT bGetHeartbeat(uint32_t* ms) override;                     // slot 72
  HRESULT bSetHeartbeat(uint32_t ms) override;                      // slot 73
  HRESULT bSetHdr(uint16_t k, uint16_t b) override;                 // slot 98
  HRESULT bSetHdrThreshold(uint16_t threshold) override;            // slot 99
  HRESULT bRawCommand(uint16_t command, uint16_t value) override;   // slot 117
  HRESULT bRawRead(uint16_t reg, uint16_t* value) override;         // slot 118
  HRESULT bSetReadoutMode(uint8_t mode) override;                   // slot 120
  HRESULT bSetDynamicDefect(uint16_t t1, uint16_t t2) override;     // slot 156
  HRESULT bSetAEMode(uint8_t mode) override;                        // slot 157
  HRESULT bSetAETarget(uint16_t target) override;                   // slot 158
  HRESULT bSetAEPolicy(uint8_t policy) override;                    // slot 159
  HRESULT bSetAETime(uint32_t minimum, uint32_t maximum) override;  // slot 160
  HRESULT bSetAEGain(uint16_t minimum, uint16_t maximum) override;  // slot 161
  HRESULT bSetAEThreshold(uint16_t threshold) override;             // slot 162
  HRESULT bSetAEPeak(uint16_t peak) override;                       // slot 163
  HRESULT bSetAEDamp(uint8_t time, uint8_t gain) override;          // slot 164
  HRESULT bSetAEOverThreshold(uint16_t threshold) override;         // slot 165
  HRESULT bSetAEOverPolicy(uint8_t policy) override;                // slot 166
  HRESULT bSetHz(uint8_t frequency) override;                       // slot 167
  // The hardware ISP of a model class: on/off by the store's ISP setting,
  // gamma on, the Bayer pattern and the demosaic method; stops at the first
  // failure (or sends all four and answers S_OK when `stopAtFailure` is
  // false).
  HRESULT bIspInit(uint16_t bayer, uint16_t demosaic, bool stopAtFailure = true);
  // The weight tables of the hardware bilateral filter for a level (low 8
  // bits): 64 range and 25 spatial entries. Level 0 fills only entry 0 of
  // each and answers 8.
  static HRESULT CalcBilateralTable(uint32_t level, uint16_t* range, uint16_t* spatial);

  // ---- Named values (usb_named_values.cpp) ----
  HRESULT GetNamedValue(const char* name, void* out) override;                         // slot 125
  HRESULT PutNamedValue(const char* name, const char* text, int32_t number) override;  // slot 126

  // ---- Cam slots implemented here ----
  uint64_t GetCaps() override;  // aka GetCapsExtra
  bool IsOpen() override;
  HRESULT bReadDefectBuf(uint32_t length, void* buffer) override;
  HRESULT bReadDefect(std::vector<uint8_t>& table) override;
  HRESULT bRdEEPROM(uint32_t address, void* buffer, uint32_t length) override;
  HRESULT bWrEEPROM(uint32_t address, const void* data, uint32_t length) override;
  HRESULT bGetEEPROMSize() override;
  HRESULT bSetLowNoise(uint8_t on) override;
  HRESULT bFeedPipe(uint8_t value) override;
  HRESULT bReadPipe(uint8_t pipe, void* buffer, uint32_t length, void* abort) override;
  HRESULT bWritePipe(uint8_t pipe, const void* data, uint32_t length) override;
  HRESULT bWriteDefect(uint32_t length, const void* data) override;
  HRESULT bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) override;  // flash_access.cpp

  // ---- Own slots, 168 to 190 ----
  virtual void CloseUSB();                            // slot 168
  virtual HRESULT bLegacyInit(uint8_t mode);          // slot 169
  virtual void Reserved170();                         // slot 170
  virtual uint8_t GetDeviceFlag();                    // slot 171
  virtual HRESULT GetChipVersion(uint16_t* version);  // slot 172
  virtual HRESULT bGetTecTarget(int16_t* target);     // slot 173
  virtual HRESULT bSetLowNoiseHw(uint8_t on);         // slot 174
  // slot 175: checks and places one completed block; false refuses it.
  virtual bool OnGrabPacket(UsbFraming& f, uint32_t slot, void* reserved);
  virtual uint8_t EepromWriteRequest();                                             // slot 176
  virtual uint8_t EepromReadRequest();                                              // slot 177
  virtual HRESULT bLegacyFini();                                                    // slot 178
  virtual HRESULT bCheckSelf();                                                     // slot 179
  virtual HRESULT bCheckCRC();                                                      // slot 180
  virtual HRESULT bWriteChallenge(const uint8_t* bytes, uint32_t length);           // slot 181
  virtual HRESULT ApplySensorRoiN(const CamRect* list, uint32_t count);             // slot 182
  virtual HRESULT ApplySensorRoi(const CamRect& rect);                              // slot 183
  virtual const uint16_t* LevelRangeRegs();                                         // slot 184
  virtual HRESULT FlashBusy();                                                      // slot 185
  virtual uint32_t FlashZoneSize(uint8_t zone);                                     // slot 186
  virtual int64_t FlashZoneAddress(uint8_t zone, uint32_t address);                 // slot 187
  virtual HRESULT FlashWrite(uint32_t address, const void* data, uint32_t length);  // slot 188
  virtual HRESULT FlashRead(uint32_t address, void* buffer, uint32_t length);       // slot 189
  virtual HRESULT FlashErase(uint32_t address, uint32_t length);                    // slot 190

  // ---- State read by the camera object, the model classes and tests ----
  const ModelRow* Row() const { return row_; }
  uint32_t BufferCount() const { return bufferCount_; }
  uint32_t BlockSize() const { return blockSize_; }
  uint8_t Endpoint() const { return endpoint_; }
  bool C2630() const { return c2630_; }
  bool Trivial() const { return trivial_; }
  uint16_t SessionValue() const { return session_; }
  uint16_t VendorId() const { return vid_; }
  uint16_t ProductId() const { return pid_; }
  uint16_t Revision() const { return revision_; }
  const IdText& Path() const { return path_; }
  bool HandleOpen() const { return transport_ && transport_->IsOpen(); }
  uint8_t* ReadBuffer(uint32_t slot) const { return slot < kUsbMaxReadSlots ? readBuffers_[slot] : nullptr; }
  UsbTransport* Transport() const { return transport_.get(); }

  uint8_t legacyClose = 1;  // accessory classes clear it
  uint8_t sensorMode = 0;
  uint8_t deviceFlag = 0;
  uint8_t deviceVersion = 0;  // > 50: bulk auxiliary rectangles; >= 56: CAM_CAP_BLACK_BALANCE_RECT
  uint16_t chipVersion = 0;
  uint32_t flashCfgSize = 0;  // non-zero: the EEPROM is a window of the data area
  int32_t flashCfgOffset = 0;
  std::atomic<uint32_t> controlTimeoutCount{0};
  std::atomic<int32_t> grabRetryCount{0};
  std::atomic<uint32_t> packetCount{0};
  std::atomic<uint32_t> badPacketCount{0};
  int32_t errorBudget = 1;

 protected:
  struct GrabRun;  // one UsbGrabFrame call in its phases (usb_frame_reader.cpp)
  void InitState(const BrisomatcamChar* path);
  bool OnGrabPacketPlain(UsbFraming& f, uint32_t slot);
  bool OnGrabPacket2630(UsbFraming& f, uint32_t slot);
  HRESULT bCheckSelfPlain();
  HRESULT bCheckSelf2630();
  HRESULT bCheckCRCPlain();
  HRESULT bCheckCRC2630();
  HRESULT SendOsVersion();
  HRESULT FlashMap(uint8_t zone, uint32_t address, uint32_t length, uint32_t* device);
  void FreeReadBuffers();
  HRESULT TransferChunks(uint8_t direction, uint8_t request, bool dataArea, uint32_t address, void* buffer,
                         uint32_t length);

  const ModelRow* row_ = nullptr;
  Implcfg* cfg_ = nullptr;
  std::atomic<uint32_t> frameWidth_{0}, frameHeight_{0};
  uint32_t bufferCount_ = 0;
  uint32_t blockSize_ = 0;
  uint8_t endpoint_ = 0;
  bool c2630_ = false;
  bool removed_ = false;
  bool trivial_ = true;
  uint16_t session_ = 0;
  uint16_t vid_ = 0;
  uint16_t pid_ = 0;
  uint16_t revision_ = 0;
  IdText path_;
  std::unique_ptr<UsbTransport> transport_;
  uint8_t* readBuffers_[kUsbMaxReadSlots] = {};
  bool providedBuffers_[kUsbMaxReadSlots] = {};  // readBuffers_[i] is the transport's
  uint32_t receivedLengths_[kUsbMaxReadSlots] = {};
  UsbReadCompletions completions_;
};

// Number of CUsb's virtual slots (Cam's 168 plus 168..190).
inline constexpr int CUSB_SLOT_COUNT = 191;

// The block size of a device: the model's default scaled by the store's
// usbblocksize percent (100: unchanged), rounded up to the block unit
// (1024 bytes on USB 3 models, else 512); a result below one unit keeps the
// default.
uint32_t UsbBlockSizeFor(uint32_t modelBlockSize, uint32_t percent, bool usb3);

}  // namespace bcam
