// A GenTL camera opened through the C interface of the library loaded by
// name and streamed from the test producer: the raw frames a program pulls
// are the bytes the producer wrote, in its order, and the open programs the
// camera's format, binning and full-frame region.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
// Widens one char at a time, which keeps plain ASCII text such as identifiers intact but does not
// decode multi-byte characters.
IdString Wide(const std::string& text) { return IdString(text.begin(), text.end()); }

// The producer's frames: filmed by the feature camera at its registers, kept
// by frame number as the reference of what was delivered.
struct Filming {
  // Set by the test before the frames are hooked up, because Fill dereferences it without a check.
  CamPort* port = nullptr;
  std::mutex mutex;
  // Guarded by the mutex, since Fill adds entries while the test's thread searches. Nothing is
  // erased, so a frame pulled long after it was written can still be matched.
  std::map<uint64_t, std::vector<uint8_t>> sent;

  // The producer's frame callback: context is the Filming object and the result is the number of
  // bytes written. The copy is in the map before the size is returned, so a frame the library
  // hands out can already be found.
  static size_t Fill(void* context, uint64_t frame, void* buffer, size_t capacity) {
    auto* self = static_cast<Filming*>(context);
    const featurecam::FeatureCam::Frame f = self->port->cam.Capture(uint32_t(frame));
    // A frame too large for the buffer is neither copied nor recorded, so the map holds just the
    // frames that were written in full.
    if (f.bytes.size() > capacity) return 0;
    std::memcpy(buffer, f.bytes.data(), f.bytes.size());
    std::lock_guard<std::mutex> lock(self->mutex);
    self->sent[frame] = f.bytes;
    return f.bytes.size();
  }
  // The frame number whose bytes these are, or -1.
  int64_t Find(const uint8_t* data, size_t size) {
    // Compares whole frames in ascending frame number, so of two identical frames the lower number
    // is returned. The order check in PullRaw therefore relies on the scene changing: if frames 4
    // and 6 were equal, pulling 5 and then 6 would look like a step back to 4.
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [n, bytes] : sent)
      if (bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return int64_t(n);
    return -1;
  }
};

// The C interface as typed pointers, looked up by exported name in one loaded copy of the library.
// Nothing checks a type against the export, so each signature and calling convention has to match
// the header. The pointers do not keep the library loaded; the LibraryCopy must outlive their use.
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
        stop(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam)>("Brisomatcam_Stop")),
        putRoi(lib.Function<HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned, unsigned, unsigned, unsigned)>(
            "Brisomatcam_put_Roi")) {}
  HRESULT(BRISOMATCAM_CALL* ctiEnable)(BrisomatcamListCallback, void*, const BrisomatcamChar* const*);
  unsigned(BRISOMATCAM_CALL* enumV2)(VaskcamDeviceV2*);
  HVaskcam(BRISOMATCAM_CALL* open)(const BrisomatcamChar*);
  void(BRISOMATCAM_CALL* close)(HVaskcam);
  HRESULT(BRISOMATCAM_CALL* putOption)(HVaskcam, unsigned, int);
  HRESULT(BRISOMATCAM_CALL* startPull)(HVaskcam, BrisomatcamPullCallback, void*);
  HRESULT(BRISOMATCAM_CALL* wait)(HVaskcam, unsigned, void*, int, int, int, VaskcamFrameInfoV3*);
  HRESULT(BRISOMATCAM_CALL* stop)(HVaskcam);
  HRESULT(BRISOMATCAM_CALL* putRoi)(HVaskcam, unsigned, unsigned, unsigned, unsigned);
};

// Pulls `count` frames of w x h raw bytes; each must be a frame the producer
// sent, later than the one before.
void PullRaw(Api& api, HVaskcam h, Filming& filming, int count, uint32_t w, uint32_t hgt) {
  // One byte a pixel, so 640 x 480 needs 307200 bytes. Find compares sizes too, so a producer
  // frame of another length never matches. The cast makes the product a size_t before it can
  // overflow 32 bits.
  std::vector<uint8_t> image(size_t(w) * hgt);
  // Below every frame number, so the first frame passes. It starts afresh in each call, which
  // means order is not checked from one PullRaw to the next.
  int64_t last = -1;
  for (int i = 0; i < count; ++i) {
    VaskcamFrameInfoV3 info{};
    // A failed ASSERT leaves this helper but not the calling test, which carries on with its next
    // statement.
    ASSERT_EQ(api.wait(h, 2000, image.data(), 0, 8, 0, &info), BRISOMATCAM_S_OK) << i;
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, hgt);
    const int64_t n = filming.Find(image.data(), image.size());
    ASSERT_GE(n, 0) << "frame " << i << " is none the producer sent";
    // Gaps are allowed: numbers 3, 5, 6 pass, while 5, 5 or 5, 4 fail. A frame skipped under load
    // is no error here.
    EXPECT_GT(n, last) << "frame " << i << " repeated or out of order";
    last = n;
  }
}

// Keeps the journal's order and its repeats, so comparing the result with a list checks the
// sequence as well as the addresses. A refused write fails the test but stays in the list.
std::vector<uint64_t> WrittenAddresses(const featurecam::FeatureCam& cam) {
  std::vector<uint64_t> out;
  for (const auto& e : cam.Writes()) {
    EXPECT_EQ(e.result, BRISOMATCAM_S_OK) << "refused write at " << e.address;
    out.push_back(e.address);
  }
  return out;
}

// Enables the bench's producer in the library and opens its one camera;
// null when the camera is not listed or does not open.
HVaskcam EnableAndOpen(Api& api, Bench& b) {
  // The list holds a bare pointer into this string, so the string has to live until ctiEnable
  // returns. The null entry ends the list.
  const auto path = b.File().native();
  const BrisomatcamChar* list[] = {path.c_str(), nullptr};
  EXPECT_EQ(api.ctiEnable(nullptr, nullptr, list), 1);
  VaskcamDeviceV2 devices[128] = {};
  // The camera need not be listed yet when ctiEnable returns, so the list is polled until it holds
  // exactly one device.
  if (!Eventually([&] { return api.enumV2(devices) == 1; })) return nullptr;
  // The identifier is the producer's position in the enabled list, here 0, followed by the
  // device's own name.
  return api.open(Wide("^0^devA").c_str());
}

// The parameter is the link type given to the simulated interface; it decides whether starting and
// stopping are expected to write to the camera.
class GentlCamera : public ::testing::TestWithParam<const char*> {};

// One camera is taken through its whole life: listed, opened, streamed at full frame, moved to a
// smaller region while streaming, stopped and closed. Register writes are read from the camera's
// journal and producer calls from the simulator's log, so both sides of the library are checked.
TEST_P(GentlCamera, RawFramesAreTheProducersInOrderAndARegionWhileStreamingRestartsOnIt) {
  const std::string tltype = GetParam();
  const bool cxp = tltype == "CXP";
  Bench b;
  b.Interface("if0", tltype.c_str());
  Filming filming;
  filming.port = &b.Camera(0, "devA", UniqueModel("GR"), "", "SN-R");
  b.Sim()->setFrames(Filming::Fill, &filming);

  LibraryCopy lib(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_TRUE(lib.Load());
  Api api(lib);
  // Logging stays off unless the variable names a file. It is switched on before ctiEnable, so the
  // discovery and the open are covered by it.
  if (const char* logPath = std::getenv("GENTL_CAMERA_TEST_LOG")) {
    lib.Function<HRESULT(BRISOMATCAM_CALL*)(const BrisomatcamChar*)>("Brisomatcam_log_File")(Wide(logPath).c_str());
    lib.Function<HRESULT(BRISOMATCAM_CALL*)(int)>("Brisomatcam_log_Level")(3);
  }
  // The steps of EnableAndOpen are spelled out here because the test needs the model's resolution
  // from the listing and an empty journal just before the open.
  const auto path = b.File().native();
  const BrisomatcamChar* list[] = {path.c_str(), nullptr};
  ASSERT_EQ(api.ctiEnable(nullptr, nullptr, list), 1);
  VaskcamDeviceV2 devices[128] = {};
  ASSERT_TRUE(Eventually([&] { return api.enumV2(devices) == 1; }));
  const uint32_t w = devices[0].model->res[0].width, hgt = devices[0].model->res[0].height;

  featurecam::FeatureCam& cam = filming.port->cam;
  // Drops whatever discovery did to the camera, so the list compared below holds the open's writes
  // alone.
  cam.ClearJournal();
  HVaskcam h = api.open(Wide("^0^devA").c_str());
  ASSERT_NE(h, nullptr);
  // The open: the model's low-noise setting, PixelFormat (the camera offers
  // several), Binning and its mode, then the full frame, offsets first.
  EXPECT_EQ(WrittenAddresses(cam), (std::vector<uint64_t>{0x304, 0x120, 0x124, 0x128, 0x118, 0x11C, 0x110, 0x114}));
  EXPECT_EQ(cam.Value(0x110), w);
  EXPECT_EQ(cam.Value(0x114), hgt);

  // PullRaw compares byte for byte with what the producer wrote, which processed pixels would not
  // match.
  ASSERT_EQ(api.putOption(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  cam.ClearJournal();
  ASSERT_EQ(api.startPull(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  const auto started = WrittenAddresses(cam);
  // A CXP camera is started by exactly one register write; for CL the start must not touch that
  // register.
  EXPECT_EQ(std::count(started.begin(), started.end(), 0x30Cu), cxp ? 1 : 0) << "AcquisitionStart";
  PullRaw(api, h, filming, 8, w, hgt);
  // Every announced buffer goes back to the producer after its frame.
  const auto allQueuedAgain = [&] {
    // A buffer is queued once before streaming and again after its frame, so each index from 0 up
    // to the announced count has to appear at least twice.
    const auto calls = b.Sim().Calls({"DSQueueBuffer", "DSAnnounceBuffer"});
    const auto announced = std::count_if(calls.begin(), calls.end(),
                                         [](const std::string& c) { return c.rfind("DSAnnounceBuffer", 0) == 0; });
    for (long i = 0; i < announced; ++i)
      if (std::count(calls.begin(), calls.end(), "DSQueueBuffer(" + std::to_string(i) + ")") < 2) return false;
    // With no buffer announced the loop checks nothing, so an empty log must not count as success.
    return announced > 0;
  };
  // Pulls one frame at a time until every buffer has come round, without assuming in which order
  // they do; 60 extra frames is the limit.
  for (int i = 0; i < 60 && !allQueuedAgain(); ++i) PullRaw(api, h, filming, 1, w, hgt);
  EXPECT_TRUE(allQueuedAgain());

  // The interface's rows count from the bottom of the sensor's frame.
  ASSERT_EQ(api.putRoi(h, 512, 256, 640, 480), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Value(0x118), 512u);
  // The row offset is flipped: on a frame 2048 rows high, 256 from the bottom with 480 rows would
  // give 2048 - 256 - 480 = 1312 from the top.
  EXPECT_EQ(cam.Value(0x11C), hgt - 256 - 480);
  EXPECT_EQ(cam.Value(0x110), 640u);
  EXPECT_EQ(cam.Value(0x114), 480u);
  // The first frame pulled must already have the new size, so no full-size frame may come out once
  // putRoi has returned.
  PullRaw(api, h, filming, 6, 640, 480);

  // Cleared again because the region change also wrote registers; just the stop's own writes are
  // judged.
  cam.ClearJournal();
  EXPECT_EQ(api.stop(h), BRISOMATCAM_S_OK);
  const auto stopped = WrittenAddresses(cam);
  EXPECT_EQ(std::count(stopped.begin(), stopped.end(), 0x310u) > 0, cxp) << "AcquisitionStop";
  api.close(h);
  const auto calls = b.Sim().Calls({"DSStopAcquisition", "GCUnregisterEvent", "DSClose", "DevClose"});
  // Guards the iterator arithmetic below, which would be undefined with fewer than four calls.
  ASSERT_GE(calls.size(), 4u);
  // Looks at the tail because the restart on the new region may have logged stops earlier. The
  // stream is stopped before its event is unregistered, and the stream is closed before the
  // device.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"DSStopAcquisition(1)", "GCUnregisterEvent(1)", "DSClose()", "DevClose()"}));
}

// After the stream breaks down by itself, the calls a program would still make have to return
// instead of waiting for a thread that no longer runs.
TEST(GentlCameraFault, AStreamThatFailsRaisesOneEventAndSettingsAndTheStopStillReturn) {
  Bench b;
  b.Interface("if0", "CXP");
  Filming filming;
  filming.port = &b.Camera(0, "devA", UniqueModel("GF"), "", "SN-F");
  b.Sim()->setFrames(Filming::Fill, &filming);
  b.Sim()->setFault(GENTL_SIM_EVENT_FAIL_AFTER, 3);

  LibraryCopy lib(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_TRUE(lib.Load());
  Api api(lib);
  HVaskcam h = EnableAndOpen(api, b);
  ASSERT_NE(h, nullptr);
  // Filled by the callback and read by the test's thread, hence the mutex.
  struct Events {
    std::mutex mutex;
    std::vector<unsigned> seen;
  } events;
  // Captures nothing, so that it converts to a plain function pointer; the event list arrives
  // through ctx.
  const BrisomatcamPullCallback record = [](unsigned event, void* ctx) {
    auto* e = static_cast<Events*>(ctx);
    std::lock_guard<std::mutex> lock(e->mutex);
    e->seen.push_back(event);
  };
  ASSERT_EQ(api.startPull(h, record, &events), BRISOMATCAM_S_OK);
  const auto count129 = [&] {
    std::lock_guard<std::mutex> lock(events.mutex);
    return std::count(events.seen.begin(), events.seen.end(), 129u);
  };
  // Tests for equality, so two events raised before a poll would not satisfy it.
  ASSERT_TRUE(Eventually([&] { return count129() == 1; }));
  // The engine's thread has ended: a region change parks nothing and returns.
  EXPECT_EQ(api.putRoi(h, 0, 0, 640, 480), BRISOMATCAM_S_OK);
  EXPECT_EQ(api.stop(h), BRISOMATCAM_S_OK);
  api.close(h);
  const auto calls = b.Sim().Calls({"DSStopAcquisition", "GCUnregisterEvent", "DSClose"});
  ASSERT_GE(calls.size(), 3u);
  // Compared from the first call on: one stop, then the unregistering and the close, with no
  // second stop in between.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
            (std::vector<std::string>{"DSStopAcquisition(1)", "GCUnregisterEvent(1)", "DSClose()"}));
}

// Settings through the C interface reach the camera's registers in the
// byte order and length its description gives; named values come from the
// description and the producer; a name written goes to DeviceUserID.
TEST(GentlCameraSettings, ExportsReachTheRegistersAndNamedValuesTheDescription) {
  Bench b;
  b.Interface("if0", "CL");
  CamPort& port = b.Camera(0, "devA", UniqueModel("GN"), "", "SN-N");
  LibraryCopy lib(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_TRUE(lib.Load());
  Api api(lib);
  HVaskcam h = EnableAndOpen(api, b);
  ASSERT_NE(h, nullptr);
  featurecam::FeatureCam& cam = port.cam;
  using PutU = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned);
  using PutU16 = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned short);
  // Set while the camera is idle; the register is checked after the start.
  ASSERT_EQ(api.putOption(h, BRISOMATCAM_OPTION_TRIGGER, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(api.startPull(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Value(0x300), 1u) << "TriggerMode at the start";
  // While streaming the settings go to the camera at once.
  cam.ClearJournal();
  ASSERT_EQ(lib.Function<PutU>("Brisomatcam_put_ExpoTime")(h, 0x12345), BRISOMATCAM_S_OK);
  const auto writes = cam.Writes();
  ASSERT_FALSE(writes.empty());
  // Looks at the last write, so other registers may be written before it.
  EXPECT_EQ(writes.back().address, 0x200u);
  EXPECT_EQ(writes.back().bytes, (std::vector<uint8_t>{0x45, 0x23, 0x01, 0x00})) << "little-endian, 4 bytes";
  cam.ClearJournal();
  ASSERT_EQ(lib.Function<PutU16>("Brisomatcam_put_ExpoAGain")(h, 0x123), BRISOMATCAM_S_OK);
  ASSERT_FALSE(cam.Writes().empty());
  EXPECT_EQ(cam.Writes().back().address, 0x204u);
  // 0x123 goes out as 01 23, high byte first, while 0x12345 above went out low byte first as 45 23
  // 01 00.
  EXPECT_EQ(cam.Writes().back().bytes, (std::vector<uint8_t>{0x01, 0x23})) << "big-endian, 2 bytes";
  cam.ClearJournal();
  ASSERT_EQ(lib.Function<PutU16>("Brisomatcam_Trigger")(h, 3), BRISOMATCAM_S_OK);
  const auto fired = cam.Writes();
  // Exactly two writes in this order: the count of 3 has to be in the camera before the trigger
  // fires.
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].address, 0x210u);
  EXPECT_EQ(fired[0].bytes, (std::vector<uint8_t>{3}));
  EXPECT_EQ(fired[1].address, 0x308u);
  EXPECT_EQ(api.stop(h), BRISOMATCAM_S_OK);

  using ReadPtr = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, const char*, int, void*);
  using WritePtr = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, const char*, int, const void*);
  // The reads below pass a length of 0, which tells the library nothing about the buffer, so each
  // buffer must be large enough by itself.
  const auto readPtr = lib.Function<ReadPtr>("DllReadPtr");
  char text[64] = {};
  EXPECT_EQ(readPtr(h, "hwversion", 0, text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "rev B");
  EXPECT_EQ(readPtr(h, "tltype", 0, text), BRISOMATCAM_S_OK);
  // The buffer still held the previous text, so this also checks the terminator: without it the
  // result would read "CLv B".
  EXPECT_STREQ(text, "CL");
  BrisomatcamChar wide[260] = {};
  EXPECT_EQ(readPtr(h, "ctipath", 0, wide), BRISOMATCAM_S_OK);
  const auto path = b.File().native();
  EXPECT_EQ(IdString(wide), IdString(path.begin(), path.end()));
  const char name[] = "left";
  // The length 4 leaves out the terminator of "left".
  EXPECT_EQ(lib.Function<WritePtr>("DllWritePtr")(h, "name", 4, name), BRISOMATCAM_S_OK);
  // The whole 16-byte field is written, four letters and twelve zeros, so no tail of a longer
  // earlier name could remain.
  EXPECT_EQ(cam.Bytes(0x40), (std::vector<uint8_t>{'l', 'e', 'f', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  api.close(h);
}

INSTANTIATE_TEST_SUITE_P(Links, GentlCamera, ::testing::Values("CXP", "CL"));

}  // namespace
}  // namespace bcam::test
