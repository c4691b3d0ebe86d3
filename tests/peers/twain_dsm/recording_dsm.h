// The record of one call a data source made into the recording manager.
#pragma once

#include "protocol/twain_types.h"

constexpr int kRecordedDsmCapacity = 64;

struct RecordedDsmCall {
  TW_UINT32 dg;
  TW_UINT16 dat;
  TW_UINT16 msg;
  bool dataWasNull;
  TW_IDENTITY origin;  // the source's identity as it sent it
  TW_IDENTITY dest;    // the application identity it named
};

using TakeRecordedDsmCallsProc = int (*)(RecordedDsmCall* out, int room);
