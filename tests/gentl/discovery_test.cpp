// Device discovery over the test producer: the records of the passes, the
// descriptions they read, the settings written on the way, the model rows,
// the look-ups and the power cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "discovery_fixture.h"
#include "foundation/models/table.h"
#include "gentl/discovery/records.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

// Matches a whole line; a line that merely contains the text does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Null when the identifier is not listed, so a caller that dereferences the result relies on an
// earlier pass having found the device.
std::shared_ptr<CtiCam> Record(Bench& b, const std::string& id) { return CtiFind(b.Manager(), id); }

// Pass() returns whether the list changed, so each step here is a pair: true for the pass that
// meets the change, false for the next one. Devices are plugged and unplugged through setPresent,
// one at a time and then both together.
TEST(Discovery, ListsAfterAPassAndFollowsDevicesWithOneChangePerPass) {
  Bench b;
  const std::string model = UniqueModel("GA");
  b.Interface("if0", "CXP");
  b.Interface("if1", "CXP");
  b.Camera(0, "devA", model, "", "SA");
  b.Camera(1, "devB", model, "", "SB");
  b.Load();
  // Loading the producer lists nothing by itself; records appear with the first pass.
  EXPECT_TRUE(b.Listed().empty());
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^devA", "^0^devB"}));
  const auto a = Record(b, "^0^devA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(CtiNarrow(a->Record().displayname), model);
  EXPECT_EQ(a->Model(), Record(b, "^0^devB")->Model());
  // Taken before the second pass, so it shows the first one alone. The interfaces are worked
  // through in turn, and a device is closed again as soon as it has been described, before the
  // next interface is updated.
  const auto calls = b.Sim().Calls({"IFUpdateDeviceList", "IFOpenDevice", "DevClose"});
  EXPECT_EQ(calls,
            (std::vector<std::string>{"IFUpdateDeviceList(IF0, 3000)", "IFOpenDevice(IF0, devA, 2)", "DevClose()",
                                      "IFUpdateDeviceList(IF1, 3000)", "IFOpenDevice(IF1, devB, 2)", "DevClose()"}));
  EXPECT_FALSE(b.Pass()) << "known devices change nothing";

  b.Sim()->setPresent(0, "devA", 0);
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(b.Listed(), std::vector<std::string>{"^0^devB"});
  // The shared pointer taken earlier keeps the record valid for its holder after the pass has
  // removed it from the list.
  EXPECT_EQ(a->Identifier(), "^0^devA") << "a record dropped from the map lives on with its holder";
  EXPECT_FALSE(b.Pass());
  b.Sim()->setPresent(0, "devA", 1);
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(b.Listed().size(), 2u);

  // Two devices disappear, yet the pass reports a single change and the following one none.
  b.Sim()->setPresent(0, "devA", 0);
  b.Sim()->setPresent(1, "devB", 0);
  EXPECT_TRUE(b.Pass());
  EXPECT_TRUE(b.Listed().empty());
  EXPECT_FALSE(b.Pass());
}

// Two reasons for a pass to leave an interface alone: a CL interface is enumerated once, and an
// interface whose busy permit is taken is skipped until the permit comes back.
TEST(Discovery, CameraLinkOnTheFirstPassOnlyAndBusyInterfacesKeepTheirRecords) {
  Bench b;
  const std::string model = UniqueModel("GB");
  b.Interface("cl", "CL");
  b.Interface("cxp", "CXP");
  b.Camera(0, "c1", model, "", "S1");
  b.Camera(1, "x1", model, "", "S2");
  b.Load();
  EXPECT_TRUE(b.Pass());
  // On the CL interface one camera is added and one removed, and neither is noticed: the list
  // stays as it was and the interface has been updated just once.
  b.Camera(0, "c2", model, "", "S3");
  b.Sim()->setPresent(0, "c1", 0);
  EXPECT_FALSE(b.Pass());
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^c1", "^0^x1"}));
  EXPECT_EQ(b.Sim().Calls({"IFUpdateDeviceList(IF0"}).size(), 1u);

  // Index 1 is the CXP interface, as it was added second.
  CtiInterface& cxp = *b.Module().Interfaces()[1];
  // The test takes the permit an open camera would hold. While it is held, the new x2 stays
  // unknown and the missing x1 stays listed; after Release one pass picks up both changes.
  ASSERT_TRUE(cxp.busy.TryAcquire());
  b.Camera(1, "x2", model, "", "S4");
  b.Sim()->setPresent(1, "x1", 0);
  EXPECT_FALSE(b.Pass());
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^c1", "^0^x1"}));
  cxp.busy.Release();
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^c1", "^0^x2"}));

  // An open camera holds its interface, which keeps its records current;
  // closing it hands the interface back, and the next pass sweeps the
  // record of a device gone meanwhile.
  ASSERT_TRUE(cxp.busy.TryAcquire());
  b.Sim()->setPresent(1, "x2", 0);
  EXPECT_FALSE(b.Pass());
  // Stands for closing the camera: it gives back the permit taken above, so the count returns to
  // 1. It does not remove the record; the pass after it does.
  b.Module().release("^0^x2");
  EXPECT_EQ(cxp.busy.Count(), 1);
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^c1", "^0^x2"})) << "marked current by the pass";
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(b.Listed(), std::vector<std::string>{"^0^c1"});
}

// Each case spoils one step of describing a device, from opening it through reading the URL and
// the data to parsing the result. In every case the passes report no change, nothing is listed,
// and the device is tried again.
TEST(Discovery, DevicesThatCannotBeDescribedAreNeverListedAndChangeNothing) {
  const std::string longUrl = "Local:feature_cam.zip;100000;" + std::string(600, '1');
  TempDir dir;
  // Ends in the middle of an attribute, so it cannot be parsed. The next file is well formed but
  // describes nothing beyond a Width feature.
  WriteFile(dir.path() / "broken.xml", "<RegisterDescription><Integer Name=");
  WriteFile(dir.path() / "bare.xml", ModuleXml(IntegerNode("Width", 0x110)));
  // A fault of -1 means none is injected. An empty line means that no particular log line is
  // required.
  const struct {
    std::string url;
    int fault;
    int64_t value;
    std::string line;  // a line the attempt logs
  } cases[] = {
      {"", -1, 0, "getxml: GCGetPortURLInfo, err = -1017"},
      {"Local:feature_cam.zip;100000;0", -1, 0, "getxml: 0"},
      {longUrl, -1, 0, "getxml: GCGetPortURLInfo, err = -1016"},
      {"Local:feature_cam.zip;zz;10", -1, 0, "getxml: 0"},
      {FileUrl(dir.path() / "broken.xml"), -1, 0, ""},
      {FileUrl(dir.path() / "bare.xml"), -1, 0, ""},
      {FileUrl(dir.path() / "missing.xml"), -1, 0, "getxml: 0"},
      {"", GENTL_SIM_OPEN_DEVICE_ERROR, GC_ERR_ACCESS_DENIED, "newcam: IFOpenDevice, err = -1005"},
      {"", GENTL_SIM_READ_CAP, 100, "getxml: GCReadPort, err = 0, size = 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60) + " " + c.line);
    Bench b;
    b.Interface("if0", "CXP");
    const std::string model = UniqueModel("GC");
    // An empty URL means two things in the table. With a fault, null is passed and the camera
    // serves its own valid URL, so the fault is the sole obstacle; without one, the empty URL
    // itself is what is tested.
    CamPort& cam = b.Camera(0, "dev", model, "", "S", "", c.url.empty() && c.fault >= 0 ? nullptr : c.url.c_str());
    (void)cam;
    if (c.fault >= 0) b.Sim()->setFault(c.fault, c.value);
    b.Load();
    LogCapture log;
    // Two passes, so that the count of opens below can show that a failed device is tried again.
    EXPECT_FALSE(b.Pass());
    EXPECT_FALSE(b.Pass());
    EXPECT_TRUE(b.Listed().empty());
    EXPECT_EQ(Record(b, "^0^dev"), nullptr);
    if (!c.line.empty()) EXPECT_TRUE(HasLine(log.Lines(), c.line));
    EXPECT_EQ(b.Sim().Calls({"IFOpenDevice"}).size(), 2u) << "tried again on every pass";
  }
}

// Two separate matters share this bench: a description read from a file URL instead of the
// camera's memory, and identifiers on either side of the length limit.
TEST(Discovery, DescriptionsFromAFileAndIdentifiersThatDoNotFit) {
  Bench b;
  b.Interface("if0", "CXP");
  const std::string model = UniqueModel("GD");
  b.Camera(0, "file", model, "", "SF", "", FileUrl(HostPath(BCAM_FEATURE_CAM_XML)).c_str());
  const std::string longId(61, 'L');  // "^0^" + 61 characters: 64, one too many
  const std::string longestId(255, 'X');
  // With "^0^" this makes 63 characters, and 64 with the terminator, so it just fits.
  const std::string fitId(60, 'F');
  b.Camera(0, longId, model, "", "SL");
  b.Camera(0, fitId, model, "", "SO");
  b.Camera(0, longestId, model, "", "SX");
  b.Load();
  LogCapture log;
  EXPECT_TRUE(b.Pass());
  EXPECT_FALSE(b.Pass());
  const auto listed = b.Listed();
  // The file camera was added first but comes last: the expected order follows the identifiers,
  // where a capital F sorts before a small f.
  EXPECT_EQ(listed, (std::vector<std::string>{"^0^" + fitId, "^0^file"}));
  const auto lines = log.Lines();
  // One line over two passes, so the refusal is not logged again each time. The count below is 2
  // because two different devices are too long.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "newcam: id too long, ^0^" + longId), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("newcam: id too long", 0) == 0; }),
            2);
  // The serial number comes from the camera's own memory even though its description came from a
  // file.
  EXPECT_EQ(Record(b, "^0^file")->Camera()->deviceid, "SF");
}

// Two independent benches. In the first the producer returns texts without a terminator; in the
// second an interface is lost between two passes.
TEST(Discovery, ProducersThatLeaveTextsOpenOrLoseAnInterface) {
  {
    Bench b;
    b.Interface("if0", "CXP");
    const std::string model = UniqueModel("GO");
    b.Camera(0, "dev", model, "", "S1");
    b.Camera(0, std::string(300, 'Z'), model, "", "S2");
    b.Sim()->setFault(GENTL_SIM_UNTERMINATED, 1);
    b.Load();
    LogCapture log;
    EXPECT_TRUE(b.Pass());
    EXPECT_EQ(b.Listed(), std::vector<std::string>{"^0^dev"});
    // The device's name has 300 characters but the log shows 255, so the text is cut to what was
    // read and does not run on past it.
    EXPECT_TRUE(HasLine(log.Lines(), "newcam: id too long, ^0^" + std::string(255, 'Z')));
  }
  Bench b;
  b.Interface("if0", "CXP");
  b.Interface("if1", "CXP");
  const std::string model = UniqueModel("GP");
  b.Camera(0, "a", model, "", "S1");
  b.Camera(1, "b", model, "", "S2");
  b.Load();
  EXPECT_TRUE(b.Pass());
  // The record of the lost interface drops out of the list, while the camera added to the other
  // interface is still found in the same pass.
  b.Sim()->setFault(GENTL_SIM_LOST_INTERFACE, 1);
  b.Camera(1, "c", model, "", "S3");
  LogCapture log;
  EXPECT_TRUE(b.Pass());
  EXPECT_TRUE(HasLine(log.Lines(), "loopiface: IFUpdateDeviceList, err = -1006"));
  EXPECT_EQ(b.Listed(), (std::vector<std::string>{"^0^b", "^0^c"})) << "the pass goes on with the next interface";
}

// The producer is the same in every case apart from its file name, so the differences in behaviour
// come from the vendor recognised by that name, together with the link type.
TEST(Discovery, DeviceModuleDescriptionAndPacketSizeByVendor) {
  // Two features, so that the test can see which of them the vendor's feature list lets through.
  const std::string moduleXml = ModuleXml(IntegerNode("Width", 0x10) + IntegerNode("CxpCtrlPktPayloadSize", 0x20));
  const struct {
    const char* name;
    const char* tltype;
    bool described;  // the device module's description is read
    bool packetSize;
  } cases[] = {
      {"prod.cti", "CXP", true, false},
      {"coaxlink.cti", "CXP", true, false},
      {"Matrox.CoaXPress.cti", "CXP", false, false},
      {kMagewellCxp, "CXP", true, true},
      {kMagewellCxp, "CL", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.tltype);
    Bench b(c.name);
    b.Interface("if0", c.tltype);
    b.Camera(0, "dev", UniqueModel("GE"), "", "S", "", nullptr, moduleXml);
    b.Load();
    EXPECT_TRUE(b.Pass());
    const auto record = Record(b, "^0^dev");
    ASSERT_NE(record, nullptr);
    // The device module's URL is asked for in the cases where its description is expected, and not
    // in the others.
    EXPECT_EQ(!b.Sim().Calls({"GCGetPortURLInfo(DEV0.0"}).empty(), c.described);
    EXPECT_EQ(record->DeviceModule() != nullptr, c.described);
    if (record->DeviceModule()) {
      // The feature list of the vendor decides what the model keeps.
      EXPECT_EQ(record->DeviceModule()->HasNode("Width"), !record->Module()->Vendor().magewell);
      EXPECT_EQ(record->DeviceModule()->HasNode("CxpCtrlPktPayloadSize"), record->Module()->Vendor().magewell);
    }
    // Starts at zero, as does the expected value where nothing is written. The size 1024 is 0x400,
    // stored high byte first as 00 00 04 00.
    uint8_t bytes[4] = {};
    b.Sim()->moduleRegister(0, 0, 0x20, bytes, 4);
    EXPECT_EQ(BigEndian(bytes), c.packetSize ? 1024u : 0u);
    EXPECT_EQ(b.Sim().Calls({"GCWritePort(DEV0.0, 0x20, 00000400)"}).size(), c.packetSize ? 1u : 0u);
  }
}

// The setting is rewritten when three things hold together: the enumeration offers more than one
// entry, the current value differs from the default, and the producer is not of the vendor left
// out. Each of the cases with no write breaks one of them or lacks the nodes altogether.
TEST(Discovery, ConnectionConfigGoesBackToItsDefaultOnlyWhenTheyDiffer) {
  TempDir dir;
  const std::string xml = ReadFile(HostPath(BCAM_FEATURE_CAM_XML));
  const auto described = [&](const std::string& nodes) {
    std::string text = xml;
    // Inserts before the last closing tag, so that the added nodes lie inside the root element.
    text.insert(text.rfind("</RegisterDescription>"), nodes);
    return text;
  };
  const std::string two =
      EnumNode("ConnectionConfig", 0xF000, {{"x1", 1}, {"x2", 2}}) + IntegerNode("ConnectionConfigDefault", 0xF004);
  const std::string one =
      EnumNode("ConnectionConfig", 0xF000, {{"x1", 1}}) + IntegerNode("ConnectionConfigDefault", 0xF004);
  const struct {
    const char* producer;
    std::string nodes;
    uint32_t value, def;
    bool written;
  } cases[] = {
      {"prod.cti", two, 2, 1, true}, {"prod.cti", two, 1, 1, false},   {"prod.cti", one, 2, 1, false},
      {"prod.cti", "", 2, 1, false}, {kMagewellCxp, two, 2, 1, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.producer) + " " + std::to_string(n));
    // Every case gets its own file, numbered by n, since the nodes differ from case to case.
    const fs::path file = dir.path() / ("cam" + std::to_string(n++) + ".xml");
    WriteFile(file, described(c.nodes));
    Bench b(c.producer);
    b.Interface("if0", "CXP");
    b.Camera(0, "dev", UniqueModel("GF"), "", "S", "", FileUrl(file).c_str());
    // Big-endian with the number in the last byte, so the table's values must stay below 256.
    const uint8_t value[4] = {0, 0, 0, uint8_t(c.value)}, def[4] = {0, 0, 0, uint8_t(c.def)};
    // The registers are filled before the first pass, which is when the two values are compared.
    b.Sim()->setModuleRegister(0, 0, 0xF000, value, 4);
    b.Sim()->setModuleRegister(0, 0, 0xF004, def, 4);
    b.Load();
    LogCapture log;
    EXPECT_TRUE(b.Pass());
    // The filter matches the start of the logged call, so the address has to be spelled as the
    // simulator prints it, in lower-case hex.
    const auto writes = b.Sim().Calls({"GCWritePort(DEV0.0, 0xf000"});
    EXPECT_EQ(writes, c.written ? std::vector<std::string>{"GCWritePort(DEV0.0, 0xf000, 00000001) = 0"}
                                : std::vector<std::string>{});
    if (c.written) EXPECT_TRUE(HasLine(log.Lines(), "ConnectionConfig: val = 0x00000002, default = 0x00000001"));
  }
}

// No pass is run here: the interface is configured while the manager loads the producer, which is
// why the log capture starts before Load.
TEST(Discovery, LinkConfigurationOfTheCameraLinkInterfacesOfOneVendor) {
  const std::string withGenCP = ModuleXml(EnumNode("CLLinkConfiguration", 0x40, {{"Base", 1}, {"GenCP", 7}}));
  const std::string without = ModuleXml(EnumNode("CLLinkConfiguration", 0x40, {{"Base", 1}, {"Medium", 2}}));
  const struct {
    const char* producer;
    const char* tltype;
    std::string xml;
    uint32_t after;
  } cases[] = {
      {kMagewellCxp, "CL", withGenCP, 7},
      {kMagewellCxp, "CXP", withGenCP, 0},
      {kMagewellCxp, "CL", without, 0},
      {"prod.cti", "CL", withGenCP, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.producer) + " " + c.tltype);
    Bench b(c.producer);
    b.Interface("if0", c.tltype, c.xml);
    LogCapture log;
    b.Load();
    uint8_t bytes[4] = {};
    // Device index -1 addresses the registers of the interface module itself.
    b.Sim()->moduleRegister(0, -1, 0x40, bytes, 4);
    // 7 is the value the description gives to GenCP; 0 means that the register was never written.
    EXPECT_EQ(BigEndian(bytes), c.after);
    EXPECT_EQ(b.Sim().Calls({"GCWritePort(IF0"}).size(), c.after != 0 ? 1u : 0u);
    // The table holds copies of the descriptions, so the case is recognised by its content. The
    // attempt is made and logged even though the entry does not exist, and nothing is written.
    if (&c.xml == &without || c.xml == without)
      EXPECT_TRUE(HasLine(log.Lines(), "TLWriteEnum: invalidarg, CLLinkConfiguration, GenCP"));
  }
}

// Six devices of four models. Devices with the same model name share a row; c1 and c2 have the
// class in common but different names, so each gets its own.
TEST(Discovery, DevicesOfOneModelShareItsRowAndModelsSharingAClassGetOneEach) {
  Bench b;
  b.Interface("if0", "CXP");
  const std::string bare = UniqueModel("GG"), classed = UniqueModel("GH"), first = UniqueModel("GI"),
                    second = UniqueModel("GJ"), cls = UniqueModel("K"), classedCls = UniqueModel("KB");
  b.Camera(0, "a1", bare, "", "1");
  b.Camera(0, "a2", bare, "", "2");
  b.Camera(0, "b1", classed, classedCls, "3");
  b.Camera(0, "b2", classed, classedCls, "4");
  b.Camera(0, "c1", first, cls, "5");
  b.Camera(0, "c2", second, cls, "6");
  // Counted before the first pass and compared as a difference, because other tests of the process
  // add rows to the same table.
  const size_t rows = NamedRowCount();
  b.Load();
  EXPECT_TRUE(b.Pass());
  EXPECT_EQ(Record(b, "^0^a1")->Model(), Record(b, "^0^a2")->Model());
  EXPECT_EQ(Record(b, "^0^b1")->Model(), Record(b, "^0^b2")->Model());
  EXPECT_NE(Record(b, "^0^c1")->Model(), Record(b, "^0^c2")->Model());
  EXPECT_EQ(CtiNarrow(Record(b, "^0^c2")->Model()->name), second);
  EXPECT_EQ(NamedRowCount(), rows + 4);
  // Were a row added at each return, the count would end 20 higher; it has to stay at rows + 4.
  for (int i = 0; i < 20; ++i) {
    b.Sim()->setPresent(0, "b1", 0);
    EXPECT_TRUE(b.Pass());
    b.Sim()->setPresent(0, "b1", 1);
    EXPECT_TRUE(b.Pass());
  }
  EXPECT_EQ(NamedRowCount(), rows + 4) << "a device that comes back reuses its row";
}

// One manager runs over two producers, so the number in an identifier is the producer's place in
// the list: c, on the second one, is ^1^c.
TEST(Discovery, FindByIdentifierSerialNumberAndUserName) {
  TempDir dir;
  Bench first, second;
  first.Interface("if0", "CXP");
  second.Interface("if0", "CXP");
  const std::string model = UniqueModel("GK");
  first.Camera(0, "a", model, "", "SN1", "");
  first.Camera(0, "b", model, "", "SN2", "bench");
  second.Camera(0, "c", model, "", "SN1", "other");
  auto m = std::make_unique<CtiMngr>(ProducerList{first.File(), second.File()}, nullptr);
  m->init();
  ASSERT_EQ(m->Modules().size(), 2u);
  // The manager is initialised but not started, so the passes are run by hand, one for each
  // producer.
  for (const auto& module : m->Modules()) EXPECT_TRUE(module->loopiface());
  // Both producers have a camera with serial number SN1, and the first in the list wins. Texts
  // must match in full: "sn:SN" finds nothing, and an empty "name:" does not find camera a
  // although its user name is empty.
  const struct {
    const char* text;
    const char* found;  // null: nothing
  } cases[] = {
      {"^0^a", "^0^a"},        {"^1^c", "^1^c"},       {"^1^a", nullptr},  {"^9^a", nullptr}, {"^00000001^c", nullptr},
      {"^0000001^c", nullptr}, {"^0^", nullptr},       {"^^a", nullptr},   {"^x^a", nullptr}, {"^0", nullptr},
      {"sn:SN1", "^0^a"},      {"sn:SN2", "^0^b"},     {"sn:SN", nullptr}, {"sn:", nullptr},  {"name:", nullptr},
      {"name:other", "^1^c"},  {"name:bench", "^0^b"}, {"", nullptr},      {"SN1", nullptr},
  };
  for (const auto& c : cases) {
    const auto cam = CtiFind(*m, c.text);
    // A missing record becomes the text "none", so a mismatch prints both sides and no null
    // pointer is followed.
    EXPECT_EQ(cam ? cam->Identifier() : std::string("none"), c.found != nullptr ? c.found : "none") << c.text;
  }
  // An index may have seven digits but not eight. That alone does not find a camera: the padded
  // "^0000001^c" above has seven and still finds nothing, as the listed identifier is "^1^c".
  EXPECT_EQ(cti_index("^1234567^x"), 1234567u);
  EXPECT_EQ(cti_index("^12345678^x"), std::nullopt);
  // The manager is destroyed before the benches whose producers it has loaded.
  m.reset();
}

// Time stands still unless the test advances the manual clock, so the delays can be checked to the
// millisecond. The cycle writes the off command, waits, then writes the command that restores
// automatic power.
TEST(Discovery, PowerCycleOfACoaXPressCamera) {
  const std::string xml = ModuleXml(CommandNode("CxpPoCxpTurnOff", 0x80, 1) + CommandNode("CxpPoCxpAuto", 0x84, 1));
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  {
    Bench b(kMagewellCxp);
    b.Interface("if0", "CXP", xml);
    b.Camera(0, "dev", UniqueModel("GL"), "", "S");
    b.Load();
    EXPECT_TRUE(b.Pass());
    EXPECT_EQ(b.Module().replug("^0^nope"), BRISOMATCAM_E_INVALIDARG);
    HRESULT hr = 1;
    // The call blocks on the clock, so it needs a thread of its own while the test's thread moves
    // time on.
    std::thread cycle([&] { hr = b.Module().replug("^0^dev"); });
    // Returns once the cycle is waiting, which means its first write has been made and can be
    // checked.
    clock.AwaitWaiters(1);
    EXPECT_EQ(b.Sim().Calls({"GCWritePort(IF0"}), std::vector<std::string>{"GCWritePort(IF0, 0x80, 00000001) = 0"});
    // At 29 ms the second command must still be outstanding; the one millisecond added below
    // completes the 30 and releases it.
    clock.AdvanceMs(29);
    clock.AwaitWaiters(1);
    EXPECT_EQ(b.Sim().Calls({"GCWritePort(IF0"}).size(), 1u);
    clock.AdvanceMs(1);
    // The result may be read only after the join, since the other thread writes it.
    cycle.join();
    EXPECT_EQ(hr, BRISOMATCAM_S_OK);
    EXPECT_EQ(b.Sim().Calls({"GCWritePort(IF0"}), (std::vector<std::string>{"GCWritePort(IF0, 0x80, 00000001) = 0",
                                                                            "GCWritePort(IF0, 0x84, 00000001) = 0"}));

    // With the interface held (an open camera), the cycle gives up after 100 ms.
    CtiInterface& iface = *b.Module().Interfaces()[0];
    // With the permit taken, the cycle has to wait for the interface and returns a timeout without
    // writing to it.
    ASSERT_TRUE(iface.busy.TryAcquire());
    std::thread held([&] { hr = b.Module().replug("^0^dev"); });
    clock.AwaitWaiters(1);
    clock.AdvanceMs(100);
    held.join();
    EXPECT_EQ(hr, BRISOMATCAM_E_TIMEOUT);
    iface.busy.Release();
  }
  Bench other("coaxlink.cti");
  other.Interface("if0", "CXP", xml);
  other.Camera(0, "dev", UniqueModel("GM"), "", "S");
  other.Load();
  EXPECT_TRUE(other.Pass());
  // The interface offers the same two commands, but under this producer name the cycle is not
  // supported.
  EXPECT_EQ(other.Module().replug("^0^dev"), BRISOMATCAM_E_NOTIMPL);
}

// Here the manager runs its own thread, unlike the tests that call Pass(). The thread waits on the
// manual clock, while Eventually polls until it has caught up.
TEST(Discovery, TheManagerListsAfterItsFirstPassAndCallsBackOncePerChangedPass) {
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  Bench b;
  b.Interface("if0", "CXP");
  b.Interface("if1", "CXP");
  const std::string model = UniqueModel("GN");
  b.Camera(0, "a", model, "", "1");
  b.Camera(1, "b", model, "", "2");
  // Atomic because the callback runs on the manager's side while the test reads the count.
  std::atomic<int> calls{0};
  CtiMngr m(ProducerList{b.File()}, [&calls] { ++calls; });
  m.Start();
  ASSERT_TRUE(Eventually([&] { return m.Loaded(); }));
  const auto listed = [&] {
    std::vector<VaskcamDeviceV2> list;
    CtiEnumList(m, list);
    return list.size();
  };
  // Time is advanced only once the thread is known to be waiting; an advance made earlier would
  // not count towards a wait that starts later.
  clock.AwaitWaiters(1);
  // At 99 ms the list is still empty; the hundredth millisecond starts the first pass.
  clock.AdvanceMs(99);
  clock.AwaitWaiters(1);
  EXPECT_EQ(listed(), 0u);
  clock.AdvanceMs(1);
  ASSERT_TRUE(Eventually([&] { return m.Passes() == 1; }));
  EXPECT_EQ(listed(), 2u);
  EXPECT_EQ(calls.load(), 1);
  b.Sim()->setPresent(0, "a", 0);
  b.Sim()->setPresent(1, "b", 0);
  clock.AwaitWaiters(1);
  // Later passes follow after 3000 ms, not 100.
  clock.AdvanceMs(3000);
  ASSERT_TRUE(Eventually([&] { return m.Passes() == 2; }));
  EXPECT_EQ(listed(), 0u);
  EXPECT_EQ(calls.load(), 2) << "two devices gone in one pass: one call";
  clock.AwaitWaiters(1);
  clock.AdvanceMs(3000);
  // Waiting for the third pass proves that it ran, so the unchanged count of 2 means a pass
  // without changes makes no call.
  ASSERT_TRUE(Eventually([&] { return m.Passes() == 3; }));
  EXPECT_EQ(calls.load(), 2);
}

}  // namespace
}  // namespace bcam::test
