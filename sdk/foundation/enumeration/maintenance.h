// Maintenance of a camera named by its id, without an open handle: re-plug,
// switching its device node or port, the busy test and the chain of hubs
// above it. This file holds the id checks both systems share; the USB half
// of each operation is the system's (platform/<os>/foundation/maintenance_usb.cpp).
#pragma once

#include <vector>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

// The back-end a maintenance id belongs to.
enum class MaintTarget {
  kNone,   // null or empty id, or nothing left after StripId
  kGige,   // "~", "ip:", "mac:"
  kGentl,  // "^"
  kPcie,   // "|"
  kUsb,    // anything else
};

struct MaintId {
  MaintTarget target = MaintTarget::kNone;
  IdText bare;  // the id after StripId
};

// StripId, then the back-end by the bare id's prefix.
MaintId ClassifyMaintId(const BrisomatcamChar* id);

// The hub chain texts of DllDumpStack: at most this many texts, each cut to
// this many characters including its terminator.
inline constexpr size_t kDumpStackMaxTexts = 16;
inline constexpr size_t kDumpStackTextChars = 512;

// ---- The system's USB half (bare ids only) ----
// Re-plugs the device(s) the id names: the count re-plugged (Windows) or 1
// (Linux), else a failure code.
HRESULT UsbReplugById(const IdText& bare);
// Switches the device node(s) (Windows) or the hub port (Linux) on or off.
HRESULT UsbEnableById(const IdText& bare, bool on);
// 0 free, 0x800700AA held by a full open, else a failure code.
HRESULT UsbIsBusyById(const IdText& bare);
// One text per ancestor of the device, nearest first (none on Linux).
std::vector<IdText> UsbDeviceStack(const IdText& bare);

}  // namespace bcam
