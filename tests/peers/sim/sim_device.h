// SimDevice: a simulated camera device behind the Cam interface.
//
// It keeps what a real device keeps (EEPROM, defect table, exposure, gain,
// trigger and ISP state), records every call it receives in a call log
// (slot number, name, arguments as text, answer), delivers frames whose
// pixels carry their sequence number, and lets a test inject failures.
//
// Frame stamp: every complete little-endian 32-bit word of a frame's pixel
// bytes equals the frame's sequence number; a tail of fewer than 4 bytes
// holds the low bytes of that number. So a dropped, repeated, reordered or
// mixed frame shows in any part of its pixels. In a frame of 16-bit words
// deeper than 8 bits each word keeps the low bits of the bit depth only, as
// a real sensor's samples do (12-bit samples: 0..4095); below 2^depth the
// stamp is the same. Frame n (0-based count of
// GrabFrame calls) has sequence number n; a call whose result is scripted
// (0, -1, -2, -3) delivers nothing and its number is lost, so the next
// frame shows a gap of one.
//
// EEPROM: a byte array of the configured size, addressed absolutely (the
// camera object adds the user-area or reserve offset before calling).
// Reads and writes move min(length, size - address) bytes and answer that
// count; an address at or beyond the end answers E_INVALIDARG. Fresh memory
// reads 0xFF, as an erased part does.
//
// Thread-safe: the log and the state have one mutex; calls may come from
// any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "camera/buffers/frame_header.h"
#include "port/event.h"
#include "usb/device/cam.h"

namespace bcam {
class PlBase;
}

namespace bcam::sim {

// Call-log numbers of the camera object's model hooks, which a simulated
// device serves when it is joined into a camera object (camera/object/impl.h).
inline constexpr int kSimHookStartStream = 198;
inline constexpr int kSimHookStopStream = 199;
// Call-log number of the device operations a simulated camera's layer stands
// in for (timed triggers, self trigger, focus motors).
inline constexpr int kSimLayerDeviceCall = -2;

struct SimConfig {
  uint32_t width = 64;
  uint32_t height = 48;
  uint8_t pixelFormat = 0;  // ePixelFormat; bytes per pixel from the frame-buffer table
  uint8_t bitDepth = 8;
  uint32_t eepromSize = 0x10000;
  uint64_t modelFlags = 0;           // flag word seen by the Cam base (GetCaps)
  uint64_t caps = 0;                 // capability bits added to the base word
  uint32_t frameIntervalUs = 10000;  // time-stamp step between frames
  // Each read first waits this long on the clock for its frame (ended early
  // by the stop event: then it answers 0 and uses no frame number); 0 = the
  // frame is there at once.
  uint32_t readWaitUs = 0;
  // Time stamps are the clock's microseconds when the read returns (for
  // latency measurements) instead of frame number x frameIntervalUs.
  bool clockTimestamps = false;
  // Each stream start takes the frame size of the resolution it is given
  // from the model record, as a real device does.
  bool followResolution = false;
};

struct SimCall {
  int slot;          // Cam slot number (-1 for the frame source)
  std::string name;  // slot name
  std::string args;  // arguments as text, "a, b, c"
  int64_t answer;    // what the call answered
};

class SimDevice : public Cam {
 public:
  explicit SimDevice(const SimConfig& config = SimConfig{}, const VaskcamModelV2* model = nullptr,
                     uint8_t* resolutionIndex = nullptr);
  ~SimDevice() override;

  // ---- Call log ----
  std::vector<SimCall> Calls() const;
  std::vector<SimCall> CallsOf(int slot) const;
  void ClearCalls();
  // Adds an entry, for test devices and layers built over the simulation
  // that log their own calls in the same order.
  void Note(int slot, const char* name, const std::string& args, int64_t answer = 0) {
    Record(slot, name, args, answer);
  }

  // ---- Failure injection ----
  // Every later call of `slot` answers `result` (without acting) until cleared.
  void FailSlot(int slot, HRESULT result);
  void ClearFailures();
  // The n-th GrabFrame call (0-based) answers `result` (0, -1, -2 or -3).
  void ScriptGrab(uint32_t n, int result);
  // What unscripted calls answer (1 = a frame, the default).
  void SetGrabDefault(int result);
  // From the n-th call on, a read never returns by itself: it waits for the
  // stop event and answers 0 (a device that hangs).
  void BlockFrom(uint32_t n);
  // Sets the read wait of the configuration (see SimConfig::readWaitUs).
  void SetReadWait(uint32_t us);
  void SetClockTimestamps(bool on);
  // Frames carry nonsense width and height in their header.
  void SetGarbageHeader(bool on);
  void SetFollowResolution(bool on);
  // Capability bits added to the base word from now on.
  void SetCaps(uint64_t caps);
  // The binning-value and binning-method lists the device publishes.
  void SetBinningLists(std::vector<std::string> values, std::vector<std::string> methods);
  // What the temperature read answers: the value and the result.
  void SetTemperature(int16_t value, HRESULT result = BRISOMATCAM_S_OK);
  // Runs at the start of every logged device call, on the calling thread,
  // with no lock of the device held (a test's slow or watching device).
  std::function<void(int slot)> onCall;

  // ---- Frame source ----
  // Reads one frame into `buffer` (stamped, see above) and fills `header`
  // (width, height, sequence number and time stamp, flags 0x1 | 0x2).
  // 1 = a frame; 0, -1, -2, -3 as scripted; -1 also when the buffer is
  // smaller than FrameBytes().
  int GrabFrame(uint8_t* buffer, uint32_t capacity, FrameHeader* header, port::Event* stop = nullptr);
  // Reads that have returned.
  uint32_t ReadsDone() const;
  uint32_t FrameBytes() const;
  uint32_t GrabCalls() const;
  void SetGeometry(uint32_t width, uint32_t height, uint8_t pixelFormat, uint8_t bitDepth);
  // The camera's parameter layer, which the device follows as a real unit
  // follows the depth its camera programs: each stream start and each depth
  // change (slot 20) take the layer's pixel format and bit depth when the
  // layer is deeper than 8 bits and the frames are not, or the other way
  // round (a frame form a test set at the same depth stays); a start also
  // builds the layer's pipeline of that depth when it has the other one, as
  // a unit's start does. Null: never followed.
  void FollowLayer(PlBase* layer);
  // Stamp helpers for tests.
  static void Stamp(uint8_t* frame, size_t bytes, uint32_t seq);
  static bool HasStamp(const uint8_t* frame, size_t bytes, uint32_t seq);

  // ---- Device memory and state ----
  std::vector<uint8_t> Eeprom() const;
  void SetDefectTable(std::vector<uint8_t> table);
  uint32_t ExposureUs() const;
  uint16_t Gain() const;
  bool IsPaused() const;
  std::vector<FrontBuffer*> Requeued() const;  // buffers handed back by bRequeue
  void SetOpen(bool open);

  // A lens behind the raw register command and read (slots 117, 118);
  // without one both answer E_NOTIMPL.
  struct LensPort {
    std::function<bool(uint16_t reg, uint16_t value)> write;
    std::function<bool(uint16_t reg, uint16_t* value)> read;
  };
  void AttachLens(LensPort port);

  // ---- Model hooks of a joined camera object (logged as 198, 199) ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();

  // ---- Cam slots the simulation implements ----
  void bClose() override;
  HRESULT bWriteRoi(const CamRect& rect) override;
  uint64_t GetCaps() override;
  bool IsOpen() override;
  HRESULT bStream(FrontBuffer* buffers, int32_t count) override;
  HRESULT bRequeue(FrontBuffer* const* buffers, uint32_t count) override;
  HRESULT bDeviceReset(uint32_t a, uint32_t b, uint32_t c) override;
  HRESULT bIspEn(uint8_t on) override;
  HRESULT bSetExpoTime(uint32_t us) override;
  HRESULT bSetExpoGain(uint16_t gain) override;
  HRESULT bSetExpoBoth(uint32_t us, uint16_t gain) override;
  HRESULT bSetBinSkipMode() override;
  HRESULT bSetBandwidth(uint8_t percent, uint8_t precise) override;
  void GetBinValues(CamTextList* list) override;
  void GetBinMethods(CamTextList* list) override;
  HRESULT bSetBinning() override;
  HRESULT bGetSensorTemperature(int16_t* temperature) override;
  HRESULT bSetSequencerExpoTime(uint8_t index, uint32_t us) override;
  HRESULT bSetSequencerGain(uint8_t index, uint16_t gain) override;
  HRESULT bSetSpeed(uint16_t level) override;
  HRESULT bSetHighDepth(uint32_t deep) override;
  HRESULT bReadDefect(std::vector<uint8_t>& table) override;
  HRESULT bSetTrigger(uint8_t previousMode) override;
  HRESULT bSoftTrigger(uint16_t count) override;
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;
  HRESULT bSetLed(uint16_t index, uint16_t state, uint16_t period) override;
  HRESULT bRdEEPROM(uint32_t address, void* buffer, uint32_t length) override;
  HRESULT bWrEEPROM(uint32_t address, const void* data, uint32_t length) override;
  HRESULT bGetEEPROMSize() override;
  HRESULT bIspSetWB(const int32_t* gains) override;
  HRESULT bIspSetBB(const uint16_t* offsets) override;
  HRESULT bIspSetMatrix(const double* matrix) override;
  HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetGamma(const void* table, uint8_t depth) override;
  HRESULT bPause(uint8_t pause) override;
  HRESULT bFlush() override;
  HRESULT bSetRealtime(uint8_t mode) override;
  HRESULT bSetSequencerNumber(uint8_t n) override;
  HRESULT bGetHwEvent(uint16_t type) override;
  HRESULT bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) override;
  HRESULT bSetTestPattern(uint8_t pattern) override;
  HRESULT bWriteDefect(uint32_t length, const void* data) override;
  HRESULT bSetXY(int32_t x, int32_t y) override;
  // Cooling, heat, light and black level: logged and answered S_OK.
  HRESULT bSetHeat(uint16_t level) override;
  HRESULT bSetTecEnable(uint8_t on) override;
  HRESULT bSetTecTarget(int16_t target) override;
  HRESULT bSetFanSpeed(uint16_t speed) override;
  HRESULT bSetBlackLevel(uint16_t level) override;
  HRESULT bSetLightSource(uint16_t level) override;
  HRESULT bRawCommand(uint16_t reg, uint16_t value) override;
  HRESULT bRawRead(uint16_t reg, uint16_t* value) override;

 private:
  LensPort lens_;
  // Records the call; answers the injected result when one is set for the
  // slot (injected = true), else `normal`.
  HRESULT Answer(int slot, const char* name, const std::string& args, HRESULT normal, bool* injected = nullptr);
  // EEPROM read (to) or write (from): moves what fits, answers the count.
  HRESULT EepromMove(int slot, const char* name, uint32_t address, uint8_t* to, const uint8_t* from, uint32_t length);
  void Record(int slot, const char* name, const std::string& args, int64_t answer);
  // Takes the layer's pixel format when its depth class differs (mutex_ held).
  void FollowLayerDepthLocked();
  // The layer's pipeline of its format's depth (no lock held).
  void BuildLayerPipelineOfItsDepth();

  mutable std::mutex mutex_;
  SimConfig config_;
  std::vector<SimCall> calls_;
  std::map<int, HRESULT> failures_;
  std::map<uint32_t, int> grabScript_;
  uint32_t grabCalls_ = 0;
  uint32_t readsDone_ = 0;
  int grabDefault_ = 1;
  uint32_t blockFrom_ = 0xFFFFFFFFu;
  bool garbageHeader_ = false;
  PlBase* layer_ = nullptr;
  int64_t nextDueUs_ = -1;
  std::vector<uint8_t> eeprom_;
  std::vector<uint8_t> defect_;
  std::vector<FrontBuffer*> requeued_;
  std::map<uint16_t, uint8_t> hwEvents_;
  uint32_t exposureUs_ = 0;
  uint16_t gain_ = 100;
  int16_t temperature_ = 250;
  std::vector<std::string> binValues_;
  std::vector<std::string> binMethods_;
  HRESULT temperatureResult_ = BRISOMATCAM_S_OK;
  bool paused_ = false;
  bool open_ = true;
};

}  // namespace bcam::sim
