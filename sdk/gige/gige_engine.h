// What a control connection needs of a running stream engine, and how the
// engines plug in. The engines themselves (one socket, four sockets, the
// packet driver) live beside this header; a connection starts one through
// the registered factory and owns it from `start` to `stop`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "brisomatcam.h"
#include "gige/gige_stream_wire.h"

namespace bcam {

class GCam;
struct FrontBuffer;  // camera/buffers/frame_buffers.h

// The 64-byte statistics record of a stream.
using GigeStreamStats = std::array<uint8_t, 64>;

// The three front-buffer callables of the camera object, given at open.
struct GigeFrameCallbacks {
  std::function<int32_t()> freeCount;
  std::function<FrontBuffer*(FrontBuffer*)> acquire;
  std::function<void(FrontBuffer*, bool)> done;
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
};

class GigeStreamEngine {
 public:
  virtual ~GigeStreamEngine() = default;
  // Ends the stream; the engine's threads are gone on return.
  virtual void Stop() = 0;
  // The engine's progress value (its acknowledged frame number), asked when
  // the connection has seen no progress for `elapsedMs`.
  virtual uint32_t Progress(uint32_t elapsedMs) = 0;
  // Engine options (paras from 0x40000000).
  virtual void Option(uint32_t para, int32_t value) = 0;
  // Named queries of the engine ("drelkdrv", "drelkapi", "gvsplost", "drvtime").
  virtual int Query(const char* name, uint32_t length, void* out) = 0;
  virtual GigeStreamStats Stats() = 0;
};

// Builds and starts the engine of a stream; null with the failure in
// `status` when it cannot.
using GigeEngineFactory =
    std::function<std::shared_ptr<GigeStreamEngine>(GCam& cam, const GigeStartArgs& args, HRESULT& status)>;

// The factory connections use (set once, before cameras stream). Without
// one, `start` answers E_NOTIMPL.
void SetGigeEngineFactory(GigeEngineFactory factory);
const GigeEngineFactory& GigeEngines();

}  // namespace bcam
