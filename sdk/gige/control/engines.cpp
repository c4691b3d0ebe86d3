// The choice of a stream engine when a connection starts a stream, the
// setup it takes from the connection, and the statistics record's bytes.
#include <cstring>

#include "foundation/log/log.h"
#include "gige/control/cam.h"
#include "gige/stream/eng1.h"
#include "gige/stream/eng4.h"
#include "gige/admission/flags.h"

namespace bcam {

namespace {

GigeEngineFactory& Factory() {
  static GigeEngineFactory factory = StartGigeEngine;
  return factory;
}

}  // namespace

GigeStreamStats GigeStatsBytes(const StreamStats& s) {
  GigeStreamStats bytes;
  std::memcpy(bytes.data(), &s, sizeof s);
  return bytes;
}

StreamStats GigeStatsOf(const GigeStreamStats& bytes) {
  StreamStats s;
  std::memcpy(&s, bytes.data(), sizeof s);
  return s;
}

void SetGigeEngineFactory(GigeEngineFactory factory) {
  Factory() = factory ? std::move(factory) : GigeEngineFactory(StartGigeEngine);
}

const GigeEngineFactory& GigeEngines() { return Factory(); }

bool GigeStreamSetupOf(GCam& cam, const GigeStartArgs& args, GigeStreamSetup& out) {
  const GigeDescription& d = cam.Description();
  if (args.res >= d.res.size()) {
    BCAM_LOG_ERROR("start", "bad resolution, res = %hhu, count = %u", args.res, unsigned(d.res.size()));
    return false;
  }
  GigeIpv4 ip;
  if (!GigeParseIp(d.ip, ip)) {
    BCAM_LOG_ERROR("start", "no address, sid = %s", d.sid.c_str());
    return false;
  }
  out.sid = d.sid;
  out.ip = d.ip;
  out.camera = GigeEndpoint{ip, d.streamport};
  out.adapter = cam.Adapter()->info;
  out.session = cam.Session();
  out.hsize = cam.Hsize();
  out.dsize = cam.Dsize();
  out.extrabytes = d.extrabytes;
  out.flags = d.flags;  // the model flags the camera gave (its model row may be shared)
  out.flags2 = d.flags2;
  out.resWidth = d.res[args.res].width;
  out.resHeight = d.res[args.res].height;
  out.frames = cam.Frames();
  out.raise = [&cam](uint32_t event) { cam.DeliverEvent(event, 0, nullptr, 0); };
  return true;
}

std::shared_ptr<GigeStreamEngine> StartGigeEngine(GCam& cam, const GigeStartArgs& args, HRESULT& status) {
  // The packet driver is a Windows kernel component this build does not
  // carry: its probe finds nothing and the socket engines serve.
  BCAM_LOG_DEBUG("chkdrv", "drelkdrv not found, maybe not installed or enabled");
  GigeStreamSetup setup;
  if (!GigeStreamSetupOf(cam, args, setup)) {
    status = BRISOMATCAM_E_INVALIDARG;
    return nullptr;
  }
  std::shared_ptr<GSock> engine;
  if (setup.flags & MODEL_FLAG_GIGE_FOUR_SOCKETS)
    engine = std::make_shared<GEng4>(std::move(setup), args);
  else
    engine = std::make_shared<GEng1>(std::move(setup), args);
  status = engine->status();
  if (status < 0) return nullptr;
  return engine;
}

}  // namespace bcam
