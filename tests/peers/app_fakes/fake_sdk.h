// A scripted camera SDK bound into the application's loader table: the
// cameras it lists, whether they open and start, the frames it queues and
// the events it raises on threads of its own, and what was called.
//
// Its frames: pixel (x, y) of the frame with counter c is red x * 255 /
// (w - 1), green y * 255 / (h - 1), blue c mod 256, delivered in the order
// and direction the options UPSIDE_DOWN and BYTEORDER ask (both 1 after an
// open, as the SDK's), rows at the pitch the caller gives.
// With a resolution list the frame size is that of the chosen index
// (put_eSize); a snapshot (Snap) queues a still of the asked index's size
// with the counter kStillCounter + n (n snapshots before it) and raises the
// still event from a thread, unless stills are held back.
// With a bit depth above 8 (get_MaxBitDepth) and the RGB64 output chosen
// (OPTION_RGB 5) frames and stills are pulled as 64 bits: R, G, B and 0 of
// 16 bits, each the 8-bit value above times 16 plus (x + y) mod 16, so the
// samples use all twelve bits.
//
// Exposure (fake_sdk_exposure.cpp): a range and default of the exposure
// time and the gain, auto exposure with its target, the mains setting and
// the conversion gain (option CG), the exposure region; put_ExpoTime and
// put_ExpoAGain refuse values outside their ranges, as the SDK does, and
// every time and gain accepted is kept in order. With a model flag word the
// listed records point at a model of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QColor>

#include "brisomatcam.h"
#include "sdk/sdk_functions.h"

struct FakeSdkCamera {
  std::string name;
  std::string id;
  bool terminated = true;  // false: name and id fill their 64 characters
};

struct FakeExposure {
  unsigned timeMin = 100, timeMax = 2000000, timeDef = 20000;
  unsigned short gainMin = 100, gainMax = 500, gainDef = 100;
  bool hasRange = true;  // false: get_ExpTimeRange fails
  int hz = 1;
  int ae = 0;
  unsigned short target = 120;
  int cg = 0;
};

class FakeSdk {
 public:
  static FakeSdk& instance();
  // Empties the script and binds the fake into the application's loader.
  void bind();

  void setCameras(std::vector<FakeSdkCamera> cameras);
  // DllEnumCamera answers this count (records beyond the list are left as
  // they were); negative: the true count.
  void answerCount(int count) { answerCount_ = count; }
  void refuseOpen(bool refuse) { refuseOpen_ = refuse; }
  void refuseStart(bool refuse) { refuseStart_ = refuse; }
  void setSize(int width, int height);
  // The resolution list (get_ResolutionNumber, get_Resolution); index 0 is
  // current after bind.
  void setResolutions(std::vector<std::pair<int, int>> sizes);
  // Snap is answered but no still comes (true), or stills come (false).
  void holdStills(bool hold) { holdStills_ = hold; }
  void setMaxBitDepth(int bits) { maxBitDepth_ = bits; }
  // The 16-bit sample of colour `c` (0 R, 1 G, 2 B) of a deep frame.
  static quint16 DeepSampleOf(uint32_t counter, int x, int y, int width, int height, int c);
  static constexpr uint32_t kStillCounter = 1000;
  // The resolution indexes Snap was asked for, in order.
  std::vector<unsigned> snaps() const;
  unsigned currentResolution() const;
  // What get_Temperature answers, in tenths of a degree Celsius.
  void setTemperature(short tenths) { temperature_ = tenths; }

  // Queues a frame and raises the image event on a thread of the fake.
  void sendFrame(uint32_t counter);
  // Raises `event` on a thread of the fake and waits until the call returned.
  void raise(unsigned event);
  // Calls the hot-plug callback on a thread of the fake and waits for it.
  void raiseHotPlug();

  static QColor PixelOf(uint32_t counter, int x, int y, int width, int height);

  // What was called.
  int opens() const { return opens_; }
  int closes() const { return closes_; }
  int pulls() const { return pulls_; }
  int imageEvents() const { return imageEvents_; }
  bool streaming() const;
  bool hotPlugRegistered() const;
  // The options set while stopped, before the start: (option, value), in order.
  std::vector<std::pair<unsigned, int>> optionsBeforeStart() const;
  std::string openedId() const;

  // Exposure: the script (before the open), what the camera holds now, and
  // every time, gain, mode and region accepted since the open.
  void setExposure(const FakeExposure& script) { exposureScript_ = script; }
  void setModelFlags(unsigned long long flags) { model_.flag = flags; }
  // Options the camera answers and keeps (the look's: sharpening, denoise,
  // demosaic ...) with their values; every option put, in order.
  void setLookOptions(std::map<unsigned, int> options);
  std::vector<std::pair<unsigned, int>> optionsPut() const;
  int lookOption(unsigned option) const;
  // A look option the camera answers but refuses to take.
  void refuseOption(unsigned option) { refusedOption_ = option; }
  unsigned expoTime() const;
  unsigned short expoGain() const;
  int autoExpo() const;
  unsigned short autoExpoTarget() const;
  int hz() const;
  int cg() const;
  std::vector<unsigned> timesPut() const;
  std::vector<unsigned short> gainsPut() const;
  std::vector<int> hzPut() const;
  std::vector<int> cgPut() const;
  std::vector<BrisomatcamRect> aeRectsPut() const;
  // Auto exposure moved the time and the gain: the exposure event from a
  // thread of the fake.
  void moveExposure(unsigned time, unsigned short gain);

  // Triggering (fake_sdk_trigger.cpp): the model's I/O lines, every Trigger
  // count and every IoControl call (line, type, value) since the bind.
  struct IoCall {
    unsigned line, type;
    int value;
    bool operator==(const IoCall&) const = default;
  };
  void setIoLines(unsigned lines) { model_.ioctrol = lines; }
  std::vector<unsigned short> triggers() const;
  std::vector<IoCall> ioCalls() const;

 private:
  struct Frame {
    uint32_t counter;
    int width, height;
  };
  static HVaskcam Handle();
  static unsigned EnumCamera(VaskcamDeviceV2* table);
  static HVaskcam Open(const BrisomatcamChar* id);
  static void Close(HVaskcam h);
  static HRESULT Start(HVaskcam h, BrisomatcamPullCallback callback, void* ctx);
  static HRESULT Stop(HVaskcam h);
  static HRESULT PullV4(HVaskcam h, void* data, int still, int bits, int rowPitch, VaskcamFrameInfoV4* info);
  static HRESULT PutOption(HVaskcam h, unsigned option, int value);
  static HRESULT GetOption(HVaskcam h, unsigned option, int* value);
  static HRESULT GetSize(HVaskcam h, int* width, int* height);
  static HRESULT GetESize(HVaskcam h, unsigned* index);
  static HRESULT PutESize(HVaskcam h, unsigned index);
  static HRESULT GetResolutionNumber(HVaskcam h);
  static HRESULT GetResolution(HVaskcam h, unsigned index, int* width, int* height);
  static HRESULT Snap(HVaskcam h, unsigned index);
  static HRESULT GetMaxBitDepth(HVaskcam h);
  static HRESULT GetFrameRate(HVaskcam h, unsigned* frames, unsigned* timeMs, unsigned* total);
  static HRESULT GetTemperature(HVaskcam h, short* temperature);
  static void HotPlug(BrisomatcamHotPlugCallback callback, void* ctx);
  void bindExposure(SdkFunctions& table);
  void resetExposure();
  static HRESULT GetAutoExpoEnable(HVaskcam h, int* mode);
  static HRESULT PutAutoExpoEnable(HVaskcam h, int mode);
  static HRESULT GetAutoExpoTarget(HVaskcam h, unsigned short* target);
  static HRESULT PutAutoExpoTarget(HVaskcam h, unsigned short target);
  static HRESULT GetExpoTime(HVaskcam h, unsigned* time);
  static HRESULT PutExpoTime(HVaskcam h, unsigned time);
  static HRESULT GetExpTimeRange(HVaskcam h, unsigned* min, unsigned* max, unsigned* def);
  static HRESULT GetExpoAGain(HVaskcam h, unsigned short* gain);
  static HRESULT PutExpoAGain(HVaskcam h, unsigned short gain);
  static HRESULT GetExpoAGainRange(HVaskcam h, unsigned short* min, unsigned short* max, unsigned short* def);
  static HRESULT GetHZ(HVaskcam h, int* mode);
  static HRESULT PutHZ(HVaskcam h, int mode);
  static HRESULT GetAEAuxRect(HVaskcam h, BrisomatcamRect* rect);
  static HRESULT PutAEAuxRect(HVaskcam h, const BrisomatcamRect* rect);
  void bindTrigger(SdkFunctions& table);
  static HRESULT Trigger(HVaskcam h, unsigned short count);
  static HRESULT IoControl(HVaskcam h, unsigned line, unsigned type, int value, int* out);

  mutable std::mutex mutex_;
  std::vector<FakeSdkCamera> cameras_;
  int answerCount_ = -1;
  bool refuseOpen_ = false;
  bool refuseStart_ = false;
  int width_ = 64, height_ = 48;
  bool open_ = false;
  bool started_ = false;
  std::string openedId_;
  int upsideDown_ = 1, byteOrder_ = 1;
  std::vector<std::pair<unsigned, int>> optionsBeforeStart_;
  std::map<unsigned, int> lookOptions_;
  std::atomic<unsigned> refusedOption_{0};
  std::vector<std::pair<unsigned, int>> optionsPut_;
  std::deque<Frame> frames_;
  std::deque<Frame> stills_;
  std::vector<std::pair<int, int>> resolutions_;
  unsigned resolution_ = 0;
  std::vector<unsigned> snaps_;
  std::atomic<bool> holdStills_{false};
  std::atomic<int> maxBitDepth_{8};
  int rgb_ = 0;
  std::atomic<int> opens_{0}, closes_{0}, pulls_{0}, imageEvents_{0};
  std::atomic<short> temperature_{215};

  FakeExposure exposureScript_;
  FakeExposure exposure_;  // the open camera's
  unsigned expoTime_ = 0;
  unsigned short expoGain_ = 0;
  BrisomatcamRect aeRect_{};
  std::vector<unsigned> timesPut_;
  std::vector<unsigned short> gainsPut_;
  std::vector<int> hzPut_;
  std::vector<int> cgPut_;
  std::vector<BrisomatcamRect> aeRectsPut_;
  VaskcamModelV2 model_{};
  std::vector<unsigned short> triggers_;
  std::vector<IoCall> ioCalls_;

  std::mutex callbackMutex_;  // held while a callback runs
  BrisomatcamPullCallback pull_ = nullptr;
  void* pullCtx_ = nullptr;
  BrisomatcamHotPlugCallback hotPlug_ = nullptr;
  void* hotPlugCtx_ = nullptr;
};
