/*
 * Turns hub and BOS descriptor bytes into hub records, decides which records take part in a
 * port-power switch, and renders records and port status words as text. FillHubRecord comes first
 * and settles ids, path and switching mode in one call. MarkCameraHub then sets mark 1 on the
 * camera's hub, and PairDuals reads that mark to set 2 on the other-speed half. The serial is not
 * filled here; it counts in the pairing only if the caller sets it before PairDuals.
 */
#include "usb/hub/hub_records.h"

#include <cctype>
#include <cstdio>

namespace bcam {
namespace {

bool SameText(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // Both texts must end together, so a mere prefix is no match.
  return i == a.size() && b[i] == 0;
}

// The two boards: a SuperSpeed root hub of four ports without a container id
// (its USB 2 half is 2109:3431), and root hubs of both speeds without ids.
void ApplyBoardContainerIds(HubRecord& rec, bool beforeMode) {
  // Only a root hub (path length 0) that still has no id is corrected; an id read from the BOS
  // descriptor wins.
  if (!rec.containerId.empty() || rec.pathLength != 0) return;
  if (beforeMode) {
    if (SameText(rec.vendor, "1d6b:0003") && rec.usbRelease == 0x0300 && rec.ports == 4)
      rec.containerId = "5cf3ee30d5074925b001802d79434c30";
    return;
  }
  // This pass depends on the power-switching mode, so it must run after FillHubRecord has settled
  // that field.
  if (rec.powerSwitching != 1) return;
  const bool usb2 =
      SameText(rec.vendor, "1d6b:0002") && rec.ports == 2 && !rec.superSpeed && (rec.bus == 1 || rec.bus == 3);
  const bool usb3 =
      SameText(rec.vendor, "1d6b:0003") && rec.ports == 1 && rec.superSpeed && (rec.bus == 2 || rec.bus == 4);
  // Both halves get the same text, because Qualifies pairs hubs only by equal, non-empty ids.
  if (usb2 || usb3) rec.containerId = "Raspberry Pi 5 Fake Container Id";
}

bool PathsAgree(const uint8_t* a, const uint8_t* b, int count) {
  for (int i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool Qualifies(const HubRecord& a, const HubRecord& b) {
  if (a.superSpeed == b.superSpeed || b.containerId.empty() || b.containerId != a.containerId) return false;
  // Unequal port counts pass only up to a sum of 3: 2 and 1 ports may pair, 4 and 3 may not.
  if (a.ports != b.ports && a.ports + b.ports > 3) return false;
  // Serials reject a pair only when both hubs have one and they differ.
  return a.serial.empty() || b.serial.empty() || a.serial == b.serial;
}

}  // namespace

uint16_t HubDescriptorValue(uint16_t usbRelease) { return usbRelease >= 0x0300 ? 0x2A00 : 0x2900; }

std::string ContainerIdFromBos(const uint8_t* bos, int length) {
  if (bos == nullptr || length < 5 || bos[1] != 15 || bos[0] < 5 || bos[0] > length) return {};
  // The usable length is the smaller of the little-endian total in bytes 2 and 3 and the bytes
  // really read, so a short read is not overrun.
  const int total = (bos[3] << 8 | bos[2]) < length ? (bos[3] << 8 | bos[2]) : length;
  int at = bos[0];
  for (int n = 0; n < bos[4] && at + 2 < total; ++n) {
    const int len = bos[at];
    if (bos[at + 1] != 16 || len <= 2 || at + len > total) break;
    // Capability type 4 is the container id: 4 leading bytes, then the 16 id bytes, hence at least
    // 20.
    if (bos[at + 2] == 4 && len >= 20) {
      std::string id;
      char hex[3];
      for (int i = 0; i < 16; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bos[at + 4 + i]);
        id += hex;
      }
      return id;
    }
    at += len;
  }
  return {};
}

bool FillHubRecord(HubRecord& rec, const HubPlace& place, const uint8_t* hubDesc, int hubLength, const uint8_t* bos,
                   int bosLength) {
  // The path check keeps the copy below inside rec.path, which has kMaxPortPath entries.
  if (hubDesc == nullptr || hubLength <= 8 || place.pathLength < 0 || place.pathLength > kMaxPortPath) return false;
  rec.usbRelease = place.usbRelease;
  rec.superSpeed = place.usbRelease >= 0x0300;
  rec.ports = hubDesc[2];
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%04x", place.vendorId, place.productId);
  rec.vendor = text;
  rec.bus = place.bus;
  rec.pathLength = place.pathLength;
  rec.location = std::to_string(place.bus);
  for (int i = 0; i < place.pathLength; ++i) {
    rec.path[i] = place.path[i];
    rec.location += (i == 0 ? "-" : ".") + std::to_string(place.path[i]);
  }
  rec.containerId = ContainerIdFromBos(bos, bosLength);
  ApplyBoardContainerIds(rec, true);
  rec.powerSwitching = hubDesc[3] & 3;
  // With a single port, ganged switching reaches just that port, so it counts as per-port
  // switching.
  if (rec.powerSwitching == 0 && (rec.ports == 1 || SameText(rec.vendor, "2109:3431"))) rec.powerSwitching = 1;
  ApplyBoardContainerIds(rec, false);
  return true;
}

bool MarkCameraHub(std::vector<HubRecord>& hubs, uint8_t bus, const uint8_t* cameraPath, int cameraPathLength) {
  if (cameraPathLength < 1) return false;
  for (HubRecord& hub : hubs) {
    if (hub.bus != bus || hub.pathLength != cameraPathLength - 1) continue;
    if (!PathsAgree(hub.path, cameraPath, hub.pathLength)) continue;
    hub.mark = 1;
    return true;
  }
  return false;
}

// Scores each qualifying hub from 1 to 5 by how well its place matches that of the marked hub and
// keeps the best; on equal scores the earlier one in the list stays.
void PairDuals(std::vector<HubRecord>& hubs) {
  for (const HubRecord& a : hubs) {
    if (a.mark != 1 || a.containerId.empty()) continue;
    HubRecord* best = nullptr;
    int score = 0;
    for (HubRecord& b : hubs) {
      if (&a == &b || !Qualifies(a, b)) continue;
      if (score < 1) score = 1, best = &b;
      // Score 2: same depth, and the paths differ at most in the first entry, the root port.
      if (score == 1 && a.pathLength == b.pathLength && a.pathLength > 0 &&
          PathsAgree(a.path + 1, b.path + 1, a.pathLength - 1))
        score = 2, best = &b;
      const int as = a.superSpeed ? 1 : 0, bs = b.superSpeed ? 1 : 0;
      // Score 3: the USB 2 half sits one level deeper than the SuperSpeed half. USB 2 path 1.2
      // matches SuperSpeed path 2, as the first USB 2 entry is skipped.
      if (score <= 2 && as + a.pathLength == bs + b.pathLength && bs <= a.pathLength &&
          PathsAgree(a.path + bs, b.path + as, a.pathLength - bs))
        score = 3, best = &b;
      if (a.pathLength == b.pathLength && PathsAgree(a.path, b.path, a.pathLength)) {
        // Same path: 5 when the SuperSpeed bus number is one above the USB 2 one, else 4. For USB
        // 2 bus 1, bus 2 gives 5 (1 - 0 == 2 - 1) and bus 4 gives 4.
        const int s = (a.bus - as == b.bus - bs) ? 5 : 4;
        if (s > score) score = s, best = &b;
      }
    }
    // A hub already marked 1 keeps its mark.
    if (best != nullptr && best->mark == 0) best->mark = 2;
  }
}

bool PortPowered(bool superSpeed, uint16_t status) { return (status & (superSpeed ? 0x0200 : 0x0100)) != 0; }

std::vector<const char*> PortStatusTexts(bool superSpeed, uint16_t status) {
  std::vector<const char*> out;
  if (superSpeed) {
    // clang-format off
    // Link states of bits 5 to 8, in order.
    static const char* const kLink[] = {"U0", "U1", "U2", "U3", "SS.Disabled", "Rx.Detect", "SS.Inactive",
                                        "Polling", "Recovery", "HotReset", "Compliance", "Loopback"};
    // clang-format on
    if (!PortPowered(true, status)) {
      out.push_back("off");
    } else {
      out.push_back("power");
      if ((status & 0x1C00) == 0) out.push_back("5gbps");
      const unsigned link = (status >> 5) & 0xF;
      // Link values 12 to 15 have no text and add nothing. Status 0x0203 reads as power, 5gbps,
      // U0, enable, connect.
      if (link < sizeof kLink / sizeof kLink[0]) out.push_back(kLink[link]);
    }
  } else {
    if (status == 0) return {"off"};
    // clang-format off
    // USB 2 port states, in the order they are logged.
    static const struct { uint16_t bit; const char* text; } kUsb2[] = {
        {0x0100, "power"}, {0x1000, "indicator"}, {0x0800, "test"},
        {0x0400, "highspeed"}, {0x0200, "lowspeed"}, {0x0004, "suspend"}};
    // clang-format on
    for (const auto& s : kUsb2)
      if (status & s.bit) out.push_back(s.text);
  }
  if (status & 0x0010) out.push_back("reset");
  if (status & 0x0008) out.push_back("oc");
  if (status & 0x0002) out.push_back("enable");
  if (status & 0x0001) out.push_back("connect");
  return out;
}

const char* PowerSwitchingName(int mode) { return mode == 1 ? "ppps" : mode == 0 ? "ganged" : "nops"; }

std::string DeviceDescriptionText(uint16_t vendorId, uint16_t productId, const std::string& manufacturer,
                                  const std::string& product, const std::string& serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
  std::string out = text;
  for (const std::string* s : {&manufacturer, &product, &serial})
    if (!s->empty()) out += " " + *s;
  return out.size() < 512 ? out : out.substr(0, 511);
}

std::string HubDescriptionTail(const HubRecord& rec) {
  char text[64];
  std::snprintf(text, sizeof text, ", USB %x.%02x, %d ports, %s", rec.usbRelease >> 8, rec.usbRelease & 0xFF, rec.ports,
                PowerSwitchingName(rec.powerSwitching));
  return text;
}

std::string PortDisablePath(const std::string& root, const HubRecord& rec, int configuration, int port) {
  const std::string cfg = std::to_string(configuration), p = std::to_string(port);
  // Bus 1, path 4, configuration 1, port 2 gives "1-4:1.0/1-4-port2"; the root hub of that bus
  // gives "1-0:1.0/usb1-port2".
  if (rec.pathLength > 0)
    return root + "/bus/usb/devices/" + rec.location + ":" + cfg + ".0/" + rec.location + "-port" + p + "/disable";
  return root + "/bus/usb/devices/" + rec.location + "-0:" + cfg + ".0/usb" + rec.location + "-port" + p + "/disable";
}

}  // namespace bcam
