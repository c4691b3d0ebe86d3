// The test producer checked alone, as a GenTL consumer written from the
// standard sees it: the library, the transport layer, its interfaces and
// devices, ports, and the data stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gentl/api/functions.h"
#include "gentl_fixture.h"

namespace bcam::test {
namespace {

// Register space of the simulated remote device: addresses run from 0 to 255 and start zeroed. The
// callbacks are static because GentlSimPort takes plain function pointers, so the object travels
// as the context pointer.
struct Port {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(256);
  static GC_ERROR Read(void* ctx, uint64_t a, void* out, size_t* n) {
    auto* p = static_cast<Port*>(ctx);
    // The transfer must end within the array: four bytes at 252 still pass, while four bytes at
    // 0x1000 end at 4100 and are refused before anything is copied.
    if (a + *n > p->bytes.size()) return GC_ERR_INVALID_ADDRESS;
    std::memcpy(out, p->bytes.data() + a, *n);
    return GC_ERR_SUCCESS;
  }
  static GC_ERROR Write(void* ctx, uint64_t a, const void* in, size_t* n) {
    auto* p = static_cast<Port*>(ctx);
    if (a + *n > p->bytes.size()) return GC_ERR_INVALID_ADDRESS;
    std::memcpy(p->bytes.data() + a, in, *n);
    return GC_ERR_SUCCESS;
  }
  // Hands out the address of this object, so it must not be moved or destroyed while the producer
  // can still call the port.
  GentlSimPort Face() { return {Read, Write, this}; }
};

// Frame n: bytes n, n+1, n+2, ... (mod 256).
size_t Pattern(void*, uint64_t frame, void* buffer, size_t capacity) {
  auto* out = static_cast<uint8_t*>(buffer);
  // The sum is cut to eight bits, so values wrap after 255. Frame 2 in a 64-byte buffer holds 2 to
  // 65, which differs from frame 0 at every position.
  for (size_t i = 0; i < capacity; ++i) out[i] = uint8_t(frame + i);
  return capacity;
}

class Producer : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = std::make_unique<SimProducer>(CopyProducer(dir_.path() / "sim.cti"));
    // The lambda captures nothing, so it converts to a plain function pointer; the producer
    // reaches it as the context argument. Every later call in the tests goes through the table
    // filled here.
    ASSERT_TRUE(BindCtiFunctions([](void* p, const char* n) { return static_cast<SimProducer*>(p)->Symbol(n); },
                                 sim_.get(), f_));
    ASSERT_NE(f_.DSGetBufferInfo, nullptr);
  }
  // Library, transport layer and the first interface opened.
  void Open() {
    ASSERT_EQ(f_.GCInitLib(), GC_ERR_SUCCESS);
    ASSERT_EQ(f_.TLOpen(&tl_), GC_ERR_SUCCESS);
    // The list is updated before an ID is asked for. Interfaces must be added to the simulator
    // before Open, since index 0 is taken below.
    ASSERT_EQ(f_.TLUpdateInterfaceList(tl_, nullptr, GENTL_INFINITE), GC_ERR_SUCCESS);
    char id[64];
    // The size goes in as the capacity of the buffer and comes back as the length used, so callers
    // set it again before each reuse.
    size_t size = sizeof id;
    ASSERT_EQ(f_.TLGetInterfaceID(tl_, 0, id, &size), GC_ERR_SUCCESS);
    ASSERT_EQ(f_.TLOpenInterface(tl_, id, &if_), GC_ERR_SUCCESS);
    // Devices added before Open are in the list from here on; a later change needs another update.
    ASSERT_EQ(f_.IFUpdateDeviceList(if_, nullptr, 1000), GC_ERR_SUCCESS);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp has failed, hence the check for an unbound
    // function. The result is ignored because a test may already have closed the library itself.
    if (f_.GCCloseLib) f_.GCCloseLib();
  }

  // Declared before sim_ and therefore destroyed after it: the directory holds the library copy
  // that sim_ was made from.
  TempDir dir_;
  std::unique_ptr<SimProducer> sim_;
  CtiFunctions f_;
  TL_HANDLE tl_ = nullptr;
  IF_HANDLE if_ = nullptr;
  Port port_;
};

TEST_F(Producer, NothingWorksBeforeInitAndInitIsOnce) {
  TL_HANDLE tl = nullptr;
  EXPECT_EQ(f_.TLOpen(&tl), GC_ERR_NOT_INITIALIZED);
  EXPECT_EQ(f_.GCInitLib(), GC_ERR_SUCCESS);
  // Initialisation is not counted: the second call is refused, and a single close ends it, so the
  // next close finds nothing open.
  EXPECT_EQ(f_.GCInitLib(), GC_ERR_RESOURCE_IN_USE);
  EXPECT_EQ(f_.GCCloseLib(), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.GCCloseLib(), GC_ERR_NOT_INITIALIZED);
}

TEST_F(Producer, TextsFollowTheSizeRules) {
  (*sim_)->addInterface("if-cxp", "CXP", nullptr);
  Open();
  INFO_DATATYPE type = 0;
  size_t size = 0;
  // A null buffer asks only for the size needed, which counts the terminating zero: 18 characters
  // and 1 make 19.
  ASSERT_EQ(f_.GCGetInfo(TL_INFO_MODEL, &type, nullptr, &size), GC_ERR_SUCCESS);
  EXPECT_EQ(type, INFO_DATATYPE_STRING);
  EXPECT_EQ(size, std::strlen("Simulated producer") + 1);
  char small[4];
  size = sizeof small;
  EXPECT_EQ(f_.GCGetInfo(TL_INFO_MODEL, &type, small, &size), GC_ERR_BUFFER_TOO_SMALL);
  char text[64];
  size = sizeof text;
  ASSERT_EQ(f_.TLGetInterfaceInfo(tl_, "if-cxp", INTERFACE_INFO_TLTYPE, &type, text, &size), GC_ERR_SUCCESS);
  EXPECT_STREQ(text, "CXP");
  EXPECT_EQ(size, 4u);
  // An unknown ID is reported as such, even though the buffer and size are usable.
  EXPECT_EQ(f_.TLGetInterfaceInfo(tl_, "nope", INTERFACE_INFO_TLTYPE, &type, text, &size), GC_ERR_INVALID_ID);
  EXPECT_EQ(f_.GCGetInfo(TL_INFO_MODEL, &type, text, nullptr), GC_ERR_INVALID_PARAMETER);
}

TEST_F(Producer, HandlesAreCheckedByKind) {
  (*sim_)->addInterface("if0", "CL", nullptr);
  Open();
  uint32_t n = 0;
  // Both handles are open and valid here; only their kind is wrong for the function.
  EXPECT_EQ(f_.IFGetNumDevices(tl_, &n), GC_ERR_INVALID_HANDLE);
  EXPECT_EQ(f_.TLGetNumInterfaces(if_, &n), GC_ERR_INVALID_HANDLE);
  int junk = 0;
  // The address of a local variable was never given out as a handle, so the producer has to
  // recognise its own handles rather than trust the pointer.
  EXPECT_EQ(f_.TLGetNumInterfaces(&junk, &n), GC_ERR_INVALID_HANDLE);
  ASSERT_EQ(f_.IFClose(if_), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.IFGetNumDevices(if_, &n), GC_ERR_INVALID_HANDLE);
}

TEST_F(Producer, DevicesComeAndGoWithTheListUpdate) {
  // With its terminating zero this ID takes 256 bytes and fills the buffer below exactly, the
  // largest case that still fits.
  const std::string longId(255, 'd');
  (*sim_)->addInterface("if0", "CXP", nullptr);
  (*sim_)->addDevice(0, longId.c_str(), "Local:cam.zip;100000;10", nullptr, port_.Face());
  Open();
  uint32_t n = 0;
  ASSERT_EQ(f_.IFGetNumDevices(if_, &n), GC_ERR_SUCCESS);
  ASSERT_EQ(n, 1u);
  char id[256];
  size_t size = sizeof id;
  ASSERT_EQ(f_.IFGetDeviceID(if_, 0, id, &size), GC_ERR_SUCCESS);
  EXPECT_EQ(std::string(id), longId);
  EXPECT_EQ(size, 256u);
  (*sim_)->setPresent(0, longId.c_str(), 0);
  ASSERT_EQ(f_.IFGetNumDevices(if_, &n), GC_ERR_SUCCESS);
  EXPECT_EQ(n, 1u) << "the list changes only at an update";
  bool8_t changed = 0;
  ASSERT_EQ(f_.IFUpdateDeviceList(if_, &changed, 1000), GC_ERR_SUCCESS);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(f_.IFGetNumDevices(if_, &n), GC_ERR_SUCCESS);
  EXPECT_EQ(n, 0u);
}

TEST_F(Producer, PortsReachTheDeviceAndTheModules) {
  (*sim_)->addInterface("if0", "CL", "<iface/>");
  (*sim_)->addDevice(0, "dev0", "Local:cam.zip;100000;10", "<devmod/>", port_.Face());
  (*sim_)->setFault(GENTL_SIM_EXCLUSIVE_ONCE, 1);
  Open();
  DEV_HANDLE dev = nullptr, second = nullptr;
  ASSERT_EQ(f_.IFOpenDevice(if_, "dev0", DEVICE_ACCESS_EXCLUSIVE, &dev), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.IFOpenDevice(if_, "dev0", DEVICE_ACCESS_EXCLUSIVE, &second), GC_ERR_RESOURCE_IN_USE);
  // The exclusive open is still held, yet a read-only open beside it succeeds.
  EXPECT_EQ(f_.IFOpenDevice(if_, "dev0", DEVICE_ACCESS_READONLY, &second), GC_ERR_SUCCESS);
  PORT_HANDLE remote = nullptr;
  ASSERT_EQ(f_.DevGetPort(dev, &remote), GC_ERR_SUCCESS);

  const uint8_t word[4] = {1, 2, 3, 4};
  size_t size = 4;
  ASSERT_EQ(f_.GCWritePort(remote, 0x10, word, &size), GC_ERR_SUCCESS);
  EXPECT_EQ(std::vector<uint8_t>(port_.bytes.begin() + 0x10, port_.bytes.begin() + 0x14),
            std::vector<uint8_t>(word, word + 4));
  uint8_t back[4] = {};
  size = 4;
  ASSERT_EQ(f_.GCReadPort(remote, 0x10, back, &size), GC_ERR_SUCCESS);
  EXPECT_EQ(std::memcmp(back, word, 4), 0);
  size = 4;
  // The range check is in Port::Read, so its error code has to come back through the producer
  // unchanged.
  EXPECT_EQ(f_.GCReadPort(remote, 0x1000, back, &size), GC_ERR_INVALID_ADDRESS);

  char url[512];
  INFO_DATATYPE type = 0;
  size = sizeof url;
  ASSERT_EQ(f_.GCGetPortURLInfo(remote, 0, URL_INFO_URL, &type, url, &size), GC_ERR_SUCCESS);
  EXPECT_STREQ(url, "Local:cam.zip;100000;10");
  size = sizeof url;
  EXPECT_EQ(f_.GCGetPortURLInfo(remote, 1, URL_INFO_URL, &type, url, &size), GC_ERR_INVALID_INDEX);
  size = sizeof url;
  ASSERT_EQ(f_.GCGetPortURLInfo(dev, 0, URL_INFO_URL, &type, url, &size), GC_ERR_SUCCESS);
  EXPECT_STREQ(url, "Local:module.xml;10000;9");
  // One byte longer than the document and zeroed, because the port read delivers nine bytes
  // without a terminator.
  char xml[10] = {};
  size = 9;
  ASSERT_EQ(f_.GCReadPort(dev, GENTL_SIM_MODULE_XML_ADDRESS, xml, &size), GC_ERR_SUCCESS);
  EXPECT_STREQ(xml, "<devmod/>");
  const uint8_t entry[4] = {7, 0, 0, 0};
  size = 4;
  ASSERT_EQ(f_.GCWritePort(if_, 0x20, entry, &size), GC_ERR_SUCCESS);
  uint8_t seen[4] = {};
  // The write went through the interface handle; reading it back from the simulator with -1 for
  // the device shows it reached the interface's own registers, not port_.
  EXPECT_EQ((*sim_)->moduleRegister(0, -1, 0x20, seen, 4), 4u);
  EXPECT_EQ(seen[0], 7);

  (*sim_)->setFault(GENTL_SIM_READ_CAP, 2);
  size = 4;
  ASSERT_EQ(f_.GCReadPort(remote, 0x10, back, &size), GC_ERR_SUCCESS);
  EXPECT_EQ(size, 2u) << "a short answer reports the bytes moved";
  EXPECT_EQ(f_.DevClose(dev), GC_ERR_SUCCESS);
  // The port handle came from the device and ends with it, although the test never closed it
  // separately.
  EXPECT_EQ(f_.GCReadPort(remote, 0x10, back, &size), GC_ERR_INVALID_HANDLE);
}

TEST_F(Producer, StreamHandsBackFilledBuffersWithTheirUserPointers) {
  (*sim_)->addInterface("if0", "CXP", nullptr);
  (*sim_)->addDevice(0, "dev0", "", nullptr, port_.Face());
  (*sim_)->setFrames(Pattern, nullptr);
  (*sim_)->setFault(GENTL_SIM_EVENT_FAIL_AFTER, 3);
  Open();
  DEV_HANDLE dev = nullptr;
  ASSERT_EQ(f_.IFOpenDevice(if_, "dev0", DEVICE_ACCESS_EXCLUSIVE, &dev), GC_ERR_SUCCESS);
  char sid[64];
  size_t size = sizeof sid;
  ASSERT_EQ(f_.DevGetDataStreamID(dev, 0, sid, &size), GC_ERR_SUCCESS);
  DS_HANDLE ds = nullptr;
  ASSERT_EQ(f_.DevOpenDataStream(dev, sid, &ds), GC_ERR_SUCCESS);
  EVENT_HANDLE ev = nullptr;
  ASSERT_EQ(f_.GCRegisterEvent(ds, EVENT_NEW_BUFFER, &ev), GC_ERR_SUCCESS);
  std::vector<std::vector<uint8_t>> memory(2, std::vector<uint8_t>(64));
  // Only the addresses matter, as distinct user pointers; the values are never read.
  int users[2];
  BUFFER_HANDLE buffers[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(f_.DSAnnounceBuffer(ds, memory[i].data(), memory[i].size(), &users[i], &buffers[i]), GC_ERR_SUCCESS);
    ASSERT_EQ(f_.DSQueueBuffer(ds, buffers[i]), GC_ERR_SUCCESS);
  }
  EVENT_NEW_BUFFER_DATA data{};
  size = sizeof data;
  EXPECT_EQ(f_.EventGetData(ev, &data, &size, 20), GC_ERR_TIMEOUT) << "nothing before the start";
  ASSERT_EQ(f_.DSStartAcquisition(ds, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);
  for (uint64_t frame = 0; frame < 3; ++frame) {
    size = sizeof data;
    ASSERT_EQ(f_.EventGetData(ev, &data, &size, 1000), GC_ERR_SUCCESS) << frame;
    EXPECT_EQ(size, 16u);
    // Buffers return in the order they were queued, and each is queued again after its checks, so
    // frames 0, 1 and 2 arrive in buffers 0, 1 and 0.
    const int i = int(frame % 2);
    EXPECT_EQ(data.BufferHandle, buffers[i]);
    EXPECT_EQ(data.pUserPointer, &users[i]);
    std::vector<uint8_t> expected(64);
    Pattern(nullptr, frame, expected.data(), expected.size());
    EXPECT_EQ(memory[i], expected);
    size_t filled = 0;
    INFO_DATATYPE type = 0;
    size = sizeof filled;
    ASSERT_EQ(f_.DSGetBufferInfo(ds, data.BufferHandle, BUFFER_INFO_SIZE_FILLED, &type, &filled, &size),
              GC_ERR_SUCCESS);
    EXPECT_EQ(filled, 64u);
    // Queued last, since the producer may overwrite the memory as soon as it owns the buffer
    // again.
    ASSERT_EQ(f_.DSQueueBuffer(ds, data.BufferHandle), GC_ERR_SUCCESS);
  }
  size = sizeof data;
  EXPECT_EQ(f_.EventGetData(ev, &data, &size, 1000), GC_ERR_IO) << "the device fails after three frames";
  // After the I/O error the shutdown must still succeed step by step, from the stream outwards to
  // the device.
  EXPECT_EQ(f_.DSStopAcquisition(ds, ACQ_STOP_FLAGS_KILL), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.GCUnregisterEvent(ds, EVENT_NEW_BUFFER), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.DSClose(ds), GC_ERR_SUCCESS);
  EXPECT_EQ(f_.DevClose(dev), GC_ERR_SUCCESS);
}

}  // namespace
}  // namespace bcam::test
