// The choice of a stream engine when a connection starts a stream, the
// setup it takes from the connection, and the statistics record's bytes.
#include <cstring>

#include "foundation/log/log.h"
#include "gige/control/cam.h"
#include "gige/driver/gdrv.h"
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
  out.cameraMac = d.mac;
  out.hsizemode = d.hsizemode;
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
  GigeStreamSetup setup;
  if (!GigeStreamSetupOf(cam, args, setup)) {
    status = BRISOMATCAM_E_INVALIDARG;
    return nullptr;
  }
  // The packet driver first: when it serves the adapter its engine streams,
  // and a failed bind is the start's failure (no socket engine is tried).
  GigeDriverVersion version;
  if (std::unique_ptr<GigeDriverDevice> device = ChkDrv(setup, version)) {
    auto driver = std::make_shared<GDrv>(std::move(setup), args, std::move(device), version);
    status = driver->status();
    if (status < 0) return nullptr;
    return driver;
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
