// A stand-in for the packet driver, registered through the driver seam
// (SetGigeDriverOpener): it answers every request the driver engine sends,
// journals them, reads the bind record with a layout reader of its own,
// holds the registered front buffers (from the bind, and again when handed
// back) and reports frames into them through the shared message area, as
// the kernel driver does: a test sets its version, its select, bind and
// timing answers, its statistics, and scripts its messages.
//
// Frames: Deliver() writes a frame's bytes into the lowest held buffer and
// reports it (type 1); Feed() assembles the simulated camera's data
// datagrams by packet number and delivers each frame once complete.
//
// Threads: the engine's loop thread blocks in the wait request until a
// message is queued or the request is cancelled; application threads hand
// buffers back. One mutex guards the state; the cycle requests check that
// a buffer handed back is one the driver does not hold.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "gige/driver/device.h"

namespace bcam::gigesim {

// The bind record as the stand-in reads it.
struct StandInBind {
  bool fourSockets = false;
  std::array<uint16_t, 3> ports{};  // sockets 1 to 3, host order
  uint32_t maxnum = 0, hsizemode = 0, hsize = 0, dsize = 0, packet = 0, gsize = 0, waitPercent = 0;
  uint8_t session = 0;
  std::array<uint8_t, 6> adapterMac{}, cameraMac{};
  std::array<uint8_t, 4> cameraIp{}, hostIp{};
  uint16_t streamPort = 0, localPort = 0;
  std::array<uint8_t, 42> ackHeader{};
  uint64_t event = 0, area = 0;
  uint32_t fsize = 0;
  struct Buffer {
    uint64_t image = 0, buffer = 0;
  };
  std::vector<Buffer> buffers;
  size_t length = 0;  // bytes of the record with its prefix
};
// False when the record is shorter than its buffer count asks.
bool ReadStandInBind(const uint8_t* d, size_t n, StandInBind& out);

class StandInDriver {
 public:
  struct Request {
    uint32_t code = 0;
    std::vector<uint8_t> in;
    int queue = -1;                      // cycle requests: the queue
    uint64_t buffer = 0, reference = 0;  // cycle requests: the slot read
  };
  struct Options {
    uint32_t openError = 0;  // non-zero: the device is missing with this error
    uint32_t major = 5, minor = 0, build = 1;
    bool versionFails = false;
    uint32_t versionBytes = 12;
    uint32_t selectError = 0;
    uint32_t bindError = 0;
    uint32_t timingBytes = 32;
    bool statsFail = false;
    uint32_t waitError = 0;  // non-zero: every wait request fails with it
  };

  explicit StandInDriver(Options o);
  ~StandInDriver();
  // The opener to register (the stand-in outlives the engines it serves).
  GigeDriverOpener Opener();

  // Scripted messages, answered in order to the wait requests.
  void PushStatus(uint32_t status);
  void PushStartRequest();
  void PushType(uint32_t type);
  // Writes `bytes` into the lowest held buffer and reports frame `fno`;
  // false when no buffer is held. `length` other than 0 reports that length.
  bool Deliver(uint32_t fno, const std::vector<uint8_t>& bytes, uint32_t length = 0);
  // Reports a buffer the engine never registered, or a held one twice.
  void ReportRaw(uint32_t fno, uint32_t length, uint64_t buffer, uint64_t reference);
  // A data datagram of the camera (with its header of hsize bytes).
  void Feed(const uint8_t* d, size_t n);
  // The acknowledgement frames the stand-in sends (the template's header
  // and the 30-byte acknowledgement), when a sender is set.
  void SetAckSender(std::function<void(const uint8_t* frame, size_t n)> send);

  void SetStats(const std::array<uint8_t, 64>& record);
  void SetAckCount(uint32_t n);
  void SetStatsFail(bool fail);

  std::vector<Request> Journal() const;
  StandInBind Bind() const;
  // The local port of the bound engine's socket 0 (0 before the bind).
  uint16_t LocalPort() const;
  size_t Held() const;
  bool Closed() const;
  // Cycle requests naming a buffer the driver held already.
  int DoubleHandBacks() const;
  uint64_t ReferenceOf(size_t index) const { return 0xD0000000ull + index * 0x10; }

 private:
  class Device;
  friend class Device;
  uint32_t Control(uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes, uint32_t& returned);
  void Cancel();
  void WaitEvent(uint32_t ms);
  bool DeliverLocked(uint32_t fno, const uint8_t* bytes, size_t n, uint32_t length);
  void PostLocked(const std::array<uint8_t, 40>& message);

  Options o_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Request> journal_;
  StandInBind bind_;
  bool bound_ = false;
  bool open_ = false;
  bool closed_ = false;
  int cancels_ = 0;
  std::deque<std::array<uint8_t, 40>> messages_;
  std::vector<bool> held_;
  std::array<uint8_t, 64> stats_{};
  uint32_t ackCount_ = 0;
  int doubleHandBacks_ = 0;
  std::function<void(const uint8_t*, size_t)> ackSender_;
  // Frames being assembled by packet number: frame -> (packet -> payload).
  std::map<uint32_t, std::map<uint32_t, std::vector<uint8_t>>> assembling_;
  std::map<uint32_t, uint32_t> totals_;
};

}  // namespace bcam::gigesim
