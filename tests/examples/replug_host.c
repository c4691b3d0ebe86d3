/* A host that lives through a camera's unplug and replug, run under the
 * simulated-camera runner (simcam --unplug-after N --replug-after MS): it
 * registers for hot-plug notification (Linux), opens the first camera,
 * asks for a replug while it holds the camera open, streams until the
 * camera is pulled out, waits for the notification, opens the camera again
 * by its id once it is back, streams --frames frames from it, waits for the
 * second notification and asks for a replug of the closed camera. Each step
 * prints one line; a failure prints "replug_host: " and what failed, and
 * ends with 1. */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#define TEXT_FMT "%ls"
static void sleep_ms(unsigned ms) { Sleep(ms); }
#else
#include <time.h>
#define TEXT_FMT "%s"
static void sleep_ms(unsigned ms) {
  struct timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}
#endif

#include "brisomatcam.h"

#define EVENT_DISCONNECTED 0x81

static atomic_int g_hotplugs;
static atomic_int g_hotplugsGone, g_hotplugsBack; /* of them, the calls that found the camera gone, listed */
static atomic_uint g_event;

#if !defined(_WIN32)
static BrisomatcamChar g_id[64];
static atomic_int g_idKnown;

/* As an application does: enumerate again, and see whether the camera is
 * still there. The camera is back on the bus only well after the call for
 * its unplug has come, so a call that finds it gone is the unplug's, however
 * late this program looks at the count. */
static void BRISOMATCAM_CALL on_hotplug(void* ctx) {
  (void)ctx;
  static VaskcamDeviceV2 seen[128];
  if (atomic_load(&g_idKnown)) {
    const unsigned n = Brisomatcam_EnumV2(seen);
    int listed = 0;
    for (unsigned k = 0; k < n && !listed; ++k) listed = memcmp(seen[k].id, g_id, sizeof g_id) == 0;
    atomic_fetch_add(listed ? &g_hotplugsBack : &g_hotplugsGone, 1);
  }
  atomic_fetch_add(&g_hotplugs, 1);
}
#endif

static void BRISOMATCAM_CALL on_event(unsigned event, void* ctx) {
  (void)ctx;
  if (event == EVENT_DISCONNECTED) atomic_store(&g_event, event);
}

static int failed(const char* what) {
  fprintf(stderr, "replug_host: %s\n", what);
  return 1;
}

/* Waits up to `ms` for a hot-plug callback of `which` and prints the number
 * of `shown` (Linux; elsewhere none come). */
static int await_hotplug(atomic_int* which, atomic_int* shown, unsigned ms) {
#if defined(_WIN32)
  (void)which;
  (void)shown;
  (void)ms;
  return 1;
#else
  for (unsigned t = 0; t < ms && atomic_load(which) < 1; t += 20) sleep_ms(20);
  printf("hot-plug callbacks: %d\n", atomic_load(shown));
  return atomic_load(which) >= 1;
#endif
}

int main(int argc, char** argv) {
  unsigned after = 5;
  if (argc == 3 && strcmp(argv[1], "--frames") == 0) after = (unsigned)atoi(argv[2]);
  setvbuf(stdout, NULL, _IONBF, 0);
#if !defined(_WIN32)
  Brisomatcam_HotPlug(on_hotplug, NULL);
#endif
  static VaskcamDeviceV2 list[128];
  if (Brisomatcam_EnumV2(list) == 0) return failed("no camera listed");
  BrisomatcamChar id[64];
  memcpy(id, list[0].id, sizeof id);
#if !defined(_WIN32)
  memcpy(g_id, id, sizeof id);
  atomic_store(&g_idKnown, 1);
#endif
  printf("camera " TEXT_FMT "\n", id);

  HVaskcam h = Brisomatcam_Open(id);
  if (!h) return failed("the camera does not open");
  printf("replug while open: 0x%08x\n", (unsigned)Brisomatcam_Replug(id));
  static unsigned char image[3264 * 2448 * 3 + 4 * 2448];
  if (Brisomatcam_StartPullModeWithCallback(h, on_event, NULL) < 0) return failed("the stream does not start");
  unsigned frames = 0;
  for (;;) {
    VaskcamFrameInfoV4 info;
    const HRESULT hr = Brisomatcam_WaitImageV4(h, 200, image, 0, 24, 0, &info);
    if (hr == BRISOMATCAM_S_OK) {
      ++frames;
      continue;
    }
    if (hr == BRISOMATCAM_E_TIMEOUT || hr == BRISOMATCAM_E_PENDING) {
      if (atomic_load(&g_event)) break;
      continue;
    }
    break;
  }
  /* The pulls are refused at once; the event follows when the pipeline
   * thread has finished the frame in hand, which under a sanitizer on a
   * loaded machine takes seconds. */
  for (int i = 0; i < 500 && !atomic_load(&g_event); ++i) sleep_ms(20);
  if (!atomic_load(&g_event)) return failed("the stream ended without the disconnect event");
  printf("disconnected after %u frames\n", frames);
  Brisomatcam_Close(h);
  /* The calls for the unplug: those that found the camera gone. */
  if (!await_hotplug(&g_hotplugsGone, &g_hotplugsGone, 10000)) return failed("no hot-plug callback for the unplug");

  /* Back on the bus: listed again, the same id opens and streams. */
  h = NULL;
  for (int i = 0; i < 300 && !h; ++i) {
    const unsigned n = Brisomatcam_EnumV2(list);
    for (unsigned k = 0; k < n && !h; ++k)
      if (memcmp(list[k].id, id, sizeof id) == 0) h = Brisomatcam_Open(id);
    if (h) {
      atomic_store(&g_event, 0);
      if (Brisomatcam_StartPullModeWithCallback(h, on_event, NULL) >= 0) break;
      Brisomatcam_Close(h);
      h = NULL;
    }
    sleep_ms(100);
  }
  if (!h) return failed("the camera does not come back");
  printf("opened again\n");
  unsigned again = 0;
  for (int tries = 0; again < after && tries < 200; ++tries) {
    VaskcamFrameInfoV4 info;
    if (Brisomatcam_WaitImageV4(h, 200, image, 0, 24, 0, &info) == BRISOMATCAM_S_OK) ++again;
  }
  printf("frames after the replug: %u\n", again);
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
  /* All calls, once the replug's has come. */
  if (!await_hotplug(&g_hotplugsBack, &g_hotplugs, 10000)) return failed("no hot-plug callback for the replug");
#if !defined(_WIN32)
  Brisomatcam_HotPlug(NULL, NULL);
  printf("replug while closed: 0x%08x\n", (unsigned)Brisomatcam_Replug(id));
#endif
  return again == after ? 0 : 1;
}
