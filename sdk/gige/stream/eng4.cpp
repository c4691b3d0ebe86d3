#include "gige/stream/eng4.h"

#include "foundation/log/log.h"

namespace bcam {

GEng4::GEng4(GigeStreamSetup setup, const GigeStartArgs& args) : GSock(std::move(setup), args) {
  if (status_ < 0) return;
  const int mib = GigeReceiveBufferMiB(setup_.flags, setup_.adapter.speed);
  for (int i = 0; i < kSockets && status_ >= 0; ++i)
    rsock_[i] = gigeos::OpenStreamSocket(setup_.adapter.address, setup_.camera, mib, local_[i], status_);
  if (status_ < 0) return;
  initbasket();
  if (status_ < 0) return;
  const uint16_t ports[3] = {local_[1].port, local_[2].port, local_[3].port};
  if (!AppendGigeStartPorts(ports, start_)) {
    BCAM_LOG_ERROR("GEng4", "no room for the ports, spktlen = %hu", uint16_t(start_.length));
    status_ = BRISOMATCAM_E_INVALIDARG;
    return;
  }
  BCAM_LOG_DEBUG("GEng4", "spktlen = %hu", uint16_t(start_.length));
  bypass_ = gigeos::OpenStreamBypass(setup_.adapter, setup_.camera, local_, PacketSize(), PoolCount());
  for (int i = 0; i < kSockets; ++i) lossRandom_[i] = RandomSource(i);
  // Thread 0 joins the others when it ends: they exist before it starts.
  for (int i = kSockets - 1; i >= 0; --i) {
    threads_[i] = std::thread([this, i] { loop(i); });
    ids_[i] = threads_[i].get_id();
  }
}

GEng4::~GEng4() {
  BCAM_LOG_DEBUG("~GEng4", "%s", setup_.sid.c_str());
  Stop();
}

void GEng4::Stop() {
  if (stopped_.exchange(true)) return;
  gate_.Stop();
  // Thread 0 collects the other three before it ends.
  if (threads_[0].joinable()) {
    // Called on a receive thread: thread 0 is left to end by itself.
    if (OnReceiveThread())
      threads_[0].detach();
    else
      threads_[0].join();
  }
  // Off the adapter after the threads, before their sockets close.
  if (!OnReceiveThread()) bypass_.reset();
  for (GigeSocket& s : rsock_) gigeos::Close(s);
}

bool GEng4::OnReceiveThread() const {
  const std::thread::id me = std::this_thread::get_id();
  for (const auto& id : ids_)
    if (id.load() == me) return true;
  return false;
}

void GEng4::loop(int index) {
  if (index == 0) {
    BCAM_LOG_DEBUG("loop", "send start pkt, %u", 0u);
    SendOnSocket(rsock_[0], start_);
  }
  ReceivePlace place;
  place.index = index;
  place.sock = rsock_[index];
  place.first = rsock_[0];
  place.draw = &lossRandom_[index];
  place.mutex = &mutex_;
  place.gate = &gate_;
  // Thread 0 reads the ring, which carries all four flows once engaged; the
  // others go on reading their sockets (what passed before the switch).
  if (index == 0) {
    place.bypass = bypass_.get();
    place.sockets = rsock_;
  }
  RunLoop(place);
  if (index == 0) {
    for (int i = 1; i < kSockets; ++i)
      if (threads_[i].joinable()) threads_[i].join();
    std::lock_guard<EngineLock> lock(mutex_);
    DropAll();
  }
  LogLoopEnd(index == 0 && bypass_ != nullptr && bypass_->Waitable() != kGigeNoSocket ? "loopxdp" : "loopsock", index);
  if (index == 0) {
    BCAM_LOG_DEBUG("loop", "send stop pkt, %u", 0u);
    GigeDatagram stop;
    BuildGigeShort(setup_.session, GIGE_TYPE_STOP, stop);
    SendOnSocket(rsock_[0], stop);
  }
}

bool GEng4::InterruptGrab(bool enter) { return gate_.Interrupt(enter, OnReceiveThread()); }

void GEng4::backward_resend(Basket& k, uint32_t p) { ResendBehindBlocks(k, p); }

}  // namespace bcam
