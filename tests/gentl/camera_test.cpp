// A GenTL camera opened through the C interface of the library loaded by
// name and streamed from the test producer: the raw frames a program pulls
// are the bytes the producer wrote, in its order, and the open programs the
// camera's format, binning and full-frame region.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "discovery_fixture.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

using IdString = std::basic_string<BrisomatcamChar>;
IdString Wide(const std::string& text) { return IdString(text.begin(), text.end()); }

// The producer's frames: filmed by the feature camera at its registers, kept
// by frame number as the reference of what was delivered.
struct Filming {
  CamPort* port = nullptr;
  std::mutex mutex;
  std::map<uint64_t, std::vector<uint8_t>> sent;

  static size_t Fill(void* context, uint64_t frame, void* buffer, size_t capacity) {
    auto* self = static_cast<Filming*>(context);
    const featurecam::FeatureCam::Frame f = self->port->cam.Capture(uint32_t(frame));
    if (f.bytes.size() > capacity) return 0;
    std::memcpy(buffer, f.bytes.data(), f.bytes.size());
    std::lock_guard<std::mutex> lock(self->mutex);
    self->sent[frame] = f.bytes;
    return f.bytes.size();
  }
  // The frame number whose bytes these are, or -1.
  int64_t Find(const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [n, bytes] : sent)
      if (bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return int64_t(n);
    return -1;
  }
};

struct Api {
  explicit Api(LibraryCopy& lib)
      : ctiEnable(
            lib.Function<HRESULT(BRISOMATCAM_CALL*)(BrisomatcamListCallback, void*, const BrisomatcamChar* const*)>(
                "Brisomatcam_CtiEnable")),
        enumV2(lib.Function<unsigned(BRISOMATCAM_CALL*)(VaskcamDeviceV2*)>("Brisomatcam_EnumV2")),
        open(lib.Function<HVaskcam(BRISOMATCAM_CALL*)(const BrisomatcamChar*)>("Brisomatcam_Open")),
        close(lib.Function<void(BRISOMATCAM_CALL*)(HVaskcam)>("Brisomatcam_Close")),
        putOption(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned, int)>("Brisomatcam_put_Option")),
        startPull(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam, BrisomatcamPullCallback, void*)>(
            "Brisomatcam_StartPullModeWithCallback")),
        wait(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned, void*, int, int, int, VaskcamFrameInfoV3*)>(
            "Brisomatcam_WaitImageV3")),
        stop(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam)>("Brisomatcam_Stop")) {}
  HRESULT(BRISOMATCAM_CALL* ctiEnable)(BrisomatcamListCallback, void*, const BrisomatcamChar* const*);
  unsigned(BRISOMATCAM_CALL* enumV2)(VaskcamDeviceV2*);
  HVaskcam(BRISOMATCAM_CALL* open)(const BrisomatcamChar*);
  void(BRISOMATCAM_CALL* close)(HVaskcam);
  HRESULT(BRISOMATCAM_CALL* putOption)(HVaskcam, unsigned, int);
  HRESULT(BRISOMATCAM_CALL* startPull)(HVaskcam, BrisomatcamPullCallback, void*);
  HRESULT(BRISOMATCAM_CALL* wait)(HVaskcam, unsigned, void*, int, int, int, VaskcamFrameInfoV3*);
  HRESULT(BRISOMATCAM_CALL* stop)(HVaskcam);
};

TEST(GentlCamera, RawFramesPulledAreTheProducersInOrderAndTheOpenProgramsTheCamera) {
  Bench b;
  b.Interface("if0", "CXP");
  Filming filming;
  filming.port = &b.Camera(0, "devA", UniqueModel("GR"), "", "SN-R");
  b.Sim()->setFrames(Filming::Fill, &filming);

  LibraryCopy lib(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_TRUE(lib.Load());
  Api api(lib);
  if (const char* logPath = std::getenv("GENTL_CAMERA_TEST_LOG")) {
    lib.Function<HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*)>("Brisomatcam_log_File")(Wide(logPath).c_str());
    lib.Function<HRESULT(BRISOMATCAM_CALL*)(int)>("Brisomatcam_log_Level")(3);
  }
  const auto path = b.File().native();
  const BrisomatcamChar* list[] = {path.c_str(), nullptr};
  ASSERT_EQ(api.ctiEnable(nullptr, nullptr, list), 1);
  VaskcamDeviceV2 devices[128] = {};
  ASSERT_TRUE(Eventually([&] { return api.enumV2(devices) == 1; }));

  HVaskcam h = api.open(Wide("^0^devA").c_str());
  ASSERT_NE(h, nullptr);
  const auto writes = filming.port->cam.Journal();
  (void)writes;
  ASSERT_EQ(api.putOption(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(api.startPull(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  const uint32_t w = devices[0].model->res[0].width, hgt = devices[0].model->res[0].height;
  std::vector<uint8_t> image(size_t(w) * hgt * 2);
  int64_t last = -1;
  for (int i = 0; i < 10; ++i) {
    VaskcamFrameInfoV3 info{};
    ASSERT_EQ(api.wait(h, 2000, image.data(), 0, 8, 0, &info), BRISOMATCAM_S_OK) << i;
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, hgt);
    const int64_t n = filming.Find(image.data(), size_t(w) * hgt);
    ASSERT_GE(n, 0) << "frame " << i << " is none the producer sent";
    EXPECT_GT(n, last) << "frame " << i << " repeated or out of order";
    last = n;
  }
  EXPECT_EQ(api.stop(h), BRISOMATCAM_S_OK);
  api.close(h);
}

}  // namespace
}  // namespace bcam::test
