// Exports with their own checks, fixed results or several names.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "api/recording_cam.h"
#include "camera/object/icam.h"
#include "support/symbol_address.h"

namespace {

using bcam::IcamSlot;
using bcamtest::RecordingCam;
using bcamtest::ToU64;

// The top bit makes this a failure code. FixedResults sets it as the camera's answer, so an export
// that still reports success must be making its own result.
constexpr HRESULT kFailure = static_cast<HRESULT>(0x80004005);

// Records and layouts of the interface.
static_assert(sizeof(HRESULT) == 4);
#if defined(_WIN32)
// Both offsets are twice those of the other branch, while the bytes after model's offset stay the
// same: 256 + 8 = 264 here and 128 + 8 = 136 there.
static_assert(sizeof(VaskcamDeviceV2) == 264);
static_assert(offsetof(VaskcamDeviceV2, id) == 128 && offsetof(VaskcamDeviceV2, model) == 256);
#else
static_assert(sizeof(VaskcamDeviceV2) == 136);
static_assert(offsetof(VaskcamDeviceV2, id) == 64 && offsetof(VaskcamDeviceV2, model) == 128);
#endif
// Equal sizes give arrays of either record the same stride.
static_assert(sizeof(VaskcamDevice) == sizeof(VaskcamDeviceV2));
static_assert(sizeof(VaskcamFrameInfoV2) == 24);
static_assert(sizeof(VaskcamFrameInfoV3) == 40);
static_assert(sizeof(VaskcamFrameInfoV4) == 104);
static_assert(sizeof(VaskcamFrameHeader) == 112);
// The offsets pin the fields' places as well as the total, because swapping two fields of equal
// size would leave sizeof unchanged. The last field checked starts at 104 and the record ends 8
// bytes later, at 112.
static_assert(offsetof(VaskcamFrameHeader, chunkA) == 24 && offsetof(VaskcamFrameHeader, chunkC) == 32);
static_assert(offsetof(VaskcamFrameHeader, lum) == 44 && offsetof(VaskcamFrameHeader, fv) == 48);
static_assert(offsetof(VaskcamFrameHeader, utcstart) == 72 && offsetof(VaskcamFrameHeader, longitude) == 88);
static_assert(offsetof(VaskcamFrameHeader, satellite) == 100 && offsetof(VaskcamFrameHeader, chunkH) == 104);
// Both records hold satellite at offset 100. The V4 record ends right after it at 104, which is
// where chunkH starts in the header.
static_assert(offsetof(VaskcamFrameInfoV4, satellite) == offsetof(VaskcamFrameHeader, satellite));
static_assert(sizeof(BrisomatcamBitmapInfoHeader) == 40);
// The offset is checked along with the size because 30 is not a multiple of 4, so a change of
// packing or of an earlier field's width would move count.
static_assert(sizeof(VaskcamSelfTrigger) == 36 && offsetof(VaskcamSelfTrigger, count) == 30);
static_assert(sizeof(VaskcamLensInfo) == 48);
static_assert(sizeof(VaskcamFocusMotor) == 28);
static_assert(sizeof(bcam::Guid) == 16);

// GoogleTest builds a new fixture for each test, so every test starts with its own recorder and an
// empty call list. The handle is initialised from cam, so cam must stay declared first.
class Special : public ::testing::Test {
 protected:
  RecordingCam cam;
  HVaskcam h = cam.handle();

  // Checks that the recorder holds exactly one call and returns it. This also proves that the
  // refused calls made earlier in the test did not reach the camera, so it has to be used before a
  // second call is forwarded.
  const bcamtest::Call& Only() {
    EXPECT_EQ(cam.calls.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty list needs something valid to refer to. The
    // static record outlives the call, and its -1 values match no real slot.
    static const bcamtest::Call none{-1, -1, {}};
    return cam.calls.empty() ? none : cam.calls.back();
  }
  template <class... A>
  static std::vector<uint64_t> Args(A... a) {
    // Widens the expected values through the same conversion the recorder's values are compared
    // in, so that arguments of different types fit in one vector.
    return {ToU64(a)...};
  }
};

// The third argument has a lower limit of 500 when the second is 2: 100 becomes 500 and 800 stays
// 800. With 1 as the second argument, 100 passes through unchanged.
TEST_F(Special, LedPeriodRaisedToFiveHundredOnlyWhenFlashing) {
  // 0x12345 is the recorder's answer. It is no ordinary status code, so seeing it here shows that
  // the export returned the camera's result and not one of its own.
  EXPECT_EQ(Brisomatcam_put_LEDState(h, 1, 2, 100), 0x12345);
  // The explicit template argument fixes the type of the first value alone; the other two are
  // deduced as int.
  EXPECT_EQ(cam.calls.back().args, Args<unsigned short>(1, 2, 500));
  Brisomatcam_put_LEDState(h, 1, 1, 100);
  EXPECT_EQ(cam.calls.back().args, Args<unsigned short>(1, 1, 100));
  Brisomatcam_put_LEDState(h, 0, 2, 800);
  EXPECT_EQ(cam.calls.back().args, Args<unsigned short>(0, 2, 800));
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::put_LEDState);
}

// The export decides by the top byte of the area: 0x01, 0x03 and 0x04 are refused, 0x00 and 0x02
// are forwarded. The lower bytes play no part in the refusals here, since 0x000004 is refused or
// accepted depending on the byte above it.
TEST_F(Special, FlashAreaTopByte) {
  char buf[4];
  EXPECT_EQ(Brisomatcam_rwc_Flash(h, 0x01000004, 0, 4, buf), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_rwc_Flash(h, 0x04000004, 0, 4, buf), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_rwc_Flash(h, 0x03000004, 0, 4, buf), BRISOMATCAM_E_INVALIDARG);
  // The refusals come from the export itself, before any slot is called.
  EXPECT_TRUE(cam.calls.empty());
  EXPECT_EQ(Brisomatcam_rwc_Flash(h, 0x02000004, 16, 4, buf), 0x12345);
  // The area goes on whole, with its top byte still in place.
  EXPECT_EQ(Only().args, Args(0x02000004u, 16u, 4u, static_cast<void*>(buf)));
  EXPECT_EQ(Brisomatcam_rwc_Flash(h, 0x00000005, 0, 4, buf), 0x12345);
  EXPECT_EQ(DllRwcFlash(h, 0x04000004, 0, 4, buf), 0x12345);  // maintenance form: any area
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::rwc_Flash);
  // Even the form without the area check refuses a null handle.
  EXPECT_EQ(DllRwcFlash(nullptr, 0, 0, 0, nullptr), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Special, AutoExpoEnableModes) {
  // 3 is the first value above the accepted 2, so this pair marks the upper limit of the mode.
  EXPECT_EQ(Brisomatcam_put_AutoExpoEnable(h, 3), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(cam.calls.empty());
  EXPECT_EQ(Brisomatcam_put_AutoExpoEnable(h, 2), 0x12345);
  EXPECT_EQ(Only().slot, IcamSlot::put_AutoExpoEnable);
  EXPECT_EQ(Brisomatcam_put_AutoExpoEnable(nullptr, 1), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Special, RawFormatNeedsOneOutput) {
  unsigned fourcc = 0;
  // With both outputs null there is nothing to fill in, so the call is refused. One output is
  // enough, as the next call shows, and the missing one is not an error.
  EXPECT_EQ(Brisomatcam_get_RawFormat(h, nullptr, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(cam.calls.empty());
  EXPECT_EQ(Brisomatcam_get_RawFormat(h, &fourcc, nullptr), 0x12345);
  EXPECT_EQ(Only().slot, IcamSlot::get_RawFormat);
  EXPECT_EQ(Brisomatcam_get_RawFormat(nullptr, &fourcc, nullptr), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Special, FixedResults) {
  // Every camera call below fails, yet these five exports report success. A caller cannot learn of
  // a camera failure from their result.
  cam.result = kFailure;
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::stop);
  // Stop takes nothing but the handle, so the 0 handed to the slot is added by the export.
  EXPECT_EQ(cam.calls.back().args, Args(0));
  EXPECT_EQ(Brisomatcam_put_Demosaic(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::put_Demosaic);
  EXPECT_EQ(Brisomatcam_put_Process(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::put_Process);
  EXPECT_EQ(DllPullImagePtr(h, nullptr, 8, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::DllPullImagePtr);
  EXPECT_EQ(DllPutImagePtr(h, nullptr, 8, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::DllPutImagePtr);
  // One call per export: the fixed result does not mean that the camera was skipped.
  EXPECT_EQ(cam.calls.size(), 5u);
  // The handle is still checked first, so the fixed success applies to a non-null handle only.
  EXPECT_EQ(Brisomatcam_Stop(nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllPullImagePtr(nullptr, nullptr, 8, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllPutImagePtr(nullptr, nullptr, 8, nullptr), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Special, ProcessModeNeedsNoCamera) {
  // Starting from 7 shows that the getter really writes its output; a variable that began at 0
  // would pass even if it were left alone.
  unsigned mode = 7;
  EXPECT_EQ(Brisomatcam_put_ProcessMode(nullptr, 3), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_get_ProcessMode(nullptr, &mode), BRISOMATCAM_S_OK);
  // The getter answers 0 even though 3 was put just before, so the put has no effect that can be
  // read back.
  EXPECT_EQ(mode, 0u);
  // A null output is accepted here, unlike in get_RawFormat, where having no output at all is an
  // error.
  EXPECT_EQ(Brisomatcam_get_ProcessMode(h, nullptr), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam.calls.empty());
}

TEST_F(Special, PauseCloseAndModel) {
  Brisomatcam_Pause(h, 5);
  // Any non-zero value is reduced to 1 before it reaches the slot: 5 arrives as 1 and 0 stays 0.
  EXPECT_EQ(cam.calls.back().args, Args(1));
  Brisomatcam_Pause(h, 0);
  EXPECT_EQ(cam.calls.back().args, Args(0));
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::pause);
  Brisomatcam_Close(nullptr);  // ignored
  Brisomatcam_Close(h);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::close);
  EXPECT_EQ(Brisomatcam_query_Model(nullptr), nullptr);
  // Compares addresses and not contents: the export hands out the camera's own model pointer.
  EXPECT_EQ(Brisomatcam_query_Model(h), cam.model);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::query_Model);
}

// Three exports share the snap slot, whose arguments are the resolution, the count, a flag and a
// last value that is 0 in all three. Snap supplies a count of 1, SnapN passes its own, and SnapR
// passes its own and sets the flag to 1.
TEST_F(Special, SnapForms) {
  Brisomatcam_Snap(h, 2);
  EXPECT_EQ(cam.calls.back().args, Args(2, 1u, 0, uint64_t{0}));
  Brisomatcam_SnapN(h, 1, 5);
  EXPECT_EQ(cam.calls.back().args, Args(1, 5u, 0, uint64_t{0}));
  EXPECT_EQ(Brisomatcam_SnapR(h, 0xEEEEEEEE, 3), 0x12345);
  // The value has its top bit set and becomes a negative int. The cast builds the expected value
  // from an int, as in the two calls above, so both sides are widened alike.
  EXPECT_EQ(cam.calls.back().args, Args(static_cast<int>(0xEEEEEEEE), 3u, 1, uint64_t{0}));
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::snap);
}

TEST_F(Special, AafAndSelfTrigger) {
  int out = 0;
  EXPECT_EQ(Brisomatcam_AAF(h, 3, -7, &out), 0x12345);
  // The negative value checks that the sign survives the way through the export.
  EXPECT_EQ(Only().args, Args(3, -7, static_cast<void*>(&out)));
  VaskcamSelfTrigger st{};
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(h, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_get_SelfTrigger(h, nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(h, &st), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::put_SelfTrigger);
  EXPECT_EQ(Brisomatcam_get_SelfTrigger(h, &st), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::get_SelfTrigger);
  // Three calls were forwarded: AAF and the two with a real record. The two with a null record
  // stopped in the export.
  EXPECT_EQ(cam.calls.size(), 3u);
}

TEST_F(Special, NamedValues) {
  int v = 0;
  // A null name or a null data pointer gives E_POINTER, a different code from the E_INVALIDARG
  // that a null handle gives elsewhere.
  EXPECT_EQ(DllReadPtr(h, nullptr, 0, &v), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllReadPtr(h, "cls", 0, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllReadPtr(nullptr, nullptr, 0, &v), BRISOMATCAM_E_POINTER);  // pointers before the handle
  EXPECT_EQ(DllWritePtr(nullptr, nullptr, 0, &v), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllWritePtr(h, "fpga", 1, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_TRUE(cam.calls.empty());
  EXPECT_EQ(DllReadPtr(h, "stat", 9, &v), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::ReadPtr);
  // The slot takes its arguments in another order than the export. The export has name, length,
  // data, while the slot has name, data, length, so the pointer is found at index 1 and the 9 at
  // index 2.
  EXPECT_EQ(cam.calls.back().args[1], ToU64(static_cast<void*>(&v)));
  EXPECT_EQ(cam.calls.back().args[2], ToU64(9));
  EXPECT_EQ(DllWritePtr(h, "fpga", 4, &v), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::WritePtr);
  EXPECT_EQ(cam.calls.back().args[2], ToU64(4));

  char name[64] = {};
  EXPECT_EQ(Brisomatcam_query_Name(h, name), 0x12345);
  // The recorder keeps just the pointer's value, so this cast works because the key text still
  // exists after the export has returned. The device name has no slot of its own: it is read and
  // written as the named value "name".
  EXPECT_STREQ(reinterpret_cast<const char*>(cam.calls.back().args[0]), "name");
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::ReadPtr);
  EXPECT_EQ(Brisomatcam_set_Name(h, "scope"), 0x12345);
  EXPECT_STREQ(reinterpret_cast<const char*>(cam.calls.back().args[0]), "name");
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::WritePtr);

  EXPECT_EQ(DllIspEnable(h, 1), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::put_Option);
  // DllIspEnable is a put_Option with the fixed id 0x5f, with the caller's value passed on.
  EXPECT_EQ(cam.calls.back().args, Args(0x5fu, 1));
  EXPECT_EQ(Brisomatcam_put_Option(h, 0x22, 1), 0x12345);
  EXPECT_EQ(Brisomatcam_get_Option(h, 0x22, &v), 0x12345);
  EXPECT_EQ(cam.calls.back().slot, IcamSlot::get_Option);
}

TEST_F(Special, NullHandleReachesTheGlobalOptionsAndKeys) {
  int before = 0, v = 0;
  // This option belongs to the whole process and not to a camera, so its value is saved here and
  // put back below for tests that run later. ASSERT is used because without a saved value there
  // would be nothing right to restore.
  ASSERT_EQ(Brisomatcam_get_Option(nullptr, 0x1007, &before), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_Option(nullptr, 0x1007, 42), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_get_Option(nullptr, 0x1007, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 42);
  Brisomatcam_put_Option(nullptr, 0x1007, before);
  // This key is answered without a camera. The pointer checks still apply to it, as the next lines
  // show.
  EXPECT_EQ(DllReadPtr(nullptr, "maxgamma", 0, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(DllReadPtr(nullptr, nullptr, 0, &v), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllReadPtr(nullptr, "maxgamma", 0, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllWritePtr(nullptr, nullptr, 1, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_TRUE(cam.calls.empty());
}

TEST_F(Special, SubInterfaceExports) {
  char text[32];
  unsigned short rev = 0;
  int w = 0, ht = 0;
  // One row per export that works through an interface other than the main one, with the interface
  // and slot its call must reach. The std::function hides the differing signatures, and the
  // lambdas write into the locals above, which must outlive the loop.
  struct Case {
    const char* name;
    std::function<HRESULT(HVaskcam)> call;
    int iface, slot;
  } cases[] = {
      {"StillNumber", [](HVaskcam x) { return Brisomatcam_get_StillResolutionNumber(x); }, bcamtest::kIStillImage, 7},
      {"Still", [&](HVaskcam x) { return Brisomatcam_get_StillResolution(x, 1, &w, &ht); }, bcamtest::kIStillImage, 8},
      {"Serial", [&](HVaskcam x) { return Brisomatcam_get_SerialNumber(x, text); }, bcamtest::kISerialNumber, 3},
      {"Fw", [&](HVaskcam x) { return Brisomatcam_get_FwVersion(x, text); }, bcamtest::kIVersion, 3},
      {"Hw", [&](HVaskcam x) { return Brisomatcam_get_HwVersion(x, text); }, bcamtest::kIVersion, 4},
      {"Date", [&](HVaskcam x) { return Brisomatcam_get_ProductionDate(x, text); }, bcamtest::kIVersion, 5},
      {"Fpga", [&](HVaskcam x) { return Brisomatcam_get_FpgaVersion(x, text); }, bcamtest::kIVersion, 6},
      {"Rev", [&](HVaskcam x) { return Brisomatcam_get_Revision(x, &rev); }, bcamtest::kIVersion, 7},
      {"Guide", [](HVaskcam x) { return Brisomatcam_ST4PlusGuide(x, 2, 500); }, bcamtest::kIST4, 3},
      {"HGuide", [](HVaskcam x) { return HandleST4PlusGuide(x, 2, 500); }, bcamtest::kIST4, 3},
      {"State", [](HVaskcam x) { return Brisomatcam_ST4PlusGuideState(x); }, bcamtest::kIST4, 4},
      {"HState", [](HVaskcam x) { return HandleST4PlusGuideState(x); }, bcamtest::kIST4, 4},
  };
  // Each export is taken through three states: no handle, a camera that lacks the interface, and a
  // camera that offers it. The expected results are invalid argument, not implemented, and the
  // camera's own answer.
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(nullptr), BRISOMATCAM_E_INVALIDARG) << c.name;
    // Drops the calls of the previous row, so that the counts below concern this export alone.
    cam.calls.clear();
    cam.offerSubInterfaces = false;
    EXPECT_EQ(c.call(h), BRISOMATCAM_E_NOTIMPL) << c.name;
    EXPECT_TRUE(cam.calls.empty()) << c.name;
    cam.offerSubInterfaces = true;
    EXPECT_EQ(c.call(h), 0x12345) << c.name;
    // Asking the camera for the interface is not recorded, so the count stays at one. ASSERT
    // protects the two index accesses that follow.
    ASSERT_EQ(cam.calls.size(), 1u) << c.name;
    EXPECT_EQ(cam.calls[0].iface, c.iface) << c.name;
    EXPECT_EQ(cam.calls[0].slot, c.slot) << c.name;
  }
  Brisomatcam_ST4PlusGuide(h, 2, 500);
  EXPECT_EQ(cam.calls.back().args, Args(2u, 500u));
}

TEST_F(Special, FlashBlockAsksForTheUpdateInterface) {
  cam.offerSubInterfaces = false;
  // A missing interface gives E_NOTIMPL, while a null handle gives E_INVALIDARG.
  EXPECT_EQ(DllWriteFlashBlock(h, 0, 1, "x", 1, 0, 64), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(DllWriteFlashBlock(nullptr, 0, 1, "x", 1, 0, 64), BRISOMATCAM_E_INVALIDARG);
  cam.offerSubInterfaces = true;
  DllWriteFlashBlock(h, 0, 1, "x", 1, 0, 64);
  ASSERT_FALSE(cam.calls.empty());
  // Before it writes, the export reads the named value "bootloader" from the camera. Just this
  // first call is checked, so what comes after it is open to change as far as this test goes.
  EXPECT_EQ(cam.calls[0].slot, IcamSlot::ReadPtr);
  EXPECT_STREQ(reinterpret_cast<const char*>(cam.calls[0].args[0]), "bootloader");
}

TEST(Aliases, OneFunctionUnderSeveralNames) {
  // Comparing addresses is stricter than comparing behaviour: a name turned into a small wrapper
  // would fail here even if it gave the same results.
  EXPECT_EQ(bcam::test::SymbolAddress(&DllPullImageV3), bcam::test::SymbolAddress(&Brisomatcam_PullImageV3));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllPullImageV4), bcam::test::SymbolAddress(&Brisomatcam_PullImageV4));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllPullImageWithRowPitchV2),
            bcam::test::SymbolAddress(&Brisomatcam_PullImageWithRowPitchV2));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllReplug), bcam::test::SymbolAddress(&Brisomatcam_Replug));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllgetName), bcam::test::SymbolAddress(&Brisomatcam_get_Name));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllputName), bcam::test::SymbolAddress(&Brisomatcam_put_Name));
  EXPECT_EQ(bcam::test::SymbolAddress(&DllMmgrName), bcam::test::SymbolAddress(&DllCamName));
  // Separate functions with the same behaviour.
  EXPECT_NE(bcam::test::SymbolAddress(&DllStartPullModeWithCallback),
            bcam::test::SymbolAddress(&Brisomatcam_StartPullModeWithCallback));
}

TEST(Identity, Texts) {
  EXPECT_STREQ(DllPrefix(), "Brisomatcam");
  EXPECT_STREQ(DllVersion(), "59.30149.20251130");
#if defined(_WIN32)
  // The company and camera names are wide texts on Windows and narrow ones elsewhere, while the
  // prefix and the version are narrow on both.
  EXPECT_STREQ(DllCompany(), L"Brisomat");
  EXPECT_STREQ(DllCamName(), L"BrisomatCam");
#else
  EXPECT_STREQ(DllCompany(), "Brisomat");
  EXPECT_STREQ(DllCamName(), "BrisomatCam");
#endif
  unsigned t = 0;
  unsigned short g = 0;
  // The return value is 0 whether or not there is anywhere to write, so a caller must look at the
  // outputs for the defaults. Both outputs may be null, as the call further down shows.
  EXPECT_EQ(DllGetDefAE(&t, &g), 0);
  EXPECT_EQ(t, 350000u);
  EXPECT_EQ(g, 500);
  EXPECT_EQ(DllGetDefAE(nullptr, nullptr), 0);
  EXPECT_EQ(DllAfStep(), 5);
}

TEST(HandleFree, LaterUnitsAnswerNotImplemented) {
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 0u);
  EXPECT_EQ(Brisomatcam_Open(nullptr), nullptr);
  EXPECT_EQ(Brisomatcam_OpenByIndex(0), nullptr);
  // The GigE switch is no longer among them; it is tested in tests/gige inside
  // a test network namespace only (it broadcasts on every adapter).
  // The frame-grabber switch starts once per process (tests/maint).
  const HRESULT pci = Brisomatcam_PciEnable(nullptr, nullptr);
  // The answer depends on whether something else in this process has already started the switch,
  // so both 0 and 1 are accepted.
  EXPECT_TRUE(pci == 0 || pci == 1) << pci;
  EXPECT_STREQ(Brisomatcam_get_PixelFormatName(12), "RAW12PACK");  // the image exports: tests/ae
}

}  // namespace
