/*
 * capture: streams frames from a camera and writes the last one as a PNG file.
 *
 * Loads the camera SDK by name and binds its functions by name, lists the
 * cameras, opens the first one (or the one --id names), sets a resolution and
 * an exposure time when asked, streams --frames frames by pull with a wait
 * (or, with --push, by push callback), prints a line per second with the
 * frames received, the frame rate and the frames lost, and writes the last
 * frame as a PNG file.
 *
 * Frames lost: the simulated camera draws its frame number into the upper
 * left corner of every frame (a row of blocks, bright for a 1, and below it
 * the same blocks inverted), so a gap between two numbers read is a lost
 * frame. Frames without that strip count no loss ("lost -").
 *
 * Exit codes: 0 done, 1 a camera or file operation failed, 2 a bad command
 * line. Every failure prints one line naming what failed and its code.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L /* clock_gettime, nanosleep */
#endif
#include <errno.h>
#include <getopt.h>
#include <png.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brisomatcam.h"

#if defined(_WIN32)
#include <windows.h>
#define TEXT_FMT "%ls"
#define DEFAULT_LIBRARY "brisomatcam.dll"
#else
#include <dlfcn.h>
#include <time.h>
#define TEXT_FMT "%s"
#define DEFAULT_LIBRARY "libbrisomatcam_linux.so"
#endif

#define CALL BRISOMATCAM_CALL

/* Event codes of the pull callback. */
#define EVENT_IMAGE 0x04
#define EVENT_ERROR 0x80
#define EVENT_DISCONNECTED 0x81
#define EVENT_NOFRAMETIMEOUT 0x82
#define STREAM_ENDED 1 /* the empty push callback: the event with the reason follows */

/* ---- The SDK's functions, bound by name ------------------------------ */
typedef const BrisomatcamChar*(CALL* VersionFn)(void);
typedef unsigned(CALL* EnumFn)(VaskcamDeviceV2* devices);
typedef HVaskcam(CALL* OpenFn)(const BrisomatcamChar* id);
typedef void(CALL* CloseFn)(HVaskcam h);
typedef HRESULT(CALL* HandleFn)(HVaskcam h);
typedef HRESULT(CALL* ResolutionFn)(HVaskcam h, unsigned index, int* width, int* height);
typedef HRESULT(CALL* PutUnsignedFn)(HVaskcam h, unsigned value);
typedef HRESULT(CALL* PutIntFn)(HVaskcam h, int value);
typedef HRESULT(CALL* SizeFn)(HVaskcam h, int* width, int* height);
typedef HRESULT(CALL* StartPullFn)(HVaskcam h, BrisomatcamPullCallback callback, void* ctx);
typedef HRESULT(CALL* WaitImageFn)(HVaskcam h, unsigned waitMs, void* data, int still, int bits, int rowPitch,
                                   VaskcamFrameInfoV4* info);
typedef HRESULT(CALL* StartPushFn)(HVaskcam h, BrisomatcamPushCallbackV3 push, void* pushCtx,
                                   BrisomatcamPullCallback pull, void* pullCtx);
typedef HRESULT(CALL* GetOptionFn)(HVaskcam h, unsigned option, int* value);
typedef HRESULT(CALL* LogFileFn)(const BrisomatcamChar* path);
typedef HRESULT(CALL* LogLevelFn)(int level);
typedef HRESULT(CALL* CtiEnableFn)(BrisomatcamListCallback callback, void* ctx,
                                   const BrisomatcamChar* const* producers);
typedef HRESULT(CALL* PciEnableFn)(BrisomatcamListCallback callback, void* ctx);

typedef struct Sdk {
  VersionFn Version;
  EnumFn EnumV2;
  OpenFn Open;
  CloseFn Close;
  HandleFn get_ResolutionNumber;
  ResolutionFn get_Resolution;
  PutUnsignedFn put_eSize;
  SizeFn get_Size;
  PutIntFn put_AutoExpoEnable;
  PutUnsignedFn put_ExpoTime;
  StartPullFn StartPullModeWithCallback;
  WaitImageFn WaitImageV4;
  StartPushFn StartPushModeV4;
  HandleFn Stop;
  GetOptionFn get_Option;
  LogFileFn log_File;
  LogLevelFn log_Level;
  CtiEnableFn CtiEnable;
  PciEnableFn PciEnable;
} Sdk;

static const char* const kSdkNames[] = {
    "Brisomatcam_Version",
    "Brisomatcam_EnumV2",
    "Brisomatcam_Open",
    "Brisomatcam_Close",
    "Brisomatcam_get_ResolutionNumber",
    "Brisomatcam_get_Resolution",
    "Brisomatcam_put_eSize",
    "Brisomatcam_get_Size",
    "Brisomatcam_put_AutoExpoEnable",
    "Brisomatcam_put_ExpoTime",
    "Brisomatcam_StartPullModeWithCallback",
    "Brisomatcam_WaitImageV4",
    "Brisomatcam_StartPushModeV4",
    "Brisomatcam_Stop",
    "Brisomatcam_get_Option",
    "Brisomatcam_log_File",
    "Brisomatcam_log_Level",
    "Brisomatcam_CtiEnable",
    "Brisomatcam_PciEnable",
};

/* ---- Failure lines --------------------------------------------------- */
static void fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("capture: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
}

/* A failed SDK call: its name and the result code. */
static int failed_call(const char* what, HRESULT hr) {
  fail("%s failed: 0x%08lX", what, (unsigned long)(uint32_t)hr);
  return 1;
}

/* ---- The operating system -------------------------------------------- */
static int load_sdk(const char* name, Sdk* sdk) {
  void** slots = (void**)sdk;
#if defined(_WIN32)
  HMODULE lib = LoadLibraryA(name);
  if (!lib) {
    fail("cannot load %s: error %lu", name, (unsigned long)GetLastError());
    return 1;
  }
#else
  void* lib = dlopen(name, RTLD_NOW);
  if (!lib) {
    /* The text is the loader's until its next call: kept before printing. */
    char why[512];
    snprintf(why, sizeof why, "%s", dlerror());
    fail("cannot load %s: %s", name, why);
    return 1;
  }
#endif
  for (size_t i = 0; i < sizeof kSdkNames / sizeof kSdkNames[0]; ++i) {
#if defined(_WIN32)
    slots[i] = (void*)GetProcAddress(lib, kSdkNames[i]);
#else
    slots[i] = dlsym(lib, kSdkNames[i]);
#endif
    if (!slots[i]) {
      fail("%s lacks %s", name, kSdkNames[i]);
      return 1;
    }
  }
  return 0;
}

static double now_seconds(void) {
#if defined(_WIN32)
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return (double)count.QuadPart / (double)frequency.QuadPart;
#else
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
#endif
}

static void sleep_ms(unsigned ms) {
#if defined(_WIN32)
  Sleep(ms);
#else
  struct timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
#endif
}

/* A command-line text as the SDK's text type (wide on Windows). */
static int to_sdk_text(const char* text, BrisomatcamChar* out, size_t capacity) {
#if defined(_WIN32)
  return MultiByteToWideChar(CP_UTF8, 0, text, -1, out, (int)capacity) > 0 ? 0 : -1;
#else
  if (strlen(text) >= capacity) return -1;
  strcpy(out, text);
  return 0;
#endif
}

static int same_text(const BrisomatcamChar* a, const BrisomatcamChar* b) {
#if defined(_WIN32)
  return wcscmp(a, b) == 0;
#else
  return strcmp(a, b) == 0;
#endif
}

/* ---- The frame number of the simulated camera's scene ---------------- */
/* Sum of the three samples over the middle of one block of a 24-bit image
   with bottom-up rows. */
static long block_level(const uint8_t* image, unsigned height, size_t stride, unsigned x, unsigned y, unsigned block) {
  const unsigned q = block / 4;
  long sum = 0, n = 0;
  for (unsigned yy = y + q; yy < y + block - q; ++yy) {
    const uint8_t* row = image + (size_t)(height - 1 - yy) * stride;
    for (unsigned xx = x + q; xx < x + block - q; ++xx, ++n) sum += row[3 * xx] + row[3 * xx + 1] + row[3 * xx + 2];
  }
  return n ? (sum + n / 2) / n : 0;
}

/* The frame number the frame shows, or -1 when it shows none: 24 blocks of
   side max(4, 2 x min(width / 160, height / 120)) from (block, block), the
   bits' row above their complements' row. */
static long read_frame_number(const uint8_t* image, unsigned width, unsigned height, size_t stride) {
  enum { kBits = 24 };
  unsigned block = 2 * (width / 160 < height / 120 ? width / 160 : height / 120);
  if (block < 4) block = 4;
  if (block + kBits * block > width || 3 * block > height) return -1;
  long diff[kBits], largest = 0;
  for (unsigned bit = 0; bit < kBits; ++bit) {
    const unsigned x = block + bit * block;
    diff[bit] =
        block_level(image, height, stride, x, block, block) - block_level(image, height, stride, x, 2 * block, block);
    const long magnitude = diff[bit] < 0 ? -diff[bit] : diff[bit];
    if (magnitude > largest) largest = magnitude;
  }
  if (largest == 0) return -1;
  long number = 0;
  for (unsigned bit = 0; bit < kBits; ++bit) {
    const long magnitude = diff[bit] < 0 ? -diff[bit] : diff[bit];
    if (2 * magnitude < largest) return -1;
    if (diff[bit] > 0) number |= 1L << bit;
  }
  return number;
}

/* ---- The stream ------------------------------------------------------ */
typedef struct Stream {
  unsigned width, height;
  size_t stride;   /* bytes per row: 3 x width padded to 4 */
  uint8_t* last;   /* the last frame kept */
  unsigned wanted; /* frames to receive */
  /* Written by the thread that receives frames (the caller's in pull mode,
     the SDK's in push mode), read by the caller's loop. */
  atomic_uint frames;
  atomic_uint lost;
  atomic_int numbered; /* some frame showed its number */
  atomic_uint event;   /* the event that ended the stream, or 0 */
  atomic_int resized;  /* a frame came at another size */
  long lastNumber;
} Stream;

/* Counts one received frame in `data` (24-bit, bottom-up) and keeps it. */
static void take_frame(Stream* s, const uint8_t* data, unsigned width, unsigned height) {
  if (width != s->width || height != s->height) {
    atomic_store(&s->resized, 1);
    return;
  }
  const long number = read_frame_number(data, width, height, s->stride);
  if (number >= 0) {
    if (s->lastNumber >= 0) {
      const unsigned long gap = ((unsigned long)(number - s->lastNumber)) & 0xFFFFFFul;
      if (gap > 1 && gap < 0x800000ul) atomic_fetch_add(&s->lost, (unsigned)(gap - 1));
    }
    s->lastNumber = number;
    atomic_store(&s->numbered, 1);
  }
  if (data != s->last) memcpy(s->last, data, s->stride * height);
  atomic_fetch_add(&s->frames, 1);
}

static void CALL on_event(unsigned event, void* ctx) {
  Stream* s = (Stream*)ctx;
  if (event == EVENT_ERROR || event == EVENT_DISCONNECTED || event == EVENT_NOFRAMETIMEOUT) {
    unsigned ended = STREAM_ENDED;
    if (!atomic_compare_exchange_strong(&s->event, &ended, event)) {
      unsigned none = 0;
      atomic_compare_exchange_strong(&s->event, &none, event);
    }
  }
}

static void CALL on_push(const void* data, const VaskcamFrameHeader* header, int snap, void* ctx) {
  Stream* s = (Stream*)ctx;
  if (!data || !header) { /* the stream ended: the event says why */
    unsigned none = 0;
    atomic_compare_exchange_strong(&s->event, &none, (unsigned)STREAM_ENDED);
    return;
  }
  if (snap || atomic_load(&s->frames) >= s->wanted) return;
  take_frame(s, (const uint8_t*)data, header->width, header->height);
}

static const char* event_text(unsigned event) {
  switch (event) {
    case EVENT_DISCONNECTED:
      return "the camera was disconnected";
    case EVENT_NOFRAMETIMEOUT:
      return "no frame came within the camera's time-out";
    default:
      return "the stream ended with an error";
  }
}

/* Reports the end of the stream that an event or the empty push announced;
   answers the exit code. */
static int report_end(Stream* s) {
  /* The event with the reason comes right after the empty push. */
  for (int i = 0; i < 50 && atomic_load(&s->event) == STREAM_ENDED; ++i) sleep_ms(20);
  const unsigned event = atomic_load(&s->event);
  if (event == STREAM_ENDED)
    fail("the stream ended after %u frames", atomic_load(&s->frames));
  else
    fail("%s after %u frames (event 0x%02X)", event_text(event), atomic_load(&s->frames), event);
  return 1;
}

/* Frames lost as the line shows them: from the frame numbers, else from
   the library's overflow counters where it keeps them, else unknown. */
static void lost_text(const Sdk* sdk, HVaskcam h, Stream* s, char* out, size_t size) {
  if (atomic_load(&s->numbered)) {
    snprintf(out, size, "%u", atomic_load(&s->lost));
    return;
  }
  int front = 0, back = 0;
  if (sdk->get_Option(h, BRISOMATCAM_OPTION_FRONTEND_OVERFLOW, &front) >= 0 &&
      sdk->get_Option(h, BRISOMATCAM_OPTION_BACKEND_OVERFLOW, &back) >= 0) {
    snprintf(out, size, "%d", front + back);
    return;
  }
  snprintf(out, size, "-");
}

/* ---- The PNG file ---------------------------------------------------- */
static int write_png(const char* path, const Stream* s) {
  FILE* file = fopen(path, "wb");
  if (!file) {
    fail("cannot write %s: %s", path, strerror(errno));
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  png_bytep* rows = (png_bytep*)malloc(sizeof(png_bytep) * s->height);
  if (!png || !info || !rows) {
    fail("cannot write %s: out of memory", path);
    png_destroy_write_struct(&png, &info);
    free(rows);
    fclose(file);
    return 1;
  }
  if (setjmp(png_jmpbuf(png))) {
    fail("cannot write %s: the PNG encoder failed", path);
    png_destroy_write_struct(&png, &info);
    free(rows);
    fclose(file);
    return 1;
  }
  /* The SDK's rows are bottom-up and its pixels B, G, R. */
  for (unsigned r = 0; r < s->height; ++r) rows[r] = (png_bytep)(s->last + (size_t)(s->height - 1 - r) * s->stride);
  png_init_io(png, file);
  png_set_IHDR(png, info, s->width, s->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, NULL);
  png_destroy_write_struct(&png, &info);
  free(rows);
  if (fclose(file) != 0) {
    fail("cannot write %s: %s", path, strerror(errno));
    return 1;
  }
  return 0;
}

/* ---- The command line ------------------------------------------------ */
typedef struct Options {
  const char* library;
  const char* id;
  const char* output;
  const char* log;
  unsigned frames;
  unsigned waitMs;
  unsigned width, height; /* 0: the camera's own */
  long exposure;          /* -1: the camera's own */
  int push;
  int list;
  const char* producers[16]; /* --producer files, in order */
  unsigned producerCount;
  int gentl; /* --gentl: the producers of GENICAM_GENTL64_PATH */
  int pcie;  /* --pcie: the cameras on the PCIe grabber's channels */
} Options;

static void usage(FILE* out) {
  fputs(
      "Usage: capture [options]\n"
      "Streams frames from a camera and writes the last one as a PNG file.\n"
      "\n"
      "  -i, --id ID              the camera to open, an id --list shows (default: the first)\n"
      "  -n, --frames N           frames to stream (default 100)\n"
      "  -r, --resolution WxH     a resolution the camera offers (default: the camera's)\n"
      "  -e, --exposure US        exposure time in microseconds (default: the camera's)\n"
      "  -o, --output FILE        the PNG file of the last frame (default capture.png)\n"
      "  -p, --push               frames by push callback (default: pulled, with a wait)\n"
      "  -w, --wait MS            longest wait for a frame (default 5000)\n"
      "  -l, --list               list the cameras and end\n"
      "      --producer FILE      a GenTL producer (.cti) whose cameras to list (repeatable)\n"
      "      --gentl              the GenTL producers the GENICAM_GENTL64_PATH folders hold\n"
      "      --pcie               the cameras on the PCIe frame grabber's channels\n"
      "      --library FILE       the SDK to load (default " DEFAULT_LIBRARY
      ", found by name)\n"
      "      --log FILE           write the SDK's log to FILE\n"
      "  -h, --help               show this help\n",
      out);
}

/* A whole decimal number in [low, high]. */
static int parse_number(const char* text, long low, long high, long* out) {
  char* end = NULL;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (errno || end == text || *end || v < low || v > high) return -1;
  *out = v;
  return 0;
}

static int parse_options(int argc, char** argv, Options* o) {
  static const struct option kLong[] = {
      {"id", required_argument, NULL, 'i'},
      {"frames", required_argument, NULL, 'n'},
      {"resolution", required_argument, NULL, 'r'},
      {"exposure", required_argument, NULL, 'e'},
      {"output", required_argument, NULL, 'o'},
      {"push", no_argument, NULL, 'p'},
      {"wait", required_argument, NULL, 'w'},
      {"list", no_argument, NULL, 'l'},
      {"library", required_argument, NULL, 'L'},
      {"log", required_argument, NULL, 'G'},
      {"producer", required_argument, NULL, 'P'},
      {"gentl", no_argument, NULL, 'T'},
      {"pcie", no_argument, NULL, 'X'},
      {"help", no_argument, NULL, 'h'},
      {NULL, 0, NULL, 0},
  };
  *o = (Options){DEFAULT_LIBRARY, NULL, "capture.png", NULL, 100, 5000, 0, 0, -1, 0, 0, {NULL}, 0, 0, 0};
  opterr = 0;
  int c;
  long v;
  while ((c = getopt_long(argc, argv, ":i:n:r:e:o:pw:lh", kLong, NULL)) != -1) {
    switch (c) {
      case 'i':
        o->id = optarg;
        break;
      case 'o':
        o->output = optarg;
        break;
      case 'L':
        o->library = optarg;
        break;
      case 'G':
        o->log = optarg;
        break;
      case 'p':
        o->push = 1;
        break;
      case 'P':
        if (o->producerCount == sizeof o->producers / sizeof o->producers[0])
          return fail("at most %u --producer files", (unsigned)(sizeof o->producers / sizeof o->producers[0])), 2;
        o->producers[o->producerCount++] = optarg;
        break;
      case 'T':
        o->gentl = 1;
        break;
      case 'X':
        o->pcie = 1;
        break;
      case 'l':
        o->list = 1;
        break;
      case 'h':
        usage(stdout);
        exit(0);
      case 'n':
        if (parse_number(optarg, 1, 1000000000L, &v)) return fail("--frames wants a number from 1 on: %s", optarg), 2;
        o->frames = (unsigned)v;
        break;
      case 'w':
        if (parse_number(optarg, 1, 3600000L, &v)) return fail("--wait wants milliseconds from 1 on: %s", optarg), 2;
        o->waitMs = (unsigned)v;
        break;
      case 'e':
        if (parse_number(optarg, 1, 0x7FFFFFFFL, &v)) return fail("--exposure wants microseconds: %s", optarg), 2;
        o->exposure = v;
        break;
      case 'r': {
        char tail;
        if (sscanf(optarg, "%ux%u%c", &o->width, &o->height, &tail) != 2 || !o->width || !o->height)
          return fail("--resolution wants WIDTHxHEIGHT: %s", optarg), 2;
        break;
      }
      case ':':
        return fail("%s wants a value (see --help)", argv[optind - 1]), 2;
      default:
        return fail("unknown option %s (see --help)", argv[optind - 1]), 2;
    }
  }
  if (optind < argc) return fail("unexpected argument %s (see --help)", argv[optind]), 2;
  return 0;
}

/* ---- GenTL producers and the PCIe grabber ------------------------------ */
static void on_list_changed(void* ctx) { atomic_store((atomic_int*)ctx, 1); }

/* A few seconds at most for the first list of a back-end's cameras. */
static void wait_for_list(atomic_int* changed) {
  for (int i = 0; i < 250 && !atomic_load(changed); ++i) sleep_ms(20);
}

/* Switches the GenTL cameras on: the --producer files (or, with only
   --gentl, the search of GENICAM_GENTL64_PATH), then waits a few seconds at
   most for the first list of their cameras. */
static int enable_gentl(const Sdk* sdk, const Options* o) {
  static BrisomatcamChar paths[16][1024];
  const BrisomatcamChar* list[17] = {NULL};
  for (unsigned i = 0; i < o->producerCount; ++i) {
    if (to_sdk_text(o->producers[i], paths[i], 1024))
      return fail("the producer path is too long: %s", o->producers[i]), 2;
    list[i] = paths[i];
  }
  static atomic_int changed;
  atomic_store(&changed, 0);
  const HRESULT hr = sdk->CtiEnable(on_list_changed, (void*)&changed, o->producerCount ? list : NULL);
  if (hr < 0) return failed_call("Brisomatcam_CtiEnable", hr);
  if (hr == 0) return fail("Brisomatcam_CtiEnable took no producer"), 1;
  wait_for_list(&changed);
  return 0;
}

/* Switches the PCIe grabber's cameras on and waits for their first list
   (the manager's first pass over the channels). */
static int enable_pcie(const Sdk* sdk) {
  static atomic_int changed;
  atomic_store(&changed, 0);
  const HRESULT hr = sdk->PciEnable(on_list_changed, (void*)&changed);
  if (hr < 0) return failed_call("Brisomatcam_PciEnable", hr);
  wait_for_list(&changed);
  return 0;
}

/* ---- The main job ---------------------------------------------------- */
/* Sets the resolution WxH from the camera's list. */
static int set_resolution(const Sdk* sdk, HVaskcam h, unsigned width, unsigned height) {
  const HRESULT count = sdk->get_ResolutionNumber(h);
  if (count < 0) return failed_call("Brisomatcam_get_ResolutionNumber", count);
  char offered[256] = "";
  for (unsigned i = 0; i < (unsigned)count; ++i) {
    int w = 0, ht = 0;
    const HRESULT hr = sdk->get_Resolution(h, i, &w, &ht);
    if (hr < 0) return failed_call("Brisomatcam_get_Resolution", hr);
    if ((unsigned)w == width && (unsigned)ht == height) {
      const HRESULT put = sdk->put_eSize(h, i);
      return put < 0 ? failed_call("Brisomatcam_put_eSize", put) : 0;
    }
    const size_t used = strlen(offered);
    snprintf(offered + used, sizeof offered - used, "%s%dx%d", i ? ", " : "", w, ht);
  }
  fail("the camera offers no resolution %ux%u (it offers %s)", width, height, offered);
  return 1;
}

/* Prints the line of one second (or of the whole run). */
static void print_progress(const Sdk* sdk, HVaskcam h, Stream* s, const char* when, unsigned frames, double seconds) {
  char lost[32];
  lost_text(sdk, h, s, lost, sizeof lost);
  printf("%s: frames %u, %.1f fps, lost %s\n", when, frames, seconds > 0 ? frames / seconds : 0.0, lost);
  fflush(stdout);
}

/* Streams until the frames are in or the stream fails; answers the exit code. */
static int run_stream(const Sdk* sdk, HVaskcam h, const Options* o, Stream* s) {
  const HRESULT started =
      o->push ? sdk->StartPushModeV4(h, on_push, s, on_event, s) : sdk->StartPullModeWithCallback(h, on_event, s);
  if (started < 0)
    return failed_call(o->push ? "Brisomatcam_StartPushModeV4" : "Brisomatcam_StartPullModeWithCallback", started);
  const double start = now_seconds();
  double mark = start, lastFrameAt = start;
  unsigned marked = 0, seconds = 0, seen = 0;
  int code = 0;
  while (atomic_load(&s->frames) < s->wanted) {
    if (atomic_load(&s->event)) {
      code = report_end(s);
      break;
    }
    if (atomic_load(&s->resized)) {
      fail("a frame came at another size than %ux%u", s->width, s->height);
      code = 1;
      break;
    }
    if (o->push) {
      sleep_ms(20);
    } else {
      /* Waits in slices, so that an event and the second's line are seen. */
      VaskcamFrameInfoV4 info;
      const HRESULT hr = sdk->WaitImageV4(h, 100, s->last, 0, 24, 0, &info);
      if (hr == BRISOMATCAM_S_OK) {
        take_frame(s, s->last, info.width, info.height);
      } else if (hr != BRISOMATCAM_E_TIMEOUT && hr != BRISOMATCAM_E_PENDING) {
        /* A stream that ended refuses pulls; its event says why. */
        for (int i = 0; i < 50 && !atomic_load(&s->event); ++i) sleep_ms(20);
        code = atomic_load(&s->event) ? report_end(s) : failed_call("Brisomatcam_WaitImageV4", hr);
        break;
      }
    }
    const double now = now_seconds();
    const unsigned frames = atomic_load(&s->frames);
    if (frames != seen) {
      seen = frames;
      lastFrameAt = now;
    } else if ((now - lastFrameAt) * 1000.0 >= o->waitMs) {
      fail("no frame within %u ms after %u frames: 0x%08lX", o->waitMs, frames,
           (unsigned long)(uint32_t)BRISOMATCAM_E_TIMEOUT);
      code = 1;
      break;
    }
    if (now - mark >= 1.0) {
      char when[32];
      snprintf(when, sizeof when, "%u s", ++seconds);
      print_progress(sdk, h, s, when, frames - marked, now - mark);
      marked = frames;
      mark = now;
    }
  }
  const double elapsed = now_seconds() - start;
  const HRESULT stopped = sdk->Stop(h);
  if (code == 0) {
    if (stopped < 0) return failed_call("Brisomatcam_Stop", stopped);
    print_progress(sdk, h, s, "done", atomic_load(&s->frames), elapsed);
  }
  return code;
}

int main(int argc, char** argv) {
  Options o;
  int code = parse_options(argc, argv, &o);
  if (code) return code;
  Sdk sdk;
  if (load_sdk(o.library, &sdk)) return 1;
  printf("brisomatcam " TEXT_FMT "\n", sdk.Version());
  if (o.log) {
    BrisomatcamChar path[1024];
    HRESULT hr = to_sdk_text(o.log, path, 1024) ? BRISOMATCAM_E_INVALIDARG : sdk.log_File(path);
    if (hr < 0) return failed_call("Brisomatcam_log_File", hr);
    if ((hr = sdk.log_Level(2)) < 0) return failed_call("Brisomatcam_log_Level", hr);
  }

  if ((o.producerCount || o.gentl) && (code = enable_gentl(&sdk, &o)) != 0) return code;
  if (o.pcie && (code = enable_pcie(&sdk)) != 0) return code;

  /* The list holds up to 128 cameras; the count may be larger. */
  static VaskcamDeviceV2 devices[128];
  unsigned count = sdk.EnumV2(devices);
  if (count > 128) count = 128;
  if (o.list) {
    printf("%u camera%s\n", count, count == 1 ? "" : "s");
    for (unsigned i = 0; i < count; ++i)
      printf("  " TEXT_FMT "  id " TEXT_FMT "\n", devices[i].displayname, devices[i].id);
    return 0;
  }
  BrisomatcamChar id[64];
  if (o.id) {
    if (to_sdk_text(o.id, id, 64)) {
      fail("the camera id is too long: %s", o.id);
      return 2;
    }
  } else if (count == 0) {
    fail("no camera found");
    return 1;
  } else {
    memcpy(id, devices[0].id, sizeof id);
  }
  /* The library opens a camera object for any id of a known model; the
     device itself is opened then, and a start fails when it is not there.
     An id the list does not show is refused before. */
  const BrisomatcamChar* name = NULL;
  for (unsigned i = 0; i < count; ++i)
    if (same_text(devices[i].id, id)) name = devices[i].displayname;
  if (!name) {
    fail("Brisomatcam_EnumV2 lists no camera with the id \"" TEXT_FMT "\" (see --list)", id);
    return 1;
  }
  HVaskcam h = sdk.Open(id);
  if (!h) {
    fail("Brisomatcam_Open(\"" TEXT_FMT "\") failed", id);
    return 1;
  }
  printf("camera " TEXT_FMT " (id " TEXT_FMT ")\n", name, id);

  Stream s = {0};
  s.wanted = o.frames;
  s.lastNumber = -1;
  HRESULT hr;
  int w = 0, ht = 0;
  if (o.width && (code = set_resolution(&sdk, h, o.width, o.height)) != 0) goto close;
  if (o.exposure >= 0) {
    if ((hr = sdk.put_AutoExpoEnable(h, 0)) < 0) {
      code = failed_call("Brisomatcam_put_AutoExpoEnable", hr);
      goto close;
    }
    if ((hr = sdk.put_ExpoTime(h, (unsigned)o.exposure)) < 0) {
      code = failed_call("Brisomatcam_put_ExpoTime", hr);
      goto close;
    }
  }
  if ((hr = sdk.get_Size(h, &w, &ht)) < 0 || w <= 0 || ht <= 0) {
    code = failed_call("Brisomatcam_get_Size", hr < 0 ? hr : BRISOMATCAM_E_UNEXPECTED);
    goto close;
  }
  s.width = (unsigned)w;
  s.height = (unsigned)ht;
  s.stride = ((size_t)s.width * 3 + 3) & ~(size_t)3;
  /* Room for the largest resolution: a pull writes the frame as it comes. */
  size_t bytes = s.stride * s.height;
  for (HRESULT i = 0, n = sdk.get_ResolutionNumber(h); i < n; ++i)
    if (sdk.get_Resolution(h, (unsigned)i, &w, &ht) >= 0 && w > 0 && ht > 0) {
      const size_t b = (((size_t)w * 3 + 3) & ~(size_t)3) * (size_t)ht;
      if (b > bytes) bytes = b;
    }
  s.last = (uint8_t*)malloc(bytes);
  if (!s.last) {
    code = failed_call("a frame buffer", BRISOMATCAM_E_OUTOFMEMORY);
    goto close;
  }
  printf("streaming %ux%u RGB24 by %s, %u frames\n", s.width, s.height, o.push ? "push" : "pull", o.frames);
  fflush(stdout);
  code = run_stream(&sdk, h, &o, &s);
  if (code == 0 && (code = write_png(o.output, &s)) == 0) printf("wrote %s\n", o.output);

close:
  sdk.Close(h);
  free(s.last);
  return code;
}
