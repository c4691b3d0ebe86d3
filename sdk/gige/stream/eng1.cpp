/*
 * Runs a camera stream over one connected socket with one receive thread. The constructor opens
 * the socket, prepares the baskets and the optional bypass, then starts the thread, which sends
 * the start packet, receives until the loop ends, and sends the stop packet. Stop ends the loop
 * through the gate before it releases the bypass and the socket.
 */
#include "gige/stream/eng1.h"

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

GEng1::GEng1(GigeStreamSetup setup, const GigeStartArgs& args)
    : GSock(std::move(setup), args), blockage_(Settings().GvspBlock, RandomSource(4)) {
  // A negative status ends construction early, before any thread exists; Stop copes with that
  // through its joinable test.
  if (status_ < 0) return;
  rsock_ = gigeos::OpenStreamSocket(setup_.adapter.address, setup_.camera,
                                    GigeReceiveBufferMiB(setup_.flags, setup_.adapter.speed), local_, status_);
  if (status_ < 0) return;
  initbasket();
  if (status_ < 0) return;
  // Made before the thread starts, because the loop takes the pointer once and keeps it.
  bypass_ = gigeos::OpenStreamBypass(setup_.adapter, setup_.camera, std::span<const GigeEndpoint>(&local_, 1),
                                     PacketSize(), PoolCount());
  lossRandom_ = RandomSource(0);
  thread_ = std::thread([this] { loop(); });
  threadId_ = thread_.get_id();
}

GEng1::~GEng1() {
  BCAM_LOG_DEBUG("~GEng1", "%s", setup_.sid.c_str());
  Stop();
}

void GEng1::Stop() {
  // Only the first call does the work, so the destructor may follow an explicit Stop.
  if (stopped_.exchange(true)) return;
  gate_.Stop();
  if (thread_.joinable()) {
    // A thread cannot join itself, so a stop made on the receive thread detaches it.
    if (std::this_thread::get_id() == threadId_)
      thread_.detach();
    else
      thread_.join();
  }
  // Off the adapter after the thread, before its socket closes (a stop on
  // the thread itself leaves it to the destructor: the loop still runs).
  if (std::this_thread::get_id() != threadId_) bypass_.reset();
  gigeos::Close(rsock_);
}

void GEng1::loop() {
  BCAM_LOG_DEBUG("loop", "send start pkt, %hu", uint16_t(start_.length));
  SendOnSocket(rsock_, start_);
  ReceivePlace place;
  place.sock = place.first = rsock_;
  place.draw = &lossRandom_;
  place.blockage = Settings().GvspBlock != 0 ? &blockage_ : nullptr;
  place.gate = &gate_;
  place.bypass = bypass_.get();
  RunLoop(place);
  DropAll();
  LogLoopEnd(bypass_ != nullptr && bypass_->Waitable() != kGigeNoSocket ? "loopxdp" : "loopsock", -1);
  BCAM_LOG_DEBUG("loop", "send stop pkt");
  GigeDatagram stop;
  BuildGigeShort(setup_.session, GIGE_TYPE_STOP, stop);
  // Another thread's Stop joins before closing the socket, so it is still open here.
  SendOnSocket(rsock_, stop);
}

bool GEng1::InterruptGrab(bool enter) { return gate_.Interrupt(enter, std::this_thread::get_id() == threadId_); }

void GEng1::backward_resend(Basket& k, uint32_t p) { ResendBehind(k, p); }

}  // namespace bcam
