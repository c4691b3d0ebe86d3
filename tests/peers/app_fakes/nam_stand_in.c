/* A network-camera library that lists two cameras: "nam-1" named
 * "Bench <b>one</b>" (capabilities 0x860) and "nam-2" named "Bench two"
 * (capabilities 0x20), at the byte offsets of the library's 1672-byte record. */
#include <string.h>

#define FAKE_EXPORT __attribute__((visibility("default")))

enum { kRecordBytes = 1672, kIdAt = 0, kNameAt = 128, kCapsAt = 644 };

static void FakeNamRecord(unsigned char* record, const char* id, const char* name, unsigned caps) {
  memset(record, 0, kRecordBytes);
  strcpy((char*)record + kIdAt, id);
  strcpy((char*)record + kNameAt, name);
  memcpy(record + kCapsAt, &caps, sizeof caps);
}

FAKE_EXPORT const char* DllPrefix(void) { return "Fakenam"; }

FAKE_EXPORT int Fakenam_Enum(unsigned char* table, unsigned capacity) {
  unsigned filled = 0;
  if (filled < capacity) FakeNamRecord(table + kRecordBytes * filled++, "nam-1", "Bench <b>one</b>", 0x860);
  if (filled < capacity) FakeNamRecord(table + kRecordBytes * filled++, "nam-2", "Bench two", 0x20);
  return (int)filled;
}

/* The cameras are listed only: no events, no camera opens. */
FAKE_EXPORT void Fakenam_EventCallback(void (*callback)(unsigned, unsigned, void*), void* ctx) {
  (void)callback;
  (void)ctx;
}
FAKE_EXPORT void* Fakenam_Open(const unsigned char* record) {
  (void)record;
  return 0;
}
FAKE_EXPORT void Fakenam_Close(void* handle) { (void)handle; }
