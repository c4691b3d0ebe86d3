#include "camera/options/restart.h"

#include <mutex>
#include <thread>

#include "camera/object/base_impl.h"
#include "camera/sync/event_dispatch.h"
#include "foundation/log/log.h"

namespace bcam {

HRESULT RestartAround(BaseImpl& cam, const char* name, const char* word, const std::function<void()>& apply,
                      const std::function<HRESULT()>& start) {
  const HRESULT wrong = cam.CheckWrongThread();
  if (wrong < 0) return wrong;
  std::lock_guard<std::mutex> hold(cam.restartLock);
  const bool wasStarted = cam.started.load() != 0;
  if (wasStarted) cam.stopStep();
  apply();
  if (wasStarted) {
    const HRESULT hr = start ? start() : cam.startStep(false);
    if (hr < 0) {
      // The change stands and the caller hears S_OK; the failed start reaches
      // the log and the camera's events.
      if (LogErrorOn()) {
        if (word != nullptr)
          LogPrintf("%s: %s, restart failed, 0x%08x", name, word, unsigned(hr));
        else
          LogPrintf("%s: restart failed, 0x%08x", name, unsigned(hr));
      }
      cam.EvtCallback(EVENT_ERROR);
    }
  }
  if (LogDebugOn()) {
    if (word != nullptr)
      LogPrintf("%s: %s, ok", name, word);
    else
      LogPrintf("%s: ok", name);
  }
  return BRISOMATCAM_S_OK;
}

void WithPipelineParked(BaseImpl& cam, const std::function<void()>& change) {
  // On one of the camera's own threads (a callback) no frame runs beside it,
  // and a restart on another thread may be joining it: change at once.
  if (cam.CheckWrongThread() < 0 || cam.pipelineThreadId.load() == std::this_thread::get_id()) {
    change();
    return;
  }
  std::lock_guard<std::mutex> hold(cam.restartLock);
  if (!cam.pipelineThread.joinable() || !cam.running.load()) {
    change();
    return;
  }
  cam.pipelineGate.Hold();
  cam.frameFilled.Set();  // a loop waiting for a frame comes round to the gate
  cam.Back().WakeAll();
  cam.pipelineGate.WaitParked();
  change();
  cam.pipelineGate.Resume();
}

}  // namespace bcam
