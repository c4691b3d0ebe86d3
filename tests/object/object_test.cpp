// The camera object: one allocation over the simulated device, its
// interfaces, identity rules, links between its parts, and close.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "object/object_fixture.h"

namespace bcam::test {
namespace {

using Iface = IUnknownLike;

// The order has to match that of Interfaces below, because the test pairs the two lists by index.
struct Known {
  const Guid* iid;
  const char* name;
};
constexpr Known kKnown[] = {
    {&IID_IUnknown, "IUnknown"},           {&IID_ICam, "ICam"},           {&IID_IStillImage, "IStillImage"},
    {&IID_ISerialNumber, "ISerialNumber"}, {&IID_IInternal, "IInternal"}, {&IID_IPreset, "IPreset"},
    {&IID_IVersion, "IVersion"},           {&IID_IST4, "IST4"},           {&IID_IUpdate, "IUpdate"},
};

// The IUnknown part of each interface QueryInterface gives, in table order.
std::vector<Iface*> Interfaces(sim::SimCamera* c) {
  // Each cast goes through a named interface because the object holds several IUnknown parts and a
  // direct conversion would be ambiguous. IUnknown and ICam share the first pointer.
  return {static_cast<ICam*>(c),          static_cast<ICam*>(c),      static_cast<IStillImage*>(c),
          static_cast<ISerialNumber*>(c), static_cast<IInternal*>(c), static_cast<IPreset*>(c),
          static_cast<IVersion*>(c),      static_cast<IST4*>(c),      static_cast<IUpdate*>(c)};
}

TEST_F(ObjectTest, TheHandleIsTheObjectAndItsICamPointer) {
  // The casts to void pointers compare plain addresses. Without them the compiler would adjust the
  // pointers between base classes and hide a shifted part.
  EXPECT_EQ(static_cast<void*>(h), static_cast<void*>(static_cast<BaseImpl*>(cam)));
  EXPECT_EQ(static_cast<void*>(h), static_cast<void*>(static_cast<ICam*>(cam)));
  EXPECT_EQ(static_cast<void*>(h), static_cast<void*>(cam));  // BaseImpl comes first in the join
  EXPECT_EQ(cam->query_Model(), row.Model());
}

TEST_F(ObjectTest, InterfaceTablePointersOpenTheObjectInTheirFixedOrder) {
  // Part i must lie i pointers from the start, so IStillImage is at 8 and IAF at 72 bytes with
  // 64-bit pointers. Reordering the bases, or giving one of these a data member, moves the parts
  // after it.
  const char* base = reinterpret_cast<const char*>(static_cast<BaseImpl*>(cam));
  const void* parts[] = {static_cast<ICam*>(cam),      static_cast<IStillImage*>(cam), static_cast<ISerialNumber*>(cam),
                         static_cast<IInternal*>(cam), static_cast<IPreset*>(cam),     static_cast<ImplCallback*>(cam),
                         static_cast<IVersion*>(cam),  static_cast<IST4*>(cam),        static_cast<IUpdate*>(cam),
                         static_cast<IAF*>(cam)};
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(reinterpret_cast<const char*>(parts[i]) - base, ptrdiff_t(i * sizeof(void*))) << i;
}

TEST_F(ObjectTest, QueryInterfaceAnswersEveryKnownIdentifierFromEveryInterface) {
  const std::vector<Iface*> expected = Interfaces(cam);
  for (Iface* from : expected) {
    for (size_t k = 0; k < std::size(kKnown); ++k) {
      // Starts as a non-null dummy, so a call that leaves it untouched cannot pass for one that
      // stored null.
      void* out = reinterpret_cast<void*>(uintptr_t{1});
      EXPECT_EQ(from->QueryInterface(*kKnown[k].iid, &out), BRISOMATCAM_S_OK) << kKnown[k].name;
      EXPECT_EQ(out, static_cast<void*>(expected[k])) << kKnown[k].name;
    }
    const Guid unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    void* out = reinterpret_cast<void*>(uintptr_t{1});
    EXPECT_EQ(from->QueryInterface(unknown, &out), BRISOMATCAM_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(from->QueryInterface(IID_ICam, nullptr), BRISOMATCAM_E_POINTER);
    // The count is a constant 2 and does not control lifetime; the object is freed by
    // Brisomatcam_Close in TearDown.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(from->AddRef(), 2u);
      EXPECT_EQ(from->Release(), 2u);
    }
    EXPECT_EQ(from->Release(), 2u);  // releasing past any count frees nothing
  }
  // Runs after each interface has had one Release more than its AddRefs, so it also shows that the
  // object is still alive.
  void* p = nullptr;
  ASSERT_EQ(cam->QueryInterface(IID_ICam, &p), BRISOMATCAM_S_OK);
  EXPECT_EQ(p, static_cast<void*>(h));
}

TEST_F(ObjectTest, ThePartsKnowEachOther) {
  Cam* device = static_cast<sim::SimDevice*>(cam);
  PlBase* layer = static_cast<sim::SimLayer*>(cam);
  EXPECT_EQ(cam->Device(), device);
  EXPECT_EQ(cam->Layer(), layer);
  EXPECT_EQ(cam->UsbDevice(), nullptr);
  EXPECT_EQ(layer->device, device);
  // The device holds a pointer to the layer's index, not a copy, so a mode set in the layer is
  // seen by the device at once.
  EXPECT_EQ(device->resolutionIndex, &layer->resolutionIndex);
  EXPECT_EQ(device->model, row.Model());
  EXPECT_EQ(layer->model, row.Model());
  // The name is qualified because more than one base of the object has a member called device.
  EXPECT_EQ(cam->FrontBufferImpl::device, device);  // zero-copy hand-backs go to the device

  // The layer reads frames from the device part.
  ASSERT_EQ(cam->init_frontbuffer({row.row.model.flag, 0, 0, 64, 48, 64, 48, row.row.frame_bytes}, 0, false), 4);
  FrontBuffer* b = cam->take_free(nullptr);
  ASSERT_NE(b, nullptr);
  // The frame is read into a buffer taken from the free queue, which is given back below so that
  // the queue is whole again.
  EXPECT_EQ(layer->ReadFrame(b, 64, 48, nullptr), 1);
  EXPECT_EQ(b->header.width, 64u);
  EXPECT_TRUE(sim::SimDevice::HasStamp(b->data, 64 * 48, 0));
  cam->return_free(b);
}

TEST_F(ObjectTest, ConstructionStateAndModelHooks) {
  EXPECT_EQ(cam->started, 0);
  EXPECT_EQ(cam->running, 0);
  EXPECT_EQ(cam->grabResult, 1);
  EXPECT_EQ(cam->saveCfgAtStop, 1);
  EXPECT_EQ(cam->useCallbackThread, 0);
  // 1001 tenths of a degree is just above the 100 degC the layer accepts, so it cannot be mistaken
  // for a reading.
  EXPECT_EQ(cam->cachedTemperature, 1001);
  // Adding one to this value wraps to 0.
  EXPECT_EQ(cam->lastSequence, 0xFFFFFFFFu);
  EXPECT_EQ(cam->frontEndLength, 4u);
  EXPECT_EQ(cam->backEndLength, 3u);
  EXPECT_FALSE(cam->AbortEvent().IsSet());
  EXPECT_EQ(cam->SoftwareTriggerEvent(), nullptr);  // the model has a software trigger
  // A new object has room for frames but none filled, so a writer would not wait and a reader
  // would.
  EXPECT_TRUE(cam->bufferFree.IsSet());
  EXPECT_FALSE(cam->frameFilled.IsSet());

  EXPECT_EQ(cam->StartStream(1, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->StopStream(), BRISOMATCAM_S_OK);
  // The simulator records each hook with its arguments as text, so this checks the order and the
  // passed values as well as the count.
  ASSERT_EQ(cam->Calls().size(), 2u);
  EXPECT_EQ(cam->Calls()[0].slot, sim::kSimHookStartStream);
  EXPECT_EQ(cam->Calls()[0].args, "1, 0x00000000");
  EXPECT_EQ(cam->Calls()[1].slot, sim::kSimHookStopStream);
  EXPECT_EQ(cam->SwitchStillRes(0, 1, 0), BRISOMATCAM_S_OK);
  uint8_t format = 0;
  VaskcamFrameHeader header;
  // Filled with a pattern first: a width of 0 afterwards shows that the header is cleared even
  // though the call fails with -1.
  std::memset(&header, 0xCD, sizeof header);
  EXPECT_EQ(cam->GrabStill(nullptr, nullptr, 0, 24, nullptr, 0, &format, &header), -1);
  EXPECT_EQ(format, 20);
  EXPECT_EQ(header.width, 0u);
}

TEST(ObjectModels, NetworkAndTriggerlessRowsShapeTheObject) {
  sim::SimRow row;
  // Assigned, not or-ed, so the other flags of the test row are dropped, the software trigger
  // among them.
  row.row.model.flag = MODEL_FLAG_RAW8 | (1ull << 45);  // a network camera without a trigger
  HVaskcam h = sim::OpenSim(row);
  ASSERT_NE(h, nullptr);
  sim::SimCamera* cam = sim::SimOf(h);
  EXPECT_EQ(cam->useCallbackThread, 1);
  ASSERT_NE(cam->SoftwareTriggerEvent(), nullptr);
  EXPECT_FALSE(cam->SoftwareTriggerEvent()->IsSet());
  // Without the fixture there is no TearDown to close the handle.
  Brisomatcam_Close(h);
}

TEST_F(ObjectTest, SubInterfaceAnswersOfTheObjectItself) {
  EXPECT_EQ(cam->DllPullImagePtr(nullptr, 24, nullptr), 0);
  // Address 8 is no valid memory, so the call has to answer 0 without following the pointer.
  EXPECT_EQ(cam->DllPutImagePtr(reinterpret_cast<void*>(uintptr_t{8}), -1, nullptr), 0);
  uint64_t flags = 0;
  EXPECT_EQ(cam->get_ModelFlags(&flags), BRISOMATCAM_S_OK);
  EXPECT_EQ(flags, row.row.model.flag);

  char serial[32];
  // The pattern shows that a refused read leaves the caller's buffer as it was.
  std::memset(serial, 'x', sizeof serial);
  EXPECT_EQ(cam->get_SerialNumber(serial), BRISOMATCAM_E_NOTIMPL);  // none read yet
  EXPECT_EQ(serial[0], 'x');
  std::memset(cam->Layer()->serialNumber, 'S', sizeof cam->Layer()->serialNumber);  // no terminator
  EXPECT_EQ(Brisomatcam_get_SerialNumber(h, serial), BRISOMATCAM_S_OK);
  // The source is full and has no terminator, so the copy stops at 31 characters and ends the
  // string itself, which just fills the 32 bytes.
  EXPECT_EQ(std::string(serial), std::string(31, 'S'));
  EXPECT_EQ(cam->get_SerialNumber(nullptr), BRISOMATCAM_E_POINTER);

  // Default frame rates from the model's resolution table; 0 reads as 25.
  EXPECT_EQ(cam->get_DefaultFrameRate(), 30);
  EXPECT_EQ(cam->get_ResFrameRate(1), 25);
  EXPECT_EQ(cam->get_ResFrameRate(9), 30);  // out of range: resolution 0
  EXPECT_EQ(cam->get_PresetCount(), 0);

  // Version reads fail while the named reads are not offered: nothing written.
  unsigned short revision = 0x5A5A;
  EXPECT_EQ(Brisomatcam_get_Revision(h, &revision), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(revision, 0x5A5A);
  // The same read gave E_NOTIMPL above, so the null check comes before the test for whether it is
  // offered.
  EXPECT_EQ(cam->get_Revision(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->get_FwVersion(nullptr), BRISOMATCAM_E_POINTER);

  uint8_t lens[4] = {};
  // The pointer and the length are refused with different codes, which callers can tell apart.
  EXPECT_EQ(cam->af_WriteData(0, nullptr, 4), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->af_WriteData(0, lens, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->af_ReadData(0, nullptr, 4), BRISOMATCAM_E_POINTER);
}

// The notifications raise their events and call the user's callbacks.
TEST_F(ObjectTest, NotificationsCallTheStoredCallbacks) {
  // Static, because a lambda that captures nothing is needed to convert to a C callback. They are
  // set to 0 at run time so that a repeated run in one process starts clean.
  static int expo, chrome;
  expo = chrome = 0;
  int one = 1;
  ASSERT_EQ(Brisomatcam_put_ExpoCallback(
                h, [](void* c) { expo += *static_cast<int*>(c); }, &one),
            0);
  ASSERT_EQ(Brisomatcam_put_ChromeCallback(
                h, [](void* c) { chrome += *static_cast<int*>(c); }, &one),
            0);
  // Called through the base pointer. Each callback adds the value behind its context, so the
  // counts also prove that the context pointer arrives.
  ImplCallback* notify = cam;
  notify->OnExpoChanged();
  notify->OnChrome();
  notify->OnChrome();
  notify->OnFfcDone();  // no callback of its own
  EXPECT_EQ(expo, 1);
  EXPECT_EQ(chrome, 2);

  // One-shot white balance: called once with the values found, then disarmed.
  static int temp;
  // The first call adds 6503 + 1000 = 7503. If the callback were still armed, the second would
  // raise the sum to 10503.
  temp = 0;
  cam->Layer()->awbOnce = [](int t, int tint, void*) { temp += t + tint; };
  notify->OnTempTint(6503, 1000);
  notify->OnTempTint(2000, 1000);
  EXPECT_EQ(temp, 7503);
  EXPECT_EQ(cam->Layer()->awbOnce, nullptr);
}

// A started camera with buffers in every queue: close gives everything back
// (the sanitizer builds check that nothing leaks).
TEST(ObjectClose, CloseStopsAndFreesTheWholeObject) {
  sim::SimRow row;
  HVaskcam h = sim::OpenSim(row, BCAM_TEST_TEXT("wb=rgb"));
  ASSERT_NE(h, nullptr);
  sim::SimCamera* cam = sim::SimOf(h);
  // The queues are filled by hand, so close meets buffers it did not see being made.
  ASSERT_EQ(cam->init_frontbuffer({row.row.model.flag, 0, 0, 64, 48, 64, 48, row.row.frame_bytes}, 0, false), 4);
  cam->Back().init_backbuffer({false, 64, 48, 0});
  BackBuffer r;
  r.data = AllocFrame(64);
  r.kind = 'S';
  // The still queue takes over the frame behind r.data here; freeing it in the test as well would
  // free it twice.
  cam->Back().push_backbuffer(BackBuffers::Still, r);
  cam->pushOutput = AllocFrame(128);
  cam->scratch = AllocFrame(128);
  cam->Layer()->snapBuffer = AllocFrame(128);
  // Set directly, so close takes the path of a running camera without a real start having built
  // its threads.
  cam->started = 1;
  cam->running = 1;
  Brisomatcam_Close(h);
}

}  // namespace
}  // namespace bcam::test
