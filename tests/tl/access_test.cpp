// Feature access over a register port: the primitives and the typed
// operations against the simulated feature camera's register space, checked
// by the bytes its journal recorded and the log lines they give.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "feature_cam_fixture.h"
#include "foundation/config/dll_cfg.h"

namespace bcam {
namespace {

using namespace tltest;

// Nodes on the camera's 16-byte user-text register (0x40), which takes
// bytes of any layout, so the bytes are the SDK's alone.
constexpr uint64_t kScratch = 0x40;

// One row of the write table: the node's byte length and byte order, the call made through the
// access, and the register bytes that must reach the port. The row's calls use the name Gain, so
// the node is always described under it.
struct WriteCase {
  const char* what;
  unsigned length;
  bool little;
  std::function<HRESULT(const FeatureAccess&)> put;
  std::vector<uint8_t> bytes;
  // A null line skips the log check for that row; the bytes are compared in every row.
  const char* line;
};

// Widening follows the caller's type and narrowing keeps the low bytes. An int32 -1 is
// sign-extended to eight 0xFF bytes and logged as the unsigned 18446744073709551615, while a uint8
// 0xAB is zero-extended to 00 00 00 AB. 0x12345 on 2 bytes sends only 0x2345, yet the log line
// shows the full 74565.
TEST(FeatureAccess, IntegerWritesSendTheRegisterBytes) {
  const std::vector<WriteCase> cases = {
      {"0x12345 on 2 bytes big-endian",
       2,
       false,
       [](const FeatureAccess& a) { return a.put_integral<uint32_t>("Gain", 0x12345); },
       {0x23, 0x45},
       "WriteIntegral: Gain, ok, val = 74565, addr = 0x40"},
      {"-1 on 8 bytes little-endian", 8, true,
       [](const FeatureAccess& a) { return a.put_integral<int32_t>("Gain", -1); }, std::vector<uint8_t>(8, 0xFF),
       "WriteIntegral: Gain, ok, val = 18446744073709551615, addr = 0x40"},
      {"-2 on 4 bytes little-endian",
       4,
       true,
       [](const FeatureAccess& a) { return a.put_integral<int32_t>("Gain", -2); },
       {0xFE, 0xFF, 0xFF, 0xFF},
       nullptr},
      {"uint8 on 4 bytes big-endian",
       4,
       false,
       [](const FeatureAccess& a) { return a.put_integral<uint8_t>("Gain", 0xAB); },
       {0, 0, 0, 0xAB},
       nullptr},
      {"uint16 on 1 byte",
       1,
       false,
       [](const FeatureAccess& a) { return a.put_integral<uint16_t>("Gain", 0xBEEF); },
       {0xEF},
       nullptr},
      {"uint64 on 8 bytes big-endian",
       8,
       false,
       [](const FeatureAccess& a) { return a.put_integral<uint64_t>("Gain", 0x0102030405060708ull); },
       {1, 2, 3, 4, 5, 6, 7, 8},
       nullptr},
      {"offset selects the entry",
       2,
       true,
       [](const FeatureAccess& a) { return a.put_integral<uint32_t>("Gain", 0x1234, 4); },
       {0x34, 0x12},
       "WriteIntegral: Gain, ok, val = 4660, addr = 0x44"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new camera for each row starts with an empty journal, so entry 0 below is this row's
    // write.
    FeatureCam cam;
    FeatureAccess access;
    access.Attach(CameraOnly(Model(IntegerAt("Gain", kScratch, c.length, c.little)), cam));
    test::LogCapture log;
    EXPECT_EQ(c.put(access), BRISOMATCAM_S_OK);
    // Exactly one entry also shows that an integer write does not read the register first or
    // afterwards.
    ASSERT_EQ(cam.Journal().size(), 1u);
    EXPECT_EQ(cam.Journal()[0].bytes, c.bytes);
    // The bytes are compared without their address, so the offset row depends on this line to show
    // that offset 4 moved the write from 0x40 to 0x44.
    if (c.line) EXPECT_TRUE(HasLine(log.Lines(), c.line));
  }
}

// Register contents are taken as unsigned at their own length and then cut to the output type. The
// bytes FF FF therefore read as 65535 and not -1, whereas the 8-byte 0x11223344FFFFFFFE keeps its
// low 32 bits and gives -2 as int32.
TEST(FeatureAccess, IntegerReadsZeroExtendAndTruncate) {
  struct Case {
    unsigned length;
    bool little;
    std::vector<uint8_t> held;
    int32_t asInt32;
    uint32_t asUint32;
  };
  const Case cases[] = {
      {2, false, {0xFF, 0xFF}, 65535, 65535},
      {8, true, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}, 0x55667788, 0x55667788},
      {8, false, {0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF, 0xFF, 0xFE}, -2, 0xFFFFFFFE},
      {1, false, {0x80}, 128, 128},
      {4, true, {1, 2, 3, 4}, 0x04030201, 0x04030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.held));
    FeatureCam cam;
    // The held bytes go to the front of a zero-filled text of the register's full 16 bytes, so a
    // read that took too many bytes or the wrong end would pick up zeros and miss the expected
    // value.
    std::string text(16, '\0');
    std::memcpy(text.data(), c.held.data(), c.held.size());
    cam.PokeText(kScratch, text);
    FeatureAccess access;
    access.Attach(CameraOnly(Model(IntegerAt("Uptime", kScratch, c.length, c.little)), cam));
    // Both output types read the same held bytes, so the rows show that signedness changes only
    // how the low 32 bits are interpreted.
    int32_t i = 0;
    uint32_t u = 0;
    EXPECT_EQ(access.get("Uptime", &i), BRISOMATCAM_S_OK);
    EXPECT_EQ(access.get("Uptime", &u), BRISOMATCAM_S_OK);
    EXPECT_EQ(i, c.asInt32);
    EXPECT_EQ(u, c.asUint32);
  }
}

TEST(FeatureAccess, TransfersOfTheWrongSizeLeaveTheOutputAlone) {
  FeatureCam cam;
  FeatureAccess access;
  access.Attach(CameraOnly(Model(IntegerAt("Width", 0x110, 4, false)), cam));
  // From here the port moves 2 bytes at most, so a 4-byte transfer returns without an error of its
  // own but with a short count. The access has to compare the counts to notice.
  cam.MoveAtMost(2);
  test::LogCapture log;
  EXPECT_EQ(access.put_integral<uint32_t>("Width", 1024), BRISOMATCAM_E_MORE_DATA);
  EXPECT_TRUE(HasLine(log.Lines(), "WriteIntegral: Width, outlen = 2, inlen = 4, val = 1024, addr = 0x110"));
  // 77 is a marker that neither port can produce, so finding it again proves the output was not
  // touched.
  uint32_t out = 77;
  EXPECT_EQ(access.get("Width", &out), BRISOMATCAM_E_MORE_DATA);
  EXPECT_EQ(out, 77u);
  EXPECT_TRUE(HasLine(log.Lines(), "TLReadIntegral: Width, outlen = 2, length = 4"));
  EXPECT_EQ(cam.Value(0x110), 2048u) << "a short write changes nothing";
  // A port that claims more than it was asked for.
  const PortReadFn longRead = [](uint64_t, void* b, uint64_t* n) {
    // Only the bytes asked for are filled. The claim of 8 for a request of 4 lies in the count
    // alone, so this tests the count check without overrunning the buffer.
    std::memset(b, 0x11, size_t(*n));
    *n += 4;
    return 0;
  };
  FeatureSources s = CameraOnly(Model(IntegerAt("Width", 0x110, 4, false)), cam);
  s.camera.read = longRead;
  // Attaching again replaces the earlier sources without a Detach in between.
  access.Attach(std::move(s));
  EXPECT_EQ(access.get("Width", &out), BRISOMATCAM_E_MORE_DATA);
  EXPECT_EQ(out, 77u);
}

// A port's error code becomes the result unchanged and appears as hr in the log line, and a failed
// read leaves the output at its old value.
TEST(FeatureAccess, PortFailuresPassThroughWithTheirLine) {
  FeatureCam cam;
  FeatureAccess access;
  access.Attach(CameraOnly(Model(IntegerAt("Width", 0x110, 4, false) + StringAt("DeviceUserID", 0x40, 16)), cam));
  test::LogCapture log;
  // The injected failure covers the next transfer only, so it is armed again before each call that
  // should fail.
  cam.FailNext(BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(access.put_integral<uint32_t>("Width", 64), BRISOMATCAM_E_TIMEOUT);
  EXPECT_TRUE(HasLine(log.Lines(), "WriteIntegral: Width, hr = 0x8001011f, val = 64, addr = 0x110"));
  cam.FailNext(BRISOMATCAM_E_TIMEOUT);
  uint32_t out = 5;
  EXPECT_EQ(access.get("Width", &out), BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(out, 5u);
  EXPECT_TRUE(HasLine(log.Lines(), "TLReadIntegral: Width, hr = 0x8001011f"));
  cam.FailNext(BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(access.put_string("DeviceUserID", "x"), BRISOMATCAM_E_TIMEOUT);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteString: DeviceUserID, hr = 0x8001011f"));
  // The camera's own refusals: a read-only register, a value off its steps.
  EXPECT_EQ(access.put_integral<uint32_t>("Width", 1000), BRISOMATCAM_E_INVALIDARG);
  FeatureAccess ro;
  // A second access on the same camera is enough here, since the first one's description has no
  // SensorWidth node.
  ro.Attach(CameraOnly(Model(IntegerAt("SensorWidth", 0x100, 4, false)), cam));
  EXPECT_EQ(ro.put_integral<uint32_t>("SensorWidth", 64), BRISOMATCAM_E_ACCESSDENIED);
  EXPECT_EQ(cam.Value(0x100), 2048u);
}

// Neither 3 nor 16 bytes is an integer length the access accepts; the lengths used successfully in
// these tests are 1, 2, 4 and 8. The refusal comes before the port is called, which the empty
// journal confirms.
TEST(FeatureAccess, IntegerOperationsRefuseOtherLengthsWithoutTraffic) {
  FeatureCam cam;
  FeatureAccess access;
  access.Attach(CameraOnly(Model(StringAt("DeviceUserID", 0x40, 3) + StringAt("DeviceID", 0x30, 16)), cam));
  int32_t out = 9;
  for (const char* name : {"DeviceUserID", "DeviceID"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(access.put_integral<int32_t>(name, 1), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(access.get(name, &out), BRISOMATCAM_E_INVALIDARG);
    uint64_t wide = 0;
    // The primitive is called directly with a 64-bit output to show that a wider type does not
    // make the length acceptable.
    EXPECT_EQ(TLReadIntegral<uint64_t>(cam.ReadPort(), access.Sources()->camera.description.get(), name, &wide, 0),
              BRISOMATCAM_E_INVALIDARG);
  }
  EXPECT_EQ(out, 9);
  EXPECT_TRUE(cam.Journal().empty());
}

TEST(FeatureAccess, StringLengthsFromTheDescription) {
  // A recording port: what was asked and what was sent, never past the buffer.
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> sent;
  // Leaving the count as it was reports a complete write, so the access sees success and the
  // recorded vector has the exact length it asked to send.
  const PortWriteFn write = [&](uint64_t a, const void* b, uint64_t* n) {
    sent.emplace_back(a, std::vector<uint8_t>(static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + *n));
    return 0;
  };
  size_t reads = 0;
  // The whole buffer is filled with 'r' but only half is reported. Text longer than the reported
  // count would therefore show up as extra 'r' characters.
  const PortReadFn read = [&](uint64_t, void* b, uint64_t* n) {
    ++reads;
    std::memset(b, 'r', size_t(*n));
    *n /= 2;
    return 0;
  };
  FeatureAccess access;
  FeatureSources s;
  // The second length, 2000000000, still fits a signed 32-bit integer, so its refusal comes from a
  // limit on size and not from a number that turned negative.
  s.camera = {Model(StringAt("DeviceUserID", 0x40, 300) + StringAt("DeviceID", 0x1000, 2000000000)), read, write};
  access.Attach(std::move(s));
  // This raw pointer stays valid because the access keeps the sources, and with them the
  // description, attached until the end of the test.
  const auto* model = access.Sources()->camera.description.get();
  // Longer than the stack buffer: the whole node, NUL-padded.
  const std::string text(299, 't');
  EXPECT_EQ(access.put_string("DeviceUserID", text.c_str()), BRISOMATCAM_S_OK);
  ASSERT_EQ(sent.size(), 1u);
  // 299 characters and one NUL fill the node's 300 bytes exactly; the next two checks look at the
  // last character and the NUL after it.
  EXPECT_EQ(sent[0].second.size(), 300u);
  EXPECT_EQ(sent[0].second[298], 't');
  EXPECT_EQ(sent[0].second[299], 0);
  // A short read shrinks the text to what came.
  std::string got;
  // The node asks for 300 bytes and the port reports 150, so the text ends at 150 characters
  // although the buffer holds more.
  EXPECT_EQ(TLReadString(read, model, "DeviceUserID", got), BRISOMATCAM_S_OK);
  EXPECT_EQ(got, std::string(150, 'r'));
  // A node of 2 GB is refused before any traffic.
  test::LogCapture log;
  EXPECT_EQ(access.put_string("DeviceID", "x"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(TLReadString(read, model, "DeviceID", got), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLReadString: DeviceID, too long, 2000000000"));
  // Both counts are still those of the DeviceUserID calls, so the refused write and read never
  // called the port.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(reads, 1u);
  // A data read the port claims to have overfilled is refused.
  char small[4];
  const PortReadFn over = [](uint64_t, void*, uint64_t* n) {
    *n += 1;
    return 0;
  };
  // The caller's size of 4 sets the request, not the node's 300, and the claimed 5 exceeds it.
  EXPECT_EQ(TLReadData(over, model, "DeviceUserID", small, 4), BRISOMATCAM_E_MORE_DATA);
  EXPECT_TRUE(HasLine(log.Lines(), "TLReadData: DeviceUserID, outlen = 5, length = 4"));
}

// What is sent depends on both the node kind and the caller's type. On an Integer node a uint8 2
// goes out as 2, while an int32 2 becomes 1; on a Boolean node anything nonzero sends the node's
// OnValue.
TEST(FeatureAccess, BooleansFollowTheNodeKind) {
  // LowNoise holds no register itself: its pValue leads to LowNoiseR, one byte at 0x304, so true
  // must arrive there as 0x5A and false as 0xA5. Neither is 1 or 0, so a write that ignored the
  // node's own values would be caught.
  const std::string body = IntegerAt("TriggerMode", 0x300, 4, false) + IntegerAt("Gain", kScratch, 4, false) +
                           "<Boolean Name=\"LowNoise\"><pValue>LowNoiseR</pValue><OnValue>0x5A</OnValue>"
                           "<OffValue>0xA5</OffValue></Boolean><IntReg Name=\"LowNoiseR\"><Address>0x304</Address>"
                           "<Length>1</Length></IntReg>"
                           "<Command Name=\"SoftwareTrigger\"><Address>0x308</Address><CommandValue>1</CommandValue>"
                           "</Command>";
  struct Case {
    const char* what;
    std::function<HRESULT(const FeatureAccess&)> put;
    HRESULT hr;
    // Left empty for a row that must be refused; the loop picks its checks by this.
    std::vector<uint8_t> bytes;
  };
  // TriggerMode is a Boolean feature described as an Integer; Gain a plain
  // Integer node (no range on the scratch register).
  const Case cases[] = {
      {"uint8 2 on Integer", [](const FeatureAccess& a) { return a.put_bool<uint8_t>("Gain", 2); }, 0, {0, 0, 0, 2}},
      {"int32 2 on Integer", [](const FeatureAccess& a) { return a.put_bool<int32_t>("Gain", 2); }, 0, {0, 0, 0, 1}},
      {"int32 0x100 on Integer",
       [](const FeatureAccess& a) { return a.put_bool<int32_t>("Gain", 0x100); },
       0,
       {0, 0, 0, 1}},
      {"bool on Boolean-as-Integer",
       [](const FeatureAccess& a) { return a.put_bool<bool>("TriggerMode", true); },
       0,
       {0, 0, 0, 1}},
      {"uint8 2 on Boolean", [](const FeatureAccess& a) { return a.put_bool<uint8_t>("LowNoise", 2); }, 0, {0x5A}},
      {"int32 2 on Boolean", [](const FeatureAccess& a) { return a.put_bool<int32_t>("LowNoise", 2); }, 0, {0x5A}},
      {"off on Boolean", [](const FeatureAccess& a) { return a.put_bool<bool>("LowNoise", false); }, 0, {0xA5}},
      {"Command node",
       [](const FeatureAccess& a) { return a.put_bool<bool>("SoftwareTrigger", true); },
       BRISOMATCAM_E_INVALIDARG,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureCam cam;
    FeatureAccess access;
    access.Attach(CameraOnly(Model(body), cam));
    test::LogCapture log;
    EXPECT_EQ(c.put(access), c.hr);
    if (c.bytes.empty()) {
      EXPECT_TRUE(cam.Journal().empty());
      // The expected text names SoftwareTrigger because that is the only row with empty bytes;
      // another refused row would need its own line.
      EXPECT_TRUE(HasLine(log.Lines(), "TLWriteBool: bad type, SoftwareTrigger"));
    } else {
      ASSERT_EQ(cam.Writes().size(), 1u);
      EXPECT_EQ(cam.Writes()[0].bytes, c.bytes);
      // The journal also keeps the camera's answer, so this checks that the register accepted the
      // bytes as well as that they were sent.
      EXPECT_EQ(cam.Writes()[0].result, BRISOMATCAM_S_OK);
    }
  }
}

// Uses the camera's full description, so each operation meets real nodes of the right kind and
// Width serves as the node of the wrong kind.
TEST(FeatureAccess, EnumerationsCommandsStringsAndArrays) {
  FeatureCam cam;
  FeatureAccess access;
  access.Attach(CameraOnly(std::make_shared<const TLXml>(FeatureCamXml(), CameraFeatureList), cam));
  test::LogCapture log;
  EXPECT_EQ(access.put_enum("PixelFormat", "BayerRG12Packed"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Value(0x120), 0x010C002Bu);
  // Entry names are matched with their case: the same format in lower case is an unknown entry.
  EXPECT_EQ(access.put_enum("PixelFormat", "bayerrg12packed"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteEnum: invalidarg, PixelFormat, bayerrg12packed"));
  EXPECT_EQ(access.put_enum("Width", "BayerRG8"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteEnum: invalidarg, Width"));
  // The entry's value 1 is encoded with the node's own length and byte order, hence 01 00 here,
  // while the 4-byte command below goes out big-endian as 00 00 00 02.
  EXPECT_EQ(access.put_enum("BinningMode", "Sum"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Bytes(0x128), (std::vector<uint8_t>{1, 0})) << "2 bytes little-endian";
  EXPECT_EQ(access.put_command("AcquisitionStart"), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam.Acquiring());
  EXPECT_EQ(access.put_command("AcquisitionStop"), BRISOMATCAM_S_OK);
  EXPECT_FALSE(cam.Acquiring());
  EXPECT_EQ(cam.Writes().back(), Wrote(0x310, {0, 0, 0, 2}));
  EXPECT_EQ(access.put_command("Width"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteCommand: invalidarg, Width"));

  // A text of exactly the node length goes without its NUL; one more is refused.
  cam.ClearJournal();
  EXPECT_EQ(access.put_string("DeviceUserID", "0123456789ABCDEF"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Writes()[0],
            Wrote(0x40, std::vector<uint8_t>(std::begin("0123456789ABCDEF"), std::end("0123456789ABCDEF") - 1)));
  EXPECT_EQ(access.put_string("DeviceUserID", "0123456789ABCDEFG"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteString: too long, DeviceUserID"));
  EXPECT_EQ(access.put_string("DeviceUserID", "cam"), BRISOMATCAM_S_OK);
  // The text is padded to the whole 16 bytes, so nothing of the longer text written before it
  // stays in the register.
  EXPECT_EQ(cam.Writes().back().bytes, (std::vector<uint8_t>{'c', 'a', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A null text counts as an empty one and clears the register with 16 zero bytes.
  EXPECT_EQ(access.put_string("DeviceUserID", nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Writes().back().bytes, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(access.put_string("Width", "x"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteString: invalidarg, Width"));
  // The three writes are the 16-character text, "cam" and the null text; the 17-character text and
  // the text for Width were refused before the port.
  EXPECT_EQ(cam.Writes().size(), 3u);

  // Arrays go as they lie in memory; the byte count alone decides.
  const int32_t triple[3] = {1, -1, 0x01020304};
  cam.ClearJournal();
  EXPECT_EQ(access.put_array("DeviceUserID", triple), BRISOMATCAM_S_OK);
  // The expected bytes are copied from the array itself, so the check holds on a host of either
  // byte order. They number 12, not 16: an array is not padded to the node length as a text is.
  std::vector<uint8_t> host(12);
  std::memcpy(host.data(), triple, 12);
  EXPECT_EQ(cam.Writes()[0], Wrote(0x40, host));
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteData: DeviceUserID, ok, length = 12, addr = 0x40"));
  const int16_t matrix[9] = {};
  // Nine int16 values make 18 bytes, which the access passes on without comparing them to the
  // node's 16. The refusal is the camera's, and its code comes back as the result.
  EXPECT_EQ(access.put_array("DeviceUserID", matrix), featurecam::kRefusedAddress) << "18 bytes leave the register";
  EXPECT_TRUE(HasLine(log.Lines(), "TLWriteData: DeviceUserID, hr = 0x800701e7, length = 18, addr = 0x40"));

  // Strings come back cut at their first NUL.
  std::string text;
  EXPECT_EQ(TLReadString(cam.ReadPort(), access.Sources()->camera.description.get(), "DeviceModelName", text),
            BRISOMATCAM_S_OK);
  EXPECT_EQ(text, "FC2000C");
  char data[8] = {};
  // On success this primitive answers the number of bytes read, here 8, and not S_OK.
  EXPECT_EQ(TLReadData(cam.ReadPort(), access.Sources()->camera.description.get(), "Uptime", data, 8), 8);
  EXPECT_EQ(data[0], char(0x89));
}

// Separates two failures: with nothing attached an operation answers E_UNEXPECTED, and with a
// description that lacks the feature it answers E_NOTIMPL. Neither reaches the port.
TEST(FeatureAccess, AbsentFeaturesAndNoDescription) {
  FeatureCam cam;
  FeatureAccess access;
  struct Op {
    const char* what;
    std::function<HRESULT(const FeatureAccess&)> call;
    const char* line;  // with a description that lacks the feature
  };
  // The put_array row captures this array by reference, so it has to live as long as the table.
  const int32_t pair[2] = {};
  const Op ops[] = {
      {"get",
       [](const FeatureAccess& a) {
         int32_t v;
         return a.get("Fan", &v);
       },
       nullptr},
      {"put_integral", [](const FeatureAccess& a) { return a.put_integral<uint32_t>("Fan", 1); },
       "TLWriteIntegral: notimpl, Fan"},
      {"put_bool", [](const FeatureAccess& a) { return a.put_bool<bool>("Fan", true); }, "TLWriteBool: notimpl, Fan"},
      {"put_enum", [](const FeatureAccess& a) { return a.put_enum("Fan", "x"); }, "TLWriteEnum: notimpl, Fan"},
      {"put_command", [](const FeatureAccess& a) { return a.put_command("Fan"); }, "TLWriteCommand: notimpl, Fan"},
      {"put_string", [](const FeatureAccess& a) { return a.put_string("Fan", "x"); }, "TLWriteString: notimpl, Fan"},
      {"put_array", [&](const FeatureAccess& a) { return a.put_array("Fan", pair); }, nullptr},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    // The previous round left a description attached, so each round starts by removing it.
    access.Detach();
    EXPECT_EQ(op.call(access), BRISOMATCAM_E_UNEXPECTED);
    access.Attach(CameraOnly(Model(IntegerAt("Gain", 0x204, 2, false)), cam));
    // Capturing starts after the detached call, so the lines checked belong to the missing feature
    // alone.
    test::LogCapture log;
    EXPECT_EQ(op.call(access), BRISOMATCAM_E_NOTIMPL);
    // A null line here means that the operation must log nothing at all, unlike in the write
    // table, where it only skips the check.
    if (op.line)
      EXPECT_TRUE(HasLine(log.Lines(), op.line));
    else
      EXPECT_TRUE(log.Lines().empty());
  }
  // A null output is refused before anything else.
  EXPECT_EQ(access.get<int32_t>("Fan", nullptr), BRISOMATCAM_E_POINTER);
  access.Detach();
  // Repeated without a description: the answer stays E_POINTER instead of E_UNEXPECTED, so the
  // pointer is checked before the attachment.
  EXPECT_EQ(access.get<uint32_t>("Gain", nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_TRUE(cam.Journal().empty());
}

// One thread attaches and detaches while this one keeps calling. Each call must see either
// complete sources or none: it succeeds in full or answers E_UNEXPECTED, with no third result.
TEST(FeatureAccess, CallsRaceAttachAndDetach) {
  std::atomic<uint32_t> written{0};
  const PortWriteFn write = [&](uint64_t, const void*, uint64_t*) {
    written.fetch_add(1, std::memory_order_relaxed);
    return 0;
  };
  const PortReadFn read = [](uint64_t, void* b, uint64_t* n) {
    // Four bytes of 1 read as 0x01010101 in either byte order, so any other value after S_OK would
    // mean a torn or unfilled read.
    std::memset(b, 1, size_t(*n));
    return 0;
  };
  const auto model = Model(IntegerAt("Width", 0x110, 4, false));
  FeatureAccess access;
  std::atomic<bool> stop{false};
  std::thread closer([&] {
    for (int i = 0; i < 500; ++i) {
      access.Attach({{model, read, write}});
      access.Detach();
    }
    stop = true;
  });
  uint32_t ok = 0, closed = 0;
  while (!stop) {
    // The put and the get may fall on different sides of an Attach or Detach, so their results are
    // judged separately.
    const HRESULT hr = access.put_integral<uint32_t>("Width", 64);
    uint32_t out = 0;
    const HRESULT got = access.get("Width", &out);
    ASSERT_TRUE(hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_E_UNEXPECTED) << hr;
    ASSERT_TRUE(got == BRISOMATCAM_E_UNEXPECTED || (got == BRISOMATCAM_S_OK && out == 0x01010101u)) << got;
    (hr == BRISOMATCAM_S_OK ? ok : closed) += 1;
  }
  closer.join();
  // Every put that answered S_OK called the port once, and no put that answered E_UNEXPECTED
  // called it.
  EXPECT_EQ(written.load(), ok);
}

// A call in progress must keep its sources alive by itself, even when the access lets go of them
// meanwhile.
TEST(FeatureAccess, CallsHoldTheirDescriptions) {
  FeatureCam cam;
  FeatureAccess access;
  // Watching through a weak pointer adds no owner. Once the inner scope ends, only the attached
  // sources keep the description alive.
  std::weak_ptr<const TLXml> watched;
  {
    auto model = Model(IntegerAt("Width", 0x110, 4, false));
    watched = model;
    FeatureSources s = CameraOnly(model, cam);
    // The port detaches the access in the middle of the call.
    s.camera.write = [&](uint64_t a, const void* b, uint64_t* n) {
      // This drops the access's own reference while put_integral is still running, so the
      // description survives only through what the call holds. It must also return: a lock kept
      // across the port call and needed by Detach would hang here.
      access.Detach();
      EXPECT_FALSE(watched.expired());
      return cam.Write(a, b, n);
    };
    access.Attach(std::move(s));
  }
  EXPECT_EQ(access.put_integral<uint32_t>("Width", 1024), BRISOMATCAM_S_OK);
  // With the call over, its reference was the last one, so the description is gone; a leaked
  // reference would fail this check.
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(cam.Value(0x110), 1024u);
}

// The GenTL road: a second simulated register space stands for the frame
// grabber's device module.
class MirroredAccess : public testing::Test {
 protected:
  // The camera side always gets the full description, and the arguments shape the module side.
  // With withModule false the sources stay mirrored but have no module. Calling it again replaces
  // the sources while both journals keep their entries.
  void Attach(const std::string& moduleBody, const FeatureTable& table, uint32_t rawFormats = 3, bool magewell = false,
              bool withModule = true) {
    FeatureSources s = CameraOnly(std::make_shared<const TLXml>(FeatureCamXml(), CameraFeatureList), cam_, rawFormats);
    s.mirrored = true;
    if (withModule) s.module = {Model(moduleBody, table), module_.ReadPort(), module_.WritePort()};
    s.magewell = magewell;
    access_.Attach(std::move(s));
  }
  // The setting outlives the fixture, so it is put back to false to keep the read-back out of the
  // tests that follow.
  void TearDown() override { Settings().ReadMagewell = false; }
  // Declared before the access, so both cameras are destroyed after it and its ports never refer
  // to a dead one.
  FeatureCam cam_, module_;
  FeatureAccess access_;
};

TEST_F(MirroredAccess, IntegersGoToTheCameraThenTheCounterpart) {
  Attach(IntegerAt("Width", 0x110, 4, false) + IntegerAt("Height", 0x114, 4, false), DeviceFeatureList);
  EXPECT_EQ(access_.put_integral<uint32_t>("Width", 640), BRISOMATCAM_S_OK);
  // 640 is 0x280, so both sides receive 00 00 02 80.
  EXPECT_EQ(cam_.Writes(), (std::vector<JournalEntry>{Wrote(0x110, {0, 0, 2, 0x80})}));
  EXPECT_EQ(module_.Writes(), (std::vector<JournalEntry>{Wrote(0x110, {0, 0, 2, 0x80})}));
  // A camera refusal ends the call before the mirror.
  EXPECT_EQ(access_.put_integral<uint32_t>("Height", 3), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(module_.Writes().size(), 1u);
  // A mirror refusal is the result, though the camera took the value.
  module_.FailNext(BRISOMATCAM_E_BUSY);
  EXPECT_EQ(access_.put_integral<uint32_t>("Height", 480), BRISOMATCAM_E_BUSY);
  EXPECT_EQ(cam_.Value(0x114), 480u);
  // A feature the module lacks goes to the camera only.
  EXPECT_EQ(access_.put_integral<uint32_t>("ExposureTime", 500), BRISOMATCAM_S_OK);
  // The second entry is the 480 that the module refused as busy, since the journal records refused
  // writes too. ExposureTime added none.
  EXPECT_EQ(module_.Writes().size(), 2u);
}

// The camera's Width and PixelFormat have to find CLPixelWidth and CLPixelFormat, whose names
// contain them.
TEST_F(MirroredAccess, GrabberNamesAreFoundByTheSubstringRule) {
  Attach(IntegerAt("CLPixelWidth", 0x110, 4, false) + IntegerAt("CLPixelHeight", 0x114, 4, false) +
             EnumAt("CLPixelFormat", kScratch, {"Mono8", "BayerRG8"}),
         GrabberFeatureList);
  EXPECT_EQ(access_.put_integral<uint32_t>("Width", 1024), BRISOMATCAM_S_OK);
  EXPECT_EQ(module_.Value(0x110), 1024u);
  EXPECT_EQ(module_.Writes().back(), Wrote(0x110, {0, 0, 4, 0}));
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG8"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam_.Value(0x120), 0x01080009u);
  // Each side writes its own number for the entry name: the camera 0x01080009, the module 2, as
  // the second entry in its list.
  EXPECT_EQ(module_.Writes().back(), Wrote(kScratch, {0, 0, 0, 2}));
}

TEST_F(MirroredAccess, EnumerationReadBack) {
  Attach(EnumAt("CLPixelFormat", kScratch, {"Mono8", "BayerRG8"}), GrabberFeatureList, 3, true);
  Settings().ReadMagewell = true;
  test::LogCapture log;
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG8"), BRISOMATCAM_S_OK);
  // The line pairs the entry name that was written with the number read from the module's
  // register, because a read-back does not translate it to a name.
  EXPECT_TRUE(HasLine(log.Lines(), "put_enum: PixelFormat, write = BayerRG8, read = 2"));
  EXPECT_EQ(module_.Journal().size(), 2u);
}

TEST_F(MirroredAccess, ReadBackUnderTheSettingForAMagewellProducer) {
  Attach(IntegerAt("CLPixelWidth", 0x110, 4, false), GrabberFeatureList, 3, true);
  Settings().ReadMagewell = true;
  test::LogCapture log;
  EXPECT_EQ(access_.put_integral<uint32_t>("Width", 1024), BRISOMATCAM_S_OK);
  EXPECT_TRUE(HasLine(log.Lines(), "put_integral: Width, write = 1024, read = 1024"));
  ASSERT_EQ(module_.Journal().size(), 2u);
  // The second journal entry is a read, so the order is write first, then read-back.
  EXPECT_FALSE(module_.Journal()[1].write);
  // A failed read-back shows read = 0 and leaves the result alone.
  FeatureSources s = *access_.Sources();
  s.module.read = [](uint64_t, void*, uint64_t*) { return int32_t(BRISOMATCAM_E_FAIL); };
  access_.Attach(std::move(s));
  EXPECT_EQ(access_.put_integral<uint32_t>("Width", 512), BRISOMATCAM_S_OK);
  EXPECT_TRUE(HasLine(log.Lines(), "put_integral: Width, write = 512, read = 0"));
  // Without a counterpart there is nothing to read back.
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG8"), BRISOMATCAM_S_OK);
  EXPECT_FALSE(HasLineStarting(log.Lines(), "put_enum:"));
}

TEST_F(MirroredAccess, NoReadBackForOtherVendorsOrWithoutTheSetting) {
  for (const bool setting : {false, true}) {
    // Passing !setting leaves exactly one of the two conditions true in each round: first the
    // producer without the setting, then the setting without the producer. Neither is enough
    // alone.
    Attach(IntegerAt("CLPixelWidth", 0x110, 4, false), GrabberFeatureList, 3, !setting);
    Settings().ReadMagewell = setting;
    // The module lives through both rounds, so its journal is emptied to count this round's write
    // alone.
    module_.ClearJournal();
    test::LogCapture log;
    EXPECT_EQ(access_.put_integral<uint32_t>("Width", 1024), BRISOMATCAM_S_OK);
    EXPECT_EQ(module_.Journal().size(), 1u);
    EXPECT_FALSE(HasLineStarting(log.Lines(), "put_integral:"));
  }
}

TEST_F(MirroredAccess, PixelFormatGoesToTheCameraOnlyWithSeveralFormats) {
  const std::string module = EnumAt("PixelFormat", kScratch, {"BayerRG8", "BayerRG12"});
  // With a raw format count of 1 the camera is left out and only the module is written; with 2,
  // further down, the camera's register is written.
  Attach(module, DeviceFeatureList, 1);
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam_.Journal().empty());
  EXPECT_EQ(module_.Writes(), (std::vector<JournalEntry>{Wrote(kScratch, {0, 0, 0, 2})}));
  Attach(module, DeviceFeatureList, 1, false, false);
  // With one format and no module there is nothing to write, and the call still answers S_OK.
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam_.Journal().empty());
  Attach(module, DeviceFeatureList, 2);
  EXPECT_EQ(access_.put_enum("PixelFormat", "BayerRG12"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam_.Writes(), (std::vector<JournalEntry>{Wrote(0x120, {0x01, 0x10, 0x00, 0x11})}));
  // The camera refuses an entry the module has: nothing reaches the module.
  Attach(EnumAt("PixelFormat", kScratch, {"Mono8"}), DeviceFeatureList, 2);
  // Earlier steps wrote to the module, so its journal is emptied before checking that the refused
  // Mono8 leaves it untouched.
  module_.ClearJournal();
  EXPECT_EQ(access_.put_enum("PixelFormat", "Mono8"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(module_.Journal().empty());
}

// An enumeration goes to whichever side describes it: Binning to the camera alone,
// DeviceTapGeometry to the module alone.
TEST_F(MirroredAccess, OtherEnumerationsReachTheCamera) {
  Attach(IntegerAt("Width", 0x110, 4, false) + EnumAt("DeviceTapGeometry", kScratch, {"Geometry_1X"}),
         DeviceFeatureList);
  // No list has a counterpart for Binning: the camera's node is written.
  EXPECT_EQ(access_.put_enum("Binning", "2x2"), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam_.Writes(), (std::vector<JournalEntry>{Wrote(0x124, {2})}));
  EXPECT_TRUE(module_.Journal().empty());
  // A feature only the module describes goes to the module alone.
  EXPECT_EQ(access_.put_enum("DeviceTapGeometry", "Geometry_1X"), BRISOMATCAM_S_OK);
  EXPECT_EQ(module_.Writes(), (std::vector<JournalEntry>{Wrote(kScratch, {0, 0, 0, 1})}));
  // A feature neither has is not implemented.
  EXPECT_EQ(access_.put_enum("ReadoutMode", "Fast"), BRISOMATCAM_E_NOTIMPL);
  // The feature exists but the entry does not, so the answer is E_INVALIDARG, not the E_NOTIMPL
  // given for a feature that neither side describes. The write count below stays at the one from
  // 2x2.
  EXPECT_EQ(access_.put_enum("Binning", "3x3"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam_.Writes().size(), 1u);
}

}  // namespace
}  // namespace bcam
