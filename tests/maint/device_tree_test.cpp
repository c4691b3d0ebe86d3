// Maintenance by id over the configuration manager's device tree: the SDK
// binds the CfgMgr32 stand-in of the test prefix by name, and the stand-in
// answers from a tree of the test's own.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/enumeration/maintenance.h"
#include "peers/system_standins/system_standins.h"
#include "peers/usb_sim/clock_pump.h"
#include "platform/windows/usb/device/device_tree.h"

namespace bcam {
namespace {

// One device of the fake tree; the strings are what Property hands out for it.
struct FakeNode {
  std::wstring instanceId;  // also the listed device id
  std::wstring hardwareId;
  std::wstring friendlyName;  // empty: none (value 37), the description is read
  std::wstring description;
  std::wstring manufacturer, provider, version;
  // False makes the driver date property answer 37, as a missing friendly name does.
  bool dated = false;
  DWORD parent = 0;  // 0: none
  // What Disable returns for this node; Enable returns 0 for all of them.
  DWORD disableResult = 0;
};

struct Tree {
  // Ordered by node number, which fixes the order of the listing and so which node counts as the
  // first match.
  std::map<DWORD, FakeNode> nodes;
  std::vector<std::pair<char, DWORD>> calls;  // 'd'isable / 'e'nable, node
  // Runs parallel to calls; the entries are 0 while no pump is set.
  std::vector<int64_t> callTimes;
  // Not owned. A test that sets it must clear it before its pump goes out of scope.
  usbsim::ClockPump* pump = nullptr;
};
Tree* g_tree = nullptr;

// Builds the id list with a terminator after each id; the extra one that closes the list comes
// from c_str(). Ids "A" and "B" make 4 characters here, and ListSize reports 5.
std::wstring ListText() {
  std::wstring all;
  for (const auto& [node, n] : g_tree->nodes) all += n.instanceId + L'\0';
  return all;
}
DWORD WINAPI ListSize(PULONG length, PCWSTR, ULONG) {
  *length = ULONG(ListText().size() + 1);
  return 0;
}
DWORD WINAPI List(PCWSTR, PWSTR buffer, ULONG length, ULONG) {
  const std::wstring all = ListText();
  if (all.size() + 1 > length) return 26;
  // Copies one character more than size(), which is the closing terminator.
  std::memcpy(buffer, all.c_str(), (all.size() + 1) * sizeof(wchar_t));
  return 0;
}
// Compares the exact text, case included, so the caller has to pass an id just as List returned
// it.
DWORD WINAPI Locate(PDWORD node, PCWSTR id, ULONG) {
  for (const auto& [k, n] : g_tree->nodes)
    if (n.instanceId == id) return *node = k, 0;
  return 13;
}
// The property number alone is ambiguous: 2 and 3 occur in both key sets, as description and
// hardware id under the device GUID, otherwise as driver date and version. A key that matches no
// branch succeeds with an empty string.
DWORD WINAPI Property(DWORD node, const SimDevPropKey* key, PULONG, PBYTE buffer, PULONG size, ULONG) {
  const FakeNode& n = g_tree->nodes.at(node);
  const GUID device = {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}};
  const bool dev = std::memcmp(&key->fmtid, &device, sizeof device) == 0;
  std::wstring value;
  if (key->pid == 256)
    value = n.instanceId;
  else if (dev && key->pid == 3)
    value = n.hardwareId;
  else if (dev && key->pid == 14) {
    if (n.friendlyName.empty()) return 37;
    value = n.friendlyName;
  } else if (dev && key->pid == 2)
    value = n.description;
  else if (dev && key->pid == 13)
    value = n.manufacturer;
  else if (!dev && key->pid == 9)
    value = n.provider;
  else if (!dev && key->pid == 3)
    value = n.version;
  else if (!dev && key->pid == 2) {
    if (!n.dated) return 37;
    // The date is a FILETIME and not a text, so it is written straight to the buffer and skips the
    // string copy below.
    SYSTEMTIME st{};
    st.wYear = 2024, st.wMonth = 3, st.wDay = 7;
    return SystemTimeToFileTime(&st, reinterpret_cast<FILETIME*>(buffer)) ? 0 : 13;
  }
  // Property sizes are in bytes and include the terminator, whereas List counts characters.
  const ULONG bytes = ULONG((value.size() + 1) * sizeof(wchar_t));
  if (bytes > *size) return 26;
  std::memcpy(buffer, value.c_str(), bytes);
  *size = bytes;
  return 0;
}
// Records the call before the result is chosen, so a refused disable still appears in calls.
DWORD RecordCall(char what, DWORD node) {
  g_tree->calls.push_back({what, node});
  g_tree->callTimes.push_back(g_tree->pump ? g_tree->pump->NowMs() : 0);
  return what == 'd' ? g_tree->nodes.at(node).disableResult : 0;
}
DWORD WINAPI Disable(DWORD node, ULONG) { return RecordCall('d', node); }
DWORD WINAPI Enable(DWORD node, ULONG) { return RecordCall('e', node); }
DWORD WINAPI Parent(PDWORD parent, DWORD node, ULONG) {
  // Parent 0 marks the top of the tree; the error is what ends a walk upwards.
  const DWORD p = g_tree->nodes.at(node).parent;
  if (p == 0) return 13;
  *parent = p;
  return 0;
}
const SimCfgMgrTable kFake = {ListSize, List, Locate, Property, Disable, Enable, Parent};

class DeviceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    g_tree = &tree;
    ASSERT_TRUE(standIn.Installed()) << "no CfgMgr32 stand-in in the Wine prefix";
    // Two cameras of one model on the vendor driver, a WinUSB camera, a
    // device of another vendor with the same product id, and their hubs.
    tree.nodes[1] = {L"ACPI\\PNP0A08\\0",
                     L"ACPI\\PNP0A08",
                     L"PCI Express Root Complex",
                     L"",
                     L"(Standard system devices)",
                     L"Microsoft",
                     L"10.0.1",
                     true,
                     0};
    tree.nodes[2] = {L"PCI\\VEN_8086&DEV_A36D\\3",
                     L"PCI\\VEN_8086&DEV_A36D",
                     L"",
                     L"USB xHCI Controller",
                     L"Intel",
                     L"Microsoft",
                     L"10.0.2",
                     false,
                     1};
    tree.nodes[3] = {L"USB\\ROOT_HUB30\\4", L"USB\\ROOT_HUB30", L"USB Root Hub", L"", L"", L"", L"", false, 2};
    tree.nodes[10] = {
        L"USB\\VID_0547&PID_1234\\A", L"USB\\VID_0547&PID_1234&REV_0100", L"Camera", L"", L"", L"", L"", false, 3};
    // The hardware id is in lower case, while node 10 has the same one in upper case; "3-1234"
    // must find both, so matching has to ignore case.
    tree.nodes[11] = {
        L"USB\\VID_0547&PID_1234\\B", L"usb\\vid_0547&pid_1234&rev_0100", L"Camera", L"", L"", L"", L"", false, 3};
    tree.nodes[12] = {L"USB\\VID_1111&PID_1234\\C", L"USB\\VID_1111&PID_1234", L"Other", L"", L"", L"", L"", false, 3};
    tree.nodes[13] = {L"USB\\VID_0547&PID_6801\\D", L"USB\\VID_0547&PID_6801", L"Camera", L"", L"", L"", L"", false, 3};
  }
  void TearDown() override { g_tree = nullptr; }
  Tree tree;
  // Declared after tree, so it is destroyed first.
  ScopedStandIn<SimCfgMgrTable> standIn{L"cfgmgr32.dll", &kFake};
};

// Returns the nodes found for an id and, if hr is given, the result code as well.
std::vector<DWORD> Nodes(const wchar_t* id, HRESULT* hr = nullptr) {
  std::vector<DWORD> nodes;
  const HRESULT r = GetDevInst(id, nodes);
  if (hr) *hr = r;
  return nodes;
}

// A device path gives one node by vendor and product id, and the text after them does not choose
// between equal cameras: "#B" still gives node 10. In the short form the part after the dash is
// the product id.
TEST_F(DeviceTree, NodesByPathAndByProductId) {
  EXPECT_EQ(Nodes(L"\\\\?\\usb#vid_0547&pid_6801#D#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"), std::vector<DWORD>{13});
  EXPECT_EQ(Nodes(L"\\\\?\\USB#VID_0547&PID_1234#B"), std::vector<DWORD>{10});  // the first match only
  EXPECT_EQ(Nodes(L"3-1234"), (std::vector<DWORD>{10, 11}));  // every node of the product id; not the other vendor
  HRESULT hr = 0;
  // An unknown product in each form, a text of neither form, and a known product under the wrong
  // vendor all give the same error and no nodes.
  for (const wchar_t* id :
       {L"0-9999", L"\\\\?\\usb#vid_0547&pid_9999#x", L"garbage", L"\\\\?\\usb#vid_0000&pid_1234"}) {
    EXPECT_TRUE(Nodes(id, &hr).empty());
    EXPECT_EQ(hr, BRISOMATCAM_E_INVALIDARG);
  }
  // A configuration manager that lists nothing.
  standIn.Replace(nullptr);
  EXPECT_TRUE(Nodes(L"3-1234", &hr).empty());
  EXPECT_LT(hr, 0);
  standIn.Replace(&kFake);
}

// Several codes share one result, and a code without a mapping of its own, such as 1 or 37,
// becomes E_FAIL.
TEST(CrToHresult, Table) {
  struct Case {
    DWORD cr;
    HRESULT hr;
  } cases[] = {{0, 0},
               {2, BRISOMATCAM_E_OUTOFMEMORY},
               {3, BRISOMATCAM_E_POINTER},
               {13, BRISOMATCAM_E_INVALIDARG},
               {30, BRISOMATCAM_E_INVALIDARG},
               {36, BRISOMATCAM_E_INVALIDARG},
               {39, BRISOMATCAM_E_ACCESSDENIED},
               {51, BRISOMATCAM_E_ACCESSDENIED},
               {54, HRESULT(0x800700AA)},
               {1, BRISOMATCAM_E_FAIL},
               {37, BRISOMATCAM_E_FAIL}};
  for (const Case& c : cases) EXPECT_EQ(CrToHresult(c.cr), c.hr) << c.cr;
}

TEST_F(DeviceTree, ReplugSwitchesEveryNodeOnTheClock) {
  usbsim::ClockPump pump;
  tree.pump = &pump;
  const int64_t start = pump.NowMs();
  // No camera opens behind the fake tree, so each node's result is
  // E_POINTER after the node went off and on again.
  EXPECT_EQ(Brisomatcam_Replug(L"3-1234"), 0);
  ASSERT_EQ(tree.calls, (std::vector<std::pair<char, DWORD>>{{'d', 10}, {'e', 10}, {'d', 11}, {'e', 11}}));
  // Each node of a short id waits 200 ms, goes off, comes on 1200 ms later and is followed by 2000
  // ms. The second node's disable therefore comes 2200 ms after the first one's enable.
  EXPECT_NEAR(tree.callTimes[0] - start, 200, 5);
  EXPECT_NEAR(tree.callTimes[1] - tree.callTimes[0], 1200, 5);
  EXPECT_NEAR(tree.callTimes[2] - tree.callTimes[1], 2000 + 200, 10);
  tree.calls.clear();
  tree.callTimes.clear();
  const int64_t pathStart = pump.NowMs();
  EXPECT_EQ(Brisomatcam_Replug(L"\\\\?\\usb#vid_0547&pid_6801#D"), 0);
  EXPECT_NEAR(tree.callTimes[0] - pathStart, 0, 5) << "no pause before a device path";
  // A node that refuses to go off gives its mapped code and is not switched on.
  tree.calls.clear();
  tree.nodes[13].disableResult = 54;
  EXPECT_EQ(Brisomatcam_Replug(L"\\\\?\\usb#vid_0547&pid_6801#D"), 0);
  EXPECT_EQ(tree.calls, (std::vector<std::pair<char, DWORD>>{{'d', 13}}));
  // The pump is local to this test, so the tree must not keep pointing to it.
  tree.pump = nullptr;
}

// The result counts the nodes that really switched: with node 11 refusing to go off, only node 10
// counts. An id that matches nothing gives an error, not 0.
TEST_F(DeviceTree, EnableCountsTheNodesSwitched) {
  usbsim::ClockPump pump;
  EXPECT_EQ(Brisomatcam_Enable(L"3-1234", 1), 2);
  EXPECT_EQ(Brisomatcam_Enable(L"\\\\?\\usb#vid_0547&pid_6801#D", 0), 1);
  tree.nodes[11].disableResult = 51;
  EXPECT_EQ(Brisomatcam_Enable(L"3-1234", 0), 1);
  EXPECT_EQ(Brisomatcam_Enable(L"5-4321", 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllIsBusy(L"3-1234"), 0);  // vendor-driver ids are never in the handle map
}

// The walk starts at the parent, so the camera itself is not listed: 10 leads to 3, 2 and 1. Each
// text is the name, then provider, version, date, manufacturer and hardware id in brackets. Empty
// fields are left out, though one ";" stays before the hardware id, and parentheses around the
// manufacturer are dropped.
TEST_F(DeviceTree, StackTextsUpToTheAcpiNode) {
  const std::vector<std::wstring> texts = DumpDeviceStack(10, 16);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], L"USB Root Hub[;USB\\ROOT_HUB30]");  // every driver field empty
  // Node 2 has no friendly name, so its description is used.
  EXPECT_EQ(texts[1], L"USB xHCI Controller[Microsoft;10.0.2;Intel;PCI\\VEN_8086&DEV_A36D]");
  EXPECT_EQ(texts[2], L"PCI Express Root Complex[Microsoft;10.0.1;20240307;Standard system devices;ACPI\\PNP0A08]");
  // The second argument caps the number of texts, here before the ACPI node is reached.
  EXPECT_EQ(DumpDeviceStack(10, 2).size(), 2u);

  wchar_t a[bcam::kDumpStackTextChars], b[bcam::kDumpStackTextChars];
  a[0] = b[0] = L'x';
  // The array ends at the null pointer, so two buffers take the first two of the three texts.
  wchar_t* two[] = {a, b, nullptr};
  DllDumpStack(L"3-1234", two);
  EXPECT_EQ(std::wstring(a), texts[0]);
  EXPECT_EQ(std::wstring(b), texts[1]);
  // A text longer than the buffer is cut with its terminator inside it.
  tree.nodes[3].friendlyName.assign(255, L'n');
  tree.nodes[3].hardwareId.assign(255, L'h');
  wchar_t* one[] = {a, nullptr};
  DllDumpStack(L"3-1234", one);
  // The name and hardware id together have 510 characters. The exact length shows that the buffer
  // is filled up to the place of its terminator.
  EXPECT_EQ(std::wstring(a).size(), bcam::kDumpStackTextChars - 1);
}

}  // namespace
}  // namespace bcam
#endif
