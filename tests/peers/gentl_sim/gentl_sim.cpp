// The test GenTL producer: the GenTL C interface over a configurable set of
// interfaces and devices (gentl_sim_control.h). Written after the GenTL
// standard's rules: sizes go in and come out (a null buffer asks for the
// size, a small one is GC_ERR_BUFFER_TOO_SMALL), every handle is checked
// against the live objects of its kind, and nothing works before GCInitLib.
// Variants built from this source leave one function out
// (GENTL_SIM_WITHOUT_<name>).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "gentl_sim_control.h"

namespace {

// Tags an Object with its concrete type, so that Live can tell which static_cast is valid for a
// handle that arrives as a plain void pointer.
enum class Kind { Tl, Iface, Device, RemotePort, Stream, Buffer, Event };

// Common base of what a handle can point to. A handle is the object's own address, and kind is set
// once by the derived constructor. The virtual destructor lets each owner free its objects through
// their own types.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
};

// The local register space of an interface or device module: a sparse byte map below
// GENTL_SIM_MODULE_XML_ADDRESS, where bytes not yet written read as 0, and the XML text from that
// address on.
struct Registers {
  std::string xml;
  std::map<uint64_t, uint8_t> bytes;
};

// What the tests set up for one device. It lives in State::config apart from the opened Device
// objects, so it outlasts closing the device and the library.
struct DeviceConfig {
  std::string id;
  std::string remoteUrl;
  GentlSimPort remote{};
  Registers module;
  // present is what the test wants, listed is what the host can see. CtlSetPresent changes the
  // first, and IFUpdateDeviceList copies it into the second.
  bool present = true;
  bool listed = false;  // in the list as of the last update
  // Exclusive opens not yet closed: IFOpenDevice counts up, CloseDevice counts down.
  int exclusiveOpens = 0;
};

struct IfaceConfig {
  std::string id;
  std::string tltype;
  Registers module;
  std::vector<DeviceConfig> devices;
};

// One announced buffer. The memory at base belongs to the caller and is neither allocated nor
// freed here; the remaining fields describe the latest fill.
struct Buffer : Object {
  Buffer() : Object(Kind::Buffer) {}
  void* base = nullptr;
  size_t size = 0;
  void* user = nullptr;
  size_t filled = 0;
  bool incomplete = false;
  uint64_t frameId = 0;
  size_t index = 0;  // announcement order in its stream
};

struct Stream;
struct Event : Object {
  explicit Event(Stream* s) : Object(Kind::Event), stream(s) {}
  Stream* stream;
};

struct Device;
// An open data stream. A buffer waits in input, moves to output when Produce fills it, and leaves
// output when EventGetData hands it out; after that it is in neither queue until the host queues
// it again.
struct Stream : Object {
  explicit Stream(Device* d) : Object(Kind::Stream), device(d) {}
  Device* device;
  // Owns the buffers; input and output hold bare pointers into it. Each buffer is a separate heap
  // object, so its handle stays valid when this vector grows.
  std::vector<std::unique_ptr<Buffer>> buffers;
  std::deque<Buffer*> input, output;
  std::unique_ptr<Event> event;
  bool acquiring = false;
  // Frames filled so far, which is also the next frame number. It advances at filling, not when
  // the host fetches the buffer, and it goes on across a stop and a new start.
  uint64_t delivered = 0;
};

struct Iface;
// The handle for the camera side of a device. It is a separate object because the Device handle
// already stands for the local module when used as a port.
struct RemotePort : Object {
  explicit RemotePort(Device* d) : Object(Kind::RemotePort), device(d) {}
  Device* device;
};

// An opened device. The remote port is a member, so its handle lives exactly as long as the device
// and must be tracked and untracked along with it.
struct Device : Object {
  Device(Iface* i, size_t n) : Object(Kind::Device), iface(i), index(n), port(this) {}
  Iface* iface;
  // Position in IfaceConfig::devices, not in the list the host sees. With device 0 unlisted, the
  // host finds device 1 at list index 0, but this field is still 1.
  size_t index;
  RemotePort port;
  bool exclusive = false;
  std::unique_ptr<Stream> stream;
};

struct Iface : Object {
  explicit Iface(size_t n) : Object(Kind::Iface), index(n) {}
  size_t index;
  std::vector<std::unique_ptr<Device>> devices;
};

struct Tl : Object {
  Tl() : Object(Kind::Tl) {}
  std::vector<std::unique_ptr<Iface>> ifaces;
};

// The whole state of the producer. Ownership runs down from tl through interfaces, devices and
// streams to buffers and events; config is the test's description, which the open objects refer to
// by index.
struct State {
  // Guards everything in this struct and everything reachable from it. It is not recursive, so the
  // frame callback and the remote port functions, which run with it held, must not call back into
  // the producer.
  std::mutex mutex;
  std::condition_variable delivered;
  bool initialised = false;
  // One value per fault, 0 meaning off. Depending on the entry, the value is a switch, an error
  // code to answer, a size or a one-based position.
  int64_t faults[GENTL_SIM_FAULT_COUNT] = {};
  std::vector<IfaceConfig> config;
  size_t listedIfaces = 0;  // interfaces in the list as of the last update
  std::unique_ptr<Tl> tl;
  // Addresses of the objects whose handles are valid now. It owns nothing, so an object must be
  // taken out before it is freed.
  std::set<const Object*> live;
  std::vector<std::string> journal;
  GentlSimFrameFn fill = nullptr;
  void* fillContext = nullptr;
};

// A function-local static is built on first use, so the state is ready whichever exported function
// is called first.
State& S() {
  static State state;
  return state;
}

// The fault value is one-based so that 0 can mean no loss: 1 loses interface 0, 2 loses interface
// 1. Interface handles alone are affected; devices already opened on that interface still answer.
bool Lost(const Object* o) {
  const int64_t lost = S().faults[GENTL_SIM_LOST_INTERFACE];
  return lost > 0 && o->kind == Kind::Iface && static_cast<const Iface*>(o)->index == size_t(lost - 1);
}

// Adds one line to the journal, cut at 1023 characters. It takes no lock itself, so the caller
// must hold the state's mutex.
void Note(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  S().journal.emplace_back(line);
}

bool Lost(const Object* o);

// Turns a handle into a typed pointer, or null if it is unknown, closed, of another kind or a lost
// interface.
template <typename T>
T* Live(void* handle, Kind kind) {
  auto* o = static_cast<Object*>(handle);
  // The order matters: until the address is found in live it may point to freed or foreign memory,
  // so kind may be read only after that test.
  if (o == nullptr || S().live.count(o) == 0 || o->kind != kind || Lost(o)) return nullptr;
  return static_cast<T*>(o);
}

void Track(Object* o) { S().live.insert(o); }
void Untrack(Object* o) { S().live.erase(o); }

// The size protocol behind all info and ID answers. With a null buffer it reports the size needed,
// a small buffer is refused with *size left as it was, and success sets *size to the bytes copied.
// For 8 bytes of data, a *size of 7 is refused and one of 20 comes back as 8.
GC_ERROR PutBytes(const void* data, size_t n, void* buffer, size_t* size) {
  if (size == nullptr) return GC_ERR_INVALID_PARAMETER;
  if (buffer == nullptr) {
    *size = n;
    return GC_ERR_SUCCESS;
  }
  if (*size < n) return GC_ERR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, data, n);
  *size = n;
  return GC_ERR_SUCCESS;
}

// Answers a text with its terminating zero counted, so "Stream0" needs 8 bytes. The type may be
// null, which the ID functions use because they have no type to report.
GC_ERROR PutText(const std::string& text, INFO_DATATYPE* type, void* buffer, size_t* size) {
  if (type != nullptr) *type = INFO_DATATYPE_STRING;
  // The size query (null buffer) still goes the normal way. With this fault on, the host is told 8
  // for "Stream0", then receives 7 bytes with no terminator.
  if (S().faults[GENTL_SIM_UNTERMINATED] != 0 && buffer != nullptr && size != nullptr) {
    // A faulty producer: the bytes of the text alone, as many as fit.
    const size_t n = std::min(*size, text.size());
    std::memcpy(buffer, text.data(), n);
    *size = n;
    return GC_ERR_SUCCESS;
  }
  return PutBytes(text.c_str(), text.size() + 1, buffer, size);
}

// Answers a fixed-size value through the same size protocol. The byte count comes from T, so
// callers name T explicitly to make it match the announced data type.
template <typename T>
GC_ERROR PutValue(T value, INFO_DATATYPE kind, INFO_DATATYPE* type, void* buffer, size_t* size) {
  if (type != nullptr) *type = kind;
  return PutBytes(&value, sizeof value, buffer, size);
}

// Describes where the XML lies in the module's register space. Address and length are both in
// hexadecimal without a prefix: a 300-byte text gives a length of 12c. The host then reads it
// through GCReadPort.
std::string ModuleUrl(const Registers& r) {
  char url[96];
  std::snprintf(url, sizeof url, "Local:module.xml;%x;%zx", GENTL_SIM_MODULE_XML_ADDRESS, r.xml.size());
  return url;
}

// Finds the test's description of an open interface. The result is null when config has become
// shorter than the index, as after CtlReset. The pointer leads into a vector, so it must not be
// kept past the lock.
IfaceConfig* IfaceOf(const Iface* i) { return i->index < S().config.size() ? &S().config[i->index] : nullptr; }
DeviceConfig* DeviceOf(const Device* d) {
  IfaceConfig* c = IfaceOf(d->iface);
  return c != nullptr && d->index < c->devices.size() ? &c->devices[d->index] : nullptr;
}

// Reads byte by byte, choosing the XML text or the register map for each address, so one read may
// cross the boundary. A byte past the end of the text fails the read, and bytes before it have by
// then been copied to the buffer.
GC_ERROR ModuleRead(Registers& r, uint64_t address, void* buffer, size_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t k = 0; k < n; ++k) {
    const uint64_t a = address + k;
    if (a >= GENTL_SIM_MODULE_XML_ADDRESS) {
      const uint64_t at = a - GENTL_SIM_MODULE_XML_ADDRESS;
      if (at >= r.xml.size()) return GC_ERR_INVALID_ADDRESS;
      out[k] = uint8_t(r.xml[at]);
    } else {
      const auto it = r.bytes.find(a);
      out[k] = it == r.bytes.end() ? 0 : it->second;
    }
  }
  return GC_ERR_SUCCESS;
}

// The range is tested before the first byte is stored, so a refused write changes nothing. A write
// that ends exactly at the XML address is accepted.
GC_ERROR ModuleWrite(Registers& r, uint64_t address, const void* buffer, size_t n) {
  if (address + n > GENTL_SIM_MODULE_XML_ADDRESS) return GC_ERR_ACCESS_DENIED;
  for (size_t k = 0; k < n; ++k) r.bytes[address + k] = static_cast<const uint8_t*>(buffer)[k];
  return GC_ERR_SUCCESS;
}

// The module behind a port handle: an interface, a device module or a
// remote device (with its test port).
struct PortTarget {
  // After Target succeeds exactly one of registers and remote is set, and the port functions use
  // remote to tell the two cases apart.
  Registers* registers = nullptr;
  GentlSimPort* remote = nullptr;
  std::string url;
  std::string label;
};

// Resolves a port handle by trying each kind in turn. It fails for a dead handle, for a kind that
// has no port, and for an object whose configuration is gone.
bool Target(PORT_HANDLE h, PortTarget& t) {
  char label[64];
  if (Iface* i = Live<Iface>(h, Kind::Iface)) {
    IfaceConfig* c = IfaceOf(i);
    if (c == nullptr) return false;
    t.registers = &c->module;
    t.url = ModuleUrl(c->module);
    std::snprintf(label, sizeof label, "IF%zu", i->index);
  } else if (Device* d = Live<Device>(h, Kind::Device)) {
    DeviceConfig* c = DeviceOf(d);
    if (c == nullptr) return false;
    t.registers = &c->module;
    t.url = ModuleUrl(c->module);
    // The label names the interface and the device by their configuration positions, so journal
    // lines keep their names when the list the host sees changes.
    std::snprintf(label, sizeof label, "DEV%zu.%zu", d->iface->index, d->index);
  } else if (RemotePort* p = Live<RemotePort>(h, Kind::RemotePort)) {
    DeviceConfig* c = DeviceOf(p->device);
    if (c == nullptr) return false;
    t.remote = &c->remote;
    t.url = c->remoteUrl;
    std::snprintf(label, sizeof label, "PORT%zu.%zu", p->device->iface->index, p->device->index);
  } else {
    return false;
  }
  t.label = label;
  return true;
}

// Opens nearly every exported function. It declares the variable lock in the caller's scope, held
// until the function returns; it is a unique_lock because EventGetData has to release it while
// waiting. The hidden return limits the macro to functions that return GC_ERROR.
#define GENTL_SIM_CHECK_INIT()                  \
  std::unique_lock<std::mutex> lock(S().mutex); \
  if (!S().initialised) return GC_ERR_NOT_INITIALIZED;

// Withdraws the handles of a stream, its buffers and its event, but frees nothing. The caller
// resets the owning pointer afterwards, so the stream can still be read in between.
void CloseStream(Stream* s) {
  for (auto& b : s->buffers) Untrack(b.get());
  if (s->event) Untrack(s->event.get());
  Untrack(s);
}

// Frees the device's stream and withdraws the device's handles, but leaves the Device itself to
// its owner.
void CloseDevice(Device* d) {
  if (d->stream) CloseStream(d->stream.get());
  d->stream.reset();
  // Gives back the exclusive open counted by IFOpenDevice. The configuration entry may be gone,
  // hence the test for null.
  if (d->exclusive)
    if (DeviceConfig* c = DeviceOf(d)) --c->exclusiveOpens;
  Untrack(&d->port);
  Untrack(d);
}

// Closes the devices first, because CloseDevice finds its configuration through the interface,
// which must still exist then.
void CloseIface(Iface* i) {
  for (auto& d : i->devices) CloseDevice(d.get());
  i->devices.clear();
  Untrack(i);
}

// Closes the tree from the leaves up, so that no handle below the root stays in live. It does
// nothing if the root was not opened. The configuration, the faults and the journal stay.
void CloseAll() {
  if (!S().tl) return;
  for (auto& i : S().tl->ifaces) CloseIface(i.get());
  Untrack(S().tl.get());
  S().tl.reset();
}

// The control table.
void CtlReset() {
  std::lock_guard<std::mutex> lock(S().mutex);
  std::fill(std::begin(S().faults), std::end(S().faults), 0);
  S().config.clear();
  S().journal.clear();
  S().listedIfaces = 0;
}
void CtlSetFault(int fault, int64_t value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (fault >= 0 && fault < GENTL_SIM_FAULT_COUNT) S().faults[fault] = value;
}
// Returns the position of the new interface, which the other control functions take as iface. The
// host sees it after the next TLUpdateInterfaceList. id and tltype must not be null; xml may be,
// and the module then offers no URL.
int CtlAddInterface(const char* id, const char* tltype, const char* xml) {
  std::lock_guard<std::mutex> lock(S().mutex);
  IfaceConfig c;
  c.id = id;
  c.tltype = tltype;
  if (xml != nullptr) c.module.xml = xml;
  S().config.push_back(std::move(c));
  return int(S().config.size() - 1);
}
// Adds a device that is present but not yet listed, so the host finds it after the next
// IFUpdateDeviceList. Returns 0, or -1 for an unknown interface. A null url becomes empty, which
// makes GCGetPortURLInfo answer that there is none.
int CtlAddDevice(int iface, const char* id, const char* url, const char* xml, GentlSimPort remote) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (iface < 0 || size_t(iface) >= S().config.size()) return -1;
  DeviceConfig d;
  d.id = id;
  d.remoteUrl = url != nullptr ? url : "";
  if (xml != nullptr) d.module.xml = xml;
  d.remote = remote;
  S().config[size_t(iface)].devices.push_back(std::move(d));
  return 0;
}
// Plugs or unplugs a device without touching the list: an unplugged one is still counted and can
// still be opened until the host updates the list.
void CtlSetPresent(int iface, const char* id, int present) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (iface < 0 || size_t(iface) >= S().config.size()) return;
  for (DeviceConfig& d : S().config[size_t(iface)].devices)
    if (d.id == id) d.present = present != 0;
}
void CtlSetFrames(GentlSimFrameFn fill, void* context) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().fill = fill;
  S().fillContext = context;
}
// Copies as much as fits, with a terminating zero, and returns the size the whole text needs. A
// journal holding just "TLClose()" needs 11: nine characters, the line feed and the zero. With a
// size of 5 it copies four characters and still returns 11.
size_t CtlJournal(char* text, size_t size) {
  std::lock_guard<std::mutex> lock(S().mutex);
  std::string all;
  for (const std::string& line : S().journal) all += line + "\n";
  if (text != nullptr && size > 0) {
    const size_t n = std::min(size - 1, all.size());
    std::memcpy(text, all.data(), n);
    text[n] = 0;
  }
  return all.size() + 1;
}
Registers* ModuleOf(int iface, int device);
// Lets a test look at a module register directly, without a journal line. Returns size on success
// and 0 for an unknown module or a refused address.
size_t CtlModuleRegister(int iface, int device, uint64_t address, void* out, size_t size) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Registers* r = ModuleOf(iface, device);
  return r != nullptr && ModuleRead(*r, address, out, size) == GC_ERR_SUCCESS ? size : 0;
}

// A negative device means the interface's own module. It takes no lock because both callers
// already hold it.
Registers* ModuleOf(int iface, int device) {
  if (iface < 0 || size_t(iface) >= S().config.size()) return nullptr;
  IfaceConfig& c = S().config[size_t(iface)];
  if (device < 0) return &c.module;
  return size_t(device) < c.devices.size() ? &c.devices[size_t(device)].module : nullptr;
}
void CtlSetModuleRegister(int iface, int device, uint64_t address, const void* bytes, size_t size) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (Registers* r = ModuleOf(iface, device)) ModuleWrite(*r, address, bytes, size);
}

// The function pointers are matched to the struct's fields by position, so this list must keep the
// field order of GentlSimControl.
const GentlSimControl kControl = {
    1,          CtlReset,          CtlSetFault,         CtlAddInterface, CtlAddDevice, CtlSetPresent, CtlSetFrames,
    CtlJournal, CtlModuleRegister, CtlSetModuleRegister};

// Fills queued buffers while acquiring, one per call (the lock held).
void Produce(Stream* s) {
  // Empties the whole input queue in this one call. While the stream acquires, input is therefore
  // empty again after each DSQueueBuffer; before the start, queued buffers pile up here.
  while (s->acquiring && !s->input.empty()) {
    Buffer* b = s->input.front();
    s->input.pop_front();
    b->frameId = s->delivered++;
    // The return value of the callback is taken as the number of bytes written. Without a
    // callback, or when it returns 0, the buffer is still delivered, but marked incomplete.
    b->filled = S().fill != nullptr ? S().fill(S().fillContext, b->frameId, b->base, b->size) : 0;
    b->incomplete = b->filled == 0 || S().faults[GENTL_SIM_INCOMPLETE] != 0;
    s->output.push_back(b);
  }
  // Wakes all waiters, since the condition variable is shared by every stream and a single wake-up
  // could reach a waiter of another one.
  S().delivered.notify_all();
}

// Looks among the listed interfaces, so one added after the last update is not found. The result
// indexes config directly, as the listed interfaces are its first entries. A null id gives -1, and
// of equal ids the first wins.
int FindIface(const char* id) {
  for (size_t i = 0; id != nullptr && i < S().listedIfaces; ++i)
    if (S().config[i].id == id) return int(i);
  return -1;
}

// The devices the host can see, in configuration order; a position in this vector is the index
// that IFGetDeviceID takes. The pointers lead into config and hold only while the lock is kept.
std::vector<DeviceConfig*> Listed(Iface* i) {
  std::vector<DeviceConfig*> out;
  for (DeviceConfig& d : IfaceOf(i)->devices)
    if (d.listed) out.push_back(&d);
  return out;
}

}  // namespace

extern "C" {

GC_EXPORT const GentlSimControl* GC_CALLTYPE GentlSimGetControl(void) { return &kControl; }

// Takes the lock itself, since the usual check would refuse the call that does the initialising.
// The call is noted before any test, so refused attempts appear in the journal too.
GC_EXPORT GC_ERROR GC_CALLTYPE GCInitLib(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Note("GCInitLib()");
  if (S().initialised) return GC_ERR_RESOURCE_IN_USE;
  // The injected error returns before the flag is set, so the library stays uninitialised and a
  // later call can succeed once the fault is cleared.
  if (const auto err = GC_ERROR(S().faults[GENTL_SIM_INIT_LIB_ERROR]); err != 0) return err;
  S().initialised = true;
  return GC_ERR_SUCCESS;
}

#ifndef GENTL_SIM_WITHOUT_GCCloseLib
// Closes whatever the host left open. The configuration survives, including the listed marks, so a
// later GCInitLib starts with the lists as they were.
GC_EXPORT GC_ERROR GC_CALLTYPE GCCloseLib(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Note("GCCloseLib()");
  if (!S().initialised) return GC_ERR_NOT_INITIALIZED;
  CloseAll();
  S().initialised = false;
  return GC_ERR_SUCCESS;
}
#endif

GC_EXPORT GC_ERROR GC_CALLTYPE GCGetInfo(TL_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Note("GCGetInfo(%d, %zu)", int(cmd), size != nullptr ? *size : 0);
  switch (cmd) {
    case TL_INFO_ID:
      return PutText("gentl_sim", type, buffer, size);
    case TL_INFO_VENDOR:
      return PutText("Test", type, buffer, size);
    case TL_INFO_MODEL:
      return PutText("Simulated producer", type, buffer, size);
    case TL_INFO_VERSION:
      return PutText("1.0", type, buffer, size);
    case TL_INFO_TLTYPE:
      return PutText("Mixed", type, buffer, size);
    default:
      return GC_ERR_INVALID_PARAMETER;
  }
}

GC_EXPORT GC_ERROR GC_CALLTYPE GCReadPort(PORT_HANDLE port, uint64_t address, void* buffer, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  PortTarget t;
  if (!Target(port, t)) return GC_ERR_INVALID_HANDLE;
  if (buffer == nullptr || size == nullptr) return GC_ERR_INVALID_PARAMETER;
  size_t n = *size;
  // Simulates a port that moves fewer bytes than asked. With a cap of 4, a module read of 16
  // succeeds and reports 4, so the host has to go on from there.
  if (const int64_t cap = S().faults[GENTL_SIM_READ_CAP]; cap > 0) n = std::min<size_t>(n, size_t(cap));
  GC_ERROR err;
  if (t.remote != nullptr) {
    // The remote function gets n by pointer and may change it; on success that value is what the
    // host sees as the size moved.
    err = t.remote->read != nullptr ? t.remote->read(t.remote->context, address, buffer, &n) : GC_ERR_NOT_AVAILABLE;
  } else {
    err = ModuleRead(*t.registers, address, buffer, n);
  }
  if (err == GC_ERR_SUCCESS) *size = n;
  Note("GCReadPort(%s, 0x%llx, %zu) = %d, %zu", t.label.c_str(), (unsigned long long)address, *size, int(err),
       err == GC_ERR_SUCCESS ? n : 0);
  return err;
}

GC_EXPORT GC_ERROR GC_CALLTYPE GCWritePort(PORT_HANDLE port, uint64_t address, const void* buffer, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  PortTarget t;
  if (!Target(port, t)) return GC_ERR_INVALID_HANDLE;
  if (buffer == nullptr || size == nullptr) return GC_ERR_INVALID_PARAMETER;
  size_t n = *size;
  GC_ERROR err;
  if (t.remote != nullptr) {
    err = t.remote->write != nullptr ? t.remote->write(t.remote->context, address, buffer, &n) : GC_ERR_NOT_AVAILABLE;
  } else {
    err = ModuleWrite(*t.registers, address, buffer, n);
  }
  std::string bytes;
  // Notes up to the first 16 bytes of the data. This comes before *size is overwritten, so the
  // journal shows what the host asked to write, not what the port took.
  for (size_t k = 0; k < *size && k < 16; ++k) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<const uint8_t*>(buffer)[k]);
    bytes += hex;
  }
  if (err == GC_ERR_SUCCESS) *size = n;
  Note("GCWritePort(%s, 0x%llx, %s) = %d", t.label.c_str(), (unsigned long long)address, bytes.c_str(), int(err));
  return err;
}

GC_EXPORT GC_ERROR GC_CALLTYPE GCGetPortURLInfo(PORT_HANDLE port, uint32_t index, URL_INFO_CMD cmd, INFO_DATATYPE* type,
                                                void* buffer, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  PortTarget t;
  if (!Target(port, t)) return GC_ERR_INVALID_HANDLE;
  Note("GCGetPortURLInfo(%s, %u, %d, %zu)", t.label.c_str(), index, int(cmd), size != nullptr ? *size : 0);
  // A module has a URL if it has an XML text, a remote device if the test gave one. Each port has
  // at most one, so index 0 is the only valid index.
  const bool haveUrl = t.remote != nullptr ? !t.url.empty() : !t.registers->xml.empty();
  if (index != 0 || !haveUrl) return GC_ERR_INVALID_INDEX;
  if (cmd != URL_INFO_URL) return GC_ERR_INVALID_PARAMETER;
  return PutText(t.url, type, buffer, size);
}

GC_EXPORT GC_ERROR GC_CALLTYPE TLOpen(TL_HANDLE* tl) {
  GENTL_SIM_CHECK_INIT();
  Note("TLOpen()");
  if (tl == nullptr) return GC_ERR_INVALID_PARAMETER;
  if (const auto err = GC_ERROR(S().faults[GENTL_SIM_TL_OPEN_ERROR]); err != 0) return err;
  // There is one root per process, so a second open is refused until TLClose or GCCloseLib has
  // closed the first.
  if (S().tl) return GC_ERR_RESOURCE_IN_USE;
  S().tl = std::make_unique<Tl>();
  Track(S().tl.get());
  *tl = S().tl.get();
  return GC_ERR_SUCCESS;
}

#ifndef GENTL_SIM_WITHOUT_TLClose
GC_EXPORT GC_ERROR GC_CALLTYPE TLClose(TL_HANDLE tl) {
  GENTL_SIM_CHECK_INIT();
  Note("TLClose()");
  if (Live<Tl>(tl, Kind::Tl) == nullptr) return GC_ERR_INVALID_HANDLE;
  CloseAll();
  return GC_ERR_SUCCESS;
}
#endif

GC_EXPORT GC_ERROR GC_CALLTYPE TLUpdateInterfaceList(TL_HANDLE tl, bool8_t* changed, uint64_t timeout) {
  GENTL_SIM_CHECK_INIT();
  Note("TLUpdateInterfaceList(%s, %llu)", changed != nullptr ? "flag" : "null", (unsigned long long)timeout);
  if (Live<Tl>(tl, Kind::Tl) == nullptr) return GC_ERR_INVALID_HANDLE;
  if (const auto err = GC_ERROR(S().faults[GENTL_SIM_IF_LIST_ERROR]); err != 0) return err;
  // The comparison must come before the next line makes both equal. Counts are enough, because
  // interfaces are only added at the end and CtlReset sets both counts to 0.
  if (changed != nullptr) *changed = S().listedIfaces != S().config.size();
  S().listedIfaces = S().config.size();
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE TLGetNumInterfaces(TL_HANDLE tl, uint32_t* count) {
  GENTL_SIM_CHECK_INIT();
  Note("TLGetNumInterfaces()");
  if (Live<Tl>(tl, Kind::Tl) == nullptr) return GC_ERR_INVALID_HANDLE;
  if (count == nullptr) return GC_ERR_INVALID_PARAMETER;
  *count = uint32_t(S().listedIfaces);
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE TLGetInterfaceID(TL_HANDLE tl, uint32_t index, char* id, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Note("TLGetInterfaceID(%u, %zu)", index, size != nullptr ? *size : 0);
  if (Live<Tl>(tl, Kind::Tl) == nullptr) return GC_ERR_INVALID_HANDLE;
  if (index >= S().listedIfaces) return GC_ERR_INVALID_INDEX;
  return PutText(S().config[index].id, nullptr, id, size);
}

GC_EXPORT GC_ERROR GC_CALLTYPE TLGetInterfaceInfo(TL_HANDLE tl, const char* id, INTERFACE_INFO_CMD cmd,
                                                  INFO_DATATYPE* type, void* buffer, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Note("TLGetInterfaceInfo(%s, %d, %zu)", id != nullptr ? id : "null", int(cmd), size != nullptr ? *size : 0);
  if (Live<Tl>(tl, Kind::Tl) == nullptr) return GC_ERR_INVALID_HANDLE;
  const int i = FindIface(id);
  if (i < 0) return GC_ERR_INVALID_ID;
  switch (cmd) {
    case INTERFACE_INFO_ID:
      return PutText(S().config[size_t(i)].id, type, buffer, size);
    case INTERFACE_INFO_DISPLAYNAME:
      return PutText("Interface " + S().config[size_t(i)].id, type, buffer, size);
    case INTERFACE_INFO_TLTYPE:
      return PutText(S().config[size_t(i)].tltype, type, buffer, size);
    default:
      return GC_ERR_INVALID_PARAMETER;
  }
}

GC_EXPORT GC_ERROR GC_CALLTYPE TLOpenInterface(TL_HANDLE tl, const char* id, IF_HANDLE* handle) {
  GENTL_SIM_CHECK_INIT();
  Note("TLOpenInterface(%s)", id != nullptr ? id : "null");
  Tl* t = Live<Tl>(tl, Kind::Tl);
  if (t == nullptr) return GC_ERR_INVALID_HANDLE;
  if (handle == nullptr) return GC_ERR_INVALID_PARAMETER;
  const int i = FindIface(id);
  if (i < 0) return GC_ERR_INVALID_ID;
  // An interface can be open once at a time. Devices differ: IFOpenDevice makes a new object for
  // each open.
  for (const auto& open : t->ifaces)
    if (open->index == size_t(i)) return GC_ERR_RESOURCE_IN_USE;
  t->ifaces.push_back(std::make_unique<Iface>(size_t(i)));
  Track(t->ifaces.back().get());
  *handle = t->ifaces.back().get();
  return GC_ERR_SUCCESS;
}

#ifndef GENTL_SIM_WITHOUT_IFClose
GC_EXPORT GC_ERROR GC_CALLTYPE IFClose(IF_HANDLE handle) {
  GENTL_SIM_CHECK_INIT();
  Iface* i = Live<Iface>(handle, Kind::Iface);
  // 999 stands in the journal for a handle that is not valid, as there is no index to read from
  // it.
  Note("IFClose(IF%zu)", i != nullptr ? i->index : size_t(999));
  if (i == nullptr) return GC_ERR_INVALID_HANDLE;
  CloseIface(i);
  auto& list = S().tl->ifaces;
  // Erasing the owning pointer frees the interface, so this comes after CloseIface has withdrawn
  // its handles.
  list.erase(std::remove_if(list.begin(), list.end(), [i](const auto& p) { return p.get() == i; }), list.end());
  return GC_ERR_SUCCESS;
}
#endif

GC_EXPORT GC_ERROR GC_CALLTYPE IFUpdateDeviceList(IF_HANDLE handle, bool8_t* changed, uint64_t timeout) {
  GENTL_SIM_CHECK_INIT();
  Iface* i = Live<Iface>(handle, Kind::Iface);
  Note("IFUpdateDeviceList(IF%zu, %llu)", i != nullptr ? i->index : size_t(999), (unsigned long long)timeout);
  if (i == nullptr) return GC_ERR_INVALID_HANDLE;
  bool any = false;
  for (DeviceConfig& d : IfaceOf(i)->devices) {
    // Compares before the next line updates the mark. A device just unplugged is listed but not
    // present, so it reports a change now and none at the next update.
    any = any || d.listed != d.present;
    d.listed = d.present;
  }
  if (changed != nullptr) *changed = any;
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE IFGetNumDevices(IF_HANDLE handle, uint32_t* count) {
  GENTL_SIM_CHECK_INIT();
  Iface* i = Live<Iface>(handle, Kind::Iface);
  Note("IFGetNumDevices(IF%zu)", i != nullptr ? i->index : size_t(999));
  if (i == nullptr) return GC_ERR_INVALID_HANDLE;
  if (count == nullptr) return GC_ERR_INVALID_PARAMETER;
  *count = uint32_t(Listed(i).size());
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE IFGetDeviceID(IF_HANDLE handle, uint32_t index, char* id, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Iface* i = Live<Iface>(handle, Kind::Iface);
  Note("IFGetDeviceID(IF%zu, %u, %zu)", i != nullptr ? i->index : size_t(999), index, size != nullptr ? *size : 0);
  if (i == nullptr) return GC_ERR_INVALID_HANDLE;
  const auto listed = Listed(i);
  if (index >= listed.size()) return GC_ERR_INVALID_INDEX;
  return PutText(listed[index]->id, nullptr, id, size);
}

GC_EXPORT GC_ERROR GC_CALLTYPE IFOpenDevice(IF_HANDLE handle, const char* id, DEVICE_ACCESS_FLAGS flags,
                                            DEV_HANDLE* device) {
  GENTL_SIM_CHECK_INIT();
  Iface* i = Live<Iface>(handle, Kind::Iface);
  Note("IFOpenDevice(IF%zu, %s, %d)", i != nullptr ? i->index : size_t(999), id != nullptr ? id : "null", int(flags));
  if (i == nullptr) return GC_ERR_INVALID_HANDLE;
  if (device == nullptr || id == nullptr) return GC_ERR_INVALID_PARAMETER;
  if (flags < DEVICE_ACCESS_READONLY || flags > DEVICE_ACCESS_EXCLUSIVE) return GC_ERR_INVALID_PARAMETER;
  if (const auto err = GC_ERROR(S().faults[GENTL_SIM_OPEN_DEVICE_ERROR]); err != 0) return err;
  auto& devices = IfaceOf(i)->devices;
  for (size_t n = 0; n < devices.size(); ++n) {
    DeviceConfig& d = devices[n];
    // The search runs over the configuration rather than the visible list so that n is the
    // position DeviceOf expects; unlisted devices are skipped as if they did not exist.
    if (!d.listed || d.id != id) continue;
    const bool exclusive = flags == DEVICE_ACCESS_EXCLUSIVE;
    // With this fault on, a second exclusive open is refused until the first is closed. Opens with
    // other access flags still succeed.
    if (exclusive && S().faults[GENTL_SIM_EXCLUSIVE_ONCE] != 0 && d.exclusiveOpens > 0) return GC_ERR_RESOURCE_IN_USE;
    auto dev = std::make_unique<Device>(i, n);
    dev->exclusive = exclusive;
    if (exclusive) ++d.exclusiveOpens;
    Track(dev.get());
    // The port needs its own entry in live: DevGetPort hands out its address, and Target looks it
    // up like any other handle.
    Track(&dev->port);
    *device = dev.get();
    i->devices.push_back(std::move(dev));
    return GC_ERR_SUCCESS;
  }
  return GC_ERR_INVALID_ID;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DevGetPort(DEV_HANDLE handle, PORT_HANDLE* port) {
  GENTL_SIM_CHECK_INIT();
  Device* d = Live<Device>(handle, Kind::Device);
  Note("DevGetPort()");
  if (d == nullptr) return GC_ERR_INVALID_HANDLE;
  if (port == nullptr) return GC_ERR_INVALID_PARAMETER;
  *port = &d->port;
  return GC_ERR_SUCCESS;
}

#ifndef GENTL_SIM_WITHOUT_DevGetDataStreamID
GC_EXPORT GC_ERROR GC_CALLTYPE DevGetDataStreamID(DEV_HANDLE handle, uint32_t index, char* id, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Note("DevGetDataStreamID(%u, %zu)", index, size != nullptr ? *size : 0);
  if (Live<Device>(handle, Kind::Device) == nullptr) return GC_ERR_INVALID_HANDLE;
  if (const auto err = GC_ERROR(S().faults[GENTL_SIM_STREAM_ID_ERROR]); err != 0) return err;
  if (index != 0) return GC_ERR_INVALID_INDEX;
  return PutText("Stream0", nullptr, id, size);
}
#endif

GC_EXPORT GC_ERROR GC_CALLTYPE DevOpenDataStream(DEV_HANDLE handle, const char* id, DS_HANDLE* stream) {
  GENTL_SIM_CHECK_INIT();
  Note("DevOpenDataStream(%s)", id != nullptr ? id : "null");
  Device* d = Live<Device>(handle, Kind::Device);
  if (d == nullptr) return GC_ERR_INVALID_HANDLE;
  if (id == nullptr || stream == nullptr) return GC_ERR_INVALID_PARAMETER;
  if (std::strcmp(id, "Stream0") != 0) return GC_ERR_INVALID_ID;
  // One stream per device at a time; DSClose frees the place for a new one.
  if (d->stream) return GC_ERR_RESOURCE_IN_USE;
  d->stream = std::make_unique<Stream>(d);
  Track(d->stream.get());
  *stream = d->stream.get();
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DevClose(DEV_HANDLE handle) {
  GENTL_SIM_CHECK_INIT();
  Device* d = Live<Device>(handle, Kind::Device);
  Note("DevClose()");
  if (d == nullptr) return GC_ERR_INVALID_HANDLE;
  // Only withdraws the handles and frees the stream. The device is still alive on the next line,
  // where it leads to its interface's list; the erase then frees it.
  CloseDevice(d);
  auto& list = d->iface->devices;
  list.erase(std::remove_if(list.begin(), list.end(), [d](const auto& p) { return p.get() == d; }), list.end());
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DSGetInfo(DS_HANDLE handle, STREAM_INFO_CMD cmd, INFO_DATATYPE* type, void* buffer,
                                         size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Stream* s = Live<Stream>(handle, Kind::Stream);
  Note("DSGetInfo(%d, %zu)", int(cmd), size != nullptr ? *size : 0);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  switch (cmd) {
    case STREAM_INFO_ID:
      return PutText("Stream0", type, buffer, size);
    case STREAM_INFO_NUM_DELIVERED:
      return PutValue<uint64_t>(s->delivered, INFO_DATATYPE_UINT64, type, buffer, size);
    case STREAM_INFO_NUM_ANNOUNCED:
      return PutValue<size_t>(s->buffers.size(), INFO_DATATYPE_SIZET, type, buffer, size);
    case STREAM_INFO_PAYLOAD_SIZE:
      // The payload size is set through the fault table, so it is 0 until a test gives a value.
      return PutValue<size_t>(size_t(S().faults[GENTL_SIM_PAYLOAD_SIZE]), INFO_DATATYPE_SIZET, type, buffer, size);
    case STREAM_INFO_IS_GRABBING:
      return PutValue<bool8_t>(s->acquiring, INFO_DATATYPE_BOOL8, type, buffer, size);
    default:
      return GC_ERR_INVALID_PARAMETER;
  }
}

GC_EXPORT GC_ERROR GC_CALLTYPE DSAnnounceBuffer(DS_HANDLE handle, void* base, size_t bytes, void* user,
                                                BUFFER_HANDLE* buffer) {
  GENTL_SIM_CHECK_INIT();
  Note("DSAnnounceBuffer(%zu)", bytes);
  Stream* s = Live<Stream>(handle, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  if (base == nullptr || bytes == 0 || buffer == nullptr) return GC_ERR_INVALID_PARAMETER;
  // The position is one-based: with a value of 3, two announcements succeed and the third is
  // refused. The number of buffers does not change on refusal, so a repeated try fails as well.
  if (const int64_t at = S().faults[GENTL_SIM_ANNOUNCE_FAIL_AT]; at > 0 && s->buffers.size() + 1 == size_t(at))
    return GC_ERR_RESOURCE_EXHAUSTED;
  auto b = std::make_unique<Buffer>();
  b->index = s->buffers.size();
  b->base = base;
  b->size = bytes;
  b->user = user;
  Track(b.get());
  *buffer = b.get();
  s->buffers.push_back(std::move(b));
  return GC_ERR_SUCCESS;
}

#ifndef GENTL_SIM_WITHOUT_DSQueueBuffer
GC_EXPORT GC_ERROR GC_CALLTYPE DSQueueBuffer(DS_HANDLE handle, BUFFER_HANDLE buffer) {
  GENTL_SIM_CHECK_INIT();
  Stream* s = Live<Stream>(handle, Kind::Stream);
  Buffer* b = Live<Buffer>(buffer, Kind::Buffer);
  // Tested before the journal line, which reads the buffer's index. A call with a bad handle
  // therefore leaves no line here.
  if (s == nullptr || b == nullptr) return GC_ERR_INVALID_HANDLE;
  Note("DSQueueBuffer(%zu)", b->index);
  // A buffer may wait in the input queue once only. Twice would let a second frame overwrite the
  // first before the host has seen it.
  if (std::find(s->input.begin(), s->input.end(), b) != s->input.end()) return GC_ERR_RESOURCE_IN_USE;
  s->input.push_back(b);
  Produce(s);
  return GC_ERR_SUCCESS;
}
#endif

GC_EXPORT GC_ERROR GC_CALLTYPE DSStartAcquisition(DS_HANDLE handle, ACQ_START_FLAGS flags, uint64_t count) {
  GENTL_SIM_CHECK_INIT();
  Note("DSStartAcquisition(%d, %llu)", int(flags), (unsigned long long)count);
  Stream* s = Live<Stream>(handle, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  if (s->acquiring) return GC_ERR_RESOURCE_IN_USE;
  // Must be set before Produce, whose loop runs only while the stream acquires. Buffers queued
  // before the start are filled right here, inside the start call.
  s->acquiring = true;
  Produce(s);
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DSStopAcquisition(DS_HANDLE handle, ACQ_STOP_FLAGS flags) {
  GENTL_SIM_CHECK_INIT();
  Note("DSStopAcquisition(%d)", int(flags));
  Stream* s = Live<Stream>(handle, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  if (!s->acquiring) return GC_ERR_RESOURCE_IN_USE;
  // Stops further filling but leaves both queues alone: frames already in output can still be
  // fetched, and buffers in input wait for the next start.
  s->acquiring = false;
  S().delivered.notify_all();
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DSClose(DS_HANDLE handle) {
  GENTL_SIM_CHECK_INIT();
  Note("DSClose()");
  Stream* s = Live<Stream>(handle, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  // Kept aside because the reset below frees the stream and its device pointer with it.
  Device* d = s->device;
  CloseStream(s);
  d->stream.reset();
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE DSGetBufferInfo(DS_HANDLE handle, BUFFER_HANDLE buffer, BUFFER_INFO_CMD cmd,
                                               INFO_DATATYPE* type, void* out, size_t* size) {
  GENTL_SIM_CHECK_INIT();
  Buffer* b = Live<Buffer>(buffer, Kind::Buffer);
  if (Live<Stream>(handle, Kind::Stream) == nullptr || b == nullptr) return GC_ERR_INVALID_HANDLE;
  switch (cmd) {
    case BUFFER_INFO_BASE:
      return PutValue<void*>(b->base, INFO_DATATYPE_PTR, type, out, size);
    case BUFFER_INFO_SIZE:
      return PutValue<size_t>(b->size, INFO_DATATYPE_SIZET, type, out, size);
    case BUFFER_INFO_USER_PTR:
      return PutValue<void*>(b->user, INFO_DATATYPE_PTR, type, out, size);
    case BUFFER_INFO_IS_INCOMPLETE:
      return PutValue<bool8_t>(b->incomplete, INFO_DATATYPE_BOOL8, type, out, size);
    case BUFFER_INFO_SIZE_FILLED:
      return PutValue<size_t>(b->filled, INFO_DATATYPE_SIZET, type, out, size);
    case BUFFER_INFO_FRAMEID:
      return PutValue<uint64_t>(b->frameId, INFO_DATATYPE_UINT64, type, out, size);
    default:
      return GC_ERR_INVALID_PARAMETER;
  }
}

GC_EXPORT GC_ERROR GC_CALLTYPE GCRegisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE id, EVENT_HANDLE* event) {
  GENTL_SIM_CHECK_INIT();
  Note("GCRegisterEvent(%d)", int(id));
  Stream* s = Live<Stream>(source, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  if (event == nullptr) return GC_ERR_INVALID_PARAMETER;
  // New-buffer events are the one kind offered, and a stream takes one registration at a time.
  if (id != EVENT_NEW_BUFFER) return GC_ERR_NOT_IMPLEMENTED;
  if (s->event) return GC_ERR_RESOURCE_IN_USE;
  s->event = std::make_unique<Event>(s);
  Track(s->event.get());
  *event = s->event.get();
  return GC_ERR_SUCCESS;
}

GC_EXPORT GC_ERROR GC_CALLTYPE GCUnregisterEvent(EVENTSRC_HANDLE source, EVENT_TYPE id) {
  GENTL_SIM_CHECK_INIT();
  Note("GCUnregisterEvent(%d)", int(id));
  Stream* s = Live<Stream>(source, Kind::Stream);
  if (s == nullptr) return GC_ERR_INVALID_HANDLE;
  if (id != EVENT_NEW_BUFFER || !s->event) return GC_ERR_NOT_AVAILABLE;
  // The handle leaves live before the wake-up, so a host thread waiting in EventGetData finds its
  // event gone and returns GC_ERR_ABORT instead of waiting on.
  Untrack(s->event.get());
  s->event.reset();
  S().delivered.notify_all();
  return GC_ERR_SUCCESS;
}

// Hands out the oldest filled buffer, waiting for one if needed. The wait releases the state's
// lock, so other threads can queue buffers, stop or unregister meanwhile.
GC_EXPORT GC_ERROR GC_CALLTYPE EventGetData(EVENT_HANDLE handle, void* buffer, size_t* size, uint64_t timeout) {
  GENTL_SIM_CHECK_INIT();
  Event* e = Live<Event>(handle, Kind::Event);
  if (e == nullptr) return GC_ERR_INVALID_HANDLE;
  if (buffer == nullptr || size == nullptr) return GC_ERR_INVALID_PARAMETER;
  if (*size < sizeof(EVENT_NEW_BUFFER_DATA)) return GC_ERR_BUFFER_TOO_SMALL;
  Stream* s = e->stream;
  // Read before the wait, so a change of this fault during the wait takes effect from the next
  // call.
  const int64_t failAfter = S().faults[GENTL_SIM_EVENT_FAIL_AFTER];
  // The event is tested first: if it is gone, its stream may be gone too, and s must not be read.
  // The same order is kept after the wait.
  const auto ready = [&] { return !S().live.count(e) || !s->output.empty(); };
  // An infinite wait has its own branch because the value is a marker, not a number of
  // milliseconds. A finite timeout of 0 just polls the queue.
  if (timeout == GENTL_INFINITE)
    S().delivered.wait(lock, ready);
  else
    S().delivered.wait_for(lock, std::chrono::milliseconds(timeout), ready);
  if (!S().live.count(e)) return GC_ERR_ABORT;
  if (s->output.empty()) return GC_ERR_TIMEOUT;
  // Frame numbers start at 0, so a value of 2 delivers frames 0 and 1 and fails at frame 2. The
  // buffer stays at the front of the queue, so further calls fail the same way while the fault is
  // set.
  if (failAfter > 0 && s->output.front()->frameId >= uint64_t(failAfter)) return GC_ERR_IO;
  Buffer* b = s->output.front();
  s->output.pop_front();
  // The host gets the buffer handle and the user pointer from DSAnnounceBuffer, not the image
  // itself. It asks DSGetBufferInfo for the rest and queues the buffer again when done.
  EVENT_NEW_BUFFER_DATA data{b, b->user};
  std::memcpy(buffer, &data, sizeof data);
  *size = sizeof data;
  return GC_ERR_SUCCESS;
}

}  // extern "C"
