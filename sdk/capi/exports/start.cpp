// Start, stop, pause, close and snap. Every start export calls the camera's
// single start operation and fills only its own roles of it.
#include "capi/open/export_frame.h"

namespace {

struct StartRoles {
  BrisomatcamPushCallback push1 = nullptr;
  BrisomatcamPushCallbackV2 push2 = nullptr;
  BrisomatcamPushCallbackV3 push3 = nullptr;
  void* pushCtx = nullptr;
  BrisomatcamPullCallback pull = nullptr;
  BrisomatcamPullCallbackExt pullExt = nullptr;
  void* pullCtx = nullptr;
  void* window = nullptr;
  unsigned message = 0;
};

// A null handle, or a required role left empty, is refused before start.
HRESULT Start(HVaskcam h, bool argumentsOk, const StartRoles& r) {
  if (!h || !argumentsOk) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->start(r.push1, r.push2, r.push3, nullptr, nullptr, nullptr, r.pushCtx, r.pull, r.pullExt,
                               r.pullCtx, r.window, r.message);
}

// Stands in for a null pull callback: pull mode without notification.
void BRISOMATCAM_CALL EmptyPullCallback(unsigned, void*) {}

HRESULT StartPullWithCallback(HVaskcam h, BrisomatcamPullCallback callback, void* ctx) {
  BCAM_API_LOG("Api_StartPullModeWithCallback", "%p, %p, %p", h, (callback, ctx));
  return Start(h, true, {.pull = callback ? callback : EmptyPullCallback, .pullCtx = ctx});
}

}  // namespace

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPullModeWithWndMsg(HVaskcam h, void* window,
                                                                             unsigned message) {
  BCAM_API_LOG("Api_StartPullModeWithWndMsg", "%p, %p, %u", h, (window, message));
  return Start(h, window != nullptr && message != 0, {.window = window, .message = message});
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPullModeWithCallback(HVaskcam h,
                                                                               BrisomatcamPullCallback callback,
                                                                               void* ctx) {
  return StartPullWithCallback(h, callback, ctx);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllStartPullModeWithCallback(HVaskcam h, BrisomatcamPullCallback callback,
                                                                      void* ctx) {
  return StartPullWithCallback(h, callback, ctx);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllStartPullModeWithCallbackExt(HVaskcam h,
                                                                         BrisomatcamPullCallbackExt callback,
                                                                         void* ctx) {
  BCAM_API_LOG("DllStartPullModeWithCallbackExt", "%p, %p, %p", h, (callback, ctx));
  return Start(h, callback != nullptr, {.pullExt = callback, .pullCtx = ctx});
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPushMode(HVaskcam h, BrisomatcamPushCallback callback,
                                                                   void* ctx) {
  BCAM_API_LOG("Api_StartPushMode", "%p, %p, %p", h, (callback, ctx));
  return Start(h, callback != nullptr, {.push1 = callback, .pushCtx = ctx});
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPushModeV2(HVaskcam h, BrisomatcamPushCallbackV2 callback,
                                                                     void* ctx) {
  BCAM_API_LOG("Api_StartPushModeV2", "%p, %p, %p", h, (callback, ctx));
  return Start(h, callback != nullptr, {.push2 = callback, .pushCtx = ctx});
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPushModeV3(HVaskcam h, BrisomatcamPushCallbackV2 push,
                                                                     void* pushCtx, BrisomatcamPullCallback pull,
                                                                     void* pullCtx) {
  BCAM_API_LOG("Api_StartPushModeV3", "%p, %p, %p, %p, %p", h, (push, pushCtx, pull, pullCtx));
  return Start(h, push != nullptr, {.push2 = push, .pushCtx = pushCtx, .pull = pull, .pullCtx = pullCtx});
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_StartPushModeV4(HVaskcam h, BrisomatcamPushCallbackV3 push,
                                                                     void* pushCtx, BrisomatcamPullCallback pull,
                                                                     void* pullCtx) {
  BCAM_API_LOG("Api_StartPushModeV4", "%p, %p, %p, %p, %p", h, (push, pushCtx, pull, pullCtx));
  return Start(h, push != nullptr, {.push3 = push, .pushCtx = pushCtx, .pull = pull, .pullCtx = pullCtx});
}

// Stopping always reports success to the host.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Stop(HVaskcam h) {
  BCAM_API_LOG("Api_Stop", "%p", h, ());
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->stop(0);
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Pause(HVaskcam h, int pause) {
  BCAM_API_LOG("Api_Pause", "%p, %d", h, (pause));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->pause(pause ? 1 : 0);
}

// Destroys the camera object; a null handle is ignored.
BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_Close(HVaskcam h) {
  BCAM_API_LOG("Api_Close", "%p", h, ());
  if (!h) return;
  bcam::CamOf(h)->close();
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Snap(HVaskcam h, unsigned resolutionIndex) {
  BCAM_API_LOG("Api_Snap", "%p, %u", h, (resolutionIndex));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->snap(static_cast<int>(resolutionIndex), 1, 0, 0);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_SnapN(HVaskcam h, unsigned resolutionIndex, unsigned count) {
  BCAM_API_LOG("Api_SnapN", "%p, %u, %u", h, (resolutionIndex, count));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->snap(static_cast<int>(resolutionIndex), count, 0, 0);
}

// Raw stills.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_SnapR(HVaskcam h, unsigned resolutionIndex, unsigned count) {
  BCAM_API_LOG("Api_SnapR", "%p, %u, %u", h, (resolutionIndex, count));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->snap(static_cast<int>(resolutionIndex), count, 1, 0);
}

}  // extern "C"
