// GEng4: the socket engine of a camera that streams over four sockets,
// with one receive thread per socket. The camera spreads each frame over
// the sockets in blocks of 64 packets (block k on socket k mod 4) and
// sends its reports to socket 0.
//
// Lock: the engine mutex guards the free buffers, the baskets and the frame
// numbers; a thread holds it while it takes or returns buffers, handles
// what it received and runs the flush and pause passes, never during the
// receive call. The front-buffer callbacks run with it held. It is never
// held together with the gate's mutex.
#pragma once

#include <mutex>
#include <thread>

#include "gige/stream/engine_lock.h"
#include "gige/stream/gsock.h"
#include "gige/stream/gate.h"

namespace bcam {

class GEng4 final : public GSock {
 public:
  static constexpr int kSockets = 4;

  GEng4(GigeStreamSetup setup, const GigeStartArgs& args);
  ~GEng4() override;

  void Stop() override;
  bool InterruptGrab(bool enter) override;
  const GigeEndpoint& Local(int i) const { return local_[i]; }

 protected:
  void backward_resend(Basket& b, uint32_t p) override;

 private:
  void loop(int index);
  bool OnReceiveThread() const;

  GigeSocket rsock_[kSockets] = {kGigeNoSocket, kGigeNoSocket, kGigeNoSocket, kGigeNoSocket};
  GigeEndpoint local_[kSockets];
  // The four flows off the adapter (read by thread 0), when they can be.
  std::unique_ptr<gigeos::StreamBypass> bypass_;
  GigeRandom lossRandom_[kSockets];
  EngineLock mutex_;
  GigeStreamGate gate_{kSockets};
  std::thread threads_[kSockets];  // 1 to 3 are joined by thread 0
  std::atomic<std::thread::id> ids_[kSockets];
  std::atomic<bool> stopped_{false};
};

}  // namespace bcam
