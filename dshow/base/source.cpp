#include "base/source.h"

namespace bcam::dshow {

CSource::CSource(const wchar_t* name, IUnknown* outer, REFCLSID clsid) : CBaseFilter(name, outer, &stateLock_, clsid) {}

CSource::~CSource() { DeletePins(); }

void CSource::DeletePins() {
  // A pin leaves the list as it is deleted.
  while (!pins_.empty()) {
    CSourceStream* pin = pins_.back();
    pins_.pop_back();
    delete pin;
  }
  IncrementPinVersion();
}

int CSource::GetPinCount() {
  CAutoLock lock(&stateLock_);
  return int(pins_.size());
}

CBasePin* CSource::GetPin(int n) {
  CAutoLock lock(&stateLock_);
  return n >= 0 && size_t(n) < pins_.size() ? pins_[size_t(n)] : nullptr;
}

void CSource::AddPin(CSourceStream* pin) {
  CAutoLock lock(&stateLock_);
  pins_.push_back(pin);
  IncrementPinVersion();
}

CSourceStream::CSourceStream(const wchar_t* objectName, HRESULT* result, CSource* filter, const wchar_t* name)
    : CBaseOutputPin(objectName, filter, filter->StateLock(), result, name), source_(filter) {}

CSourceStream::~CSourceStream() { Close(); }

HRESULT CSourceStream::Active() {
  CAutoLock lock(source_->StateLock());
  if (ThreadExists()) return S_FALSE;
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  if (!Create()) return E_FAIL;
  hr = HRESULT(CallWorker(CMD_INIT));
  if (FAILED(hr)) return hr;
  return HRESULT(CallWorker(CMD_PAUSE));
}

HRESULT CSourceStream::Inactive() {
  // Decommitting first ends a wait for a delivery buffer.
  HRESULT hr = CBaseOutputPin::Inactive();
  if (ThreadExists()) {
    const HRESULT stop = HRESULT(CallWorker(CMD_STOP));
    if (FAILED(stop) && SUCCEEDED(hr)) hr = stop;
    CallWorker(CMD_EXIT);
    Close();
  }
  return hr;
}

DWORD CSourceStream::ThreadProc() {
  DWORD cmd;
  do {
    cmd = GetRequest();
    if (cmd != CMD_INIT) Reply(DWORD(E_UNEXPECTED));
  } while (cmd != CMD_INIT);
  HRESULT hr = OnThreadCreate();
  if (FAILED(hr)) {
    OnThreadDestroy();
    Reply(DWORD(hr));
    return 1;
  }
  Reply(NOERROR);
  for (;;) {
    cmd = GetRequest();
    if (cmd == CMD_EXIT) {
      Reply(NOERROR);
      break;
    }
    if (cmd == CMD_RUN || cmd == CMD_PAUSE) {
      Reply(NOERROR);
      OnThreadStartPlay();
      hr = DoBufferProcessingLoop();
      if (hr != S_FALSE) {
        // The stream ended by itself: wait for the stop.
        continue;
      }
      // A stop command was taken by the loop without reply.
      Reply(NOERROR);
    } else if (cmd == CMD_STOP) {
      Reply(NOERROR);
    } else {
      Reply(DWORD(E_UNEXPECTED));
    }
  }
  OnThreadDestroy();
  return 0;
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
  DWORD cmd;
  for (;;) {
    while (!CheckRequest(&cmd)) {
      IMediaSample* sample = nullptr;
      if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
        ::Sleep(1);
        continue;
      }
      const HRESULT hr = FillBuffer(sample);
      if (hr == S_OK) {
        const HRESULT sent = Deliver(sample);
        sample->Release();
        if (sent != S_OK) return S_OK;
      } else {
        sample->Release();
        if (hr == S_FALSE) {
          DeliverEndOfStream();
          return S_OK;
        }
        DeliverEndOfStream();
        Filter()->NotifyEvent(EC_ERRORABORT, hr, 0);
        return hr;
      }
    }
    if (cmd == CMD_RUN || cmd == CMD_PAUSE) {
      Reply(NOERROR);
    } else if (cmd == CMD_STOP) {
      return S_FALSE;
    } else {
      Reply(DWORD(E_UNEXPECTED));
    }
  }
}

}  // namespace bcam::dshow
