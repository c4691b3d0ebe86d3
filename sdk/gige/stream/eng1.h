// GEng1: the socket engine of a camera that streams over one socket, with
// one receive thread (it owns the pool, the baskets and the frame numbers;
// other threads only set request flags and read counters).
#pragma once

#include <thread>

#include "gige/stream/gsock.h"
#include "gige/stream/gate.h"

namespace bcam {

class GEng1 final : public GSock {
 public:
  GEng1(GigeStreamSetup setup, const GigeStartArgs& args);
  ~GEng1() override;

  void Stop() override;
  bool InterruptGrab(bool enter) override;
  // The receive socket's local address (its port is where the camera streams).
  const GigeEndpoint& Local() const { return local_; }

 protected:
  void backward_resend(Basket& b, uint32_t p) override;

 private:
  void loop();

  GigeSocket rsock_ = kGigeNoSocket;
  std::unique_ptr<gigeos::StreamBypass> bypass_;
  GigeEndpoint local_;
  GigeRandom lossRandom_;
  GigeBlockage blockage_;
  GigeStreamGate gate_{1};
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  std::atomic<bool> stopped_{false};
};

}  // namespace bcam
