// Every plain forwarder of the export table: null handle, slot, arguments,
// result, and its argument-line entry.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "api/recording_cam.h"
#include "capi/exports/table.h"
#include "foundation/log/log.h"

namespace {

using bcamtest::Call;
using bcamtest::RecordingCam;

// A distinct value for the k-th argument; texts are real, other pointers are
// never dereferenced by the recorder.
template <class T>
T ArgValue(size_t k) {
  // The text types must be handled before the general pointer branch. Otherwise they would get a
  // made-up address, and formatting a %s in the argument line would read from it.
  if constexpr (std::is_same_v<T, const char*>) {
    return "text";
  } else if constexpr (std::is_same_v<T, const BrisomatcamChar*>) {
#if defined(_WIN32)
    return L"path";
#else
    return "path";
#endif
  } else if constexpr (std::is_pointer_v<T>) {
    // Argument 0 gets 0x10100 and argument 1 gets 0x10200, so swapped pointers show up as a
    // mismatch.
    return reinterpret_cast<T>(uintptr_t{0x10000} + 0x100 * (k + 1));
  } else if constexpr (std::is_floating_point_v<T>) {
    // 1.5, 2.5 and so on are exact in both float and double, so no rounding disturbs the
    // comparison.
    return static_cast<T>(1.5 + k);
  } else {
    // Gives 0x7B11, then 0x7C22, and so on. The values fit in 16 bits, and their low bytes differ
    // too, so neighbouring arguments stay distinct even when cut to 8 bits.
    return static_cast<T>(0x7A00 + 0x111 * (k + 1));
  }
}

// What the export returned, together with the arguments it was given, already widened for
// comparison with the recorder's list.
struct Outcome {
  HRESULT result;
  std::vector<uint64_t> args;
};

// One export of the table with what is expected of it. argCount leaves out the handle.
struct Row {
  const char* name;
  int slot;
  const char* logName;  // null: logs nothing on entry
  const char* format;
  size_t argCount;
  std::function<Outcome(HVaskcam)> call;
};

template <class... A, size_t... I>
Outcome CallWith(HRESULT(BRISOMATCAM_CALL* f)(HVaskcam, A...), HVaskcam h, std::index_sequence<I...>) {
  std::tuple<A...> args{ArgValue<A>(I)...};
  HRESULT hr = f(h, std::get<I>(args)...);
  return {hr, bcamtest::ToU64List(args)};
}

template <class... A>
std::function<Outcome(HVaskcam)> Invoker(HRESULT(BRISOMATCAM_CALL* f)(HVaskcam, A...)) {
  // Erases the signature, so that exports with different parameters can share one vector. The
  // argument types are deduced from the function pointer, so a row cannot disagree with the real
  // declaration.
  return [f](HVaskcam h) { return CallWith(f, h, std::index_sequence_for<A...>{}); };
}

template <class... A>
constexpr size_t ArgCount(HRESULT(BRISOMATCAM_CALL*)(HVaskcam, A...)) {
  return sizeof...(A);
}

// The two macros turn table entries into rows: ROW_L for exports that log an argument line, ROW_Q
// for those that do not. The trailing comma lets the entries follow one another inside the
// initialiser list.
#define ROW_L(exp, slot, logname, fmt, params, args) \
  Row{#exp, bcam::IcamSlot::slot, logname, fmt, ArgCount(&exp), Invoker(&exp)},
#define ROW_Q(exp, slot, params, args) Row{#exp, bcam::IcamSlot::slot, nullptr, nullptr, ArgCount(&exp), Invoker(&exp)},

const std::vector<Row>& Rows() {
  // The rows come from the export table itself, so a new entry is tested without any change here.
  static const std::vector<Row> rows = {BCAM_EXPORTS_ALL(ROW_L, ROW_Q)};
  return rows;
}

// Conversions of a printf format ("%%" excluded).
size_t Conversions(const char* f) {
  size_t n = 0;
  for (; *f; ++f) {
    if (*f != '%') continue;
    // Steps over the second sign as well, so that "%%" counts as nothing. "%p, %u %u, %hu, %u"
    // gives 5.
    if (f[1] == '%') {
      ++f;
      continue;
    }
    ++n;
  }
  return n;
}

class ExportTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log flags are global, so they are saved here and put back in TearDown for the tests of
    // other suites.
    saved_ = bcam::LogFlagsNow();
    bcam::LogFlags = bcam::LOG_VERBOSE;  // every argument line is formatted
  }
  void TearDown() override { bcam::LogFlags = saved_; }
  uint32_t saved_ = 0;
};

TEST_F(ExportTable, NullHandleIsInvalidArgument) {
  for (const Row& row : Rows()) {
    EXPECT_EQ(row.call(nullptr).result, BRISOMATCAM_E_INVALIDARG) << row.name;
  }
}

TEST_F(ExportTable, ForwardsToOneSlotWithArgumentsAndResult) {
  for (const Row& row : Rows()) {
    // A new recorder for each row, so that the count of one call belongs to this export alone.
    RecordingCam cam;
    cam.result = 0x12345;
    const Outcome out = row.call(cam.handle());
    EXPECT_EQ(out.result, 0x12345) << row.name;
    // Stops the whole test when the count is wrong, since the next lines read calls[0].
    ASSERT_EQ(cam.calls.size(), 1u) << row.name;
    EXPECT_EQ(cam.calls[0].iface, bcamtest::kICam) << row.name;
    EXPECT_EQ(cam.calls[0].slot, row.slot) << row.name;
    EXPECT_EQ(cam.calls[0].args, out.args) << row.name;
  }
}

TEST_F(ExportTable, FailuresPassThroughUnchanged) {
  for (const Row& row : Rows()) {
    RecordingCam cam;
    // A code with the failure bit set, unlike the 0x12345 above, shows that exports do not replace
    // or translate a camera's error.
    cam.result = static_cast<HRESULT>(0x8007001F);
    EXPECT_EQ(row.call(cam.handle()).result, static_cast<HRESULT>(0x8007001F)) << row.name;
  }
}

// The argument line: the handle, then every argument; named "Api_" and the
// name after the prefix, except the one-push and maintenance forms.
TEST_F(ExportTable, ArgumentLinesNameTheExportAndCoverEveryArgument) {
  const std::pair<std::string, std::string> renamed[] = {{"Brisomatcam_AwbOnePush", "Api_AwbOnce"},
                                                         {"Brisomatcam_AbbOnePush", "Api_AbbOnce"},
                                                         {"Brisomatcam_FfcOnePush", "Api_FfcOnce"},
                                                         {"Brisomatcam_DfcOnePush", "Api_DfcOnce"}};
  size_t logged = 0;
  for (const Row& row : Rows()) {
    const std::string name = row.name;
    if (!row.logName) continue;
    ++logged;
    EXPECT_EQ(name.find("_get_"), std::string::npos) << name;  // getters never log on entry
    // "Brisomatcam_put_ExpoTime" becomes "Api_put_ExpoTime". The four exports in the list above
    // get their own name instead.
    std::string expected = "Api_" + name.substr(std::strlen("Brisomatcam_"));
    for (const auto& [exp, log] : renamed) {
      if (exp == name) expected = log;
    }
    EXPECT_EQ(row.logName, expected);
    // The extra conversion is the handle. A format with too few or too many would not match the
    // arguments passed with it.
    EXPECT_EQ(Conversions(row.format), row.argCount + 1) << name << " " << row.format;
    EXPECT_EQ(std::strncmp(row.format, "%p", 2), 0) << name;
  }
  // Keeps the test from passing with nothing checked, should the rows lose their log names.
  EXPECT_GT(logged, 50u);
}

TEST(ExportTableLog, PutExpoTimeLine) {
  // The row behind "Api_put_ExpoTime" with the handle and the time.
  bool found = false;
  for (const Row& row : Rows()) {
    if (std::string(row.name) == "Brisomatcam_put_ExpoTime") {
      found = true;
      EXPECT_STREQ(row.logName, "Api_put_ExpoTime");
      EXPECT_STREQ(row.format, "%p, %u");
    }
    // A handle and four arguments, with a plain space between the first two values. The text is
    // pinned exactly, because the conversion count alone would not notice a changed separator or
    // type.
    if (std::string(row.name) == "Brisomatcam_put_AutoExpoRange") EXPECT_STREQ(row.format, "%p, %u %u, %hu, %u");
  }
  EXPECT_TRUE(found);
}

}  // namespace
