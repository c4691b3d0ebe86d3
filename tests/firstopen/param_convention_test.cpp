// The shared check order and recording rule of the parameter methods.
#include "camera/object/param_convention.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/pipeline_fixture.h"

namespace bcam {
namespace {

// A setter written in the shared form: capability, range, object, open.
struct Setter {
  // The defaults let every check pass, so a test changes just the conditions it wants to fail.
  bool capable = true;
  bool hasPipeline = true;
  HRESULT openResult = BRISOMATCAM_S_OK;
  int openCalls = 0;
  bool deviceReady = false;
  int field = 0;
  // -1 stands for nothing sent yet, which keeps it apart from the starting value 0 of field.
  int sent = -1;
  HRESULT deviceAnswer = BRISOMATCAM_S_OK;

  // The first check to fail fixes the result and the later ones do not change it. The open step is
  // a lambda, so it can be skipped when an earlier check has failed; openCalls makes that visible.
  HRESULT Put(int v) {
    const HRESULT hr = ParamCheck("SetThing")
                           .Capable(capable)
                           .Range(v, -10, 10)
                           .Object(hasPipeline)
                           .Open([&] {
                             ++openCalls;
                             return openResult;
                           })
                           .Result();
    // Only a negative result ends the call here, so a refused value reaches neither the field nor
    // the device.
    if (hr < 0) return hr;
    // The value goes into field first, and the lambda then sends what field holds, so sent shows
    // that recording came before sending. Without a ready device the lambda is not run and the
    // result is S_FALSE.
    return RecordThenSend(field, v, deviceReady, [&] {
      sent = field;
      return deviceAnswer;
    });
  }
};

// The first rows break several checks at once, so the expected code tells which check came first.
// An openCalls of 0 proves that a refused call does not try to open the device. The values 10 and
// -10 show that both limits belong to the range.
TEST(ParamConvention, FirstFailingCheckDecidesInOrder) {
  struct Case {
    bool capable, pipeline;
    int value;
    HRESULT open, expect;
    int openCalls;
  } cases[] = {
      // Capability beats range, range beats the object, the object beats open.
      {false, false, 99, BRISOMATCAM_E_FAIL, BRISOMATCAM_E_NOTIMPL, 0},
      {true, false, 99, BRISOMATCAM_E_FAIL, BRISOMATCAM_E_INVALIDARG, 0},
      {true, false, 0, BRISOMATCAM_E_FAIL, BRISOMATCAM_E_UNEXPECTED, 0},
      // A failing open is passed on unchanged.
      {true, true, 0, static_cast<HRESULT>(0x8007001F), static_cast<HRESULT>(0x8007001F), 1},
      {true, true, 10, BRISOMATCAM_S_OK, BRISOMATCAM_S_FALSE, 1},
      {true, true, -10, BRISOMATCAM_S_OK, BRISOMATCAM_S_FALSE, 1},
  };
  for (const Case& c : cases) {
    Setter s;
    s.capable = c.capable;
    s.hasPipeline = c.pipeline;
    s.openResult = c.open;
    EXPECT_EQ(s.Put(c.value), c.expect) << c.value;
    EXPECT_EQ(s.openCalls, c.openCalls) << c.value;
    // S_FALSE counts as accepted, because it means recorded but not yet sent; a negative result
    // must leave field at 0.
    EXPECT_EQ(s.field, c.expect >= 0 ? c.value : 0) << "a refused value is not recorded";
  }
}

TEST(ParamConvention, RecordedBeforeReadySentAfter) {
  Setter s;
  EXPECT_EQ(s.Put(5), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(s.field, 5);
  EXPECT_EQ(s.sent, -1) << "nothing reaches the device before it is ready";
  // From here on Put also sends. The failing answer is passed back, and the recorded 6 is not
  // rolled back to 5.
  s.deviceReady = true;
  s.deviceAnswer = static_cast<HRESULT>(0x8007001F);
  EXPECT_EQ(s.Put(6), static_cast<HRESULT>(0x8007001F)) << "the device's answer is returned unchanged";
  EXPECT_EQ(s.sent, 6);
  EXPECT_EQ(s.field, 6) << "the value stays recorded when the device fails";
}

bool HasLine(const test::LogCapture& log, const std::string& line) {
  for (const std::string& l : log.Lines())
    if (l == line) return true;
  return false;
}

TEST(ParamConvention, RangeFailureLogsValueAndLimits) {
  test::LogCapture log;
  Setter s;
  EXPECT_EQ(s.Put(11), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log, "SetThing: out of range, 11, [-10, 10]"));
  // Unsigned values above the signed range are compared and shown as they are.
  EXPECT_EQ(ParamCheck("SetBig").Range(4000000000u, 0u, 3000000000u).Result(), BRISOMATCAM_E_INVALIDARG);
  // 4000000000 does not fit in a signed 32-bit number and would show as -294967296 if it were
  // converted on the way to the log.
  EXPECT_TRUE(HasLine(log, "SetBig: out of range, 4000000000, [0, 3000000000]"));
  // Signed against unsigned limits does not wrap.
  EXPECT_EQ(ParamCheck("SetNeg").Range(-1, 0u, 255u).Result(), BRISOMATCAM_E_INVALIDARG);
  // 0.5 and 0.25 are exact in binary, so the check at the upper limit does not depend on rounding.
  EXPECT_EQ(ParamCheck("SetD").Range(0.5, 0.0, 0.25).Result(), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(ParamCheck("SetD").Range(0.25, 0.0, 0.25).Result(), BRISOMATCAM_S_OK);
  // Other failures are logged under the name too; only the first one.
  EXPECT_EQ(ParamCheck("put_Fan").Capable(false).Range(99, 0, 1).Result(), BRISOMATCAM_E_NOTIMPL);
  EXPECT_TRUE(HasLine(log, "put_Fan: notimpl"));
  // 99 is outside [0, 1] too, but the capability check failed first, so the range check leaves no
  // line.
  EXPECT_FALSE(HasLine(log, "put_Fan: out of range, 99, [0, 1]"));
}

TEST(ParamConvention, PointerAndStateChecks) {
  int x = 0;
  const int* none = nullptr;
  EXPECT_EQ(ParamCheck("get").Pointer(&x, &x).Result(), BRISOMATCAM_S_OK);
  EXPECT_EQ(ParamCheck("get").Pointer(&x, none).Result(), BRISOMATCAM_E_POINTER);
  // Capability comes before the pointer: E_NOTIMPL for a null pointer too.
  EXPECT_EQ(ParamCheck("get").Capable(false).Pointer(none).Result(), BRISOMATCAM_E_NOTIMPL);
  // The object is kept in a variable so that both its result and its failing stage can be read.
  // State and Object failures both give E_UNEXPECTED, so FailedAt() is what shows that State came
  // first.
  ParamCheck c("LevelRangeAuto");
  c.State(false).Object(false);
  EXPECT_EQ(c.Result(), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(c.FailedAt(), ParamStage::State);
}

TEST(ParamConvention, UnchangedAndStoredSetting) {
  // The two arguments may differ in type and are compared by value: S_FALSE means equal, S_OK
  // means there is something to change.
  EXPECT_EQ(Unchanged(uint8_t(3), 3), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(Unchanged(uint8_t(3), 4), BRISOMATCAM_S_OK);
  uint16_t fan = 0, stored = 0;
  int sends = 0;
  auto store = [&](uint16_t v) { stored = v; };
  auto send = [&] {
    ++sends;
    return BRISOMATCAM_S_OK;
  };
  // As with RecordThenSend, an unready device gives S_FALSE and no send, but here the store
  // callback runs in both cases.
  EXPECT_EQ(RecordSetting(fan, 3, false, store, send), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(stored, 3) << "the store key is written before the first start too";
  EXPECT_EQ(sends, 0);
  EXPECT_EQ(RecordSetting(fan, 4, true, store, send), BRISOMATCAM_S_OK);
  EXPECT_EQ(stored, 4);
  EXPECT_EQ(sends, 1);
}

}  // namespace
}  // namespace bcam
