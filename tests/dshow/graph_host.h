// A DirectShow host of the tests: the filter found as a host finds it (the
// system device enumerator, the video-input category, its friendly name),
// bound through its moniker, and a graph of Wine's own filters behind it
// (the sample grabber, the null renderer) whose grabber keeps every sample
// it receives: the bytes and the times.
#pragma once

#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <windows.h>

#include <dshow.h>
#include <qedit.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" const CLSID CLSID_SampleGrabber;
extern "C" const CLSID CLSID_NullRenderer;

namespace bcam::test {

// The filter's own interface: the camera-time switch.
struct IAdvancedSwitch : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_CameraTime(int* on) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CameraTime(int on) = 0;
};
inline const IID kIidAdvanced = {0x88822AD8, 0x3FF5, 0x4252, {0xB6, 0x15, 0x52, 0x09, 0x25, 0xE4, 0xFF, 0x3B}};
inline const CLSID kGenericClsid = {0xEA6387A5, 0x60C7, 0x41D3, {0xB0, 0x58, 0x8D, 0x90, 0x58, 0x0A, 0x7B, 0xE1}};

template <class T>
struct Com {
  T* p = nullptr;
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  T** Out() {
    Reset();
    return &p;
  }
  void** Void() { return reinterpret_cast<void**>(Out()); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The "FriendlyName" of the filters listed in the video-input category and,
// for "BrisomatCam", its moniker.
inline std::vector<std::wstring> ListVideoInputs(IMoniker** found) {
  std::vector<std::wstring> names;
  Com<ICreateDevEnum> devices;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.Void())))
    return names;
  Com<IEnumMoniker> list;
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, list.Out(), 0) != S_OK) return names;
  IMoniker* m = nullptr;
  while (list->Next(1, &m, nullptr) == S_OK) {
    Com<IPropertyBag> bag;
    VARIANT v;
    ::VariantInit(&v);
    if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.Void())) &&
        SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR) {
      names.emplace_back(v.bstrVal);
      if (found && !*found && names.back() == L"BrisomatCam") {
        *found = m;
        m->AddRef();
      }
    }
    ::VariantClear(&v);
    m->Release();
  }
  return names;
}

// The filter bound through its moniker: S_OK, or the binding's failure.
inline HRESULT BindCamera(IBaseFilter** filter) {
  Com<IMoniker> moniker;
  ListVideoInputs(moniker.Out());
  if (!moniker) return E_NOINTERFACE;
  return moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
}

inline IPin* PinOf(IBaseFilter* filter, PIN_DIRECTION dir, int nth = 0) {
  Com<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Out()))) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION d;
    pin->QueryDirection(&d);
    if (d == dir && nth-- == 0) return pin;
    pin->Release();
  }
  return nullptr;
}

// One sample as the grabber received it.
struct Received {
  std::vector<uint8_t> bytes;
  REFERENCE_TIME start = 0, end = 0;
  bool timed = false;
};

// The grabber's callback: keeps the samples (up to `limit`).
class Keeper : public ISampleGrabberCB {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) {
      *out = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data))) return S_OK;
    Received r;
    r.bytes.assign(data, data + sample->GetActualDataLength());
    r.timed = sample->GetTime(&r.start, &r.end) == S_OK;
    std::lock_guard<std::mutex> hold(mutex_);
    if (samples_.size() < limit) samples_.push_back(std::move(r));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override { return S_OK; }

  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex_);
    return samples_.size();
  }
  std::vector<Received> Take() {
    std::vector<Received> taken;
    std::lock_guard<std::mutex> hold(mutex_);
    taken.swap(samples_);
    return taken;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    samples_.clear();
  }
  // Until `n` samples came, at most `ms`.
  bool WaitFor(size_t n, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (Count() >= n) return true;
      ::Sleep(10);
    }
    return Count() >= n;
  }
  size_t limit = 64;

 private:
  std::mutex mutex_;
  std::vector<Received> samples_;
};

// The graph: filter -> sample grabber (RGB24) -> null renderer.
struct Graph {
  Com<IGraphBuilder> graph;
  Com<IBaseFilter> source, grabberFilter, renderer;
  Com<ISampleGrabber> grabber;
  Com<IMediaControl> control;
  Keeper keeper;

  // Everything but the connections; S_OK or the first failure.
  HRESULT Make() {
    HRESULT hr = BindCamera(source.Out());
    if (FAILED(hr)) return hr;
    if (FAILED(
            hr = ::CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.Void())))
      return hr;
    if (FAILED(hr = ::CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                       grabberFilter.Void())))
      return hr;
    if (FAILED(hr = ::CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                       renderer.Void())))
      return hr;
    if (FAILED(hr = grabberFilter->QueryInterface(IID_ISampleGrabber, grabber.Void()))) return hr;
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    grabber->SetMediaType(&mt);
    grabber->SetBufferSamples(FALSE);
    grabber->SetCallback(&keeper, 0);
    graph->AddFilter(source.p, L"BrisomatCam");
    graph->AddFilter(grabberFilter.p, L"Grabber");
    graph->AddFilter(renderer.p, L"Null");
    // No reference clock: the renderer takes each sample as it comes, so
    // the test sees the filter's pace, not the times it stamped.
    Com<IMediaFilter> timing;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaFilter, timing.Void()))) timing->SetSyncSource(nullptr);
    return graph->QueryInterface(IID_IMediaControl, control.Void());
  }
  // Connected pin by pin, or by the capture graph builder's RenderStream.
  HRESULT Connect(bool render) {
    if (render) {
      Com<ICaptureGraphBuilder2> builder;
      HRESULT hr = ::CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ICaptureGraphBuilder2, builder.Void());
      if (FAILED(hr)) return hr;
      builder->SetFiltergraph(graph.p);
      return builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.p, grabberFilter.p, renderer.p);
    }
    IPin* out = PinOf(source.p, PINDIR_OUTPUT);
    IPin* in = PinOf(grabberFilter.p, PINDIR_INPUT);
    HRESULT hr = graph->Connect(out, in);
    out->Release();
    in->Release();
    if (FAILED(hr)) return hr;
    out = PinOf(grabberFilter.p, PINDIR_OUTPUT);
    in = PinOf(renderer.p, PINDIR_INPUT);
    hr = graph->Connect(out, in);
    out->Release();
    in->Release();
    return hr;
  }
  // The connected size.
  bool Size(uint32_t& w, uint32_t& h) {
    AM_MEDIA_TYPE mt = {};
    if (FAILED(grabber->GetConnectedMediaType(&mt))) return false;
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    w = uint32_t(vih->bmiHeader.biWidth);
    h = uint32_t(vih->bmiHeader.biHeight);
    ::CoTaskMemFree(mt.pbFormat);
    return true;
  }
};

}  // namespace bcam::test
