// The shared part of the GigE stream engines.
#include "gige/stream/geng.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/admission/packet_size.h"
#include "gige/net/queue.h"
#include "port/clock.h"
#include "port/thread.h"

namespace bcam {

// A failure leaves a negative status_ and ends construction early, with ackSock_ still unset, so a
// derived constructor must test status_ before it builds on the sizes or the start packet.
GEng::GEng(GigeStreamSetup setup, const GigeStartArgs& args)
    : setup_(std::move(setup)),
      width_(args.width),
      height_(args.height),
      res_(args.res),
      pixfmt_(args.pixfmt),
      waitPercent_(std::min<uint32_t>(args.waitPercent, 100)),
      loss_(Settings().GvspLost) {
  // The sizes come from the resolution the frames are cut from, not from the width and height in
  // args, which are kept for working out the image bytes at delivery.
  if (!GigeComputeStreamSizes(setup_.resWidth, setup_.resHeight, pixfmt_, setup_.extrabytes, setup_.hsize, setup_.dsize,
                              sizes_)) {
    BCAM_LOG_ERROR("GEng", "bad frame size, width = %u, height = %u, format = %hhu, dsize = %d", setup_.resWidth,
                   setup_.resHeight, pixfmt_, setup_.dsize);
    status_ = BRISOMATCAM_E_INVALIDARG;
    return;
  }
  BCAM_LOG_DEBUG("GEng", "sid = %s, res = %hhu, format = %hhu, wait percent = %u, fbnum = %u", setup_.sid.c_str(), res_,
                 pixfmt_, waitPercent_.load(), args.bufferCount);

  GigeStartFields f;
  f.session = setup_.session;
  f.res = res_;
  f.pixfmt = pixfmt_;
  f.mtuClass = GigeMtuClass(uint32_t(setup_.dsize));
  f.roi = args.roi;
  f.rois = args.rois;
  if (!BuildGigeStart(f, start_)) {
    BCAM_LOG_ERROR("startpkt", "too many rois, %u", unsigned(args.rois.size()));
    status_ = BRISOMATCAM_E_INVALIDARG;
    return;
  }
  if (LogDebugOn()) {
    LogPrintf("%s: mtu = %hhu, res = %hhu, bitdepth = %hhu", "startpkt", f.mtuClass, res_, start_.bytes[5]);
    LogPrintf("%s: roi, left = %hu, top = %hu, width = %hu, height = %hu", "startpkt", uint16_t(f.roi.left),
              uint16_t(f.roi.top), uint16_t(f.roi.right - f.roi.left), uint16_t(f.roi.bottom - f.roi.top));
    for (const GigeRoi& r : f.rois)
      LogPrintf("%s: roiN, left = %hu, top = %hu, right = %hu, bottom = %hu", "startpkt", uint16_t(r.left),
                uint16_t(r.top), uint16_t(r.right), uint16_t(r.bottom));
  }

  // Acknowledgements and resend requests: unicast to the stream port of a
  // camera on the adapter's subnet, broadcast to one outside it.
  if (!setup_.toCamera) ackSock_ = gigeos::OpenUdp(setup_.adapter.address, true, "socknew");
  // Connecting fixes the destination once, so SendToCamera names no address. A refused connect is
  // logged but does not fail the engine.
  if (ackSock_ != kGigeNoSocket) {
    const bool unicast = setup_.adapter.OnSubnet(setup_.camera.ip);
    const GigeEndpoint to = unicast ? setup_.camera : GigeEndpoint{{255, 255, 255, 255}, setup_.camera.port};
    if (const int err = gigeos::Connect(ackSock_, to); err != 0 && LogErrorOn())
      LogPrintf("%s: errno = %u", "sockconn", unsigned(err));
    if (!unicast && LogDebugOn())
      LogPrintf("%s: off subnet, broadcast acknowledgements, ip = %s", "GEng", setup_.ip.c_str());
  }
  BCAM_LOG_DEBUG("GEng", "gsize = %u, fsize = %d, pnum = %u, maxnum = %u, mem = %u, tick01ms = %d", sizes_.gsize,
                 int(sizes_.image + setup_.extrabytes), sizes_.pnum, sizes_.maxnum, uint32_t(sizes_.mem), sizes_.tick);
}

GEng::~GEng() { gigeos::Close(ackSock_); }

// With toCamera set no socket was opened, so the callable must be tried first. A failed send is
// logged and not repeated here.
void GEng::SendToCamera(const GigeDatagram& d) {
  if (setup_.toCamera) {
    setup_.toCamera(d.data(), d.WireLength());
    return;
  }
  int err = 0;
  if (gigeos::Send(ackSock_, d.data(), d.WireLength(), err) <= 0 && LogErrorOn())
    LogPrintf("%s: errno = %u, len = %u", "socksend", unsigned(err), d.WireLength());
}

// The exchange lets one thread through when several receive threads fail together. Code 2, for
// example, is raised as event 0x80000002.
void GEng::fatal(uint32_t code) {
  if (fatal_.exchange(true, std::memory_order_acq_rel)) return;
  BCAM_LOG_ERROR("fatal", "%u", code);
  if (setup_.raise) setup_.raise(0x80000000u | code);
}

GigeRandom GEng::RandomSource(int index) const {
  if (setup_.random) return setup_.random(index);
  // Adding the index gives sources made at the same clock reading different seeds. Each returned
  // callable carries its own generator, so threads share no random state.
  std::mt19937 generator(uint32_t(port::NowNs()) + uint32_t(index));
  return [generator]() mutable { return uint32_t(generator()); };
}

void GEng::Option(uint32_t para, int32_t value) {
  switch (para) {
    case GIGE_ENGINE_WAIT_PERCENT:
      // The value is clamped before it is stored, so 150 becomes 100 and -5 becomes 0; the log
      // line shows the value as it was asked for.
      waitPercent_ = uint32_t(std::clamp(value, 0, 100));
      BCAM_LOG_DEBUG("put", "wait percent = %d", value);
      break;
    case GIGE_ENGINE_FLUSH:
      // A flush is a request whatever the value is: the flag is raised here and Option does not
      // lower it.
      flush_ = true;
      BCAM_LOG_DEBUG("put", "flush");
      break;
    case GIGE_ENGINE_PAUSE:
      pause_ = value != 0;
      BCAM_LOG_DEBUG("put", "pause = %d", int(value != 0));
      break;
    case GIGE_ENGINE_LOST:
      loss_.SetRate(uint16_t(value));
      BCAM_LOG_DEBUG("put", "lost = %d", int(loss_.Rate()));
      break;
    case GIGE_ENGINE_PRIORITY:
      // A level outside 0 to 3 leaves the earlier request in force.
      if (value >= 0 && value <= 3) priority_.store(value, std::memory_order_relaxed);
      BCAM_LOG_DEBUG("put", "priority = %d", value);
      break;
    default:
      break;
  }
}

// The caller keeps `applied` for its own thread. Starting it at -1, the initial value of
// priority_, leaves the thread's priority alone until an option asks for a level.
void GEng::ApplyPriority(int& applied) const {
  const int level = priority_.load(std::memory_order_relaxed);
  if (level == applied) return;
  // Recorded before the attempt, so a refused level is logged once and not tried again at every
  // round.
  applied = level;
  if (!port::SetCurrentThreadPriorityLevel(level) && LogErrorOn())
    LogPrintf("%s: priority = %d, refused", "loop", level);
}

// The name is judged before the output: an unknown name answers "not implemented" even with a null
// `out`.
int GEng::Query(const char* name, uint32_t length, void* out) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  if (std::strcmp(name, "gvsplost") != 0) return BRISOMATCAM_E_NOTIMPL;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (length < sizeof(int)) return BRISOMATCAM_E_MORE_DATA;
  const int rate = loss_.Rate();
  // Copied bytewise, so `out` needs no alignment; a longer buffer keeps its remaining bytes.
  std::memcpy(out, &rate, sizeof rate);
  return 0;
}

}  // namespace bcam
