// A source manager stand-in, built as twaindsm.dll: a test host loads it
// before the data source, so that the source's notifications (MSG_XFERREADY,
// MSG_CLOSEDSREQ) land here and are recorded for the host to read.
#include <windows.h>

#include "recording_dsm.h"

namespace {

RecordedDsmCall g_calls[kRecordedDsmCapacity];
int g_count = 0;

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16
    DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (g_count < kRecordedDsmCapacity) {
    RecordedDsmCall& c = g_calls[g_count++];
    c = {};
    c.dg = dg;
    c.dat = dat;
    c.msg = msg;
    c.dataWasNull = data == nullptr;
    if (origin) c.origin = *origin;
    if (dest) c.dest = *dest;
  }
  return TWRC_SUCCESS;
}

// Copies the calls recorded so far (at most `room`) and forgets them.
extern "C" __declspec(dllexport) int TakeRecordedDsmCalls(RecordedDsmCall* out, int room) {
  const int n = g_count < room ? g_count : room;
  for (int i = 0; i < n; ++i) out[i] = g_calls[i];
  g_count = 0;
  return n;
}
