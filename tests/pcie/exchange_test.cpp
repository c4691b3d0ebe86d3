// The register exchanges byte for byte against the simulated grabber, the
// acknowledge wait on the clock, and what the channel makes of a device
// that answers wrongly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "channel_rig.h"
#include "pcie/channel/blocks.h"
#include "support/log_capture.h"

namespace bcam::pcietest {
namespace {

using pciesim::Taken;

// One exchange and everything it must leave behind. A read returns the reply's size, 16 bytes of
// header plus the data rounded up to a word, so 8 bytes give 24; a write returns 0; an FPGA
// command returns the 28 bytes of its block and reads nothing back, since it waits for no
// acknowledge.
struct ExactCase {
  const char* name;
  std::function<int32_t(pcie::PciBase&)> run;
  const char* block;  // what goes to the command area
  int32_t result;
  std::vector<uint32_t> reads;  // the offsets read afterwards, in order
};

// The two sums at bytes 2-3 and 4-5 are complements of 16-bit big-endian sums with the carry added
// back in. For the first read, 4001 + 0800 + 000C + 0001 = 480E gives B7F1 over bytes 8-15; adding
// the address and count, 01D0 + 0008, gives 49E6 and so B619. The 3-byte write pads its last byte
// to 6300: 480F + 0040 + 6162 + 6300 = 10CB1, folded to 0CB2, gives F34D.
TEST(PcieExchange, BlocksAndRepliesAreByteExact) {
  const ExactCase cases[] = {
      {"read of 8 bytes at the bootstrap register",
       [](pcie::PciBase& c) {
         uint8_t data[8];
         const int32_t r = c.ReadPort(0x1D0, data, 8, 50);
         EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
         return r;
       },
       "01 00 B7 F1 B6 19 00 00 40 01 08 00 00 0C 00 01 00 00 00 00 00 00 01 D0 00 00 00 08",
       24,
       {0x6000, 0x0000}},
      {"write of 4 bytes",
       [](pcie::PciBase& c) { return c.WritePort(0x200, Hex("10 27 00 00").data(), 4); },
       "01 00 B7 EF A5 C8 00 00 40 01 08 02 00 0C 00 01 00 00 00 00 00 00 02 00 10 27 00 00",
       0,
       {0x16000}},
      {"write of 3 bytes, the sum padded",
       [](pcie::PciBase& c) { return c.WritePort(0x40, "abc", 3); },
       "01 00 B7 F0 F3 4D 00 00 40 01 08 02 00 0B 00 01 00 00 00 00 00 00 00 40 61 62 63",
       0,
       {0x16000}},
      {"FPGA command 12",
       [](pcie::PciBase& c) { return c.WriteFPGA(12); },
       "05 05 00 00 00 00 00 00 40 01 A0 0C 00 0C 00 00 01 08 0A 08 00 08 00 00 00 00 00 00",
       28,
       {}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts the request ids again at 1, the id the expected blocks carry
    // at bytes 14-15.
    ChannelRig rig;
    EXPECT_EQ(c.run(*rig.channel), c.result);
    // Exactly one block may go out: a repeated or split write would fail here even if its bytes
    // were right.
    ASSERT_EQ(rig.medium->Blocks().size(), 1u);
    EXPECT_EQ(rig.medium->Blocks()[0], Hex(c.block));
    EXPECT_EQ(rig.medium->Reads(), c.reads);
    ASSERT_EQ(rig.sim.Journal().size(), 1u);
    EXPECT_NE(rig.sim.Journal()[0].kind, Taken::Refused);
  }
}

TEST(PcieExchange, WritesReachTheCameraAndReadsGiveItsBytes) {
  ChannelRig rig;
  ASSERT_EQ(rig.channel->WritePort(0x200, Hex("10 27 00 00").data(), 4), 0);
  EXPECT_EQ(rig.sim.Registers(0x200, 4), Hex("10 27 00 00"));
  ASSERT_EQ(rig.channel->WritePort(0x40, "abc", 3), 0);
  // Sixteen bytes are compared so that a write spilling past its three would show.
  EXPECT_EQ(rig.sim.Registers(0x40, 16), std::vector<uint8_t>({'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A read of an odd length: the reply area rounded to a word, the data as stored.
  rig.sim.PokeRegister(0x100, 0x00000800);
  // Registers are big-endian: 0x800 is stored as 00 00 08 00, so the three bytes from 0x101 on are
  // 00 08 00. The reply counts 16 + 4 = 20, but only three bytes may reach the buffer.
  uint8_t three[3] = {0xCC, 0xCC, 0xCC};
  EXPECT_EQ(rig.channel->ReadPort(0x101, three, 3, 50), 20);
  EXPECT_EQ(std::vector<uint8_t>(three, three + 3), Hex("00 08 00"));
  // The whole description through the port of the feature layer, piece by piece.
  const std::string zip = FeatureCamZip();
  PortReadFn port = rig.channel->ReadPortFn(250);
  std::string read(zip.size(), '\0');
  for (size_t at = 0; at < zip.size(); at += 1024) {
    // The size goes in as the bytes wanted and comes back as the bytes read, so it is set anew for
    // each piece; the last piece may be shorter than 1024. Unlike ReadPort, the port returns 0 on
    // success, not a byte count.
    uint64_t size = std::min<size_t>(1024, zip.size() - at);
    ASSERT_EQ(port(featurecam::kDescriptionAddress + at, read.data() + at, &size), 0);
    EXPECT_EQ(size, std::min<size_t>(1024, zip.size() - at));
  }
  EXPECT_EQ(read, zip);
}

TEST(PcieExchange, TheRequestIdWrapsWhileTheCounterGoesOn) {
  ChannelRig rig;
  uint8_t data[8];
  // These reads use up ids 1 to 0xFFFF, so the next request carries id 0 and the one after it id
  // 1. The counter is wider than the id field and reaches 0xFFFF + 2 = 0x10001.
  for (uint32_t i = 0; i < 0xFFFF; ++i) ASSERT_EQ(rig.channel->ReadPort(0x1D0, data, 8, 0), 24);
  rig.medium->Clear();
  rig.sim.ClearJournal();
  ASSERT_EQ(rig.channel->ReadPort(0x1D0, data, 8, 0), 24);
  ASSERT_EQ(rig.channel->WritePort(0x200, Hex("10 27 00 00").data(), 4), 0);
  EXPECT_EQ(rig.channel->Requests(), 0x10001u);
  // With the id down from 1 to 0, both complemented sums rise by one: B7F1 becomes B7F2 and B619
  // becomes B61A.
  EXPECT_EQ(rig.medium->Blocks()[0],
            Hex("01 00 B7 F2 B6 1A 00 00 40 01 08 00 00 0C 00 00 00 00 00 00 00 00 01 D0 00 00 00 08"));
  const auto journal = rig.sim.Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].requestId, 0x0000);
  EXPECT_EQ(journal[1].requestId, 0x0001);
}

struct WaitCase {
  const char* name;
  pciesim::SimFaults faults;
  uint32_t timeoutMs;
  int64_t msPerPoll;  // time a poll of the acknowledge word costs
  HRESULT result;
  uint64_t polls, sleeps;
  int64_t elapsedMs;
};

// The first poll comes before any sleep. With a time-out of 50 ms and 5-ms steps, an acknowledge
// due after 12 ms is missed at 0, 5 and 10 and seen at 15: four polls, three sleeps. When none
// comes, ten polls and ten sleeps use up the whole time-out.
TEST(PcieExchange, TheAcknowledgeIsPolledOnTheClock) {
  const WaitCase cases[] = {
      {"acknowledge already there", {}, 50, 0, 0, 1, 0, 0},
      {"acknowledge after 12 ms", {.ackDelayMs = 12}, 50, 0, 0, 4, 3, 15},
      {"acknowledge of another id", {.ackIdDelta = 1}, 50, 0, BRISOMATCAM_E_TIMEOUT, 10, 10, 50},
      {"no acknowledge in 250 ms", {.silent = true}, 250, 0, BRISOMATCAM_E_TIMEOUT, 10, 10, 250},
      {"a time-out below 10 ms polls without sleeping", {.silent = true}, 5, 1, BRISOMATCAM_E_TIMEOUT, 5, 0, 5},
      {"a time-out of 0 polls once", {.ackDelayMs = 1}, 0, 0, BRISOMATCAM_E_TIMEOUT, 1, 0, 0},
      {"a time-out of 0 takes an acknowledge already there", {}, 0, 0, 0, 1, 0, 0},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelRig rig;
    // A tenth of the time-out per sleep. Integer division makes it 0 for 5 ms, where only the cost
    // of 1 ms per poll moves the clock and ends the wait after five polls.
    rig.clock.SetStepMs(c.timeoutMs / 10);
    rig.medium->SetMsPerAckPoll(c.msPerPoll);
    rig.sim.SetFaults(c.faults);
    const int64_t start = rig.clock.Ms();
    uint8_t data[8] = {};
    const int32_t r = rig.channel->ReadPort(0x1D0, data, 8, c.timeoutMs);
    EXPECT_EQ(r, c.result == 0 ? 24 : c.result);
    EXPECT_EQ(rig.areas.AckPolls(), c.polls);
    EXPECT_EQ(rig.clock.Sleeps(), c.sleeps);
    EXPECT_EQ(rig.clock.Ms() - start, c.elapsedMs);
  }
}

// WritePort takes no time-out from its caller; ten polls 5 ms apart show the fixed wait, all of
// them on the write acknowledge at 0x16000.
TEST(PcieExchange, AWriteWaitsFiftyMilliseconds) {
  ChannelRig rig;
  rig.clock.SetStepMs(5);
  rig.sim.SetFaults({.silent = true});
  EXPECT_EQ(rig.channel->WritePort(0x200, Hex("10 27 00 00").data(), 4), BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(rig.areas.AckPolls(), 10u);
  EXPECT_EQ(rig.medium->Reads(), std::vector<uint32_t>(10, 0x16000));
}

TEST(PcieExchange, AFailedExchangeLeavesTheBufferAndTheNextTakesTheNextId) {
  struct BadCase {
    const char* name;
    pciesim::SimFaults faults;
    std::optional<int32_t> readError, writeError;
    int32_t result;
  };
  // Errors of the medium itself come back unchanged. A reply of 24 bytes cut by 4 or by 8 is an
  // error even though its acknowledge was right.
  const BadCase cases[] = {
      {"no acknowledge", {.silent = true}, {}, {}, BRISOMATCAM_E_TIMEOUT},
      {"acknowledges of other ids", {.ackIdDelta = 7}, {}, {}, BRISOMATCAM_E_TIMEOUT},
      {"a reply one word short", {.replyExtra = -4}, {}, {}, BRISOMATCAM_E_MORE_DATA},
      {"a reply of the header alone", {.replyExtra = -8}, {}, {}, BRISOMATCAM_E_MORE_DATA},
      {"a failing read", {}, int32_t(0x8007001F), {}, int32_t(0x8007001F)},
      {"a failing write", {}, {}, int32_t(0x80070015), int32_t(0x80070015)},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelRig rig;
    rig.clock.SetStepMs(5);
    test::LogCapture log;
    rig.sim.SetFaults(c.faults);
    rig.areas.FailReads(c.readError);
    rig.areas.FailWrites(c.writeError);
    uint8_t data[8];
    // A pattern no reply here contains, so that even a partial copy into the caller's buffer would
    // show.
    std::memset(data, 0x5A, sizeof data);
    EXPECT_EQ(rig.channel->ReadPort(0x1D0, data, 8, 50), c.result);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), std::vector<uint8_t>(8, 0x5A));
    char line[48];
    std::snprintf(line, sizeof line, "ReadPort: hr = 0x%08x", unsigned(c.result));
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    // The device mends; the next exchange takes id 2 and succeeds.
    rig.sim.SetFaults({});
    rig.areas.FailReads({});
    rig.areas.FailWrites({});
    EXPECT_EQ(rig.channel->ReadPort(0x1D0, data, 8, 50), 24);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
    // Byte 15 is the low byte of the request id. The failed exchange used up id 1, also when its
    // block could not be written.
    EXPECT_EQ(rig.medium->Blocks().back()[15], 2);
  }
}

TEST(PcieExchange, ALongReplyOrAGarbageHeaderStillGivesTheData) {
  // The reply's header is not examined; bytes past the asked ones are not read.
  for (const pciesim::SimFaults faults :
       {pciesim::SimFaults{.replyExtra = 8}, pciesim::SimFaults{.garbageHeader = true}}) {
    ChannelRig rig;
    rig.sim.SetFaults(faults);
    uint8_t data[8] = {};
    // The result is worked out from the 8 bytes asked for, so it stays 24 even when the device
    // offers 8 more.
    EXPECT_EQ(rig.channel->ReadPort(0x1D0, data, 8, 50), 24);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
  }
}

TEST(PcieExchange, LengthsPastTheFieldsAreRefusedBeforeAnythingIsWritten) {
  ChannelRig rig;
  std::vector<uint8_t> big(0x10000, 0);
  EXPECT_EQ(rig.channel->ReadPort(0x100000, big.data(), 0x10000, 50), BRISOMATCAM_E_INVALIDARG);
  // 24 bytes stand ahead of the data of a write, so 65512 bytes would make a block of 65536, one
  // more than 16 bits can count.
  EXPECT_EQ(rig.channel->WritePort(0x100000, big.data(), 65512), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(rig.medium->Blocks().empty());
  // A refused call uses up no request id.
  EXPECT_EQ(rig.channel->Requests(), 0u);
  // The largest read the fields carry goes out whole.
  EXPECT_EQ(rig.channel->ReadPort(0x100000, big.data(), 0xFFFF, 50), int32_t(pcie::ReplyBytes(0xFFFF)));
  EXPECT_EQ(rig.medium->Blocks().size(), 1u);
}

// The blocks go straight into the command area, because the channel would compute matching sums
// for whatever it sends. Byte 23 is the low byte of the address, which the second sum covers and
// the first does not.
TEST(PcieExchange, ABlockWithAWrongChecksumIsRefused) {
  ChannelRig rig;
  struct Bad {
    const char* name;
    size_t at;
  };
  for (const Bad bad : {Bad{"CCD", 3}, Bad{"SCD", 5}, Bad{"a covered byte", 23}}) {
    SCOPED_TRACE(bad.name);
    std::vector<uint8_t> block =
        Hex("01 00 B7 F1 B6 19 00 00 40 01 08 00 00 0C 00 01 00 00 00 00 00 00 01 D0 00 00 00 08");
    block[bad.at] ^= 0x01;
    rig.sim.ClearJournal();
    // The area still takes all 28 bytes; the refusal shows only in the missing acknowledge, AA AA
    // followed by the id, and in the journal.
    ASSERT_EQ(rig.areas.Write(pciesim::kCommandArea, block.data(), uint32_t(block.size())), 28);
    uint8_t ack[4] = {};
    rig.areas.Read(pciesim::kReadAck, ack, 4);
    EXPECT_NE(std::vector<uint8_t>(ack, ack + 4), Hex("AA AA 00 01"));
    ASSERT_EQ(rig.sim.Journal().size(), 1u);
    EXPECT_EQ(rig.sim.Journal()[0].kind, Taken::Refused);
  }
}

TEST(PcieExchange, LogLinesCarryTheirTags) {
  // The capture must begin before the rig is built, as the channel logs its id on construction.
  test::LogCapture log;
  ChannelRig rig;
  EXPECT_EQ(rig.channel->WriteFPGA(14), 28);
  rig.clock.SetStepMs(5);
  rig.sim.SetFaults({.silent = true});
  EXPECT_EQ(rig.channel->WritePort(0x200, Hex("10 27 00 00").data(), 4), BRISOMATCAM_E_TIMEOUT);
  const auto lines = log.Lines();
  for (const char* want :
       {"PciBase: id = kjpciedrv0", "WriteFPGA: cmd = 14, hr = 0000001c", "WritePort: hr = 0x8001011f"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
}

TEST(PcieExchange, TheBusyMarkHasOneHolder) {
  ChannelRig rig;
  pcie::BusySemaphore& busy = rig.channel->Busy();
  EXPECT_TRUE(busy.TryTake());
  EXPECT_FALSE(busy.TryTake());
  // An open that meets a holder waits its time on the clock, then gives up.
  rig.clock.SetStepMs(3000);
  const int64_t start = rig.clock.Ms();
  EXPECT_FALSE(busy.Take(3000));
  EXPECT_EQ(rig.clock.Ms() - start, 3000);
  busy.Give();
  EXPECT_TRUE(busy.Take(3000));
  // Shows that the Take above really holds the mark and did not merely report success.
  EXPECT_FALSE(busy.TryTake());
  busy.Give();
}

}  // namespace
}  // namespace bcam::pcietest
