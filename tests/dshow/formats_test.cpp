// The preview pin's format negotiation as a host drives it: the stream
// capabilities, the format set and read before and after connecting, in
// each graph state, the types the pin accepts, and the camera the filters of
// one camera id share (the fixed format is the shared camera's).
#include "graph_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../twain/child_process.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

uint32_t Dib(uint32_t w, uint32_t h) { return (w * 3 + 3) / 4 * 4 * h; }

struct ComScope {
  ComScope() { ::CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComScope() { ::CoUninitialize(); }
};

// An RGB24 VideoInfo type of w x h (negative h: top-down rows).
struct Rgb24 {
  AM_MEDIA_TYPE mt = {};
  VIDEOINFOHEADER vih = {};
  Rgb24(LONG w, LONG h, const GUID& subtype = MEDIASUBTYPE_RGB24) {
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    mt.formattype = FORMAT_VideoInfo;
    mt.bFixedSizeSamples = TRUE;
    mt.cbFormat = sizeof vih;
    mt.pbFormat = reinterpret_cast<BYTE*>(&vih);
    vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih.bmiHeader.biWidth = w;
    vih.bmiHeader.biHeight = h;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = 24;
    vih.bmiHeader.biSizeImage = Dib(uint32_t(w), uint32_t(h < 0 ? -h : h));
  }
};

void Free(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  ::CoTaskMemFree(mt->pbFormat);
  if (mt->pUnk) mt->pUnk->Release();
  ::CoTaskMemFree(mt);
}

std::string SizeOf(const AM_MEDIA_TYPE* mt) {
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
  return std::to_string(vih->bmiHeader.biWidth) + "x" + std::to_string(vih->bmiHeader.biHeight);
}

// The sizes the pin's type enumerator offers.
std::vector<std::string> Offered(IPin* pin) {
  std::vector<std::string> sizes;
  Com<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Out()))) return sizes;
  AM_MEDIA_TYPE* mt = nullptr;
  while (types->Next(1, &mt, nullptr) == S_OK) {
    sizes.push_back(SizeOf(mt));
    Free(mt);
  }
  return sizes;
}

struct Bound {
  Com<IBaseFilter> filter;
  IPin* pin = nullptr;
  Com<IAMStreamConfig> config;
  HRESULT Make() {
    HRESULT hr = BindCamera(filter.Out());
    if (FAILED(hr)) return hr;
    pin = PinOf(filter.p, PINDIR_OUTPUT);
    if (!pin) return E_NOINTERFACE;
    return pin->QueryInterface(IID_IAMStreamConfig, config.Void());
  }
  ~Bound() {
    if (pin) pin->Release();
  }
};

TEST(Child, DISABLED_StreamCapsAndTypes) {
  ComScope com;
  Bound b;
  ASSERT_EQ(b.Make(), S_OK);
  int count = 0, size = 0;
  ASSERT_EQ(b.config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(size, int(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  ASSERT_GT(count, 1);
  const std::vector<std::string> offered = Offered(b.pin);
  EXPECT_EQ(int(offered.size()), count);
  int at800 = -1;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps = {};
    ASSERT_EQ(b.config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(SizeOf(mt), offered[size_t(i)]) << i;
    if (SizeOf(mt) == "800x600") {
      at800 = i;
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
      const LONG bytes = LONG(Dib(800, 600));
      EXPECT_EQ(vih->bmiHeader.biSizeImage, DWORD(bytes));
      EXPECT_EQ(mt->lSampleSize, ULONG(bytes));
      EXPECT_EQ(caps.MinBitsPerSecond, bytes * 8);
      EXPECT_EQ(caps.MaxBitsPerSecond, bytes * 200);
      EXPECT_EQ(caps.MinFrameInterval, vih->AvgTimePerFrame);
      EXPECT_EQ(caps.MaxFrameInterval, 10000000);
      EXPECT_EQ(caps.MaxOutputSize.cx, 800);
      EXPECT_EQ(caps.MaxOutputSize.cy, 600);
    }
    Free(mt);
  }
  ASSERT_GE(at800, 0) << "no 800 x 600 resolution";
  AM_MEDIA_TYPE* none = nullptr;
  VIDEO_STREAM_CONFIG_CAPS caps = {};
  EXPECT_EQ(b.config->GetStreamCaps(count, &none, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
  EXPECT_EQ(b.config->GetStreamCaps(-1, &none, reinterpret_cast<BYTE*>(&caps)), E_INVALIDARG);
  EXPECT_EQ(b.config->GetStreamCaps(0, nullptr, reinterpret_cast<BYTE*>(&caps)), E_POINTER);
  EXPECT_EQ(b.config->GetFormat(nullptr), E_POINTER);
  EXPECT_EQ(b.config->SetFormat(nullptr), E_POINTER);

  // What the pin accepts: RGB24 of the current size, either row order.
  AM_MEDIA_TYPE* current = nullptr;
  ASSERT_EQ(b.config->GetFormat(&current), S_OK);
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(current->pbFormat);
  const LONG w = vih->bmiHeader.biWidth, h = vih->bmiHeader.biHeight;
  EXPECT_NE(std::find(offered.begin(), offered.end(), SizeOf(current)), offered.end());
  Free(current);
  const struct {
    const char* what;
    Rgb24 type;
    HRESULT want;
  } accepts[] = {
      {"the current size", Rgb24(w, h), S_OK},
      {"the current size, top-down", Rgb24(w, -h), S_OK},
      {"another size", Rgb24(800, 600), S_FALSE},
      {"another subtype", Rgb24(w, h, MEDIASUBTYPE_RGB32), S_FALSE},
  };
  for (const auto& a : accepts) EXPECT_EQ(b.pin->QueryAccept(&a.type.mt), a.want) << a.what;

  // Set while not connected: the resolution changes, the format is fixed,
  // the pin offers only that type.
  Rgb24 small(800, 600);
  EXPECT_EQ(b.config->SetFormat(&small.mt), S_OK);
  ASSERT_EQ(b.config->GetFormat(&current), S_OK);
  EXPECT_EQ(SizeOf(current), "800x600");
  Free(current);
  EXPECT_EQ(Offered(b.pin), std::vector<std::string>{"800x600"});
  Rgb24 unknown(801, 600);
  EXPECT_EQ(b.config->SetFormat(&unknown.mt), E_INVALIDARG);
  Rgb24 yuv(800, 600, MEDIASUBTYPE_YUY2);
  EXPECT_EQ(b.config->SetFormat(&yuv.mt), E_INVALIDARG);

  // A second filter of the camera shares it: its pin offers the fixed type.
  {
    Bound second;
    ASSERT_EQ(second.Make(), S_OK);
    EXPECT_EQ(Offered(second.pin), std::vector<std::string>{"800x600"});
  }
  // Still open through the first filter.
  EXPECT_EQ(Offered(b.pin), std::vector<std::string>{"800x600"});
}

// Both filters released: the camera was closed; a new filter opens it
// afresh (no fixed format any more).
TEST(Child, DISABLED_LastFilterClosesTheCamera) {
  ComScope com;
  {
    Bound b;
    ASSERT_EQ(b.Make(), S_OK);
    Rgb24 small(800, 600);
    ASSERT_EQ(b.config->SetFormat(&small.mt), S_OK);
    Bound second;
    ASSERT_EQ(second.Make(), S_OK);
    EXPECT_EQ(Offered(second.pin).size(), 1u);
  }
  Bound third;
  ASSERT_EQ(third.Make(), S_OK);
  EXPECT_GT(Offered(third.pin).size(), 1u);
}

// SetFormat on a connected pin, by graph state; a top-down type is
// accepted by the check but not set as the connection's type.
TEST(Child, DISABLED_ConnectedFormats) {
  ComScope com;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  IPin* out = PinOf(g.source.p, PINDIR_OUTPUT);
  IPin* in = PinOf(g.grabberFilter.p, PINDIR_INPUT);
  Com<IAMStreamConfig> config;
  ASSERT_EQ(out->QueryInterface(IID_IAMStreamConfig, config.Void()), S_OK);
  Rgb24 small(800, 600), other(3264, 2448), topDown(800, -600);
  ASSERT_EQ(config->SetFormat(&small.mt), S_OK);
  EXPECT_TRUE(FAILED(g.graph->ConnectDirect(out, in, &topDown.mt))) << "a top-down type is not set";
  ASSERT_EQ(g.graph->ConnectDirect(out, in, &small.mt), S_OK);
  IPin* grabOut = PinOf(g.grabberFilter.p, PINDIR_OUTPUT);
  IPin* nullIn = PinOf(g.renderer.p, PINDIR_INPUT);
  ASSERT_EQ(g.graph->Connect(grabOut, nullIn), S_OK);
  grabOut->Release();
  nullIn->Release();
  const struct {
    const char* what;
    bool run;
    Rgb24* type;
    HRESULT want;
  } rows[] = {
      {"stopped, the current size", false, &small, S_OK},
      {"stopped, another size", false, &other, VFW_E_ALREADY_CONNECTED},
      {"running, the current size", true, &small, VFW_E_WRONG_STATE},
  };
  for (const auto& r : rows) {
    if (r.run) ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    EXPECT_EQ(config->SetFormat(&r.type->mt), r.want) << r.what;
    AM_MEDIA_TYPE* now = nullptr;
    ASSERT_EQ(config->GetFormat(&now), S_OK);
    EXPECT_EQ(SizeOf(now), "800x600") << r.what;
    Free(now);
    if (r.run) ASSERT_TRUE(SUCCEEDED(g.control->Stop()));
  }
  out->Release();
  in->Release();
}

TEST(Formats, AsAHostNegotiatesThem) {
  const std::vector<std::string> runner = {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"};
  std::vector<std::string> regsvr = {"regsvr32.exe", "/s", HostPath(BCAM_DSHOW_AX).make_preferred().string()};
  ASSERT_EQ(RunProgram(regsvr, ".", std::chrono::seconds(60)).exitCode, 0);
  for (const char* child : {"StreamCapsAndTypes", "LastFilterClosesTheCamera", "ConnectedFormats"}) {
    SCOPED_TRACE(child);
    RunChild(child, {}, runner);
  }
}

}  // namespace
}  // namespace bcam::test
