// Presets on a simulated camera: the list operations reached through the
// handle's IPreset, the stored list read back, the validation of a record
// against the camera, and the apply (settings come back; on a streaming
// camera the restarts keep it streaming; apply -1 resets to the defaults
// with its event).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "camera/object/interface_ids.h"
#include "camera/profiles/profile.h"
#include "camera/sync/event_dispatch.h"
#include "peers/sim/sim_camera.h"
#include "pipeline/core/pipeline_settings.h"
#include "support/library_copy.h"
#include "stream/stream_fixture.h"

namespace bcam::test {
namespace {

// The terminating zero is pushed separately because the iterators copy only the characters of the
// string. "day" becomes four units, and callers pass data() where zero-terminated text is
// expected. Each byte becomes one unit, so the text has to be ASCII.
std::vector<BrisomatcamChar> Text(const std::string& s) {
  std::vector<BrisomatcamChar> t(s.begin(), s.end());
  t.push_back(0);
  return t;
}

// The copy through memcpy works at any offset into the byte array and reads in host order. U16
// below puts the low byte first by hand, so it agrees with Put16 on a little-endian host.
uint32_t U32(const PresetRecord& r, size_t at) {
  uint32_t v;
  std::memcpy(&v, r.bytes + at, 4);
  return v;
}
uint16_t U16(const PresetRecord& r, size_t at) { return uint16_t(r.bytes[at] | r.bytes[at + 1] << 8); }
void Put16(PresetRecord& r, size_t at, uint16_t v) { std::memcpy(r.bytes + at, &v, 2); }
void Put32(PresetRecord& r, size_t at, uint32_t v) { std::memcpy(r.bytes + at, &v, 4); }
// The settings block starts right after the 256 bytes of the name. The result is a copy: a test
// that edits it has to copy it back into the record at 256. An offset written 256 + n in these
// tests is byte n of this block.
PlSettings Block(const PresetRecord& r) {
  PlSettings b;
  std::memcpy(&b, r.bytes + 256, sizeof b);
  return b;
}

class Presets : public ::testing::Test {
 protected:
  // Settings of the row have to be made before this call, since the camera is opened from the row.
  // The ini file lives in the fixture's temporary directory, so one test does not find the presets
  // of another. The function returns void because the ASSERT macros need that.
  void Open(const std::string& extra = "") {
    Close();
    const std::vector<BrisomatcamChar> options = Text("ini=" + (dir.path() / "cam.ini").string() + extra);
    h = sim::OpenSim(row, options.data());
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
    void* out = nullptr;
    ASSERT_EQ(reinterpret_cast<ICam*>(h)->QueryInterface(IID_IPreset, &out), BRISOMATCAM_S_OK);
    presets = static_cast<IPreset*>(out);
  }
  // The null check lets Open call this before the first open and TearDown call it after any test.
  // cam and presets keep their old values, so they may be used again only after the next Open has
  // set them.
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  void TearDown() override { Close(); }
  PresetRecord Get(unsigned index) {
    PresetRecord r;
    // The fill makes any byte the call leaves unwritten visible, which the all-zero check of a
    // missing index depends on.
    std::memset(r.bytes, 0xCC, sizeof r.bytes);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form.
    EXPECT_EQ(presets->get_Preset(index, r.bytes), BRISOMATCAM_S_OK);
    return r;
  }

  TempDir dir;
  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
  IPreset* presets = nullptr;
};

// The steps share one growing list, so their order matters: "day" takes index 0, "Day" index 1 and
// the long name index 2.
TEST_F(Presets, TheListOperationsAnswerTheirCodesAndSaveEveryChange) {
  Open();
  BrisomatcamChar model[64];
  ASSERT_EQ(presets->get_PresetModelName(model), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(model, model + 6), "SimCam");
  EXPECT_EQ(presets->get_PresetCount(), 0);
  // A refusal is negative and differs by cause: -2 for an empty name, -3 for a name already in the
  // list, and -1 for an index outside it. Success is 0.
  EXPECT_EQ(presets->add_Preset(Text("").data()), -2);
  ASSERT_EQ(presets->add_Preset(Text("day").data()), 0);
  EXPECT_EQ(presets->add_Preset(Text("day").data()), -3);
  ASSERT_EQ(presets->add_Preset(Text("Day").data()), 0);  // names compare case-sensitively
  EXPECT_EQ(presets->get_PresetCount(), 2);
  // With two records the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(presets->update_Preset(2), -1);
  ASSERT_EQ(presets->update_Preset(1), 0);
  const PresetRecord day = Get(1);
  EXPECT_EQ(U16(day, 0), u'D');
  // A name is stored as 16-bit units from byte 0. "Day" fills bytes 0 to 5, which puts its
  // terminator at byte 6.
  EXPECT_EQ(U16(day, 6), 0);
  EXPECT_EQ(day.bytes[256 + 178], 'F');
  // An index past the end still answers S_OK. The caller can tell only by the record, which comes
  // back zeroed from its first byte to its last.
  const PresetRecord none = Get(7);
  for (uint8_t b : none.bytes) ASSERT_EQ(b, 0);

  // A name beyond the field is cut at 127 units and stays terminated.
  ASSERT_EQ(presets->add_Preset(Text(std::string(200, 'x')).data()), 0);
  const PresetRecord longName = Get(2);
  // The 256 bytes of the name hold units 0 to 127. Unit 126, at byte 252, is the last character
  // kept of the 200, and unit 127, at byte 254, is the terminator.
  EXPECT_EQ(U16(longName, 2 * 126), u'x');
  EXPECT_EQ(U16(longName, 2 * 127), 0);

  // What was saved reads back whole.
  PlBase& layer = *cam->Layer();
  // This has to be a copy: the load fills layer.presets again, and a reference would compare the
  // list with itself.
  const std::vector<PresetRecord> kept = layer.presets;
  ASSERT_EQ(layer.LoadPgt(), 0);
  ASSERT_EQ(layer.presets.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(std::memcmp(layer.presets[i].bytes, kept[i].bytes, 520), 0);

  // The call replaces the list instead of appending to it, so three records become one.
  ASSERT_EQ(presets->put_Presets(kept.data(), 1), 0);
  EXPECT_EQ(presets->get_PresetCount(), 1);
  ASSERT_EQ(presets->put_Presets(nullptr, 0), 0);
  EXPECT_EQ(presets->get_PresetCount(), 0);
  EXPECT_EQ(layer.LoadPgt(), kPgtNoBlob);  // an empty list leaves an empty value
}

TEST_F(Presets, ValidationBringsARecordWithinTheCamera) {
  // The flags decide which fields validation accepts: without the black level flag the value at
  // 454 would become 0 instead of 496, as the next test shows.
  row.row.model.flag |= MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_TEC | MODEL_FLAG_FAN;
  row.row.model.maxfanspeed = 3;
  Open();
  PlBase& layer = *cam->Layer();
  struct Case {
    size_t at;
    int width;  // 1, 2 or 4 bytes
    // The input is cut to the width before it is stored, and the result is read back at the same
    // width.
    uint32_t in, want;
  };
  // clang-format off
  // Record offsets (the block starts at 256) and what validation makes of a value.
  const Case cases[] = {
    {453, 1, 0x80, 0x81}, {453, 1, 0x8C, 0x88}, {453, 1, 0, 1}, {453, 1, 12, 8}, {453, 1, 0x83, 0x83},
    {454, 2, 600, 496},                                    // 12-bit model with black level
    {256 + 152, 4, 1, 5}, {256 + 152, 4, 16, 5}, {256 + 152, 4, 15, 15},
    {256 + 156, 4, 65, 5}, {256 + 156, 4, 64, 64},
    {256 + 90, 2, 1001, 0}, {256 + 90, 2, 1000, 1000}, {256 + 114, 2, 1001, 0},
    {256 + 1, 1, 10, 16}, {256 + 1, 1, 230, 220},
    {256 + 28, 4, 5, 20},
    {256 + 112, 1, 7, 2},
    {480, 1, 0, 100}, {480, 1, 101, 100}, {481, 1, 150, 100},
    {484, 2, 900, 500}, {486, 1, 0, 1}, {486, 1, 11, 10},
    {492, 2, 0, 1}, {492, 2, 30000, 25500}, {496, 2, 5000, 4094},
    {256 + 38, 1, 101, 100},
    {256 + 168, 4, 0x01000000, 0}, {256 + 168, 4, 0x00FFFFFF, 0x00FFFFFF},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Every case starts from a zeroed record, so a value corrected in one case cannot carry over
    // into the next.
    PresetRecord r{};
    r.bytes[0] = 'p';
    if (c.width == 1) r.bytes[c.at] = uint8_t(c.in);
    if (c.width == 2) Put16(r, c.at, uint16_t(c.in));
    if (c.width == 4) Put32(r, c.at, c.in);
    layer.FixPresetRecord(r, 0);
    // Validation may also correct the neighbouring bytes of a zeroed record. For example, a 0 at
    // 480 becomes 100, so a wider read would mix in other fields.
    const uint32_t got = c.width == 1 ? r.bytes[c.at] : c.width == 2 ? U16(r, c.at) : U32(r, c.at);
    EXPECT_EQ(got, c.want) << "offset " << c.at << ", value " << c.in;
  }
  // Cooling on with the fan off runs the fan at its highest speed.
  PresetRecord r{};
  r.bytes[452] = 1;
  layer.FixPresetRecord(r, 0);
  // The 3 is the maxfanspeed given to the row before Open.
  EXPECT_EQ(r.bytes[451], 3);
  // An offered format stays; one the model lacks becomes the default.
  r = {};
  r.bytes[256 + 177] = BRISOMATCAM_PIXELFORMAT_RAW12;
  layer.FixPresetRecord(r, 0);
  EXPECT_EQ(r.bytes[256 + 177], BRISOMATCAM_PIXELFORMAT_RAW12);
  // The record has already passed validation, so the format is the one field that is out of place
  // now.
  r.bytes[256 + 177] = BRISOMATCAM_PIXELFORMAT_RAW16;
  layer.FixPresetRecord(r, 0);
  // The expected value is asked of the layer, so the test holds whichever format the row has as
  // its default.
  EXPECT_EQ(r.bytes[256 + 177], layer.ValidDefaultFormat());
}

TEST_F(Presets, AModelWithoutBlackLevelGetsZeroAndTheDefaultRecordFollowsTheModel) {
  // The maximum is set below 5 s so that the model decides the default exposure: min(2000000,
  // 5000000) is 2000000. With a larger maximum the fixed limit would hide it.
  row.row.expo_max = 2000000;
  Open();
  PlBase& layer = *cam->Layer();
  PresetRecord r{};
  Put16(r, 454, 600);
  layer.FixPresetRecord(r, 0);
  // The same 600 becomes 496 on a model with black level.
  EXPECT_EQ(U16(r, 454), 0);
  // The default is written over the record just validated, so what is checked below comes from
  // this call.
  layer.DefaultPreset(r);
  EXPECT_EQ(U16(r, 0), u'd');
  EXPECT_EQ(U32(r, 460), 2000000u);  // min(exposure maximum, 5 s)
  EXPECT_EQ(U32(r, 468), 350000u);
  EXPECT_EQ(U32(r, 472), 500u);
  EXPECT_EQ(r.bytes[453], 1);
  EXPECT_EQ(Block(r).aeThreshold, 5);
  EXPECT_EQ(Block(r).recordFormatMark, 'F');
}

TEST_F(Presets, ApplyBringsTheCapturedSettingsBack) {
  Open();
  // Automatic exposure has to be off, or it could move the time and gain between the puts and the
  // reads.
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 5000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoAGain(h, 150), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Hue(h, 30), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Contrast(h, 40), BRISOMATCAM_S_OK);
  ASSERT_EQ(presets->add_Preset(Text("a").data()), 0);
  // All four settings are moved away from the captured ones, so the reads at the end can match
  // only if the apply restored them.
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 20000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoAGain(h, 250), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Hue(h, -40), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Contrast(h, -10), BRISOMATCAM_S_OK);

  // The list holds one record, so index 1 is the first invalid one. The exposure read next must
  // still be the 20000 set after the capture.
  EXPECT_EQ(presets->apply_Preset(1), -1);  // no such record: nothing changes
  unsigned t = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 20000u);

  ASSERT_EQ(presets->apply_Preset(0), BRISOMATCAM_S_OK);
  unsigned short g = 0;
  int hue = 0, contrast = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_ExpoAGain(h, &g), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Hue(h, &hue), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Contrast(h, &contrast), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 5000u);
  EXPECT_EQ(g, 150);
  EXPECT_EQ(hue, 30);
  EXPECT_EQ(contrast, 40);
}

TEST_F(Presets, AMonochromeModelAppliesEveryRecordAsMonochrome) {
  row.row.model.flag |= MODEL_FLAG_MONO;
  Open();
  PlBase& layer = *cam->Layer();
  PresetRecord r;
  // Starting from a capture gives a complete record, so the fields changed below are the ones that
  // differ from the camera's current state.
  layer.CapturePreset(r);
  PlSettings b = Block(r);
  // These values differ from the expected ones, so a pass shows that the model overrides the
  // record: hue 50 becomes 0, saturation 10 becomes 128 and awbContinuous 1 becomes 0.
  b.hue = 50;
  b.saturation = 10;
  b.awbContinuous = 1;
  // Left and right are both 5000000. The apply must not keep such a rectangle: the edges come out
  // as 4000000 and 6000000.
  b.abbRect = {5000000, 4000000, 5000000, 6000000};  // no width
  std::memcpy(r.bytes + 256, &b, sizeof b);
  r.bytes[0] = 'm';
  r.bytes[450] = 1;  // the light frequency applied wins over the block's
  // put_Presets is used because it takes a record as given, while add_Preset takes only a name and
  // captures the camera's own settings.
  ASSERT_EQ(presets->put_Presets(r.bytes, 1), 0);
  ASSERT_EQ(presets->apply_Preset(0), BRISOMATCAM_S_OK);
  const PlSettings* now = layer.ActiveSettings();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->hue, 0);
  EXPECT_EQ(now->saturation, 128);
  EXPECT_EQ(now->mono, 1);
  EXPECT_EQ(now->awbContinuous, 0);
  EXPECT_EQ(now->lightFrequency, 1);
  EXPECT_EQ(now->abbRect.left, 4000000);
  EXPECT_EQ(now->abbRect.right, 6000000);
}

// Streaming: the restarts around an apply leave the camera streaming, and
// apply -1 resets geometry and raises its event.
class StreamingPresets : public StreamTest {};

TEST_F(StreamingPresets, ApplyMinusOneAtAnotherResolutionRestartsResetsAndRaisesItsEvent) {
  Open();
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_S_OK);
  // The callback gets this object's address, so it has to outlive the streaming, which Stop ends
  // further down.
  Notified notified;
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &Notified::On, &notified), BRISOMATCAM_S_OK);
  // The buffer is sized for the full 64 x 48 from the beginning, because the reset enlarges the
  // frames while the same buffer is in use.
  std::vector<uint8_t> frame(64 * 48 * 4);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 32u);

  // The reset is requested through the option, not through apply_Preset.
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FACTORY, 0), BRISOMATCAM_S_OK);
  {
    // The codes are shared with the callback, hence the lock. The predicate is tested before the
    // first wait, so an event that has already arrived is not missed. A timeout is not checked
    // here: the count that follows then fails.
    std::unique_lock<std::mutex> hold(notified.mutex);
    notified.cv.wait_for(hold, std::chrono::seconds(5),
                         [&] { return std::count(notified.codes.begin(), notified.codes.end(), EVENT_FACTORY) != 0; });
  }
  EXPECT_EQ(notified.Count(EVENT_FACTORY), 1u);
  // 9 is neither of the indexes in play, so an output left unwritten would fail the comparison.
  unsigned index = 9;
  ASSERT_EQ(Brisomatcam_get_eSize(h, &index), BRISOMATCAM_S_OK);
  EXPECT_EQ(index, 0u);
  // Still streaming, now at the default resolution.
  bool full = false;
  // Frames of the old size may still be queued after the restart, so up to 20 are taken until a 64
  // x 48 one arrives.
  for (int i = 0; i < 20 && !full; ++i) {
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
    full = info.width == 64 && info.height == 48;
  }
  EXPECT_TRUE(full);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);

  // Stopped: the reset happens, nothing starts.
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FACTORY, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_eSize(h, &index), BRISOMATCAM_S_OK);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(cam->started.load(), 0);
}

TEST_F(StreamingPresets, ApplyWhileStreamingWithARegionRestartsTheThreadsAndFramesKeepComing) {
  Open();
  void* out = nullptr;
  ASSERT_EQ(reinterpret_cast<ICam*>(h)->QueryInterface(IID_IPreset, &out), BRISOMATCAM_S_OK);
  IPreset* presets = static_cast<IPreset*>(out);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 5000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Hue(h, 25), BRISOMATCAM_S_OK);
  // The region is set before the start and stays unchanged across the apply, so frames are 32 x 24
  // on both sides of the restart.
  ASSERT_EQ(Brisomatcam_put_Roi(h, 8, 8, 32, 24), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  std::vector<uint8_t> frame(64 * 48 * 4);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
  // The capture is made while streaming and holds exposure 5000 and hue 25, which the next two
  // puts replace.
  ASSERT_EQ(presets->add_Preset(Text("roi").data()), 0);
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 20000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Hue(h, -60), BRISOMATCAM_S_OK);

  ASSERT_EQ(presets->apply_Preset(0), BRISOMATCAM_S_OK);
  // Read with no wait in between: the apply returns only once the camera has been started again.
  EXPECT_EQ(cam->started.load(), 1);
  unsigned t = 0;
  int hue = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_Hue(h, &hue), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 5000u);
  EXPECT_EQ(hue, 25);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
    // No frame of another size is tolerated here, unlike in the loop of the previous test, because
    // the size did not change.
    EXPECT_EQ(info.width, 32u);
    EXPECT_EQ(info.height, 24u);
  }
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
