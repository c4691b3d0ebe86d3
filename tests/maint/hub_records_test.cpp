// Hub records from hub and BOS descriptors, the board corrections, the
// pairing of the two speed halves of a hub, and the port status texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "usb/hub/hub_records.h"

namespace bcam {
namespace {

struct Hub {
  uint16_t vid, pid, release;
  uint8_t bus;
  std::vector<uint8_t> path;
  uint8_t ports;
  uint8_t characteristics;
  std::string containerHex;  // 32 hex digits, or empty: no BOS
};

std::vector<uint8_t> Bos(const std::string& hex) {
  if (hex.empty()) return {};
  // BOS header (5), a USB 2 extension capability (7), the container id (20).
  std::vector<uint8_t> b = {5, 15, 32, 0, 2, 7, 16, 2, 0, 0, 0, 0, 20, 16, 4, 0};
  for (size_t i = 0; i < 32; i += 2) b.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

HubRecord Record(const Hub& h) {
  const uint8_t desc[12] = {12, 0x29, h.ports, h.characteristics, 0, 50, 0, 0, 0xff, 0, 0, 0};
  const std::vector<uint8_t> bos = Bos(h.containerHex);
  HubRecord rec;
  HubPlace place{h.vid, h.pid, h.release, h.bus, h.path.data(), int(h.path.size())};
  EXPECT_TRUE(FillHubRecord(rec, place, desc, 12, bos.data(), int(bos.size())));
  return rec;
}

const std::string kCid = "00112233445566778899aabbccddeeff";

TEST(HubRecord, FieldsLocationAndContainerId) {
  const HubRecord root = Record({0x1d6b, 0x0002, 0x0200, 1, {}, 6, 0x01, kCid});
  EXPECT_EQ(root.vendor, "1d6b:0002");
  EXPECT_EQ(root.location, "1");
  EXPECT_EQ(root.ports, 6);
  EXPECT_EQ(root.powerSwitching, 1);
  EXPECT_FALSE(root.superSpeed);
  EXPECT_EQ(root.containerId, kCid);
  const HubRecord deep = Record({0x05e3, 0x0620, 0x0320, 2, {3, 1, 4}, 4, 0x00, ""});
  EXPECT_EQ(deep.location, "2-3.1.4");
  EXPECT_TRUE(deep.superSpeed);
  EXPECT_EQ(deep.powerSwitching, 0);
  EXPECT_EQ(deep.containerId, "");
  EXPECT_EQ(HubDescriptionTail(root), ", USB 2.00, 6 ports, ppps");
  EXPECT_EQ(HubDescriptionTail(deep), ", USB 3.20, 4 ports, ganged");
}

TEST(HubRecord, ShortOrGarbageDescriptorsAreRefused) {
  const uint8_t desc[12] = {12, 0x29, 4, 1};
  HubRecord rec;
  HubPlace place{1, 2, 0x0200, 1, nullptr, 0};
  EXPECT_FALSE(FillHubRecord(rec, place, desc, 8, nullptr, 0));
  EXPECT_FALSE(FillHubRecord(rec, place, nullptr, 12, nullptr, 0));
  uint8_t path[9] = {};
  HubPlace tooDeep{1, 2, 0x0200, 1, path, 9};
  EXPECT_FALSE(FillHubRecord(rec, tooDeep, desc, 12, nullptr, 0));
}

TEST(HubRecord, BosWalkRejectsMalformedDescriptors) {
  std::vector<uint8_t> good = Bos(kCid);
  EXPECT_EQ(ContainerIdFromBos(good.data(), int(good.size())), kCid);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    int length;  // bytes offered (0: all)
  } cases[] = {
      {"header type not BOS", 1, 14, 0},
      {"header length beyond what was read", 0, 40, 0},
      {"header length below 5", 0, 4, 0},
      {"capability type not 16", 13, 15, 0},
      {"capability cut short", 0, 5, 20},
      {"container capability below 20 bytes", 12, 19, 0},
      {"announced count stops before it", 4, 1, 0},
      {"capability length 2", 5, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    b[c.at] = c.value;
    EXPECT_EQ(ContainerIdFromBos(b.data(), c.length ? c.length : int(b.size())), "") << c.what;
  }
  EXPECT_EQ(ContainerIdFromBos(good.data(), 4), "");
}

TEST(HubRecord, BoardCorrections) {
  // USB 2 hub of the four-port board: ganged in its descriptor, switched per port.
  EXPECT_EQ(Record({0x2109, 0x3431, 0x0210, 1, {1}, 4, 0x00, ""}).powerSwitching, 1);
  EXPECT_EQ(Record({0x05e3, 0x0610, 0x0210, 1, {1}, 1, 0x00, ""}).powerSwitching, 1);  // one port
  EXPECT_EQ(Record({0x05e3, 0x0610, 0x0210, 1, {1}, 4, 0x00, ""}).powerSwitching, 0);
  // Its SuperSpeed root hub gets the fixed container id; only that exact hub.
  EXPECT_EQ(Record({0x1d6b, 0x0003, 0x0300, 2, {}, 4, 0x01, ""}).containerId, "5cf3ee30d5074925b001802d79434c30");
  EXPECT_EQ(Record({0x1d6b, 0x0003, 0x0310, 2, {}, 4, 0x01, ""}).containerId, "");
  EXPECT_EQ(Record({0x1d6b, 0x0003, 0x0300, 2, {}, 4, 0x01, kCid}).containerId, kCid);
  // The other board's root hubs: per-port, no container id, the listed buses.
  const char* fake = "Raspberry Pi 5 Fake Container Id";
  EXPECT_EQ(Record({0x1d6b, 0x0002, 0x0200, 3, {}, 2, 0x01, ""}).containerId, fake);
  EXPECT_EQ(Record({0x1d6b, 0x0003, 0x0300, 4, {}, 1, 0x00, ""}).containerId, fake);  // one port: per port
  EXPECT_EQ(Record({0x1d6b, 0x0002, 0x0200, 2, {}, 2, 0x01, ""}).containerId, "");
  EXPECT_EQ(Record({0x1d6b, 0x0002, 0x0200, 1, {}, 2, 0x02, ""}).containerId, "");  // no switching
}

std::vector<int> Marks(std::vector<HubRecord> hubs, uint8_t bus, std::vector<uint8_t> cameraPath) {
  MarkCameraHub(hubs, bus, cameraPath.data(), int(cameraPath.size()));
  PairDuals(hubs);
  std::vector<int> marks;
  for (const HubRecord& h : hubs) marks.push_back(h.mark);
  return marks;
}

TEST(HubPairing, OnlyTheCamerasHubAndItsDualAreMarked) {
  // Bus 1 (USB 2) and bus 2 (SuperSpeed) of one controller, an external
  // hub on port 3 of each, and an unrelated hub on port 4 of bus 1.
  const std::vector<HubRecord> hubs = {
      Record({0x1d6b, 0x0002, 0x0200, 1, {}, 4, 1, kCid}),
      Record({0x1d6b, 0x0003, 0x0300, 2, {}, 4, 1, kCid}),
      Record({0x05e3, 0x0610, 0x0210, 1, {3}, 4, 1, "aa112233445566778899aabbccddeeff"}),
      Record({0x05e3, 0x0620, 0x0320, 2, {3}, 4, 1, "aa112233445566778899aabbccddeeff"}),
      Record({0x05e3, 0x0610, 0x0210, 1, {4}, 4, 1, "bb112233445566778899aabbccddeeff"}),
  };
  EXPECT_EQ(Marks(hubs, 1, {3, 2}), (std::vector<int>{0, 0, 1, 2, 0}));
  EXPECT_EQ(Marks(hubs, 1, {3}), (std::vector<int>{1, 2, 0, 0, 0}));
  EXPECT_EQ(Marks(hubs, 2, {3, 1}), (std::vector<int>{0, 0, 2, 1, 0}));
  EXPECT_EQ(Marks(hubs, 1, {5, 1}), (std::vector<int>{0, 0, 0, 0, 0}));  // no hub holds it
}

TEST(HubPairing, CandidatesMustMatchAndTheBestPlaceWins) {
  const std::string other = "cc112233445566778899aabbccddeeff";
  // A USB 2 hub at 1-2 and three SuperSpeed halves with its container id:
  // different port count (refused), at 2-5 (scores 1) and at 2-2 (equal
  // path: preferred).
  std::vector<HubRecord> hubs = {
      Record({0x05e3, 0x0610, 0x0210, 1, {2}, 4, 1, other}),
      Record({0x05e3, 0x0620, 0x0320, 2, {7}, 7, 1, other}),
      Record({0x05e3, 0x0620, 0x0320, 2, {5}, 4, 1, other}),
      Record({0x05e3, 0x0620, 0x0320, 2, {2}, 4, 1, other}),
  };
  EXPECT_EQ(Marks(hubs, 1, {2, 1}), (std::vector<int>{1, 0, 0, 2}));
  // Same speed or a different serial string never pairs.
  hubs[3].serial = "B";
  hubs[0].serial = "A";
  hubs[2].serial = "A";
  EXPECT_EQ(Marks(hubs, 1, {2, 1}), (std::vector<int>{1, 0, 2, 0}));
  std::vector<HubRecord> same = {Record({0x05e3, 0x0610, 0x0210, 1, {2}, 4, 1, other}),
                                 Record({0x05e3, 0x0610, 0x0210, 2, {2}, 4, 1, other})};
  EXPECT_EQ(Marks(same, 1, {2, 1}), (std::vector<int>{1, 0}));
  // The four-port board: its USB 2 hub and SuperSpeed root hub pair through
  // the fixed container id (few ports together are enough).
  std::vector<HubRecord> board = {Record({0x2109, 0x3431, 0x0210, 1, {1}, 4, 0, ""}),
                                  Record({0x1d6b, 0x0003, 0x0300, 2, {}, 4, 1, ""})};
  board[0].containerId = "5cf3ee30d5074925b001802d79434c30";
  EXPECT_EQ(Marks(board, 1, {1, 2}), (std::vector<int>{1, 2}));
}

TEST(PortStatus, WordsReadAsTheirStates) {
  using V = std::vector<std::string>;
  struct Case {
    bool superSpeed;
    uint16_t status;
    V texts;
  } cases[] = {
      {false, 0x0000, {"off"}},
      {false, 0x0503, {"power", "highspeed", "enable", "connect"}},
      {false, 0x1904, {"power", "indicator", "test", "suspend"}},
      {false, 0x0219, {"lowspeed", "reset", "oc", "connect"}},
      {true, 0x0000, {"off"}},
      {true, 0x0203, {"power", "5gbps", "U0", "enable", "connect"}},
      {true, 0x02A0, {"power", "5gbps", "Rx.Detect"}},
      {true, 0x0660, {"power", "U3"}},
      {true, 0x0360, {"power", "5gbps", "Loopback"}},
      {true, 0x0380, {"power", "5gbps"}},  // link state 12: no name
      {true, 0x0011, {"off", "reset", "connect"}},
  };
  for (const Case& c : cases) {
    V got;
    for (const char* t : PortStatusTexts(c.superSpeed, c.status)) got.push_back(t);
    EXPECT_EQ(got, c.texts) << std::hex << c.status;
  }
  EXPECT_TRUE(PortPowered(false, 0x0100));
  EXPECT_FALSE(PortPowered(false, 0x0200));
  EXPECT_TRUE(PortPowered(true, 0x0200));
  EXPECT_FALSE(PortPowered(true, 0x0100));
}

TEST(PortStatus, DisableAttributePaths) {
  HubRecord root = Record({0x1d6b, 0x0002, 0x0200, 1, {}, 4, 1, ""});
  HubRecord hub = Record({0x05e3, 0x0610, 0x0210, 1, {3, 2}, 4, 1, ""});
  EXPECT_EQ(PortDisablePath("/t", root, 1, 3), "/t/bus/usb/devices/1-0:1.0/usb1-port3/disable");
  EXPECT_EQ(PortDisablePath("/t", hub, 1, 4), "/t/bus/usb/devices/1-3.2:1.0/1-3.2-port4/disable");
  EXPECT_EQ(DeviceDescriptionText(0x0547, 0x6801, "", "Cam", "S1"), "0547:6801 Cam S1");
}

}  // namespace
}  // namespace bcam
