// What the port-power switch knows of a USB hub: its record read from the
// hub and BOS descriptors, the corrections for two boards whose hubs report
// misleading data, the pairing of the USB 2 and SuperSpeed halves of one
// physical hub, and the reading of a port status word. No device access here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bcam {

// At most this many hubs take part in one switch.
inline constexpr size_t kMaxHubs = 128;
inline constexpr int kMaxPortPath = 8;

struct HubRecord {
  size_t device = 0;  // index of the hub in the caller's device list
  uint16_t usbRelease = 0;
  bool superSpeed = false;
  int ports = 0;
  int powerSwitching = 0;  // 0 ganged, 1 per port, 2 and 3 none
  int mark = 0;            // 0 not switched, 1 switched, 2 as the dual of a 1
  std::string containerId;
  std::string vendor;    // "%04x:%04x"
  std::string location;  // "<bus>-<port>.<port>..."; "<bus>" for a root hub
  uint8_t bus = 0;
  uint8_t path[kMaxPortPath] = {};
  int pathLength = 0;
  std::string serial;       // serial string, for the pairing
  std::string description;  // the device description text
};

// Where a hub sits and what it is, from its device descriptor and libusb.
struct HubPlace {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t usbRelease = 0;
  uint8_t bus = 0;
  const uint8_t* path = nullptr;
  int pathLength = 0;
};

// The class request value of the hub descriptor: 0x2A00 from release 3.0 on.
uint16_t HubDescriptorValue(uint16_t usbRelease);
// Fills `rec` from the hub descriptor (more than 8 bytes) and the BOS bytes
// read (may be empty), with the board corrections. False when the hub
// descriptor is too short or the path too long.
bool FillHubRecord(HubRecord& rec, const HubPlace& place, const uint8_t* hubDesc, int hubLength, const uint8_t* bos,
                   int bosLength);
// The container id of a BOS descriptor as 32 lower-case hex digits; empty
// when the descriptor is not well formed or has no container id.
std::string ContainerIdFromBos(const uint8_t* bos, int length);

// Marks 1 the hub that holds the camera: on the camera's bus, with the port
// path of the camera without its last entry (a root hub for a path of one
// entry). False when no hub matches.
bool MarkCameraHub(std::vector<HubRecord>& hubs, uint8_t bus, const uint8_t* cameraPath, int cameraPathLength);
// Marks 2 the best other-speed half of every hub marked 1.
void PairDuals(std::vector<HubRecord>& hubs);

// The power bit: 0x0100 on USB 2 hubs, 0x0200 on SuperSpeed hubs.
bool PortPowered(bool superSpeed, uint16_t status);
// The status word read as log texts, one per state ("off", "power",
// "5gbps", "U0", ..., "connect"), in the order they are logged.
std::vector<const char*> PortStatusTexts(bool superSpeed, uint16_t status);

// "ppps", "ganged" or "nops".
const char* PowerSwitchingName(int mode);
// "%04x:%04x" then each non-empty string after a space.
std::string DeviceDescriptionText(uint16_t vendorId, uint16_t productId, const std::string& manufacturer,
                                  const std::string& product, const std::string& serial);
// The hub's part of its description: ", USB %x.%02x, %d ports, %s".
std::string HubDescriptionTail(const HubRecord& rec);

// The sysfs "disable" attribute of a hub port, below `root` ("/sys").
std::string PortDisablePath(const std::string& root, const HubRecord& rec, int configuration, int port);

}  // namespace bcam
