// What a control connection needs of a running stream engine, and how the
// engines plug in. The engines themselves (one socket, four sockets) live
// beside this header; a connection starts one through the registered
// factory (the socket engines unless a test registers another) and owns it
// from `start` to `stop`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "brisomatcam.h"
#include "gige/wire/stream_wire.h"

namespace bcam {

class GCam;
struct FrontBuffer;  // camera/buffers/frame_buffers.h

// The statistics record of a stream engine (64 bytes, the layout of the
// "stat" query).
struct StreamStats {
  uint64_t recv = 0;          // datagrams received
  uint64_t forwardlost = 0;   // packets requested again by the forward scan
  uint64_t backwardlost = 0;  // packets requested again behind a newer packet
  uint32_t totalframe = 0;    // frames delivered complete
  uint32_t discard = 0;       // datagrams thrown away
  uint32_t ack = 0;           // camera frame reports
  uint32_t drop = 0;          // camera drop reports
  uint64_t duplicated = 0;    // data packets already present
  uint64_t beind = 0;         // data packets of frames already finished
  uint64_t overflow = 0;      // new frames refused for lack of a front buffer
};
static_assert(sizeof(StreamStats) == 64);

// The statistics record as the bytes the "stat" query answers.
using GigeStreamStats = std::array<uint8_t, 64>;
GigeStreamStats GigeStatsBytes(const StreamStats& s);
StreamStats GigeStatsOf(const GigeStreamStats& bytes);

// A free front buffer as the engines see it: the memory a frame is copied
// into. The buffer itself stays opaque here; the camera layer reads and
// writes its fields (camera/stream/gige_front_buffers.h).
struct GigeFrameSlot {
  FrontBuffer* buffer = nullptr;  // null: none free
  uint8_t* data = nullptr;
  uint32_t capacity = 0;  // bytes at `data`
};

// How a frame ends in its buffer.
struct GigeFrameEnd {
  uint32_t length = 0;   // bytes of the frame (0: dropped or rejected, the buffer goes back)
  uint32_t trailer = 0;  // of them, the bytes after the image (the camera's trailer)
  uint32_t frame = 0;    // the camera's frame number (block id)
  bool driver = false;   // a packet driver filled it and its length is still to be checked
  uint64_t reference = 0;  // driver frames: the driver's reference for the buffer (kept in its tag)
};

// The front-buffer callables of the camera object, given at open and
// called from the engines' receive threads.
struct GigeFrameCallbacks {
  std::function<int32_t()> freeCount;
  // A free front buffer (that very one when given, else the first).
  std::function<GigeFrameSlot(FrontBuffer*)> acquire;
  // Bytes of the image (without trailer) that the buffer's pixel format and
  // ROI give a frame of `width` x `height`.
  std::function<uint32_t(const FrontBuffer* buffer, uint32_t width, uint32_t height)> imageBytes;
  // A frame ends in `buffer`.
  std::function<void(FrontBuffer* buffer, const GigeFrameEnd& end)> done;
};

// The camera object's event sink: event id, value, data bytes.
using GigeEventSink = std::function<void(uint32_t event, int32_t value, const uint8_t* data, size_t length)>;

struct GigeStartArgs {
  uint8_t res = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t pixfmt = 0;
  uint32_t waitPercent = 0;
  GigeRoi roi{0, 0, 0, 0};
  std::span<const GigeRoi> rois;
  FrontBuffer* firstBuffer = nullptr;
  uint32_t bufferCount = 0;
  // The front buffers as a packet driver holds them (their driver-facing
  // memory and its size), in the order of firstBuffer.
  std::span<const GigeFrameSlot> buffers;
};

// Engine options (`put` paras from 0x40000000).
enum : uint32_t {
  GIGE_ENGINE_WAIT_PERCENT = 0x40000001,
  GIGE_ENGINE_FLUSH = 0x40000002,
  GIGE_ENGINE_PAUSE = 0x40000003,
  GIGE_ENGINE_LOST = 0x40000004,
  GIGE_ENGINE_FORWARD_LOST = 0x40000005,   // packet driver only
  GIGE_ENGINE_TICK = 0x40000006,           // packet driver only
  GIGE_ENGINE_DRIVER_TIMING = 0x40000007,  // packet driver only
  GIGE_ENGINE_PRIORITY = 0x40000008,
  GIGE_ENGINE_REALTIME = 0x40000009,  // packet driver only
};

// Fatal stream failures, raised once as event 0x80000000 | code.
enum : uint32_t {
  GIGE_FATAL_RECEIVE = 1,    // a receive call failed
  GIGE_FATAL_OVERSIZED = 2,  // many datagrams larger than the packet size (jumbo frames)
};

class GigeStreamEngine {
 public:
  virtual ~GigeStreamEngine() = default;
  // Ends the stream; the engine's threads are gone on return.
  virtual void Stop() = 0;
  // The engine's progress value (the count of camera frame reports), asked
  // when the connection has seen no progress for `elapsedMs`; the first ask
  // switches the lost-packet accounting on.
  virtual uint32_t Progress(uint32_t elapsedMs) = 0;
  // Front buffers the application has handed back (the engine may let the
  // camera run further ahead).
  virtual HRESULT HandBack(FrontBuffer* const* list, uint32_t count) = 0;
  // Engine options (the GIGE_ENGINE_* paras).
  virtual void Option(uint32_t para, int32_t value) = 0;
  // Named queries of the engine ("gvsplost"; the driver engine knows more).
  virtual int Query(const char* name, uint32_t length, void* out) = 0;
  virtual GigeStreamStats Stats() = 0;
  // Parks (true) or releases (false) the receive thread(s) while the camera
  // object changes settings; false when called on a receive thread.
  virtual bool InterruptGrab(bool enter) = 0;
};

// Builds and starts the engine of a stream; null with the failure in
// `status` when it cannot.
using GigeEngineFactory =
    std::function<std::shared_ptr<GigeStreamEngine>(GCam& cam, const GigeStartArgs& args, HRESULT& status)>;

// The packet driver's engine when the driver serves the camera's adapter
// (gige/driver), else the four-socket engine for cameras that stream over
// four sockets, else the one-socket engine.
std::shared_ptr<GigeStreamEngine> StartGigeEngine(GCam& cam, const GigeStartArgs& args, HRESULT& status);

// Replaces the factory connections use (tests); an empty one restores
// StartGigeEngine. Set before cameras stream.
void SetGigeEngineFactory(GigeEngineFactory factory);
const GigeEngineFactory& GigeEngines();

}  // namespace bcam
