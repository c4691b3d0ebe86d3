// Hosts driving the camera through the filter's interfaces: the camera's own
// ICam and sub-interfaces on the filter and on both pins (one camera behind
// all three), the processing amplifier and camera control (as a camera-test
// host and as any other host), and the exports that keep the per-camera
// filter instances in step with the connected cameras.
#include "graph_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../twain/child_process.h"
#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "entry/camera_text.h"
#include "forward/control_interfaces.h"
#include "forward/host_units.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

// The answer the tests expect from both property interfaces for an id the filter does not offer,
// and for a colour-only property on a mono camera when the host is not a camera-test host.
constexpr HRESULT kPropIdUnsupported = HRESULT(0x80070490);

// The call returns the length without the terminator on success, the needed size when the buffer
// is too small, and 0 when the variable is unset. An unset, an empty and an overlong value (512
// characters or more) therefore all read as an empty string.
std::string EnvText(const char* name) {
  char value[512] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

// The start of a command line, not a whole one: the closing "--" ends the runner's own options,
// and the program to run with its arguments is appended after it, as ControlTheCamera does by
// hand.
std::vector<std::string> Simcam(const char* model = "CKORVE06") {
  return {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", model, "--"};
}

std::string Ax() { return HostPath(BCAM_DSHOW_AX).make_preferred().string(); }

// Silent mode keeps regsvr32 from opening a message box that would wait for a user. The library's
// path goes last, after the optional /u, and the exit code is 0 on success.
int Regsvr(bool unregister) {
  std::vector<std::string> argv = {"regsvr32.exe", "/s"};
  if (unregister) argv.push_back("/u");
  argv.push_back(Ax());
  return RunProgram(argv, ".", std::chrono::seconds(60)).exitCode;
}

// Declared first in the tests that use it, so it is destroyed last: the interface pointers
// declared after it are released while COM is still initialised on the thread.
struct ComRoom {
  ComRoom() { ::CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComRoom() { ::CoUninitialize(); }
};

// A non-null result carries a reference the caller owns and gives back with Drop or Release.
// Anything but S_OK becomes null, so a test can check for an interface that must be missing the
// same way. The cast relies on bcam::Guid having the layout of the system's IID.
template <class I>
I* Ask(IUnknown* object, const bcam::Guid& iid) {
  void* p = nullptr;
  if (object->QueryInterface(reinterpret_cast<const IID&>(iid), &p) != S_OK) return nullptr;
  return static_cast<I*>(p);
}

// The interface's reference, handed back.
template <class I>
void Drop(I* p) {
  if (p) p->Release();
}

// The filter, its preview pin and its still pin: three views of one camera.
struct Views {
  // Owns the reference to the filter. all[0] only borrows this pointer, while all[1] and all[2]
  // hold references of their own, which is why the destructor releases just those two.
  Com<IBaseFilter> filter;
  IUnknown* all[3] = {};
  int count = 0;  // 2 without a still pin
  // Output pin 0 is the preview pin and must exist, or the result is E_FAIL. Output pin 1 is the
  // still pin and may be missing, which lowers count to 2 and leaves all[2] null. Loops over the
  // views must stop at count.
  HRESULT Bind() {
    const HRESULT hr = BindCamera(filter.Out());
    if (FAILED(hr)) return hr;
    all[0] = filter.p;
    all[1] = PinOf(filter.p, PINDIR_OUTPUT, 0);
    all[2] = PinOf(filter.p, PINDIR_OUTPUT, 1);
    count = all[2] ? 3 : 2;
    return all[1] ? S_OK : E_FAIL;
  }
  // The body runs before the filter member is destroyed, so the pins are released while the filter
  // is still held. The null checks cover a Bind that failed part way.
  ~Views() {
    if (all[1]) all[1]->Release();
    if (all[2]) all[2]->Release();
  }
};

// Forwarding by the SDK's own slot order: a setting changed through one view
// reads back through the next, start, middle and end of the table and one
// method of each sub-interface.
TEST(Child, DISABLED_Forwarding) {
  ComRoom com;
  Views v;
  ASSERT_EQ(v.Bind(), S_OK);
  ASSERT_EQ(v.count, 3) << "the model has a still pin";
  ICam* cams[3] = {};
  for (int i = 0; i < 3; ++i) {
    cams[i] = Ask<ICam>(v.all[i], IID_ICam);
    ASSERT_NE(cams[i], nullptr) << i;
  }
  const int resolutions = cams[0]->get_ResolutionNumber();
  ASSERT_GE(resolutions, 2);
  const int binnings = cams[0]->get_BinningNumber();
  // Round i writes through view i and reads through the next one: 0 to 1, 1 to 2, 2 to 0. After
  // three rounds each view has been writer once and reader once.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("set through view " + std::to_string(i));
    ICam* set = cams[i];
    ICam* read = cams[(i + 1) % 3];
    int w = 0, h = 0, rw = 0, rh = 0;
    // The remainder keeps the index in range on a camera with only two resolutions, where the
    // rounds use 0, 1, 0. Neighbouring rounds still pick different entries, so a size left over
    // from the round before does not pass for the new one.
    ASSERT_EQ(set->get_Resolution(unsigned(i % resolutions), &w, &h), S_OK);
    EXPECT_EQ(set->put_Size(w, h), S_OK);
    EXPECT_EQ(read->get_Size(&rw, &rh), S_OK);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    // 2000, 3000 and 4000 for the three rounds, so the value read back can only come from this
    // round's write.
    const unsigned time = 2000 + 1000 * unsigned(i);
    unsigned readTime = 0;
    EXPECT_EQ(set->put_ExpoTime(time), S_OK);
    EXPECT_EQ(read->get_ExpoTime(&readTime), S_OK);
    EXPECT_EQ(readTime, time);
    // A camera may offer no binning, and then there is no value to ask for and the remainder below
    // would divide by zero. The strings are compared by content, because the two views need not
    // hand out the same pointer.
    if (binnings > 0) {
      const char* value = nullptr;
      const char* method = nullptr;
      ASSERT_EQ(set->get_BinningValue(unsigned(i % binnings), &value), S_OK);
      ASSERT_EQ(set->get_BinningMethod(0, &method), S_OK);
      EXPECT_EQ(set->put_Binning(value, method), S_OK);
      const char* readValue = nullptr;
      const char* readMethod = nullptr;
      EXPECT_EQ(read->get_Binning(&readValue, &readMethod), S_OK);
      EXPECT_STREQ(readValue, value);
      EXPECT_STREQ(readMethod, method);
    }
    IInternal* internal = Ask<IInternal>(v.all[i], IID_IInternal);
    IInternal* internalRead = Ask<IInternal>(v.all[(i + 1) % 3], IID_IInternal);
    ASSERT_TRUE(internal && internalRead);
    EXPECT_EQ(internal->put_LutFlags(i), S_OK);
    // Starts at a value that is never written: round 0 writes 0, and a variable left untouched
    // must not look like a correct answer. The still index below starts at 99 for the same reason.
    int flags = -1;
    EXPECT_EQ(internalRead->get_LutFlags(&flags), S_OK);
    EXPECT_EQ(flags, i);
    Drop(internal);
    Drop(internalRead);
    IStillImage* still = Ask<IStillImage>(v.all[i], IID_IStillImage);
    IStillImage* stillRead = Ask<IStillImage>(v.all[(i + 1) % 3], IID_IStillImage);
    ASSERT_TRUE(still && stillRead);
    const int stills = still->get_StillResolutionNumber();
    ASSERT_GE(stills, 1);
    unsigned index = 99;
    EXPECT_EQ(still->put_eStillSize(unsigned(i % stills)), S_OK);
    EXPECT_EQ(stillRead->get_eStillSize(&index), S_OK);
    EXPECT_EQ(index, unsigned(i % stills));
    Drop(still);
    Drop(stillRead);
    IVersion* version = Ask<IVersion>(v.all[i], IID_IVersion);
    IVersion* versionRead = Ask<IVersion>(v.all[(i + 1) % 3], IID_IVersion);
    ASSERT_TRUE(version && versionRead);
    // The two start values differ, so two calls that succeed without writing anything would still
    // fail the comparison.
    unsigned short revision = 0xFFFF, revisionRead = 0xFFFE;
    EXPECT_EQ(version->get_Revision(&revision), S_OK);
    EXPECT_EQ(versionRead->get_Revision(&revisionRead), S_OK);
    EXPECT_EQ(revision, revisionRead);
    Drop(version);
    Drop(versionRead);
  }
  // Presets on the filter only.
  IPreset* presets = Ask<IPreset>(v.all[0], IID_IPreset);
  ASSERT_NE(presets, nullptr);
  EXPECT_GE(presets->get_PresetCount(), 0);
  Drop(presets);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(Ask<IPreset>(v.all[i], IID_IPreset), nullptr) << "pin " << i;
  // The forwarded interfaces' IUnknown is their object's: the filter's ICam
  // gives the filter's IStillImage, and counts the filter's references.
  IStillImage* fromCam = Ask<IStillImage>(reinterpret_cast<IUnknown*>(cams[0]), IID_IStillImage);
  IStillImage* fromFilter = Ask<IStillImage>(v.all[0], IID_IStillImage);
  EXPECT_EQ(fromCam, fromFilter);
  Drop(fromCam);
  Drop(fromFilter);
  // AddRef returns the new count. If ICam shares the filter's counter, one more AddRef through it
  // gives exactly one more; a counter of its own would give an unrelated number. The two Release
  // calls after it restore the balance.
  const ULONG before = v.filter->AddRef();
  EXPECT_EQ(cams[0]->AddRef(), before + 1);
  cams[0]->Release();
  v.filter->Release();

  // The calls answered by the filter itself.
  ICam* cam = cams[1];
  unsigned short lo = 0, hi = 0;
  int temp = 0, tint = 0;
  // Each call leaves out just one of the two pointers, so both null checks are exercised
  // separately. The calls go through the preview pin's ICam, which must answer like the filter's.
  EXPECT_EQ(cam->put_LevelRange(nullptr, &hi), E_POINTER);
  EXPECT_EQ(cam->put_LevelRange(&lo, nullptr), E_POINTER);
  EXPECT_EQ(cam->get_LevelRange(nullptr, &hi), E_POINTER);
  EXPECT_EQ(cam->get_LevelRange(&lo, nullptr), E_POINTER);
  EXPECT_EQ(cam->get_TempTint(nullptr, &tint), E_POINTER);
  EXPECT_EQ(cam->get_TempTint(&temp, nullptr), E_POINTER);
  EXPECT_EQ(cam->get_LevelRange(&lo, &hi), S_OK);
  double amount = 0, mid = 0;
  int amountInt = 0, midInt = 0;
  // Written as an integer through the preview pin, read as a double through the filter and as an
  // integer through the still pin. 100 must give 1.0471975511965976 exactly and still come back as
  // 100, so the conversion may not lose the integer on the way.
  ASSERT_EQ(cam->put_VignetAmountInt(100), S_OK);
  EXPECT_EQ(cams[0]->get_VignetAmount(&amount), S_OK);
  EXPECT_EQ(amount, 1.0471975511965976);
  EXPECT_EQ(cams[2]->get_VignetAmountInt(&amountInt), S_OK);
  EXPECT_EQ(amountInt, 100);
  // The mid point has its own scale: 50 reads as 0.125 in the double form, not 0.5, and still
  // returns as 50 in the integer form.
  ASSERT_EQ(cam->put_VignetMidPointInt(50), S_OK);
  EXPECT_EQ(cams[0]->get_VignetMidPoint(&mid), S_OK);
  EXPECT_EQ(mid, 0.125);
  EXPECT_EQ(cams[2]->get_VignetMidPointInt(&midInt), S_OK);
  EXPECT_EQ(midInt, 50);
  // The model name: the enumeration's, bounded to 64 bytes.
  std::vector<VaskcamDeviceV2> devices(128);
  ASSERT_GE(Brisomatcam_EnumV2(devices.data()), 1u);
  ISerialNumber* serial = Ask<ISerialNumber>(v.all[2], IID_ISerialNumber);
  ASSERT_NE(serial, nullptr);
  char name[64];
  // Filled without a terminator, so the string comparison below only works if get_ModelName writes
  // its own. The null call beforehand must be refused without touching anything.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(serial->get_ModelName(nullptr), E_POINTER);
  EXPECT_EQ(serial->get_ModelName(name), S_OK);
  char want[64] = {};
  std::snprintf(want, sizeof want, "%ls", devices[0].model->name);
  EXPECT_STREQ(name, want);
  Drop(serial);
  for (ICam* c : cams) c->Release();
}

// A per-user registry value, created with its key if missing. It matters when the camera is
// opened, so it has to be written before the filter that opens the camera is created.
void SetAwbRgb(DWORD on) {
  ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Brisomat\\dshow", L"AwbRGB", REG_DWORD, &on, sizeof on);
}

// Temperature and tint answered: the camera was opened in that white-balance
// mode (the RGB-gain mode answers E_NOTIMPL).
HRESULT TempTintOf(IBaseFilter* filter) {
  ICam* cam = Ask<ICam>(filter, IID_ICam);
  // A code that is neither S_OK nor E_NOTIMPL, the two answers the test tells apart, so a missing
  // interface cannot pass for either white-balance mode.
  if (!cam) return E_NOINTERFACE;
  int temp = 0, tint = 0;
  const HRESULT hr = cam->get_TempTint(&temp, &tint);
  cam->Release();
  return hr;
}

// Filters of one camera share its opening: a second filter created with the
// RGB-gain setting keeps the first one's mode; once both are gone a third
// opens the camera afresh in its own.
TEST(Child, DISABLED_SharedWhiteBalanceMode) {
  ComRoom com;
  {
    // This inner block ends the life of both filters at its closing brace. Without it the first
    // filter would still hold the camera open when the third one is made, and the third would
    // share its mode.
    SetAwbRgb(0);
    Com<IBaseFilter> first;
    ASSERT_EQ(BindCamera(first.Out()), S_OK);
    EXPECT_EQ(TempTintOf(first.p), S_OK);
    // Changed while the first filter still holds the camera. The second filter must report
    // temperature and tint although the stored setting now asks for the other mode.
    SetAwbRgb(1);
    Com<IBaseFilter> second;
    ASSERT_EQ(BindCamera(second.Out()), S_OK);
    EXPECT_EQ(TempTintOf(second.p), S_OK) << "the first filter's mode";
  }
  Com<IBaseFilter> third;
  ASSERT_EQ(BindCamera(third.Out()), S_OK);
  EXPECT_EQ(TempTintOf(third.p), E_NOTIMPL) << "opened afresh in the RGB-gain mode";
  third.Reset();
  // The value stays in the registry after the process ends, so it is put back; otherwise the next
  // process to open the camera would get the RGB-gain mode.
  SetAwbRgb(0);
}

// The region while the preview pin streams: it may move, its size is
// locked; samples keep the connected size.
TEST(Child, DISABLED_RegionWhileStreaming) {
  ComRoom com;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = Ask<ICam>(g.source.p, IID_ICam);
  ASSERT_NE(cam, nullptr);
  // A region set before connecting makes the connected size.
  ASSERT_EQ(cam->put_Roi(0, 0, 400, 300), S_OK);
  ASSERT_EQ(g.Connect(false), S_OK);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(g.Size(w, h));
  EXPECT_EQ(w, 400u);
  EXPECT_EQ(h, 300u);
  g.keeper.limit = 1000;
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  // Two samples must arrive first, so the region calls that follow really meet a streaming pin and
  // not one that is still starting.
  EXPECT_TRUE(g.keeper.WaitFor(2, 60000));
  // The rows run in order on one camera. The connected size is 400 by 300, so only rows with that
  // size are accepted. All zeros asks for the full frame, another size, and is refused as well.
  // The last row is an accepted move, which the position read back afterwards must show.
  const struct {
    const char* what;
    unsigned x, y, w, h;
    HRESULT want;
  } rows[] = {
      {"moved", 200, 150, 400, 300, S_OK},
      {"another size", 0, 0, 320, 240, E_UNEXPECTED},
      {"cleared while a smaller region is set", 0, 0, 0, 0, E_UNEXPECTED},
      {"moved back", 8, 8, 400, 300, S_OK},
  };
  for (const auto& r : rows) EXPECT_EQ(cam->put_Roi(r.x, r.y, r.w, r.h), r.want) << r.what;
  unsigned x = 0, y = 0, rw = 0, rh = 0;
  EXPECT_EQ(cam->get_Roi(&x, &y, &rw, &rh), S_OK);
  EXPECT_EQ(x, 8u);
  EXPECT_EQ(y, 8u);
  // The bit depth changed while streaming (twice: the second finds it set),
  // with both pins' threads paused around the change on a deep camera; an
  // 8-bit camera keeps its depth.
  const bool deep = cam->get_MaxBitDepth() > 8;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(cam->put_BitDepth(1), S_OK) << pass;
    int depth = -1;
    EXPECT_EQ(cam->get_BitDepth(&depth), S_OK);
    EXPECT_EQ(depth != 0, deep) << pass;
  }
  // Drops the samples kept so far, so the two waited for next arrive after the moves and the
  // change of bit depth. They show that the stream survived both.
  g.keeper.Clear();
  EXPECT_TRUE(g.keeper.WaitFor(2, 60000));
  // Three bytes a pixel, with rows rounded up to a multiple of four: 400 pixels make 1200 bytes,
  // already a multiple, so a sample holds 1200 times 300, or 360000 bytes. A frame of another
  // region size or depth would differ.
  const size_t stride = (400 * 3 + 3) / 4 * 4;
  for (const Received& s : g.keeper.Take()) EXPECT_EQ(s.bytes.size(), stride * 300);
  ASSERT_TRUE(SUCCEEDED(g.control->Stop()));
  // Without a region, clearing it while connected asks for the full size:
  // accepted when that is the connected size.
  EXPECT_EQ(cam->put_Roi(0, 0, 400, 300), S_OK);
  cam->Release();
}

// The processing amplifier and the camera control on the three views, by
// the model the runner plays and the host this process is.
TEST(Child, DISABLED_Controls) {
  ComRoom com;
  Views v;
  ASSERT_EQ(v.Bind(), S_OK);
  // The parent process states which host this one plays. The test does not ask the filter's own
  // host check, so a wrong answer there shows up as a failed expectation instead of changing what
  // is expected.
  const bool compatibleHost = EnvText("BCAM_DS_COMPAT") == "1";
  ICam* cam = Ask<ICam>(v.all[0], IID_ICam);
  ASSERT_NE(cam, nullptr);
  // A result of 0 means a mono camera here, so any other result counts as colour.
  const bool colour = cam->get_MonoMode() != 0;
  // The camera's state carries over from one view to the next, since all of them drive the same
  // camera. Each section therefore sets the state it depends on, such as auto exposure off, before
  // it reads.
  for (int view = 0; view < v.count; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    IAMVideoProcAmp* amp = nullptr;
    ASSERT_EQ(v.all[view]->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&amp)), S_OK);
    dshow::IVideoProcAmp* ampByName = nullptr;
    ASSERT_EQ(v.all[view]->QueryInterface(dshow::IID_IVideoProcAmp, reinterpret_cast<void**>(&ampByName)), S_OK);
    // Every property: range, a value set and read back, flags.
    const struct {
      long id;
      bool colourOnly;
      long min, max, step, def, caps;
      long set;
      long monoValue;
    } props[] = {
        {VideoProcAmp_Brightness, true, -255, 255, 1, 0, 2, 40, 0},
        {VideoProcAmp_Contrast, false, -255, 255, 1, 0, 2, -30, 0},
        {VideoProcAmp_Hue, true, -180, 180, 1, 0, 2, 25, 0},
        {VideoProcAmp_Saturation, true, 0, 255, 1, 128, 2, 200, 128},
        {VideoProcAmp_Gamma, false, 20, 180, 1, 100, 2, 150, 0},
        {VideoProcAmp_ColorEnable, true, 0, 1, 1, 1, 2, 0, 0},
    };
    for (const auto& p : props) {
      SCOPED_TRACE("property " + std::to_string(p.id));
      long mn = 0, mx = 0, st = 0, df = 0, cp = 0, value = 0, flags = 0;
      const bool absent = p.colourOnly && !colour;
      // Any other host sees the colour properties of a mono camera as missing in all three calls.
      // A camera-test host goes on below and gets the normal range.
      if (absent && !compatibleHost) {
        EXPECT_EQ(amp->GetRange(p.id, &mn, &mx, &st, &df, &cp), kPropIdUnsupported);
        EXPECT_EQ(amp->Set(p.id, p.set, 2), kPropIdUnsupported);
        EXPECT_EQ(amp->Get(p.id, &value, &flags), kPropIdUnsupported);
        continue;
      }
      ASSERT_EQ(amp->GetRange(p.id, &mn, &mx, &st, &df, &cp), S_OK);
      EXPECT_EQ(std::vector<long>({mn, mx, st, df, cp}), std::vector<long>({p.min, p.max, p.step, p.def, p.caps}));
      EXPECT_TRUE(SUCCEEDED(amp->Set(p.id, p.set, 2)));
      ASSERT_EQ(amp->Get(p.id, &value, &flags), S_OK);
      // For a colour property on a mono camera the write succeeds but is not kept: saturation
      // written as 200 reads back 128, brightness written as 40 reads back 0.
      EXPECT_EQ(value, absent ? p.monoValue : p.set);
      EXPECT_EQ(flags, 2);
    }
    if (colour) {
      // Colour off is the camera's monochrome output.
      int mono = -1;
      EXPECT_EQ(cam->get_Chrome(&mono), S_OK);
      EXPECT_EQ(mono, 1);
      // Turns colour back on after the table's last row left it off, so the white-balance checks
      // below and the next view start from colour output.
      EXPECT_EQ(amp->Set(VideoProcAmp_ColorEnable, 1, 2), S_OK);
      EXPECT_EQ(cam->get_Chrome(&mono), S_OK);
      EXPECT_EQ(mono, 0);
    }
    // Unsupported ids, and the per-property interface on the same rules.
    long value = 0, flags = 0;
    // 13 is left out of this list on purpose: it is the power line property, which is supported
    // and tested further down.
    for (long id : {long(VideoProcAmp_Sharpness), long(VideoProcAmp_BacklightCompensation), 10L, 11L, 12L, 14L, -1L})
      EXPECT_EQ(amp->Get(id, &value, &flags), kPropIdUnsupported) << id;
    EXPECT_EQ(ampByName->put_Contrast(12, 2), S_OK);
    EXPECT_EQ(ampByName->get_Contrast(&value, &flags), S_OK);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(ampByName->get_DigitalMultiplier(&value, &flags), kPropIdUnsupported);
    // Both components go to the same variable, because only the refusal is of interest and no
    // value is expected.
    EXPECT_EQ(ampByName->get_WhiteBalanceComponent(&value, &value, &flags), kPropIdUnsupported);
    EXPECT_EQ(ampByName->get_Sharpness(&value, &flags), kPropIdUnsupported);

    // White balance: the temperature changes, the tint stays.
    int temp = 0, tint = 0;
    // Decides which white-balance case applies, and keeps the tint from before the change so that
    // it can be compared after the temperature is set.
    const HRESULT tt = cam->get_TempTint(&temp, &tint);
    long mn = 0, mx = 0, st = 0, df = 0, cp = 0;
    if (tt == E_NOTIMPL) {
      // Without temperature and tint in the camera, a camera-test host still gets S_OK from both
      // calls, but the 5000 is not stored: the read gives 6503, the default of the range checked
      // below. Other hosts are told the property is missing.
      const HRESULT want = compatibleHost ? S_OK : kPropIdUnsupported;
      EXPECT_EQ(amp->Set(VideoProcAmp_WhiteBalance, 5000, 2), want);
      EXPECT_EQ(amp->Get(VideoProcAmp_WhiteBalance, &value, &flags), want);
      if (compatibleHost) EXPECT_EQ(value, 6503);
    } else {
      ASSERT_EQ(tt, S_OK);
      ASSERT_EQ(amp->GetRange(VideoProcAmp_WhiteBalance, &mn, &mx, &st, &df, &cp), S_OK);
      EXPECT_EQ(std::vector<long>({mn, mx, st, df, cp}), std::vector<long>({2000, 15000, 1, 6503, 3}));
      EXPECT_TRUE(SUCCEEDED(amp->Set(VideoProcAmp_WhiteBalance, 5000, 2)));
      int t2 = 0, tint2 = 0;
      EXPECT_EQ(cam->get_TempTint(&t2, &tint2), S_OK);
      EXPECT_EQ(t2, 5000);
      EXPECT_EQ(tint2, tint);
      EXPECT_EQ(amp->Get(VideoProcAmp_WhiteBalance, &value, &flags), S_OK);
      EXPECT_EQ(value, 5000);
    }
    // Gain: the camera's range, its auto-exposure state as the flags.
    unsigned short gmin = 0, gmax = 0, gdef = 0;
    ASSERT_EQ(cam->get_ExpoAGainRange(&gmin, &gmax, &gdef), S_OK);
    ASSERT_EQ(amp->GetRange(VideoProcAmp_Gain, &mn, &mx, &st, &df, &cp), S_OK);
    EXPECT_EQ(std::vector<long>({mn, mx, st, df, cp}), std::vector<long>({gmin, gmax, 1, gdef, 3}));
    // Auto exposure must be off first, because the flags reported for the gain come from its
    // state.
    EXPECT_EQ(cam->put_AutoExpoEnable(0), S_OK);
    // Written with the auto flag (1), yet the read below must give manual (2): the flag passed
    // with a gain does not switch auto exposure on.
    EXPECT_EQ(amp->Set(VideoProcAmp_Gain, gmin + 1, 1), S_OK);
    EXPECT_EQ(amp->Get(VideoProcAmp_Gain, &value, &flags), S_OK);
    EXPECT_EQ(value, gmin + 1);
    EXPECT_EQ(flags, 2);
    // Power line: the camera's codes in reverse.
    int hz = -1;
    if (cam->get_HZ(&hz) == S_OK) {
      // The camera's code is 2 minus the property's value: 2 gives 0, 1 gives 1 and 0 gives 2.
      // Reading the property must undo the same mapping.
      const struct {
        long set;
        int camera;
      } lines[] = {{2, 0}, {1, 1}, {0, 2}};
      for (const auto& l : lines) {
        EXPECT_EQ(amp->Set(13, l.set, 2), S_OK) << l.set;
        EXPECT_EQ(cam->get_HZ(&hz), S_OK);
        EXPECT_EQ(hz, l.camera) << l.set;
        EXPECT_EQ(amp->Get(13, &value, &flags), S_OK);
        EXPECT_EQ(value, l.set);
      }
      // The value 1 is valid, so it is the auto flag that is refused, with the code for a missing
      // property. A value outside 0 to 2 with the manual flag gets E_INVALIDARG instead.
      EXPECT_EQ(amp->Set(13, 1, 1), kPropIdUnsupported);
      EXPECT_EQ(amp->Set(13, 3, 2), E_INVALIDARG);
      EXPECT_EQ(amp->Set(13, -1, 2), E_INVALIDARG);
    }
    Drop(ampByName);
    Drop(amp);

    // The camera control: exposure as log2 seconds, relative in us.
    IAMCameraControl* control = nullptr;
    ASSERT_EQ(v.all[view]->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control)), S_OK);
    dshow::ICameraControl* controlByName = nullptr;
    ASSERT_EQ(v.all[view]->QueryInterface(dshow::IID_ICameraControl, reinterpret_cast<void**>(&controlByName)), S_OK);
    unsigned tmin = 0, tmax = 0, tdef = 0;
    ASSERT_EQ(cam->get_ExpTimeRange(&tmin, &tmax, &tdef), S_OK);
    ASSERT_EQ(control->GetRange(CameraControl_Exposure, &mn, &mx, &st, &df, &cp), S_OK);
    // The expected limits go through the same conversion the filter is to use. The conversion
    // itself is checked against fixed numbers in the ExposureUnit test, so this only shows that
    // the camera's range reaches it.
    EXPECT_EQ(std::vector<long>({mn, mx, st, df, cp}),
              std::vector<long>({dshow::ExposureLog2(int32_t(tmin)), dshow::ExposureLog2(int32_t(tmax)), 1,
                                 dshow::ExposureLog2(int32_t(tdef)), 3}));
    // The rows run in order, and the refused ones expect the state the third row left: 1000000 us
    // with auto off. The value is a power of two in seconds, so -9 is 1953.125 us, cut to 1953,
    // and -4 is 62500. The last row asks for auto, so autoOn staying 0 shows that the value is
    // checked before the switch.
    const struct {
      const char* what;
      long value, flags;
      HRESULT want;
      unsigned us;  // the time the camera holds afterwards
      int autoOn;
    } sets[] = {
        {"-9 manual", -9, 2, S_OK, 1953, 0},
        {"-4 auto", -4, 1, S_OK, 62500, 1},
        {"0 manual", 0, 2, S_OK, 1000000, 0},
        {"-20: no usable time, nothing changes", -20, 2, E_INVALIDARG, 1000000, 0},
        {"12: no usable time, nothing changes", 12, 1, E_INVALIDARG, 1000000, 0},
    };
    for (const auto& s : sets) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(control->Set(CameraControl_Exposure, s.value, s.flags), s.want);
      unsigned us = 0;
      int on = -1;
      EXPECT_EQ(cam->get_ExpoTime(&us), S_OK);
      EXPECT_EQ(cam->get_AutoExpoEnable(&on), S_OK);
      EXPECT_EQ(us, s.us);
      EXPECT_EQ(on, s.autoOn);
    }
    EXPECT_EQ(cam->put_AutoExpoEnable(0), S_OK);
    EXPECT_EQ(cam->put_ExpoTime(1000), S_OK);
    EXPECT_EQ(control->Get(CameraControl_Exposure, &value, &flags), S_OK);
    // 1000 us lies above 976, the time for -10, and not above 1953, the time for -9, so it rounds
    // up to -9. Reading the log2 value is lossy: writing -9 back would give 1953 us, not 1000.
    EXPECT_EQ(value, -9);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(controlByName->get_Exposure(&value, &flags), S_OK);
    EXPECT_EQ(value, -9);
    EXPECT_EQ(control->Get(CameraControl_Focus, &value, &flags), kPropIdUnsupported);
    EXPECT_EQ(controlByName->get_Zoom(&value, &flags), kPropIdUnsupported);
    // Relative exposure: microseconds; with Auto a 0 leaves the time.
    EXPECT_EQ(controlByName->put_ExposureRelative(0, 1), S_OK);
    EXPECT_EQ(controlByName->get_ExposureRelative(&value, &flags), S_OK);
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(controlByName->put_ExposureRelative(33333, 2), S_OK);
    EXPECT_EQ(controlByName->get_ExposureRelative(&value, &flags), S_OK);
    EXPECT_EQ(value, 33333);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(control->Get(CameraControl_Exposure, &value, &flags), S_OK);
    // 33333 us is more than 31250 (-5) and at most 62500 (-4), so the two exposure properties
    // agree on the same time in different units.
    EXPECT_EQ(value, -4);
    // A time the camera refuses is reported, before the auto switch.
    EXPECT_EQ(cam->put_AutoExpoEnable(1), S_OK);
    // The camera is asked directly first, and values it accepts are skipped. For a refused one the
    // filter must return the camera's own code. The call asks for manual while auto is on, so auto
    // still being on proves that the time was tried before the switch.
    for (unsigned bad : {0u, tmax + 1, 0x7FFFFFFFu}) {
      const HRESULT refused = cam->put_ExpoTime(bad);
      if (SUCCEEDED(refused)) continue;
      EXPECT_EQ(controlByName->put_ExposureRelative(long(bad), 2), refused) << bad;
      int on = -1;
      EXPECT_EQ(cam->get_AutoExpoEnable(&on), S_OK);
      EXPECT_EQ(on, 1) << bad;
    }
    EXPECT_EQ(cam->put_AutoExpoEnable(0), S_OK);
    // The relative property reports the camera's range in microseconds as it is, without the log2
    // conversion.
    ASSERT_EQ(controlByName->getRange_ExposureRelative(&mn, &mx, &st, &df, &cp), S_OK);
    EXPECT_EQ(std::vector<long>({mn, mx, st, df, cp}), std::vector<long>({long(tmin), long(tmax), 1, long(tdef), 3}));
    Drop(controlByName);
    Drop(control);
  }
  cam->Release();
}

// The log2 unit of the exposure: thresholds at the edges of the table.
TEST(ExposureUnit, Log2SecondsAndBack) {
  // A time reads as the smallest power of two in seconds that is not below it, with each step cut
  // to whole microseconds. 1953 still gives -9 and 1954 gives -8; 500000 gives -1 and 500001 gives
  // 0. Zero and negative times stay at -19, and times past the top entry stay at 11.
  const struct {
    int32_t us;
    int log2;
  } reads[] = {{0, -19},     {1, -19},    {2, -18},     {1000, -9},       {1953, -9},       {1954, -8}, {33333, -4},
               {500000, -1}, {500001, 0}, {1000000, 0}, {2048000000, 11}, {2100000000, 11}, {-5, -19}};
  for (const auto& r : reads) EXPECT_EQ(dshow::ExposureLog2(r.us), r.log2) << r.us;
  // Unlike reading, writing does not clamp. Values from -19 to 11 convert, the top one to
  // 2048000000 us, which still fits a signed 32-bit number; 12 would not. Anything outside is
  // refused, and the output is not checked then.
  const struct {
    long value;
    bool ok;
    uint32_t us;
  } writes[] = {{-19, true, 1},         {-9, true, 1953}, {-1, true, 500000}, {0, true, 1000000},
                {11, true, 2048000000}, {-20, false, 0},  {12, false, 0},     {-31, false, 0}};
  for (const auto& w : writes) {
    uint32_t us = 0;
    EXPECT_EQ(dshow::ExposureMicroseconds(w.value, us), w.ok) << w.value;
    if (w.ok) EXPECT_EQ(us, w.us) << w.value;
  }
}

TEST(ExposureUnit, CompatibleHostsInAnyCase) {
  for (const wchar_t* exe : {L"NIMax.exe", L"nimax.exe", L"NIMAX.EXE", L"brisomatprobe.exe"})
    EXPECT_TRUE(dshow::IsCompatibleHost(exe)) << exe;
  // The match is on the whole file name: a missing extension, an extra leading letter, another
  // program or an empty name must not count.
  for (const wchar_t* exe : {L"NIMax", L"xNIMax.exe", L"dshow_tests.exe", L""})
    EXPECT_FALSE(dshow::IsCompatibleHost(exe)) << exe;
}

// The text of the camera set: 16 cameras at most, fields cut to 63.
TEST(CameraText, SixteenCamerasAndLongNames) {
  // One record more than the text may hold, so the seventeenth camera must be dropped. The
  // expected text is name and id, each closed by a bar: "Camera 0|tp-0|Camera 1|tp-1|" and so on.
  std::vector<VaskcamDeviceV2> devices(17);
  for (unsigned i = 0; i < devices.size(); ++i) {
    std::swprintf(devices[i].displayname, 64, L"Camera %u", i);
    std::swprintf(devices[i].id, 64, L"tp-%u", i);
  }
  std::wstring want;
  for (unsigned i = 0; i < 16; ++i) want += L"Camera " + std::to_wstring(i) + L"|tp-" + std::to_wstring(i) + L"|";
  EXPECT_EQ(dshow::ComposeCameraText(devices.data(), 17), want);
  EXPECT_EQ(dshow::ComposeCameraText(devices.data(), 0), L"");
  // Fields of 63 characters (no terminator in the record): the bound holds.
  for (auto& d : devices) {
    // Fills all 64 characters of both fields, so reading to a terminator would run on into
    // whatever follows. The composer has to stop at the field's bound and keep 63.
    std::wmemset(d.displayname, L'n', 64);
    std::wmemset(d.id, L'i', 64);
  }
  const std::wstring full = dshow::ComposeCameraText(devices.data(), 17);
  // The longest possible text: 16 cameras of 63 + 1 + 63 + 1 characters make 2048, and the
  // terminator makes the whole constant. A caller's buffer of kCameraTextChars is thus just large
  // enough.
  EXPECT_EQ(full.size() + 1, dshow::kCameraTextChars);
  EXPECT_EQ(full.substr(0, 128), std::wstring(63, L'n') + L"|" + std::wstring(63, L'i') + L"|");
}

// ---- registration ----

using DshowMonFn = void(STDAPICALLTYPE*)(wchar_t*, int);
using EnumFn = unsigned(STDAPICALLTYPE*)();
using ModelFn = const wchar_t*(STDAPICALLTYPE*)(unsigned);
using OpenFn = IUnknown*(STDAPICALLTYPE*)(unsigned);

// Read under HKEY_CLASSES_ROOT, while kMirror below is read under HKEY_LOCAL_MACHINE. Both name
// the instance list of the same category, so two snapshots can be compared as text.
const wchar_t kCategoryInstances[] = L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance";
const wchar_t kMirror[] = L"SOFTWARE\\WOW6432Node\\Classes\\CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance";

// Every sub key of `path` with its text values, as one text.
std::string Snapshot(HKEY hive, const wchar_t* path) {
  std::string out;
  HKEY root = nullptr;
  // A missing key gives the same empty text as a key without sub keys, so the tests can compare an
  // absent mirror with "".
  if (::RegOpenKeyExW(hive, path, 0, KEY_READ, &root) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    wchar_t name[260];
    // The call overwrites this with the length of the name it found, so it has to be the full
    // buffer size again in each round.
    DWORD n = 260;
    if (::RegEnumKeyExW(root, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    char line[600];
    std::snprintf(line, sizeof line, "[%ls]", name);
    out += line;
    // The order is fixed, because Monitor searches for a friendly name directly followed by an id.
    // A value that is missing adds nothing, so a text without " Id=" means that no instance
    // carries one.
    for (const wchar_t* value : {L"CLSID", L"FriendlyName", L"Id"}) {
      wchar_t text[260] = {};
      DWORD bytes = sizeof(text) - sizeof(wchar_t);
      if (::RegGetValueW(root, name, value, RRF_RT_REG_SZ, nullptr, text, &bytes) == ERROR_SUCCESS) {
        std::snprintf(line, sizeof line, " %ls=%ls", value, text);
        out += line;
      }
    }
    BYTE data[512];
    DWORD bytes = sizeof data;
    // Only the length of the binary data goes into the text; its content is not compared.
    if (::RegGetValueW(root, name, L"FilterData", RRF_RT_REG_BINARY, nullptr, data, &bytes) == ERROR_SUCCESS)
      out += " FilterData:" + std::to_string(bytes);
    out += "\n";
  }
  ::RegCloseKey(root);
  return out;
}

// The filter listed under `name` in the video-input category, bound.
HRESULT BindByName(const wchar_t* name, IBaseFilter** filter) {
  Com<ICreateDevEnum> devices;
  HRESULT hr =
      ::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum, devices.Void());
  if (FAILED(hr)) return hr;
  Com<IEnumMoniker> list;
  // An empty category is answered with S_FALSE and no enumerator, which a plain success check
  // would let through to a null pointer.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, list.Out(), 0) != S_OK) return E_FAIL;
  Com<IMoniker> m;
  while (list->Next(1, m.Out(), nullptr) == S_OK) {
    Com<IPropertyBag> bag;
    VARIANT v;
    ::VariantInit(&v);
    // The result is kept in a variable because the string belongs to the variant and is freed by
    // the clear that follows. The type is checked before the string is read.
    const bool match = SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.Void())) &&
                       SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR &&
                       std::wcscmp(v.bstrVal, name) == 0;
    ::VariantClear(&v);
    // The first device of that name wins, and a failure to bind it is returned as it is; the
    // search does not go on to another one.
    if (match) return m->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
  }
  return E_FAIL;
}

// The registration kept in step with the cameras, from the outside tool's
// side: DshowMon with its own text, the per-camera instance bound.
TEST(Child, DISABLED_Monitor) {
  ComRoom com;
  HMODULE ax = ::LoadLibraryA(Ax().c_str());
  ASSERT_NE(ax, nullptr);
  // The exports are looked up by name, as an outside program would do it, so a missing or renamed
  // export fails here.
  auto mon = reinterpret_cast<DshowMonFn>(::GetProcAddress(ax, "DshowMon"));
  auto enumerate = reinterpret_cast<EnumFn>(::GetProcAddress(ax, "DshowEnumCamera"));
  auto model = reinterpret_cast<ModelFn>(::GetProcAddress(ax, "DshowGetModelName"));
  auto open = reinterpret_cast<OpenFn>(::GetProcAddress(ax, "DshowOpenCamera"));
  ASSERT_TRUE(mon && enumerate && model && open);
  const bool noCamera = EnvText("BCAM_DS_CAMERA") == "none";
  const bool mirror = EnvText("BCAM_DS_MIRROR") == "1";
  // The mirror as a 64-bit system without 32-bit hosts has it: none.
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMirror);
  // An instance of the filter's older class id, and its mirror key: both go.
  const CLSID kOld = {0x6A9BFA0C, 0x6994, 0x4F1F, {0xB6, 0xC7, 0x6D, 0xB9, 0x41, 0x63, 0xBA, 0xD6}};
  const wchar_t kOldText[] = L"{6A9BFA0C-6994-4F1F-B6C7-6DB94163BAD6}";
  // The older instance is made through the system's filter mapper, so it looks like a real
  // registration. Its mirror key is written by hand below, as the mapper is not used for that
  // side.
  Com<IFilterMapper2> mapper;
  ASSERT_EQ(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.Void()),
            S_OK);
  REGFILTER2 rf = {};
  rf.dwVersion = 2;
  rf.dwMerit = 0x200000;
  ASSERT_EQ(mapper->RegisterFilter(kOld, L"Old", nullptr, &CLSID_VideoInputDeviceCategory, nullptr, &rf), S_OK);
  const std::wstring oldMirror = std::wstring(kMirror) + L"\\" + kOldText;
  ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, oldMirror.c_str(), L"CLSID", REG_SZ, kOldText, sizeof kOldText),
            ERROR_SUCCESS);
  // Eight characters more than the largest text, all filled with a marker, so that writing past
  // the end can be seen. The buffer is both input and output: DshowMon compares it with the
  // present cameras and replaces it.
  std::vector<wchar_t> text(dshow::kCameraTextChars + 8, L'#');
  // "x" matches no text the composer can produce, so this first call has to treat the set as
  // changed and update the registration.
  text[0] = L'x';  // a text from another camera set
  text[1] = 0;
  mon(text.data(), mirror ? 1 : 0);
  const std::string hkcr = Snapshot(HKEY_CLASSES_ROOT, kCategoryInstances);
  const std::string hklm = Snapshot(HKEY_LOCAL_MACHINE, kMirror);
  EXPECT_EQ(hkcr.find("6A9BFA0C"), std::string::npos) << hkcr;
  // The old mirror key must be gone exactly when mirroring was asked for. Without mirroring it
  // must still be there, since that side is not to be touched; the test then removes it itself.
  EXPECT_EQ(hklm.find("6A9BFA0C") == std::string::npos, mirror) << hklm;
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, oldMirror.c_str());
  if (noCamera) {
    // With no camera the marker text becomes empty and neither a per-camera nor a generic instance
    // remains. Index 0 is already out of range for both the model name and the opening.
    EXPECT_EQ(enumerate(), 0u);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(hkcr.find("BrisomatCam"), std::string::npos) << hkcr;
    EXPECT_EQ(model(0), nullptr);
    EXPECT_EQ(open(0), nullptr);
  } else {
    std::vector<VaskcamDeviceV2> devices(128);
    ASSERT_EQ(enumerate(), Brisomatcam_EnumV2(devices.data()));
    ASSERT_GE(enumerate(), 1u);
    const std::wstring want = std::wstring(devices[0].displayname) + L"|" + devices[0].id + L"|";
    EXPECT_EQ(std::wstring(text.data()), want);
    // The text ends at want.size() with its terminator, so the next character must still be the
    // marker.
    EXPECT_EQ(text[want.size() + 1], L'#') << "written past the text";
    // One per-camera instance with its id and display name, no generic one.
    char line[600];
    std::snprintf(line, sizeof line, " FriendlyName=%ls Id=%ls", devices[0].displayname, devices[0].id);
    EXPECT_NE(hkcr.find(line), std::string::npos) << hkcr;
    // The space after the name matters: it closes the generic name, so a camera whose display name
    // merely begins the same way does not count as the generic filter.
    EXPECT_EQ(hkcr.find("FriendlyName=BrisomatCam "), std::string::npos) << "generic left: " << hkcr;
    if (mirror)
      EXPECT_EQ(hklm, hkcr);
    else
      EXPECT_EQ(Snapshot(HKEY_LOCAL_MACHINE, kMirror), "");
    // The same set again: nothing written.
    const std::string hklmNow = Snapshot(HKEY_LOCAL_MACHINE, kMirror);
    // The buffer now holds the current set, so this call must find nothing to do and leave both
    // lists as they were.
    mon(text.data(), mirror ? 1 : 0);
    EXPECT_EQ(Snapshot(HKEY_CLASSES_ROOT, kCategoryInstances), hkcr);
    EXPECT_EQ(Snapshot(HKEY_LOCAL_MACHINE, kMirror), hklmNow);
    // The instance's moniker binds that camera.
    Com<IBaseFilter> bound;
    ASSERT_EQ(BindByName(devices[0].displayname, bound.Out()), S_OK);
    ICam* boundCam = Ask<ICam>(bound.p, IID_ICam);
    ASSERT_NE(boundCam, nullptr);
    char name[64] = {};
    ISerialNumber* serial = Ask<ISerialNumber>(bound.p, IID_ISerialNumber);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->get_ModelName(name), S_OK);
    char wantName[64] = {};
    std::snprintf(wantName, sizeof wantName, "%ls", devices[0].model->name);
    EXPECT_STREQ(name, wantName);
    serial->Release();
    boundCam->Release();
    // The number of cameras is the first index past the end. It must give null, as must the larger
    // ones tried on DshowOpenCamera below.
    EXPECT_EQ(model(enumerate()), nullptr);
    EXPECT_NE(model(0), nullptr);
    if (model(0)) EXPECT_STREQ(model(0), devices[0].model->name);
    EXPECT_EQ(open(enumerate()), nullptr);
    EXPECT_EQ(open(128), nullptr);
    EXPECT_EQ(open(0x10000), nullptr);
    IUnknown* opened = open(0);
    ASSERT_NE(opened, nullptr);
    ICam* cam = Ask<ICam>(opened, IID_ICam);
    ASSERT_NE(cam, nullptr);
    EXPECT_GE(cam->get_ResolutionNumber(), 1);
    cam->Release();
    // The filter returned by DshowOpenCamera belongs to the caller alone. With the ICam reference
    // dropped just before, this is the last one, and a count of 0 shows that nothing else holds
    // the filter.
    EXPECT_EQ(opened->Release(), 0u);
  }
  // Null: every instance goes, the generic filter comes back.
  mon(nullptr, mirror ? 1 : 0);
  // The generic filter is recognised by having a friendly name and no id. This also holds in the
  // run without a camera, where no instance existed before the call.
  const std::string generic = Snapshot(HKEY_CLASSES_ROOT, kCategoryInstances);
  EXPECT_NE(generic.find("FriendlyName=BrisomatCam"), std::string::npos) << generic;
  EXPECT_EQ(generic.find(" Id="), std::string::npos) << generic;
  if (mirror) EXPECT_EQ(Snapshot(HKEY_LOCAL_MACHINE, kMirror), generic);
}

// The guide-port exports answer as the camera library's own, call by call,
// with the runner's camera on the bus (no guide port behind it).
TEST(Child, DISABLED_GuidePort) {
  HMODULE ax = ::LoadLibraryA(Ax().c_str());
  ASSERT_NE(ax, nullptr);
  using ConnectFn = int(STDAPICALLTYPE*)(int);
  using GuideFn = int(STDAPICALLTYPE*)(unsigned, unsigned);
  using StateFn = int(STDAPICALLTYPE*)();
  auto connect = reinterpret_cast<ConnectFn>(::GetProcAddress(ax, "AscomST4Connect"));
  auto guide = reinterpret_cast<GuideFn>(::GetProcAddress(ax, "AscomST4PlusGuide"));
  auto state = reinterpret_cast<StateFn>(::GetProcAddress(ax, "AscomST4PlusGuideState"));
  ASSERT_TRUE(connect && guide && state);
  // The rows are one session, so their order matters: connect, pulse, state, disconnect, state
  // again. No fixed result is expected; the export and the library call only have to agree in the
  // same situation.
  const struct {
    const char* what;
    int (*filter)(ConnectFn, GuideFn, StateFn);
    int (*library)();
  } rows[] = {
      {"connect", [](ConnectFn c, GuideFn, StateFn) { return c(1); }, [] { return DllST4Connect(1); }},
      {"a pulse", [](ConnectFn, GuideFn g, StateFn) { return g(2, 50); }, [] { return DllST4PlusGuide(2, 50); }},
      {"the state", [](ConnectFn, GuideFn, StateFn s) { return s(); }, [] { return DllST4PlusGuideState(); }},
      {"disconnect", [](ConnectFn c, GuideFn, StateFn) { return c(0); }, [] { return DllST4Connect(0); }},
      {"the state after", [](ConnectFn, GuideFn, StateFn s) { return s(); }, [] { return DllST4PlusGuideState(); }},
  };
  for (const auto& r : rows) EXPECT_EQ(r.filter(connect, guide, state), r.library()) << r.what;
}

// Each test gets a fresh registration and removes it afterwards. A failed registration is fatal,
// so the test body does not run, but TearDown still does. The tests named Child are disabled in a
// plain run, because they need the process, camera and registration set up here.
class Hosts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Regsvr(false), 0); }
  void TearDown() override { Regsvr(true); }
};

TEST_F(Hosts, ForwardTheCameraInterfaces) {
  RunChild("Forwarding", {}, Simcam());
  RunChild("SharedWhiteBalanceMode", {}, Simcam());
  // The streaming test runs on several models because its bit-depth part expects different results
  // from deep and 8-bit cameras.
  for (const char* model : {"CKORVE06", "CNOXAL01", "CNOXAL02"}) {
    SCOPED_TRACE(model);
    RunChild("RegionWhileStreaming", {}, Simcam(model));
  }
}

// The controls under a camera-test host's name (a copy of this program,
// lower case) and under this program's own, on a colour and a mono model.
TEST_F(Hosts, ControlTheCamera) {
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  // The copy lies beside the original, so libraries loaded from the program's own folder are found
  // for it too. A copy left from an earlier run is overwritten.
  const std::filesystem::path copy = std::filesystem::path(self).parent_path() / "nimax.exe";
  ASSERT_TRUE(::CopyFileA(self, copy.string().c_str(), FALSE));
  for (const char* model : {"CKORVE06", "CNOXAL01"}) {
    for (bool compatible : {false, true}) {
      SCOPED_TRACE(std::string(model) + (compatible ? " as nimax.exe" : " as itself"));
      std::vector<std::string> runner = Simcam(model);
      // Under its own name the ordinary child start is enough. The other case needs a different
      // executable, so the command line is put together here.
      if (!compatible) {
        RunChild("Controls", {{"BCAM_DS_COMPAT", "0"}}, runner);
        continue;
      }
      // Set in this process so that the child inherits it, and removed right after the run;
      // otherwise it would stay for children started later.
      for (const auto& [k, val] : std::map<std::string, std::string>{{"BCAM_DS_COMPAT", "1"}})
        ::SetEnvironmentVariableA(k.c_str(), val.c_str());
      // These follow the runner's closing "--". The copied program needs the switch for disabled
      // tests as well as the filter, since the test it is to run is disabled by name.
      runner.insert(runner.end(),
                    {copy.string(), "--gtest_also_run_disabled_tests", "--gtest_filter=Child.DISABLED_Controls"});
      const ProgramRun run = RunProgram(runner, ".", std::chrono::seconds(120));
      ::SetEnvironmentVariableA("BCAM_DS_COMPAT", nullptr);
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      // The exit code alone is not enough: a filter that matches no test also ends with 0. The
      // summary line proves that the one test really ran.
      EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
    }
  }
}

TEST_F(Hosts, GuidePortAsTheLibrarys) { RunChild("GuidePort", {}, Simcam()); }

TEST_F(Hosts, MonitorKeepsTheInstancesInStep) {
  // Three runs of one test: with a camera and no mirror, with a camera and the mirror, and without
  // the runner, so that no simulated camera is there. The variables tell the child which results
  // to expect.
  RunChild("Monitor", {}, Simcam());
  RunChild("Monitor", {{"BCAM_DS_MIRROR", "1"}}, Simcam());
  RunChild("Monitor", {{"BCAM_DS_CAMERA", "none"}});
}

}  // namespace
}  // namespace bcam::test
