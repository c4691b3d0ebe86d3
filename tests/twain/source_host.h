// A test host of the data source: loads the built .ds (after the recording
// source manager, so that the source's notifications reach it) and calls
// DS_Entry as a source manager would. Each process loads the source once,
// so the tests that load it run in child processes (child_process.h).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "peers/twain_dsm/recording_dsm.h"

namespace bcam::test {

class SourceHost {
 public:
  SourceHost() {
    dsm_ = ::LoadLibraryA(BCAM_TWAIN_DSM);
    ds_ = ::LoadLibraryA(BCAM_TWAIN_DS);
    if (dsm_)
      take_ = reinterpret_cast<TakeRecordedDsmCallsProc>(
          reinterpret_cast<void*>(::GetProcAddress(dsm_, "TakeRecordedDsmCalls")));
    if (ds_) entry_ = reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(::GetProcAddress(ds_, "DS_Entry")));
    app.Id = 0;
    app.ProtocolMajor = 2;
    app.ProtocolMinor = 4;
    std::strcpy(app.ProductName, "Test host");
  }
  bool loaded() const { return entry_ && take_; }

  TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) { return entry_(&app, dg, dat, msg, data); }
  TW_UINT16 CallFrom(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return entry_(origin, dg, dat, msg, data);
  }
  // The stored condition code (DAT_STATUS clears it).
  TW_UINT16 Status() {
    TW_STATUS status = {0xFFFF, 0xFFFF};
    entry_(&app, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    EXPECT_EQ(status.Data, 0);
    return status.ConditionCode;
  }
  std::vector<RecordedDsmCall> TakeCalls() {
    std::vector<RecordedDsmCall> calls(kRecordedDsmCapacity);
    calls.resize(take_(calls.data(), kRecordedDsmCapacity));
    return calls;
  }

  TW_UINT16 Open() {
    TW_IDENTITY completed = {};
    Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &completed);
    completed.Id = 7;  // the Id a manager gives the source
    return Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &completed);
  }
  TW_UINT16 Enable(bool showUi) {
    TW_USERINTERFACE ui = {};
    ui.ShowUI = showUi ? 1 : 0;
    return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  TW_UINT16 Disable() {
    TW_USERINTERFACE ui = {};
    return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  }
  TW_UINT16 Close() { return Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr); }

  // Brings a closed source to `state` (3 to 6).
  void Reach(int state) {
    if (state >= 4) ASSERT_EQ(Open(), TWRC_SUCCESS);
    if (state == 5) ASSERT_EQ(Enable(true), TWRC_SUCCESS);
    if (state == 6) ASSERT_EQ(Enable(false), TWRC_SUCCESS);
    TakeCalls();
  }
  // The state, found by probing (which may leave it changed): PENDINGXFERS
  // answers from 4 on, ENDXFER only in 7, IMAGEINFO passes its state test
  // only in 6, and DISABLEDS succeeds in 5 (6 is already told apart).
  int ProbeState() {
    TW_PENDINGXFERS pending = {};
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending) != TWRC_SUCCESS) return 3;
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS) return 7;
    Status();
    TW_IMAGEINFO info = {};
    if (Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS && Status() != TWCC_SEQERROR) return 6;
    if (Disable() == TWRC_SUCCESS) return 5;
    return 4;
  }
  // Back to state 3 from any state.
  void Reset() {
    Close();
    Status();
    TakeCalls();
  }
  // Lets the source's dialog handle what is queued for this thread.
  void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event = {&m, MSG_NULL};
      if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_NOTDSEVENT) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
      }
    }
  }

  TW_IDENTITY app = {};

 private:
  HMODULE dsm_ = nullptr;
  HMODULE ds_ = nullptr;
  DSENTRYPROC entry_ = nullptr;
  TakeRecordedDsmCallsProc take_ = nullptr;
};

// The source's acquisition dialog, or null.
inline HWND SourceDialog() { return ::FindWindowW(L"#32770", L"TWAIN"); }

}  // namespace bcam::test
