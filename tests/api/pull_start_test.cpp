// The start exports fill only their roles of start; the pull, wait and
// trigger-sync exports choose their slot and copy back only the prefix of
// the header that belongs to their record, and only on success.
#include <gtest/gtest.h>

#include <cstring>

#include "api/recording_cam.h"
#include "camera/object/icam.h"

namespace {

using bcam::IcamSlot;
using bcamtest::HeaderByte;
using bcamtest::RecordingCam;
using bcamtest::ToU64;

void BRISOMATCAM_CALL Push1(const void*, const BrisomatcamBitmapInfoHeader*, int, void*) {}
void BRISOMATCAM_CALL Push2(const void*, const VaskcamFrameInfoV2*, int, void*) {}
void BRISOMATCAM_CALL Push3(const void*, const VaskcamFrameHeader*, int, void*) {}
void BRISOMATCAM_CALL Pull(unsigned, void*) {}
void BRISOMATCAM_CALL PullExt(unsigned, const void*, unsigned, void*) {}

// start's arguments: push1, push2, push3, unused, push with buffers,
// supplier, push context, pull, pull with data, pull context, window, message.
enum StartArg {
  kPush1,
  kPush2,
  kPush3,
  kUnused,
  kPushBuffers,
  kSupplier,
  kPushCtx,
  kPull,
  kPullExt,
  kPullCtx,
  kWindow,
  kMessage,
  kStartArgs
};

std::vector<uint64_t> Roles(std::initializer_list<std::pair<StartArg, uint64_t>> filled) {
  std::vector<uint64_t> v(kStartArgs, 0);
  for (auto [k, x] : filled) v[k] = x;
  return v;
}

template <class T>
uint64_t U(T v) {
  return ToU64(v);
}

class Start : public ::testing::Test {
 protected:
  RecordingCam cam;
  HVaskcam h = cam.handle();
  int ctxA = 0, ctxB = 0;
  const std::vector<uint64_t>& Last() {
    EXPECT_EQ(cam.calls.size(), 1u);
    EXPECT_EQ(cam.calls.back().slot, IcamSlot::start);
    return cam.calls.back().args;
  }
};

TEST_F(Start, EachExportFillsItsRoles) {
  EXPECT_EQ(Brisomatcam_StartPushMode(h, Push1, &ctxA), 0x12345);
  EXPECT_EQ(Last(), Roles({{kPush1, U(&Push1)}, {kPushCtx, U(&ctxA)}}));
  cam.calls.clear();
  Brisomatcam_StartPushModeV2(h, Push2, &ctxA);
  EXPECT_EQ(Last(), Roles({{kPush2, U(&Push2)}, {kPushCtx, U(&ctxA)}}));
  cam.calls.clear();
  Brisomatcam_StartPushModeV3(h, Push2, &ctxA, Pull, &ctxB);
  EXPECT_EQ(Last(), Roles({{kPush2, U(&Push2)}, {kPushCtx, U(&ctxA)}, {kPull, U(&Pull)}, {kPullCtx, U(&ctxB)}}));
  cam.calls.clear();
  Brisomatcam_StartPushModeV4(h, Push3, &ctxA, Pull, &ctxB);
  EXPECT_EQ(Last(), Roles({{kPush3, U(&Push3)}, {kPushCtx, U(&ctxA)}, {kPull, U(&Pull)}, {kPullCtx, U(&ctxB)}}));
  cam.calls.clear();
  DllStartPullModeWithCallbackExt(h, PullExt, &ctxB);
  EXPECT_EQ(Last(), Roles({{kPullExt, U(&PullExt)}, {kPullCtx, U(&ctxB)}}));
  cam.calls.clear();
  Brisomatcam_StartPullModeWithWndMsg(h, &ctxA, 0x401);
  EXPECT_EQ(Last(), Roles({{kWindow, U(&ctxA)}, {kMessage, 0x401}}));
  cam.calls.clear();
  Brisomatcam_StartPullModeWithCallback(h, Pull, &ctxB);
  EXPECT_EQ(Last(), Roles({{kPull, U(&Pull)}, {kPullCtx, U(&ctxB)}}));
  cam.calls.clear();
  DllStartPullModeWithCallback(h, Pull, &ctxB);
  EXPECT_EQ(Last(), Roles({{kPull, U(&Pull)}, {kPullCtx, U(&ctxB)}}));
}

TEST_F(Start, NullPullCallbackBecomesAnEmptyOne) {
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(h, nullptr, &ctxB), 0x12345);
  std::vector<uint64_t> args = Last();
  ASSERT_NE(args[kPull], 0u);
  reinterpret_cast<BrisomatcamPullCallback>(args[kPull])(4, &ctxB);  // does nothing
  args[kPull] = 0;
  EXPECT_EQ(args, Roles({{kPullCtx, U(&ctxB)}}));
}

TEST_F(Start, RefusedArguments) {
  EXPECT_EQ(DllStartPullModeWithCallbackExt(h, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPushMode(h, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPushModeV2(h, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPushModeV3(h, nullptr, nullptr, Pull, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPushModeV4(h, nullptr, nullptr, Pull, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPullModeWithWndMsg(h, nullptr, 0x401), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPullModeWithWndMsg(h, &ctxA, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(nullptr, Pull, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(cam.calls.empty());
}

class Pulls : public ::testing::Test {
 protected:
  RecordingCam cam;
  HVaskcam h = cam.handle();
  char image[16];

  // The record holds exactly the header's first `bytes` bytes; the guard
  // bytes after it are untouched.
  template <class R>
  void ExpectPrefix(const unsigned char (&buf)[sizeof(R) + 8]) {
    for (size_t k = 0; k < sizeof(R); ++k) ASSERT_EQ(buf[k], HeaderByte(k)) << k;
    for (size_t k = sizeof(R); k < sizeof buf; ++k) ASSERT_EQ(buf[k], 0xEE) << k;
  }
  const bcamtest::Call& Only() {
    EXPECT_EQ(cam.calls.size(), 1u);
    return cam.calls.back();
  }
};

TEST_F(Pulls, RecordPrefixesBySize) {
  unsigned char v2[sizeof(VaskcamFrameInfoV2) + 8], v3[sizeof(VaskcamFrameInfoV3) + 8],
      v4[sizeof(VaskcamFrameInfoV4) + 8];
  std::memset(v2, 0xEE, sizeof v2);
  std::memset(v3, 0xEE, sizeof v3);
  std::memset(v4, 0xEE, sizeof v4);
  EXPECT_EQ(Brisomatcam_PullImageV2(h, image, 24, reinterpret_cast<VaskcamFrameInfoV2*>(v2)), 0x12345);
  ExpectPrefix<VaskcamFrameInfoV2>(v2);
  EXPECT_EQ(Only().slot, IcamSlot::pull_image);
  EXPECT_EQ(Only().args[0], 0u);  // no wait
  EXPECT_EQ(Only().args[3], 0u);  // row pitch 0
  cam.calls.clear();
  EXPECT_EQ(Brisomatcam_WaitImageV3(h, 250, image, 0, 24, 64, reinterpret_cast<VaskcamFrameInfoV3*>(v3)), 0x12345);
  ExpectPrefix<VaskcamFrameInfoV3>(v3);
  EXPECT_EQ(Only().args[0], 250u);
  EXPECT_EQ(Only().args[3], 64u);
  cam.calls.clear();
  EXPECT_EQ(Brisomatcam_TriggerSyncV4(h, 0, image, 24, 0, reinterpret_cast<VaskcamFrameInfoV4*>(v4)), 0x12345);
  ExpectPrefix<VaskcamFrameInfoV4>(v4);
  EXPECT_EQ(Only().slot, IcamSlot::trigger_sync);
}

TEST_F(Pulls, StillFlagChoosesTheStillQueue) {
  VaskcamFrameInfoV3 info{};
  Brisomatcam_PullImageV3(h, image, 1, 24, 0, &info);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_stillimage);
  Brisomatcam_PullImageV3(h, image, 0, 24, 0, &info);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_image);
  Brisomatcam_PullStillImageV2(h, image, 24, nullptr);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_stillimage);
  Brisomatcam_PullStillImageWithRowPitch(h, image, 24, 32, nullptr, nullptr);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_stillimage);
  Brisomatcam_WaitImageV4(h, 10, image, 2, 24, 0, nullptr);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_stillimage);
  DllPullImageExt(h, image, 1, 24, 0, nullptr);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pull_stillimage);
}

TEST_F(Pulls, NullRecordPullsWithoutHeader) {
  EXPECT_EQ(Brisomatcam_PullImageV2(h, image, 24, nullptr), 0x12345);
  EXPECT_EQ(Only().args[4], 0u);
  EXPECT_EQ(Only().args[1], ToU64(static_cast<void*>(image)));
}

TEST_F(Pulls, WidthAndHeightForms) {
  unsigned w = 0, ht = 0;
  EXPECT_EQ(Brisomatcam_PullImage(h, image, 24, &w, &ht), 0x12345);
  VaskcamFrameHeader expected;
  auto* bytes = reinterpret_cast<uint8_t*>(&expected);
  for (size_t k = 0; k < sizeof expected; ++k) bytes[k] = HeaderByte(k);
  EXPECT_EQ(w, expected.width);
  EXPECT_EQ(ht, expected.height);
  EXPECT_NE(Only().args[4], 0u);  // a header always
  EXPECT_EQ(Brisomatcam_PullImage(h, image, 24, nullptr, nullptr), 0x12345);
  EXPECT_EQ(Brisomatcam_PullImageWithRowPitch(h, image, 24, 96, &w, nullptr), 0x12345);
  EXPECT_EQ(cam.calls.back().args[3], 96u);
}

TEST_F(Pulls, FailureLeavesRecordsUntouched) {
  cam.result = BRISOMATCAM_E_PENDING;
  VaskcamFrameInfoV4 v4;
  std::memset(&v4, 0x5A, sizeof v4);
  VaskcamFrameInfoV4 before = v4;
  EXPECT_EQ(Brisomatcam_PullImageV4(h, image, 0, 24, 0, &v4), BRISOMATCAM_E_PENDING);
  EXPECT_EQ(std::memcmp(&v4, &before, sizeof v4), 0);
  unsigned w = 77, ht = 88;
  EXPECT_EQ(Brisomatcam_PullStillImage(h, image, 24, &w, &ht), BRISOMATCAM_E_PENDING);
  EXPECT_EQ(w, 77u);
  EXPECT_EQ(ht, 88u);
}

TEST_F(Pulls, FullHeaderGoesToTheCameraDirectly) {
  VaskcamFrameHeader header{};
  EXPECT_EQ(DllPullImageExt(h, nullptr, 0, 24, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(cam.calls.empty());
  EXPECT_EQ(DllPullImageExt(h, nullptr, 0, 24, 0, &header), 0x12345);
  EXPECT_EQ(Only().args[4], ToU64(&header));
  EXPECT_EQ(header.chunkI, 0x0F0E0D0Cu);  // bytes 108..111 of the pattern
}

TEST_F(Pulls, NullHandle) {
  VaskcamFrameInfoV2 v2{};
  EXPECT_EQ(Brisomatcam_PullImageV2(nullptr, image, 24, &v2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_TriggerSync(nullptr, 0, image, 24, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllPullImageV4(nullptr, image, 0, 24, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllPullImageExt(nullptr, image, 0, 24, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_PullImage(nullptr, image, 24, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
}

}  // namespace
