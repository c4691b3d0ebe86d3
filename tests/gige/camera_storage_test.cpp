// The GigE camera object's EEPROM, flash, defect table, UART, I/O lines and
// named values against the simulated camera's memories: the bytes stored
// on the camera and read back, the chunking, and the refusals.
#if defined(__linux__)
#include <numeric>
#include <vector>

#include "camera_fixture.h"
#include "usb/io/io_controller.h"
#include "camera/object/pl_base.h"
#include "peers/gige_sim/sim_storage.h"

namespace bcam {
namespace {

using namespace gigesim;

// The `i >> 8` term keeps the bytes from repeating every 256: with seed 1, byte 0 is 1 and byte
// 256 is 2, and bytes 1024 apart differ by 4. A block stored or read back one chunk off therefore
// doesn't compare equal.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 8));
  return v;
}

// A defect table of `total` bytes: its length word, then a pattern.
std::vector<uint8_t> DefectTable(uint32_t total) {
  // `total` counts the length word too and must be at least 4, since the loop below writes the
  // first four bytes unconditionally.
  std::vector<uint8_t> t = Pattern(total, 3);
  // Low byte first: a total of 1025 (0x401) becomes 01 04 00 00.
  for (int i = 0; i < 4; ++i) t[i] = uint8_t(total >> (8 * i));
  return t;
}

SimCameraProfile EepromCamera() {
  SimCameraProfile p = SimColourCamera();
  // With zone 1 empty, the defect table is looked for at the start of the EEPROM;
  // FlashZonesAndThePlainFlash covers the camera that has the zone.
  p.flashzones = {0x100000, 0, 0x10000};  // no defect zone
  p.para.push_back({8300, 0, 1, 0});      // the UART
  return p;
}

class GigeCameraStorage : public test::GigeCameraNet {
 protected:
  // Opens the camera and puts memories of the profile's sizes behind it. Returns null when the
  // open fails, so each test asserts on the result before using it.
  Cam* OpenWith(SimCameraProfile p) {
    storage_ = std::make_unique<SimStorage>(p.eepromsize, p.flashzones);
    Cam* cam = Open(p);
    // The hook goes in after the open, so commands sent while opening don't reach the memories or
    // their counts.
    if (cam != nullptr) sim_->SetCommandHook(storage_->Hook());
    return cam;
  }
  // Stays null in a test that calls Open directly; each OpenWith starts over with fresh memories.
  std::unique_ptr<SimStorage> storage_;
};

TEST_F(GigeCameraStorage, EepromRoundTripsInChunksWithinItsSize) {
  Cam* cam = OpenWith(EepromCamera());
  ASSERT_NE(cam, nullptr);
  const uint32_t size = 0x4000;
  const std::vector<uint8_t> data = Pattern(3000, 1);
  EXPECT_EQ(cam->bWrEEPROM(100, data.data(), 3000), 3000);
  EXPECT_EQ(storage_->Count(16401), 3u) << "1024, 1024 and 952 bytes";
  const std::vector<uint8_t> stored = storage_->Eeprom();
  // 3000 bytes from offset 100 end at 3100. The bytes are looked up in the simulated memory
  // itself, so a matching mistake in write and read can't hide.
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 100, stored.begin() + 3100), data);
  std::vector<uint8_t> back(3000);
  EXPECT_EQ(cam->bRdEEPROM(100, back.data(), 3000), 3000);
  EXPECT_EQ(back, data);

  std::vector<uint8_t> tail(100, 0);
  // A read that starts inside the EEPROM is shortened to what is left, here 10 of 100 bytes, while
  // one that starts at its end is refused. Writes differ: one that doesn't fit is refused whole.
  EXPECT_EQ(cam->bRdEEPROM(size - 10, tail.data(), 100), 10) << "cut at the end";
  EXPECT_EQ(std::vector<uint8_t>(tail.begin(), tail.begin() + 10),
            std::vector<uint8_t>(stored.end() - 10, stored.end()));
  EXPECT_EQ(cam->bRdEEPROM(size, tail.data(), 1), BRISOMATCAM_E_INVALIDARG);
  // One byte longer than the EEPROM, so that the oversized write below still has real memory
  // behind its pointer.
  std::vector<uint8_t> whole = Pattern(size + 1, 9);
  EXPECT_EQ(cam->bWrEEPROM(0, whole.data(), size), HRESULT(size)) << "exactly the whole EEPROM";
  EXPECT_EQ(cam->bWrEEPROM(0, whole.data(), size + 1), BRISOMATCAM_E_INVALIDARG);
  // In 32 bits 10 + 0xFFFFFFFF comes to 9, which would pass a plain comparison of the sum with the
  // size.
  EXPECT_EQ(cam->bWrEEPROM(10, whole.data(), 0xFFFFFFFFu), BRISOMATCAM_E_INVALIDARG) << "no wrap past the end";
  EXPECT_EQ(cam->bGetEEPROMSize(), HRESULT(size));
}

TEST_F(GigeCameraStorage, ALostChunkFailsTheWriteAndTheChunksBeforeItStay) {
  Cam* cam = OpenWith(EepromCamera());
  ASSERT_NE(cam, nullptr);
  // Lets one write chunk through and refuses the second, the one that starts at byte 1024.
  storage_->Refuse(16401, 1);
  const std::vector<uint8_t> data = Pattern(3000, 5);
  EXPECT_LT(cam->bWrEEPROM(0, data.data(), 3000), 0);
  const std::vector<uint8_t> stored = storage_->Eeprom();
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 1024),
            std::vector<uint8_t>(data.begin(), data.begin() + 1024));
  // The pattern holds 9 at this place (5 + 4), so 0xff can only be the memory's content from
  // before the write.
  EXPECT_EQ(stored[1024], 0xff) << "the refused chunk is not written";
}

TEST_F(GigeCameraStorage, DefectTableFromEepromAndFromFlash) {
  Cam* cam = OpenWith(EepromCamera());
  ASSERT_NE(cam, nullptr);
  struct Case {
    uint32_t total;
    uint32_t reads;
  };
  // The first read fetches up to 1024 bytes with the length word among them, and further reads
  // fetch the rest: 1025 needs a second read for one byte, 3000 goes as 1024, 1024 and 952.
  for (const Case c : {Case{1024, 1}, Case{1025, 2}, Case{3000, 3}}) {
    SCOPED_TRACE(c.total);
    const std::vector<uint8_t> table = DefectTable(c.total);
    storage_->SetEeprom(0, table);
    // Counts run on over the whole test, so each case compares against the count before it. The
    // rising count also shows that a table read once is fetched again.
    const uint32_t before = storage_->Count(16400);
    std::vector<uint8_t> read;
    EXPECT_EQ(cam->bReadDefect(read), HRESULT(c.total));
    EXPECT_EQ(read, table);
    EXPECT_EQ(storage_->Count(16400) - before, c.reads);
  }
  // No length at all, one byte more than the EEPROM's 0x4000, and one byte more than 4 MiB. Each
  // counts as no table, which is a result of 0 and not an error code.
  for (uint32_t bad : {0u, 0x4001u, 0x400001u}) {
    storage_->SetEeprom(0, {uint8_t(bad), uint8_t(bad >> 8), uint8_t(bad >> 16), uint8_t(bad >> 24)});
    std::vector<uint8_t> read;
    EXPECT_EQ(cam->bReadDefect(read), 0) << "length word " << bad;
  }
}

TEST_F(GigeCameraStorage, FlashZonesAndThePlainFlash) {
  SimCameraProfile p = SimColourCamera();  // zones 0x100000, 0x10000, 0x10000
  Cam* cam = OpenWith(p);
  ASSERT_NE(cam, nullptr);
  std::vector<uint8_t> block = Pattern(1024, 11);
  // The action holds the operation in its low bits (4 reads, 5 writes) and the zone from bit 24
  // up, so this is 0x01000005. A write answers 0, a read the number of bytes.
  EXPECT_EQ(cam->bRwcFlash(5 | 1u << 24, 2048, 1024, block.data()), 0);
  const std::vector<uint8_t> zone1 = storage_->Zone(1);
  EXPECT_EQ(std::vector<uint8_t>(zone1.begin() + 2048, zone1.begin() + 3072), block);
  // The storage counts zone commands under the para plus the zone shifted left by 16, here
  // 0x14005, apart from the plain flash's count under 5.
  EXPECT_EQ(storage_->Count(0x4005 + 0x10000), 1u) << "the zone-addressed write";
  std::vector<uint8_t> back(1024);
  EXPECT_EQ(cam->bRwcFlash(4 | 1u << 24, 2048, 1024, back.data()), 1024);
  EXPECT_EQ(back, block);
  // Zone 3 is the plain flash (paras 4 and 5).
  EXPECT_EQ(cam->bRwcFlash(5 | 3u << 24, 0, 1024, block.data()), 0);
  EXPECT_EQ(storage_->Count(5), 1u);
  // Cleared because `back` still holds the same block from the zone 1 read, which would make the
  // next comparison pass by itself.
  std::fill(back.begin(), back.end(), 0);
  EXPECT_EQ(cam->bRwcFlash(4 | 3u << 24, 0, 1024, back.data()), 1024);
  EXPECT_EQ(back, block);
  // clang-format off
  struct Bad { uint32_t action, address, length; };
  const Bad refused[] = {
      {5 | 1u << 24, 512, 1024},      // not a multiple of 1024
      {4 | 1u << 24, 0x10000, 1024},  // past the zone
      {4 | 7u << 24, 0, 1024},        // no such zone
      {5 | 1u << 24, 0, 2048},        // more than a block
      {99, 0, 0},                     // no such operation
  };
  // clang-format on
  for (const Bad& b : refused)
    EXPECT_EQ(cam->bRwcFlash(b.action, b.address, b.length, block.data()), BRISOMATCAM_E_INVALIDARG)
        << std::hex << b.action << ", " << b.address << ", " << b.length;
  // This operation gives the same answer for zone 9, which the camera doesn't have, so its zone
  // bits are not checked as those of reads and writes are.
  EXPECT_EQ(cam->bRwcFlash(84, 0, 0, nullptr), 3000);
  EXPECT_EQ(cam->bRwcFlash(84 | 9u << 24, 0, 0, nullptr), 3000);
  // Operation 0 answers the size of the zone named, 0x10000 for zone 1. Operation 1 below gives
  // 0x10000 for zone 0 as well, although that zone is 0x100000 long.
  EXPECT_EQ(cam->bRwcFlash(0 | 1u << 24, 0, 0, nullptr), 0x10000);
  EXPECT_EQ(cam->bRwcFlash(1, 0, 0, nullptr), 0x10000);

  // The defect table of a flash camera lives in zone 1.
  const std::vector<uint8_t> table = DefectTable(1500);
  storage_->SetZone(1, 0, table);
  std::vector<uint8_t> read;
  EXPECT_EQ(cam->bReadDefect(read), 1500);
  EXPECT_EQ(read, table);
  EXPECT_EQ(cam->bReadDefectBuf(16, read.data()), BRISOMATCAM_E_NOTIMPL);
}

TEST_F(GigeCameraStorage, UartAndIoLines) {
  Cam* cam = OpenWith(EepromCamera());
  ASSERT_NE(cam, nullptr);
  const std::vector<uint8_t> out = Pattern(40, 2);
  EXPECT_EQ(cam->bWriteUart(out.data(), 40), 0);
  EXPECT_EQ(storage_->UartWritten(), out);
  storage_->SetUartReply(Pattern(20, 4));
  std::vector<uint8_t> in(10, 0);
  // The result may exceed the buffer: 20 bytes were waiting, 10 were asked for and only those are
  // copied. A caller must not take it as the number of bytes stored.
  EXPECT_EQ(cam->bReadUart(in.data(), 10), 20) << "the camera's count";
  EXPECT_EQ(in, Pattern(10, 4));
  EXPECT_EQ(cam->bReadUart(in.data(), 0), BRISOMATCAM_E_INVALIDARG);

  // The I/O interface is reached by a cast across from Cam, as the same object implements both.
  CIo* io = dynamic_cast<CIo*>(cam);
  ASSERT_NE(io, nullptr);
  sim_->ClearJournal();
  EXPECT_EQ(io->Control(1, 14, 3, nullptr), 0);
  EXPECT_EQ(cam->triggerSource, 3) << "a trigger-source write is kept for the trigger puts";
  EXPECT_EQ(io->Control(0, 10, 2, nullptr), 0) << "a type of the camera as a whole";
  int value = 0;
  EXPECT_EQ(io->Control(1, 13, 0, &value), 0);
  EXPECT_EQ(io->Control(0, 2, 0, nullptr), BRISOMATCAM_E_INVALIDARG) << "no such type";
  const auto sent = Commands();
  // Four calls but three commands: the unknown type is refused before anything is sent. A line's
  // command carries the line first and then the value, while para 8284 carries the value alone.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].para, 8286u);
  EXPECT_EQ(sent[0].val[0], 1);
  EXPECT_EQ(sent[0].val[1], 3);
  EXPECT_EQ(sent[1].para, 8284u);
  EXPECT_EQ(sent[1].val[0], 2);
  EXPECT_EQ(sent[2].para, 8286u);
  EXPECT_EQ(sent[2].type, 'G');
  EXPECT_EQ(sent[2].val[0], 1);

  // The stored source of a first open becomes the current one without a
  // write: the camera hears nothing until a trigger put sends it.
  sim_->ClearJournal();
  EXPECT_EQ(io->RestoreTriggerSource(2), 0);
  EXPECT_EQ(cam->triggerSource, 2);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(GigeCameraStorage, NamedValues) {
  SimCameraProfile p = EepromCamera();
  p.pdate = "240102";
  Cam* cam = OpenWith(p);
  ASSERT_NE(cam, nullptr);
  auto* g = cam;
  char text[64] = {};
  EXPECT_EQ(g->GetNamedValue("productiondate", text), 0);
  // The profile's six-digit date comes back with the century put in front.
  EXPECT_STREQ(text, "20240102");
  uint8_t mac[8] = {};
  EXPECT_EQ(g->GetNamedValue("mac", mac), 6);
  EXPECT_EQ(mac[5], 1);
  uint32_t eeprom = 0;
  EXPECT_EQ(g->GetNamedValue("eepromsize", &eeprom), 4);
  EXPECT_EQ(eeprom, 0x4000u);
  EXPECT_EQ(g->GetNamedValue("nosuchname", text), BRISOMATCAM_E_NOTIMPL);

  sim_->ClearJournal();
  // Twelve bytes make three little-endian words, 1, 2 and 3. The 9s behind them would show up in
  // the fourth value if more than the given length were sent; 14 bytes are no whole number of
  // words.
  const char vendor[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9};
  EXPECT_EQ(g->PutNamedValue("vendor", vendor, 12), 0);
  EXPECT_EQ(g->PutNamedValue("vendor", vendor, 14), BRISOMATCAM_E_INVALIDARG);
  const auto sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].para, 70u);
  EXPECT_EQ(std::vector<int32_t>(sent[0].val, sent[0].val + 4), (std::vector<int32_t>{1, 2, 3, 0}));

  // A length of 0 still stores the full text, so the length is then taken from the text itself.
  EXPECT_EQ(g->PutNamedValue("name", "line camera", 0), 0);
  EXPECT_EQ(storage_->Text(2), "line camera");
  EXPECT_EQ(g->PutNamedValue("oem", "ab", 50), BRISOMATCAM_E_INVALIDARG) << "longer than its text";
  char name[64] = {};
  EXPECT_EQ(g->GetNamedValue("~name", name), 11);
  // Built from the returned length of 11, without relying on a terminator in the buffer.
  EXPECT_EQ(std::string(name, 11), "line camera");
  EXPECT_EQ(g->PutNamedValue("enum", std::string(2000, 'e').c_str(), -1), BRISOMATCAM_E_INVALIDARG)
      << "more than its datagram holds";
  // This value travels in the length argument, with no data pointer.
  EXPECT_EQ(g->PutNamedValue("gvspwaitpercent", nullptr, 40), 0);
  int32_t wait = 0;
  EXPECT_EQ(g->GetNamedValue("gvspwaitpercent", &wait), 0);
  EXPECT_EQ(wait, 40);
}

// A camera that answers every read with garbage: a refusal or an
// oversized reply gives failures, never bytes from past the reply. (A reply
// shorter than a value cannot be sent: datagrams are padded to 30 bytes.)
TEST_F(GigeCameraStorage, GarbageAnswersGiveFailures) {
  SimCameraProfile p = EepromCamera();
  p.para.push_back({87, 0, 1, 0});
  p.para.push_back({97, 0, 1, 0});
  // Opened without the simulated memories, so `storage_` is null here and the hook below is what
  // answers the gets.
  Cam* cam = Open(p);
  ASSERT_NE(cam, nullptr);
  struct Reply {
    const char* what;
    bool refused;
    std::vector<uint8_t> bytes;
  };
  for (const Reply& r : {Reply{"refused", true, {}}, Reply{"oversized", false, std::vector<uint8_t>(1400, 0xee)}}) {
    SCOPED_TRACE(r.what);
    // Captures `r` by copy, as the hook stays installed after this turn of the loop has ended.
    sim_->SetCommandHook([r](const SimCommand& c, SimReply& reply) {
      if (c.type != 'G') return false;
      reply.withStatus = r.refused;
      reply.status = int32_t(0x80004005);
      reply.payload = r.bytes;
      return true;
    });
    std::vector<uint8_t> buffer(64, 0x11);
    EXPECT_LT(cam->bRdEEPROM(0, buffer.data(), 64), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0x11)) << "nothing copied";
    uint32_t uptime = 0;
    if (r.refused) EXPECT_EQ(cam->bGetUptime(&uptime), HRESULT(0x80004005));
    // An oversized reply still yields a value from its first four bytes, 0xee each, whereas a
    // refused one reads as 0. The EEPROM read above is stricter and fails on a reply longer than
    // the 64 bytes asked for.
    EXPECT_EQ(cam->GetLineTime(), r.refused ? 0u : 0xeeeeeeeeu);
    std::vector<uint8_t> table;
    EXPECT_EQ(cam->bReadDefect(table), 0);
  }
}

TEST_F(GigeCameraStorage, TheStoredDefectTableOutlivesTheCameraObject) {
  Cam* cam = OpenWith(EepromCamera());
  ASSERT_NE(cam, nullptr);
  const std::vector<uint8_t> table = DefectTable(1100);
  auto* layer = dynamic_cast<PlBase*>(cam);
  ASSERT_NE(layer, nullptr);
  // Hands the table to the layer without placing it in the simulated EEPROM, so a later read that
  // returns it can't have got it from there.
  layer->OnDefectArea(table.data(), uint32_t(table.size()));
  Brisomatcam_Close(h_);
  h_ = Brisomatcam_Open(test::WideId("~sim-0001").c_str());
  ASSERT_NE(h_, nullptr);
  // Fetched anew from the new handle: the old `cam` and `layer` belonged to the object that was
  // closed.
  cam = BaseImpl::FromHandle(h_)->Device();
  const uint32_t reads = storage_->Count(16400);
  std::vector<uint8_t> read;
  EXPECT_EQ(cam->bReadDefect(read), 1100);
  EXPECT_EQ(read, table);
  EXPECT_EQ(storage_->Count(16400), reads) << "answered from the connection's cache";
  dynamic_cast<PlBase*>(cam)->OnDefectArea(nullptr, 0);
  // A different length, 1024 against 1100, tells the camera's table from the cached one.
  storage_->SetEeprom(0, DefectTable(1024));
  EXPECT_EQ(cam->bReadDefect(read), 1024) << "an emptied cache reads the camera again";
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
