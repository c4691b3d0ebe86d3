/* The control face of the test GenTL producer (gentl_sim): one exported
 * function, "GentlSimGetControl", found by name on the loaded producer file,
 * gives this table. Each copy of the producer file is a module of its own
 * with its own state; a test opens the copy it configures itself, sets it up
 * before the consumer loads it, and reads its journal afterwards.
 *
 * What the producer serves:
 *   - the interfaces added (id, transport-layer type, a module description),
 *     each with its devices (ids up to 255 characters);
 *   - per device a remote-device port behind the test's read and write
 *     callbacks (a simulated camera's register space), the remote-device URL
 *     the test gives, and a device-module description;
 *   - module descriptions (interfaces and device modules) from a small
 *     register space of the producer's own: the XML text at kModuleXmlAddress
 *     under the URL "Local:module.xml;10000;<length in hex>", writable
 *     registers below it (reads of unwritten bytes give 0);
 *   - one data stream per device ("Stream0") whose announced buffers are
 *     filled by the test's frame callback and handed back through
 *     EVENT_NEW_BUFFER with the buffer handle and the user pointer announced.
 * Every GenTL call and every port access is journaled as a text line. */
#ifndef BRISOMATCAM_TESTS_GENTL_SIM_CONTROL_H
#define BRISOMATCAM_TESTS_GENTL_SIM_CONTROL_H

#include <stddef.h>
#include <stdint.h>

#include "gentl/api/gentl.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GENTL_SIM_MODULE_XML_ADDRESS 0x10000u

/* A port of the test: moves *size bytes at address; answers a GenTL code and
 * may lower *size to the bytes moved. */
typedef struct GentlSimPort {
  GC_ERROR (*read)(void* context, uint64_t address, void* buffer, size_t* size);
  GC_ERROR (*write)(void* context, uint64_t address, const void* buffer, size_t* size);
  void* context;
} GentlSimPort;

/* Fills frame number `frame` into `buffer` (capacity bytes); answers the bytes
 * filled (0: nothing, the buffer goes back as incomplete). */
typedef size_t (*GentlSimFrameFn)(void* context, uint64_t frame, void* buffer, size_t capacity);

enum GentlSimFault {
  GENTL_SIM_INIT_LIB_ERROR = 0,    /* GCInitLib answers this code (0: succeeds) */
  GENTL_SIM_TL_OPEN_ERROR = 1,     /* TLOpen answers this code */
  GENTL_SIM_IF_LIST_ERROR = 2,     /* TLUpdateInterfaceList answers this code */
  GENTL_SIM_OPEN_DEVICE_ERROR = 3, /* IFOpenDevice answers this code */
  GENTL_SIM_EXCLUSIVE_ONCE = 4,    /* non-zero: a second exclusive open of a device is refused */
  GENTL_SIM_READ_CAP = 5,          /* non-zero: GCReadPort moves at most this many bytes */
  GENTL_SIM_EVENT_FAIL_AFTER = 6,  /* > 0: EventGetData fails (GC_ERR_IO) after that many frames */
  GENTL_SIM_INCOMPLETE = 7,        /* non-zero: filled buffers are marked incomplete */
  GENTL_SIM_PAYLOAD_SIZE = 8,      /* STREAM_INFO_PAYLOAD_SIZE */
  GENTL_SIM_UNTERMINATED = 9,      /* non-zero: texts come without their terminator, cut to the buffer */
  GENTL_SIM_LOST_INTERFACE = 10,   /* n > 0: interface n - 1 is gone (its handle is refused) */
  GENTL_SIM_STREAM_ID_ERROR = 11,  /* DevGetDataStreamID answers this code */
  GENTL_SIM_ANNOUNCE_FAIL_AT = 12, /* n > 0: the n-th DSAnnounceBuffer of a stream answers GC_ERR_RESOURCE_EXHAUSTED */
  GENTL_SIM_FAULT_COUNT = 13
};

typedef struct GentlSimControl {
  uint32_t version; /* 1 */
  /* No interfaces, no faults, an empty journal. */
  void (*reset)(void);
  void (*setFault)(int fault, int64_t value);
  /* Answers the interface's index. `moduleXml` may be null (no description). */
  int (*addInterface)(const char* id, const char* tltype, const char* moduleXml);
  /* Adds a device to interface `iface`; answers 0, or -1 for a bad index. */
  int (*addDevice)(int iface, const char* id, const char* remoteUrl, const char* moduleXml, GentlSimPort remote);
  /* The device leaves (0) or rejoins (1) its interface's list at the next
   * IFUpdateDeviceList. */
  void (*setPresent)(int iface, const char* id, int present);
  void (*setFrames)(GentlSimFrameFn fill, void* context);
  /* The journal, lines ended by '\n', into text (size bytes, ended by 0);
   * answers the bytes needed including the 0. */
  size_t (*journal)(char* text, size_t size);
  /* The bytes written into a module register (interface `iface`, device
   * `device` or -1 for the interface itself), 0-filled; answers the count. */
  size_t (*moduleRegister)(int iface, int device, uint64_t address, void* out, size_t size);
  /* Sets bytes of a module register (below the description), as a device
   * would hold them at start. */
  void (*setModuleRegister)(int iface, int device, uint64_t address, const void* bytes, size_t size);
} GentlSimControl;

typedef const GentlSimControl*(GC_CALLTYPE* PGentlSimGetControl)(void);

#ifdef __cplusplus
}
#endif

#endif
