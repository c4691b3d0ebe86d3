// The data source's entry driven by a host that loaded it itself, with the
// recording source manager in the process: every triplet's result, the code
// DAT_STATUS then reports and the state after, from each reachable state.
#include <cstring>

#include "child_process.h"
#include "source_host.h"

namespace bcam::test {
namespace {

// What a row hands the source: nothing, or a block of 512 bytes preset to
// 0xA5 (so that what the source writes shows).
enum class Data { None, Block };

// One call and its outcome: the source is brought to state `from`, gets the triplet `dg`, `dat`,
// `msg`, and must answer `rc`, report `cc` and end in `after`. The row "close in 5" goes from 5
// with a null pointer to success, code 0 and state 3.
struct DispatchRow {
  const char* what;
  int from;
  TW_UINT32 dg;
  TW_UINT16 dat;
  TW_UINT16 msg;
  Data data;
  TW_UINT16 rc;
  // Compared with the first status read after the call, so it is 0 in the rows that succeed.
  TW_UINT16 cc;
  // Not tied to `rc`: "memory transfer without a camera" fails and still moves from 6 to 7.
  int after;
};

constexpr TW_UINT16 OK = TWRC_SUCCESS;
constexpr TW_UINT16 NO = TWRC_FAILURE;
constexpr TW_UINT32 C = DG_CONTROL;
constexpr TW_UINT32 I = DG_IMAGE;
constexpr Data B = Data::Block;
constexpr Data N = Data::None;

// The rows don't depend on their order, since the source is reset before each one. Repeated
// triplets differ in the starting state: the pending reset is a sequence error in 4 and 5, but
// succeeds in 6 and leads to 5.
const DispatchRow kRows[] = {
    {"identity in 3", 3, C, DAT_IDENTITY, MSG_GET, B, OK, 0, 3},
    {"identity without a record", 3, C, DAT_IDENTITY, MSG_GET, N, NO, TWCC_BADVALUE, 3},
    {"close before open", 3, C, DAT_IDENTITY, MSG_CLOSEDS, N, NO, TWCC_SEQERROR, 3},
    {"unknown identity message", 3, C, DAT_IDENTITY, 0x0999, B, NO, TWCC_BADPROTOCOL, 3},
    {"open without the manager's identity", 3, C, DAT_IDENTITY, MSG_OPENDS, N, NO, TWCC_BADVALUE, 3},
    {"pending transfers in 3", 3, C, DAT_PENDINGXFERS, MSG_GET, B, NO, TWCC_SEQERROR, 3},
    {"enable in 3", 3, C, DAT_USERINTERFACE, MSG_ENABLEDS, B, NO, TWCC_SEQERROR, 3},
    {"parent", 3, C, DAT_PARENT, MSG_OPENDSM, B, NO, TWCC_BADPROTOCOL, 3},
    {"event with another message", 3, C, DAT_EVENT, MSG_GET, B, NO, TWCC_BADPROTOCOL, 3},
    {"unknown data group", 3, 0x0004, DAT_CAPABILITY, MSG_GET, B, NO, TWCC_BADPROTOCOL, 3},
    {"unknown control type", 3, C, 0x0077, MSG_GET, B, NO, TWCC_BADPROTOCOL, 3},
    {"unknown image type", 3, I, 0x0177, MSG_GET, B, NO, TWCC_BADPROTOCOL, 3},
    {"transfer group", 3, C, DAT_XFERGROUP, MSG_GET, B, OK, 0, 3},
    {"transfer group reset", 3, C, DAT_XFERGROUP, MSG_RESET, B, OK, 0, 3},
    {"transfer group set", 3, C, DAT_XFERGROUP, MSG_SET, B, OK, 0, 3},
    {"transfer group unknown", 3, C, DAT_XFERGROUP, MSG_QUERYSUPPORT, B, NO, TWCC_BADPROTOCOL, 3},
    {"palette in 3", 3, I, DAT_PALETTE8, MSG_GET, B, NO, TWCC_SEQERROR, 3},
    {"layout in 3", 3, I, DAT_IMAGELAYOUT, MSG_GET, B, OK, 0, 3},
    {"layout set", 3, I, DAT_IMAGELAYOUT, MSG_SET, B, OK, 0, 3},
    {"layout unknown", 3, I, DAT_IMAGELAYOUT, MSG_QUERYSUPPORT, B, NO, TWCC_BADPROTOCOL, 3},
    {"file transfer in 3", 3, I, DAT_IMAGEFILEXFER, MSG_GET, B, NO, TWCC_SEQERROR, 3},
    {"status with another message", 3, C, DAT_STATUS, MSG_SET, B, NO, TWCC_BADPROTOCOL, 3},
    {"second open", 4, C, DAT_IDENTITY, MSG_OPENDS, B, NO, TWCC_SEQERROR, 4},
    {"pending transfers in 4", 4, C, DAT_PENDINGXFERS, MSG_GET, B, OK, 0, 4},
    {"pending reset in 4", 4, C, DAT_PENDINGXFERS, MSG_RESET, B, NO, TWCC_SEQERROR, 4},
    {"end transfer in 4", 4, C, DAT_PENDINGXFERS, MSG_ENDXFER, B, NO, TWCC_SEQERROR, 4},
    {"memory setup in 4", 4, C, DAT_SETUPMEMXFER, MSG_GET, B, OK, 0, 4},
    {"memory setup unknown", 4, C, DAT_SETUPMEMXFER, MSG_SET, B, NO, TWCC_BADPROTOCOL, 4},
    {"palette in 4", 4, I, DAT_PALETTE8, MSG_GET, B, OK, 0, 4},
    {"disable in 4", 4, C, DAT_USERINTERFACE, MSG_DISABLEDS, B, NO, TWCC_SEQERROR, 4},
    {"enable without a record", 4, C, DAT_USERINTERFACE, MSG_ENABLEDS, N, NO, TWCC_BADVALUE, 4},
    {"enable for the interface only", 4, C, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, B, NO, TWCC_BADPROTOCOL, 4},
    {"memory transfer in 4", 4, I, DAT_IMAGEMEMXFER, MSG_GET, B, NO, TWCC_BADPROTOCOL, 4},
    {"native transfer in 4", 4, I, DAT_IMAGENATIVEXFER, MSG_GET, B, NO, TWCC_SEQERROR, 4},
    {"image info in 4", 4, I, DAT_IMAGEINFO, MSG_GET, B, NO, TWCC_SEQERROR, 4},
    {"close in 4", 4, C, DAT_IDENTITY, MSG_CLOSEDS, N, OK, 0, 3},
    {"memory transfer in 5", 5, I, DAT_IMAGEMEMXFER, MSG_GET, B, NO, TWCC_BADPROTOCOL, 5},
    {"enable in 5", 5, C, DAT_USERINTERFACE, MSG_ENABLEDS, B, NO, TWCC_SEQERROR, 5},
    {"pending reset in 5", 5, C, DAT_PENDINGXFERS, MSG_RESET, B, NO, TWCC_SEQERROR, 5},
    {"memory setup in 5", 5, C, DAT_SETUPMEMXFER, MSG_GET, B, OK, 0, 5},
    {"disable in 5", 5, C, DAT_USERINTERFACE, MSG_DISABLEDS, B, OK, 0, 4},
    {"close in 5", 5, C, DAT_IDENTITY, MSG_CLOSEDS, N, OK, 0, 3},
    {"pending reset in 6", 6, C, DAT_PENDINGXFERS, MSG_RESET, B, OK, 0, 5},
    {"end transfer in 6", 6, C, DAT_PENDINGXFERS, MSG_ENDXFER, B, NO, TWCC_SEQERROR, 6},
    {"image info without a camera", 6, I, DAT_IMAGEINFO, MSG_GET, B, NO, TWCC_OPERATIONERROR, 6},
    {"native transfer without a camera", 6, I, DAT_IMAGENATIVEXFER, MSG_GET, B, NO, TWCC_OPERATIONERROR, 6},
    {"memory transfer without a camera", 6, I, DAT_IMAGEMEMXFER, MSG_GET, B, NO, TWCC_OPERATIONERROR, 7},
    {"memory setup in 6", 6, C, DAT_SETUPMEMXFER, MSG_GET, B, OK, 0, 6},
    {"palette in 6", 6, I, DAT_PALETTE8, MSG_GET, B, OK, 0, 6},
    {"disable in 6", 6, C, DAT_USERINTERFACE, MSG_DISABLEDS, B, OK, 0, 4},
    {"close in 6", 6, C, DAT_IDENTITY, MSG_CLOSEDS, N, OK, 0, 3},
};

// The bytes a successful row leaves in the block, where they are told.
void CheckWritten(const DispatchRow& row, const uint8_t* block) {
  // A failed call is expected to tell its result by codes alone, so its block is not looked at.
  // MSG_ENDXFER is the exception: its rows fail with a sequence error, yet the count has already
  // been written.
  if (row.rc != OK && !(row.dat == DAT_PENDINGXFERS && row.msg == MSG_ENDXFER)) return;
  TW_UINT32 u32;
  TW_UINT16 u16[2];
  switch (row.dat) {
    case DAT_XFERGROUP:
      std::memcpy(&u32, block, 4);
      // The preset catches a short write: if only the low 16 bits were stored, the value would
      // read 0xA5A50002 instead of 2.
      if (row.msg != MSG_SET) EXPECT_EQ(u32, DG_IMAGE) << row.what;  // all 32 bits
      // MSG_SET succeeds without touching the block, so the preset must still be there.
      if (row.msg == MSG_SET) EXPECT_EQ(u32, 0xA5A5A5A5u) << row.what;
      break;
    case DAT_PENDINGXFERS:
      // Only the 16-bit count is copied; `u16[1]` stays unset in this case and must not be read.
      std::memcpy(u16, block, 2);
      EXPECT_EQ(u16[0], 0) << row.what;  // written before the state test too
      break;
    case DAT_SETUPMEMXFER: {
      TW_SETUPMEMXFER setup;
      std::memcpy(&setup, block, sizeof(setup));
      EXPECT_EQ(setup.MinBufSize, 16384u) << row.what;
      EXPECT_EQ(setup.MaxBufSize, 65535u) << row.what;
      EXPECT_EQ(setup.Preferred, 65535u) << row.what;
      break;
    }
    // The source writes just the two leading 16-bit fields, and byte 4 must keep its preset. A
    // full TW_PALETTE8 with its 256 entries is larger than the 512-byte block, so a source that
    // filled the entries would need a bigger block here first.
    case DAT_PALETTE8:
      std::memcpy(u16, block, 4);
      EXPECT_EQ(u16[0], 0) << row.what;
      EXPECT_EQ(u16[1], 2) << row.what;
      EXPECT_EQ(block[4], 0xA5) << row.what;
      break;
    case DAT_IMAGELAYOUT:
      // Zeros count as written, because untouched fields would hold 0xA5 bytes. The MSG_SET row is
      // judged by its codes and state only.
      if (row.msg == MSG_GET) {
        TW_IMAGELAYOUT layout;
        std::memcpy(&layout, block, sizeof(layout));
        EXPECT_EQ(layout.Frame.Right.Whole, 0) << row.what;
        EXPECT_EQ(layout.Frame.Bottom.Whole, 0) << row.what;
        EXPECT_EQ(layout.FrameNumber, 0u) << row.what;
      }
      break;
    case DAT_IDENTITY:
      // The other identity rows that succeed are closes, which pass no block.
      if (row.msg == MSG_GET) {
        TW_IDENTITY id;
        std::memcpy(&id, block, sizeof(id));
        EXPECT_STREQ(id.ProductName, "BrisomatCam") << row.what;
      }
      break;
  }
}

// The DISABLED_ prefix keeps an ordinary googletest run from executing this body; the Twain test
// at the end asks for it by name through RunChild.
TEST(Child, DISABLED_DispatchTable) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  for (const DispatchRow& row : kRows) {
    SCOPED_TRACE(row.what);
    host.Reset();
    host.Reach(row.from);
    // A fatal assertion inside a helper leaves only that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    ASSERT_EQ(host.ProbeState(), row.from);  // probing from 5 leaves 4: start again
    host.Reset();
    host.Reach(row.from);
    uint8_t block[512];
    std::memset(block, 0xA5, sizeof(block));
    if (row.dat == DAT_USERINTERFACE) std::memset(block, 0, sizeof(block));  // ShowUI 1, no parent
    // ShowUI is a 16-bit field stored low byte first, so the bytes 01 00 read as 1. This has to
    // follow the clearing above, which would wipe it.
    if (row.dat == DAT_USERINTERFACE) block[0] = 1;
    // An identity full of 0xA5 would have strings without a terminator; zeros give empty strings
    // and an Id of 0.
    if (row.dat == DAT_IDENTITY && row.msg == MSG_OPENDS) std::memset(block, 0, sizeof(block));
    const TW_UINT16 rc = host.Call(row.dg, row.dat, row.msg, row.data == B ? block : nullptr);
    EXPECT_EQ(rc, row.rc);
    // The status is read straight after the call, before anything else reaches the source. Reading
    // it also clears it, which the second read confirms.
    EXPECT_EQ(host.Status(), row.cc);
    EXPECT_EQ(host.Status(), 0) << "a second status reports 0";
    CheckWritten(row, block);
    // Probing comes last because it may itself change the state; the next row's Reset undoes that.
    EXPECT_EQ(host.ProbeState(), row.after);
  }
  // Inside the loop a row is cleaned up by its successor, so the last one needs its own Reset.
  host.Reset();
}

TEST(Twain, DispatchTable) { RunChild("DispatchTable"); }

}  // namespace
}  // namespace bcam::test
