// A scripted camera SDK bound into the application's loader table: the
// cameras it lists, whether they open and start, the frames it queues and
// the events it raises on threads of its own, and what was called.
//
// Its frames: pixel (x, y) of the frame with counter c is red x * 255 /
// (w - 1), green y * 255 / (h - 1), blue c mod 256, delivered in the order
// and direction the options UPSIDE_DOWN and BYTEORDER ask (both 1 after an
// open, as the SDK's), rows at the pitch the caller gives.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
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
  static HRESULT GetFrameRate(HVaskcam h, unsigned* frames, unsigned* timeMs, unsigned* total);
  static HRESULT GetTemperature(HVaskcam h, short* temperature);
  static void HotPlug(BrisomatcamHotPlugCallback callback, void* ctx);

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
  std::deque<Frame> frames_;
  std::atomic<int> opens_{0}, closes_{0}, pulls_{0}, imageEvents_{0};
  std::atomic<short> temperature_{215};

  std::mutex callbackMutex_;  // held while a callback runs
  BrisomatcamPullCallback pull_ = nullptr;
  void* pullCtx_ = nullptr;
  BrisomatcamHotPlugCallback hotPlug_ = nullptr;
  void* hotPlugCtx_ = nullptr;
};
