#include "gige/stream/eng1.h"

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

GEng1::GEng1(GigeStreamSetup setup, const GigeStartArgs& args)
    : GSock(std::move(setup), args), blockage_(Settings().GvspBlock, RandomSource(4)) {
  if (status_ < 0) return;
  rsock_ = gigeos::OpenStreamSocket(setup_.adapter.address, setup_.camera,
                                    GigeReceiveBufferMiB(setup_.flags, setup_.adapter.speed), local_, status_);
  if (status_ < 0) return;
  initbasket();
  if (status_ < 0) return;
  lossRandom_ = RandomSource(0);
  thread_ = std::thread([this] { loop(); });
  threadId_ = thread_.get_id();
}

GEng1::~GEng1() {
  BCAM_LOG_DEBUG("~GEng1", "%s", setup_.sid.c_str());
  Stop();
}

void GEng1::Stop() {
  if (stopped_.exchange(true)) return;
  gate_.Stop();
  if (thread_.joinable()) {
    if (std::this_thread::get_id() == threadId_)
      thread_.detach();
    else
      thread_.join();
  }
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
  RunLoop(place);
  DropAll();
  LogLoopEnd("loopsock", -1);
  BCAM_LOG_DEBUG("loop", "send stop pkt");
  GigeDatagram stop;
  BuildGigeShort(setup_.session, GIGE_TYPE_STOP, stop);
  SendOnSocket(rsock_, stop);
}

bool GEng1::InterruptGrab(bool enter) { return gate_.Interrupt(enter, std::this_thread::get_id() == threadId_); }

// The packet just received (or the total, when the camera reports the frame
// sent) shows the packets missing right before it.
void GEng1::backward_resend(Basket& k, uint32_t p) {
  if (p <= 1) return;
  const uint32_t i = p - 1;
  if (Present(k, i)) return;
  uint32_t first = i;
  while (first > 0 && !Present(k, first - 1)) --first;
  CountBackward(k, i - first + 1);
  SendRange(k.fno, first, i);
}

}  // namespace bcam
