// The network-camera library's stand-in (nam_sim.h).
#include "nam_sim.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define NAMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Offsets within one record. Each field ends where the next begins, so the id has 128 bytes and
// the name 644 - 128 = 516.
constexpr size_t kRecordBytes = 1672, kIdAt = 0, kNameAt = 128, kCapsAt = 644;

struct Camera {
  std::string id, name;
  unsigned caps;
};

struct Handle {
  std::string id;
};

using Callback = void (*)(unsigned, unsigned, void*);

std::mutex g_mutex;  // the list and the counters
std::vector<Camera> g_cameras;
bool g_answer = false;
int g_answerCount = 0;
bool g_refuseOpen = false;
int g_open = 0;

// Kept apart from g_mutex so that a running callback can itself call Namsim_Enum or Namsim_Open.
std::mutex g_callbackMutex;  // held while the callback runs
Callback g_callback = nullptr;
void* g_callbackCtx = nullptr;

// Cuts a text that is too long (130 characters of id leave 128) and writes no terminator. A
// shorter text ends in a zero because Namsim_Enum clears the record first.
void CopyField(unsigned char* record, size_t at, size_t end, const std::string& text) {
  std::memcpy(record + at, text.data(), std::min(text.size(), end - at));
}
}  // namespace

NAMSIM_EXPORT const char* DllPrefix(void) { return "Namsim"; }

NAMSIM_EXPORT int Namsim_Enum(unsigned char* table, unsigned capacity) {
  std::lock_guard<std::mutex> hold(g_mutex);
  unsigned filled = 0;
  for (const Camera& c : g_cameras) {
    if (filled >= capacity) break;
    unsigned char* record = table + kRecordBytes * filled++;
    std::memset(record, 0, kRecordBytes);
    CopyField(record, kIdAt, kNameAt, c.id);
    CopyField(record, kNameAt, kCapsAt, c.name);
    std::memcpy(record + kCapsAt, &c.caps, sizeof c.caps);
  }
  // The answer set by a test replaces only the count, so it may differ from the records filled and
  // even exceed `capacity`.
  return g_answer ? g_answerCount : int(filled);
}

// Waits for the mutex that NamsimTest_Fire holds during a call, so the old `ctx` is out of use on
// return. A callback must not call this itself: the mutex is not recursive.
NAMSIM_EXPORT void Namsim_EventCallback(Callback callback, void* ctx) {
  std::lock_guard<std::mutex> hold(g_callbackMutex);
  g_callback = callback;
  g_callbackCtx = ctx;
}

NAMSIM_EXPORT void* Namsim_Open(const unsigned char* record) {
  if (record == nullptr) return nullptr;
  // The length is bounded by the field, as an id of 128 bytes has no terminator.
  const std::string id(reinterpret_cast<const char*>(record + kIdAt),
                       strnlen(reinterpret_cast<const char*>(record), kNameAt));
  std::lock_guard<std::mutex> hold(g_mutex);
  if (g_refuseOpen) return nullptr;
  for (const Camera& c : g_cameras) {
    if (c.id == id) {
      ++g_open;
      return new Handle{id};
    }
  }
  return nullptr;
}

// Takes each handle once, since it frees it and lowers the count that Namsim_Open raised.
NAMSIM_EXPORT void Namsim_Close(void* handle) {
  if (handle == nullptr) return;
  delete static_cast<Handle*>(handle);
  std::lock_guard<std::mutex> hold(g_mutex);
  --g_open;
}

// Leaves the open count and the registered callback as they are.
NAMSIM_EXPORT void NamsimTest_Reset(void) {
  std::lock_guard<std::mutex> hold(g_mutex);
  g_cameras.clear();
  g_answer = false;
  g_refuseOpen = false;
}

NAMSIM_EXPORT void NamsimTest_Add(const char* id, const char* name, unsigned caps) {
  std::lock_guard<std::mutex> hold(g_mutex);
  g_cameras.push_back({id, name, caps});
}

NAMSIM_EXPORT void NamsimTest_Remove(const char* id) {
  std::lock_guard<std::mutex> hold(g_mutex);
  for (auto it = g_cameras.begin(); it != g_cameras.end(); ++it) {
    // Of several cameras with the same id only the first goes. The return also matters because
    // erasing invalidates the iterator.
    if (it->id == id) {
      g_cameras.erase(it);
      return;
    }
  }
}

NAMSIM_EXPORT void NamsimTest_AnswerCount(int use, int count) {
  std::lock_guard<std::mutex> hold(g_mutex);
  g_answer = use != 0;
  g_answerCount = count;
}

NAMSIM_EXPORT void NamsimTest_RefuseOpen(int refuse) {
  std::lock_guard<std::mutex> hold(g_mutex);
  g_refuseOpen = refuse != 0;
}

NAMSIM_EXPORT void NamsimTest_Fire(unsigned event, unsigned value) {
  std::thread([event, value] {
    std::lock_guard<std::mutex> hold(g_callbackMutex);
    if (g_callback) g_callback(event, value, g_callbackCtx);
  }).join();
}

NAMSIM_EXPORT int NamsimTest_OpenCount(void) {
  std::lock_guard<std::mutex> hold(g_mutex);
  return g_open;
}
