/*
 * brisomatcam.h: the camera SDK's C interface.
 *
 * One header for C and C++ hosts: every exported function, record, callback
 * type, result code and option id. Link against libbrisomatcam_linux (Linux)
 * or brisomatcam.dll (Windows), or load the library at run time and bind the
 * functions by name.
 */
#ifndef BRISOMATCAM_H
#define BRISOMATCAM_H

#include <stddef.h>
#include <stdint.h>
#if defined(_WIN32)
#include <wchar.h>
#endif

#if defined(_WIN32)
#  if defined(BRISOMATCAM_BUILDING)
#    define BRISOMATCAM_API __declspec(dllexport)
#  else
#    define BRISOMATCAM_API __declspec(dllimport)
#  endif
#  define BRISOMATCAM_CALL __stdcall
#else
#  define BRISOMATCAM_API __attribute__((visibility("default")))
#  define BRISOMATCAM_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ---------------------------------------------------- */
#if defined(_WIN32)
#  ifndef _HRESULT_DEFINED
#    define _HRESULT_DEFINED
typedef long HRESULT; /* 32 bits on Windows */
#  endif
#else
typedef int32_t HRESULT;
#endif

/* Texts of ids and display names: wide on Windows, narrow elsewhere. */
#if defined(_WIN32)
typedef wchar_t BrisomatcamChar;
#else
typedef char BrisomatcamChar;
#endif

#define BRISOMATCAM_S_OK             ((HRESULT)0x00000000)
#define BRISOMATCAM_S_FALSE          ((HRESULT)0x00000001)
#define BRISOMATCAM_E_NOTIMPL        ((HRESULT)0x80004001)
#define BRISOMATCAM_E_NOINTERFACE    ((HRESULT)0x80004002)
#define BRISOMATCAM_E_POINTER        ((HRESULT)0x80004003)
#define BRISOMATCAM_E_FAIL           ((HRESULT)0x80004005)
#define BRISOMATCAM_E_UNEXPECTED     ((HRESULT)0x8000FFFF)
#define BRISOMATCAM_E_PENDING        ((HRESULT)0x8000000A)
#define BRISOMATCAM_E_INVALIDARG     ((HRESULT)0x80070057)
#define BRISOMATCAM_E_OUTOFMEMORY    ((HRESULT)0x8007000E)
#define BRISOMATCAM_E_ACCESSDENIED   ((HRESULT)0x80070005)
#define BRISOMATCAM_E_TIMEOUT        ((HRESULT)0x8001011F)
#define BRISOMATCAM_E_WRONG_THREAD   ((HRESULT)0x8001010E)
#define BRISOMATCAM_E_CANCELLED      ((HRESULT)0x800704C7)
#define BRISOMATCAM_E_BUSY           ((HRESULT)0x800700AA)
#define BRISOMATCAM_E_GEN_FAILURE    ((HRESULT)0x8007001F)
#define BRISOMATCAM_E_CRC            ((HRESULT)0x80070017)
#define BRISOMATCAM_E_MORE_DATA      ((HRESULT)0x800700EA)

/* ---- Model records (camera-model table) ------------------------------ */
typedef struct VaskcamModelV2 VaskcamModelV2;
typedef struct VaskcamModel VaskcamModel;
/* BEGIN model records */
/* END model records */

/* ---- Pixel formats and option identifiers ---------------------------- */
/* BEGIN option ids */
/* END option ids */

/* ---- Handle, enumeration, frame records, callbacks ------------------- */
typedef struct BrisomatcamT* HVaskcam;

/* Enumeration record: display name and id as zero-terminated texts, and the
 * model's public record (owned by the library). */
typedef struct VaskcamDeviceV2 {
  BrisomatcamChar displayname[64];
  BrisomatcamChar id[64];
  const VaskcamModelV2* model;
} VaskcamDeviceV2;

/* Record of the old enumeration form Brisomatcam_Enum: same layout, old model record. */
typedef struct VaskcamDevice {
  BrisomatcamChar displayname[64];
  BrisomatcamChar id[64];
  const VaskcamModel* model;
} VaskcamDevice;

/* Bits of the frame-information flag word. */
#define BRISOMATCAM_FRAMEINFO_FLAG_SEQ        0x00000001 /* seq */
#define BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP  0x00000002 /* timestamp */
#define BRISOMATCAM_FRAMEINFO_FLAG_CHUNKB     0x00000004
#define BRISOMATCAM_FRAMEINFO_FLAG_CHUNKC     0x00000008
#define BRISOMATCAM_FRAMEINFO_FLAG_CHUNKD     0x00000010
#define BRISOMATCAM_FRAMEINFO_FLAG_CHUNKA     0x00000020
#define BRISOMATCAM_FRAMEINFO_FLAG_GPS        0x00000040 /* utcstart .. satellite */
#define BRISOMATCAM_FRAMEINFO_FLAG_FV_LUM     0x00000080 /* fv and lum */
#define BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG   0x00000100
#define BRISOMATCAM_FRAMEINFO_FLAG_STILL      0x00008000 /* a still image */

/* Fields of the frame header, in order; each record below is a prefix of it. */
#define BRISOMATCAM_FRAMEINFO_V2_FIELDS \
  uint32_t width;                       \
  uint32_t height;                      \
  uint32_t flag; /* bits above */       \
  uint32_t seq;                         \
  uint64_t timestamp; /* microseconds of the camera's clock */
#define BRISOMATCAM_FRAMEINFO_V3_FIELDS \
  BRISOMATCAM_FRAMEINFO_V2_FIELDS       \
  uint32_t chunkA;                      \
  uint32_t chunkB;                      \
  uint16_t chunkC;                      \
  uint16_t chunkD;                      \
  uint32_t reserved36;
#define BRISOMATCAM_FRAMEINFO_V4_FIELDS                                         \
  BRISOMATCAM_FRAMEINFO_V3_FIELDS                                               \
  uint32_t reserved40;                                                          \
  uint32_t lum;                                                                 \
  uint64_t fv;                                                                  \
  uint64_t chunkE;                                                              \
  uint32_t chunkF;                                                              \
  uint32_t chunkG;                                                              \
  uint64_t utcstart;  /* exposure start, ns since 1970-01-01 00:00:00 UTC */    \
  uint64_t utcend;    /* exposure end, same unit */                             \
  int32_t longitude;  /* millionths of a degree, east positive */              \
  int32_t latitude;   /* millionths of a degree, north positive */             \
  int32_t altitude;   /* millimetres */                                         \
  uint16_t satellite; /* number of satellites */                                \
  uint16_t reserved102;

/* Frame information: the first 24 bytes of the frame header. */
typedef struct VaskcamFrameInfoV2 {
  BRISOMATCAM_FRAMEINFO_V2_FIELDS
} VaskcamFrameInfoV2;

/* The first 40 bytes of the frame header. */
typedef struct VaskcamFrameInfoV3 {
  BRISOMATCAM_FRAMEINFO_V3_FIELDS
} VaskcamFrameInfoV3;

/* The first 104 bytes of the frame header. */
typedef struct VaskcamFrameInfoV4 {
  BRISOMATCAM_FRAMEINFO_V4_FIELDS
} VaskcamFrameInfoV4;

/* The whole 112-byte frame header (DllPullImageExt, third push form). */
typedef struct VaskcamFrameHeader {
  BRISOMATCAM_FRAMEINFO_V4_FIELDS
  uint32_t chunkH;
  uint32_t chunkI;
} VaskcamFrameHeader;

/* The 40-byte bitmap information header handed to the first push form. */
typedef struct BrisomatcamBitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
} BrisomatcamBitmapInfoHeader;

/* A rectangle in pixels: left, top, right, bottom. */
typedef struct BrisomatcamRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} BrisomatcamRect;

/* Self-trigger settings (36 bytes). */
typedef struct VaskcamSelfTrigger {
  uint32_t x;            /* sensing region, pixels */
  uint32_t y;
  uint32_t width;
  uint32_t height;
  uint32_t threshold[2];
  uint32_t expoTime;     /* microseconds */
  uint16_t expoGain;     /* percent */
  uint16_t count[2];     /* 1 to 1000 each */
  uint16_t reserved;
} VaskcamSelfTrigger;

/* Autofocus lens information (48 bytes). */
typedef struct VaskcamLensInfo {
  uint16_t lensId;
  uint16_t reserved2;
  uint16_t maxFocalLength;
  uint16_t reserved6;
  uint16_t minFocalLength;
  uint16_t focusRange;    /* maximum position - minimum position */
  uint16_t focusPosition; /* current position - minimum position */
  uint16_t reserved14;
  uint8_t controller[32];
} VaskcamLensInfo;

/* Autofocus state: mode, focus-search status, further status. */
typedef struct VaskcamAFState {
  uint32_t mode;
  uint32_t status;
  uint32_t state;
} VaskcamAFState;

/* Focus-motor record (28 bytes; zero unless the model provides values). */
typedef struct VaskcamFocusMotor {
  int32_t minPosition;
  int32_t maxPosition;
  int32_t defPosition;
  int32_t position;
  int32_t step;
  int32_t reserved[2];
} VaskcamFocusMotor;

/* Push callbacks. First form: frame data, bitmap information, snap flag, context. */
typedef void (BRISOMATCAM_CALL* BrisomatcamPushCallback)(const void* data, const BrisomatcamBitmapInfoHeader* header,
                                                         int snap, void* ctx);
/* Second form (StartPushModeV2, V3): 24-byte frame information. */
typedef void (BRISOMATCAM_CALL* BrisomatcamPushCallbackV2)(const void* data, const VaskcamFrameInfoV2* info, int snap,
                                                           void* ctx);
/* Third form (StartPushModeV4): the whole 112-byte frame header. */
typedef void (BRISOMATCAM_CALL* BrisomatcamPushCallbackV3)(const void* data, const VaskcamFrameHeader* header,
                                                           int snap, void* ctx);
/* Pull notification: event code, context. */
typedef void (BRISOMATCAM_CALL* BrisomatcamPullCallback)(unsigned event, void* ctx);
/* Pull notification with data: event code, data, data length, context. */
typedef void (BRISOMATCAM_CALL* BrisomatcamPullCallbackExt)(unsigned event, const void* data, unsigned length,
                                                            void* ctx);
/* Exposure time or gain changed. */
typedef void (BRISOMATCAM_CALL* BrisomatcamExposureCallback)(void* ctx);
/* Monochrome output switched. */
typedef void (BRISOMATCAM_CALL* BrisomatcamChromeCallback)(void* ctx);
/* White balance once, temperature and tint form. */
typedef void (BRISOMATCAM_CALL* BrisomatcamTempTintCallback)(int temp, int tint, void* ctx);
/* White balance once, gain form: red, green, blue. */
typedef void (BRISOMATCAM_CALL* BrisomatcamWhiteBalanceCallback)(const int gain[3], void* ctx);
/* Black balance once: red, green, blue offsets. */
typedef void (BRISOMATCAM_CALL* BrisomatcamBlackBalanceCallback)(const unsigned short level[3], void* ctx);
/* Histogram of a frame: luminance, red, green, blue, 256 bins each. */
typedef void (BRISOMATCAM_CALL* BrisomatcamHistogramCallback)(const float* histY, const float* histR,
                                                              const float* histG, const float* histB, void* ctx);
/* Histogram, second form: channels x bins counts. */
typedef void (BRISOMATCAM_CALL* BrisomatcamHistogramCallbackV2)(const int* histogram, unsigned channels,
                                                                unsigned bins, void* ctx);
/* User demosaic: four-character code, size, raw input, output, bits of the input. */
typedef void (BRISOMATCAM_CALL* BrisomatcamDemosaicCallback)(unsigned fourcc, int width, int height,
                                                             const void* input, void* output, int bits, void* ctx);
/* Frame processing hook: stage ('F', 'B', 'D'), frame data, its header, context. */
typedef void (BRISOMATCAM_CALL* BrisomatcamProcessCallback)(int stage, void* data, const VaskcamFrameHeader* header,
                                                            void* ctx);
/* Progress of a firmware update in percent. */
typedef void (BRISOMATCAM_CALL* BrisomatcamProgressCallback)(int percent, void* ctx);
/* The list of GigE, PCIe or GenTL cameras changed. */
typedef void (BRISOMATCAM_CALL* BrisomatcamListCallback)(void* ctx);
/* Cameras were plugged in or out (Linux and macOS). */
typedef void (BRISOMATCAM_CALL* BrisomatcamHotPlugCallback)(void* ctx);

/* ---- Exports --------------------------------------------------------- */
/* Every function that reports success or failure returns an HRESULT; a
 * null handle gives BRISOMATCAM_E_INVALIDARG unless stated. */
#define BRISOMATCAM_EXPORT(type) BRISOMATCAM_API type BRISOMATCAM_CALL

/* Library identity */
BRISOMATCAM_EXPORT(const BrisomatcamChar*) Brisomatcam_Version(void);
BRISOMATCAM_EXPORT(const char*) DllPrefix(void);
BRISOMATCAM_EXPORT(const BrisomatcamChar*) DllCompany(void);
BRISOMATCAM_EXPORT(const BrisomatcamChar*) DllCamName(void);
BRISOMATCAM_EXPORT(const BrisomatcamChar*) DllMmgrName(void);
BRISOMATCAM_EXPORT(const char*) DllVersion(void);
BRISOMATCAM_EXPORT(void) DllAppName(const char* name);

/* Enumeration: the number of cameras; arrays hold 128 records, a null array only counts. */
BRISOMATCAM_EXPORT(unsigned) Brisomatcam_EnumV2(VaskcamDeviceV2* devices);
BRISOMATCAM_EXPORT(unsigned) Brisomatcam_EnumWithName(VaskcamDeviceV2* devices);
BRISOMATCAM_EXPORT(unsigned) Brisomatcam_Enum(VaskcamDevice* devices);
BRISOMATCAM_EXPORT(unsigned) DllEnumV2(VaskcamDeviceV2* devices);
BRISOMATCAM_EXPORT(unsigned) DllEnumCamera(VaskcamDeviceV2* devices);

/* Opening and closing */
BRISOMATCAM_EXPORT(HVaskcam) Brisomatcam_Open(const BrisomatcamChar* id);
BRISOMATCAM_EXPORT(HVaskcam) DllOpen(const BrisomatcamChar* id);
BRISOMATCAM_EXPORT(HVaskcam) Brisomatcam_OpenByIndex(unsigned index);
BRISOMATCAM_EXPORT(void) Brisomatcam_Close(HVaskcam h);

/* Streaming */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPullModeWithWndMsg(HVaskcam h, void* window, unsigned message);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPullModeWithCallback(HVaskcam h, BrisomatcamPullCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) DllStartPullModeWithCallback(HVaskcam h, BrisomatcamPullCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) DllStartPullModeWithCallbackExt(HVaskcam h, BrisomatcamPullCallbackExt callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPushMode(HVaskcam h, BrisomatcamPushCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPushModeV2(HVaskcam h, BrisomatcamPushCallbackV2 callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPushModeV3(HVaskcam h, BrisomatcamPushCallbackV2 push, void* pushCtx,
                                                        BrisomatcamPullCallback pull, void* pullCtx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_StartPushModeV4(HVaskcam h, BrisomatcamPushCallbackV3 push, void* pushCtx,
                                                        BrisomatcamPullCallback pull, void* pullCtx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Stop(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Pause(HVaskcam h, int pause);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Flush(HVaskcam h);

/* Pull: video or still frames into the caller's buffer. */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImage(HVaskcam h, void* data, int bits, unsigned* width, unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullStillImage(HVaskcam h, void* data, int bits, unsigned* width,
                                                       unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImageWithRowPitch(HVaskcam h, void* data, int bits, int rowPitch,
                                                              unsigned* width, unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullStillImageWithRowPitch(HVaskcam h, void* data, int bits, int rowPitch,
                                                                   unsigned* width, unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImageV2(HVaskcam h, void* data, int bits, VaskcamFrameInfoV2* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullStillImageV2(HVaskcam h, void* data, int bits, VaskcamFrameInfoV2* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImageWithRowPitchV2(HVaskcam h, void* data, int bits, int rowPitch,
                                                                VaskcamFrameInfoV2* info);
BRISOMATCAM_EXPORT(HRESULT) DllPullImageWithRowPitchV2(HVaskcam h, void* data, int bits, int rowPitch,
                                                       VaskcamFrameInfoV2* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullStillImageWithRowPitchV2(HVaskcam h, void* data, int bits, int rowPitch,
                                                                     VaskcamFrameInfoV2* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImageV3(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                                    VaskcamFrameInfoV3* info);
BRISOMATCAM_EXPORT(HRESULT) DllPullImageV3(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                           VaskcamFrameInfoV3* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_WaitImageV3(HVaskcam h, unsigned waitMs, void* data, int still, int bits,
                                                    int rowPitch, VaskcamFrameInfoV3* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PullImageV4(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                                    VaskcamFrameInfoV4* info);
BRISOMATCAM_EXPORT(HRESULT) DllPullImageV4(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                           VaskcamFrameInfoV4* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_WaitImageV4(HVaskcam h, unsigned waitMs, void* data, int still, int bits,
                                                    int rowPitch, VaskcamFrameInfoV4* info);
BRISOMATCAM_EXPORT(HRESULT) DllPullImageExt(HVaskcam h, void* data, int still, int bits, int rowPitch,
                                            VaskcamFrameHeader* header);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_TriggerSync(HVaskcam h, unsigned waitMs, void* data, int bits, int rowPitch,
                                                    VaskcamFrameInfoV3* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_TriggerSyncV4(HVaskcam h, unsigned waitMs, void* data, int bits, int rowPitch,
                                                      VaskcamFrameInfoV4* info);
BRISOMATCAM_EXPORT(HRESULT) DllPullImagePtr(HVaskcam h, void* data, int bits, void* info);
BRISOMATCAM_EXPORT(HRESULT) DllPutImagePtr(HVaskcam h, const void* data, int bits, const void* info);

/* Snap and trigger */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Snap(HVaskcam h, unsigned resolutionIndex);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_SnapN(HVaskcam h, unsigned resolutionIndex, unsigned count);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_SnapR(HVaskcam h, unsigned resolutionIndex, unsigned count);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Trigger(HVaskcam h, unsigned short count);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_SelfTrigger(HVaskcam h, const VaskcamSelfTrigger* settings);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_SelfTrigger(HVaskcam h, VaskcamSelfTrigger* settings);

/* Sizes and resolutions */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Size(HVaskcam h, int width, int height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Size(HVaskcam h, int* width, int* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FinalSize(HVaskcam h, int* width, int* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_eSize(HVaskcam h, unsigned index);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_eSize(HVaskcam h, unsigned* index);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ResolutionNumber(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Resolution(HVaskcam h, unsigned index, int* width, int* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ResolutionRatio(HVaskcam h, unsigned index, int* numerator,
                                                            int* denominator);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_StillResolutionNumber(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_StillResolution(HVaskcam h, unsigned index, int* width, int* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Field(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_PixelSize(HVaskcam h, unsigned index, float* x, float* y);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Roi(HVaskcam h, unsigned x, unsigned y, unsigned width, unsigned height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Roi(HVaskcam h, unsigned* x, unsigned* y, unsigned* width,
                                                unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_RoiN(HVaskcam h, const unsigned* x, const unsigned* y,
                                                 const unsigned* width, const unsigned* height, unsigned count);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_XY(HVaskcam h, int x, int y);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_RoiMode(HVaskcam h, int mode, unsigned x, unsigned y);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_RoiMode(HVaskcam h, int* mode, unsigned* x, unsigned* y);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Binning(HVaskcam h, const char* value, const char* method);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Binning(HVaskcam h, const char** value, const char** method);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_BinningNumber(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_BinningValue(HVaskcam h, unsigned index, const char** value);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_BinningMethod(HVaskcam h, unsigned index, const char** method);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_PixelFormatSupport(HVaskcam h, signed char index, int* format);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_MaxBitDepth(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_MonoMode(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_RawFormat(HVaskcam h, unsigned* fourcc, unsigned* bitdepth);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ProcessMode(HVaskcam h, unsigned mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ProcessMode(HVaskcam h, unsigned* mode);

/* Exposure and gain */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AutoExpoEnable(HVaskcam h, int* mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AutoExpoEnable(HVaskcam h, int mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AutoExpoTarget(HVaskcam h, unsigned short* target);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AutoExpoTarget(HVaskcam h, unsigned short target);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AutoExpoRange(HVaskcam h, unsigned* maxTime, unsigned* minTime,
                                                          unsigned short* maxGain, unsigned short* minGain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AutoExpoRange(HVaskcam h, unsigned maxTime, unsigned minTime,
                                                          unsigned short maxGain, unsigned short minGain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_MaxAutoExpoTimeAGain(HVaskcam h, unsigned time, unsigned short gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_MaxAutoExpoTimeAGain(HVaskcam h, unsigned* time, unsigned short* gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_MinAutoExpoTimeAGain(HVaskcam h, unsigned time, unsigned short gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_MinAutoExpoTimeAGain(HVaskcam h, unsigned* time, unsigned short* gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ExpoTime(HVaskcam h, unsigned* time);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_RealExpoTime(HVaskcam h, unsigned* time);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ExpoTime(HVaskcam h, unsigned time);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ExpTimeRange(HVaskcam h, unsigned* minTime, unsigned* maxTime,
                                                         unsigned* defTime);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ExpoAGain(HVaskcam h, unsigned short* gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ExpoAGain(HVaskcam h, unsigned short gain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ExpoAGainRange(HVaskcam h, unsigned short* minGain,
                                                           unsigned short* maxGain, unsigned short* defGain);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ExpoCallback(HVaskcam h, BrisomatcamExposureCallback callback, void* ctx);

/* Colour and image */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_TempTint(HVaskcam h, int temp, int tint);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_TempTint(HVaskcam h, int* temp, int* tint);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_WhiteBalanceGain(HVaskcam h, const int gain[3]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_WhiteBalanceGain(HVaskcam h, int gain[3]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_BlackBalance(HVaskcam h, const unsigned short offset[3]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_BlackBalance(HVaskcam h, unsigned short offset[3]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AwbOnce(HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AwbOnePush(HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_TempTintInit(HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AwbInit(HVaskcam h, BrisomatcamWhiteBalanceCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AbbOnce(HVaskcam h, BrisomatcamBlackBalanceCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AbbOnePush(HVaskcam h, BrisomatcamBlackBalanceCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Hue(HVaskcam h, int hue);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Hue(HVaskcam h, int* hue);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Saturation(HVaskcam h, int saturation);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Saturation(HVaskcam h, int* saturation);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Brightness(HVaskcam h, int brightness);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Brightness(HVaskcam h, int* brightness);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Contrast(HVaskcam h, int contrast);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Contrast(HVaskcam h, int* contrast);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Gamma(HVaskcam h, int gamma);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Gamma(HVaskcam h, int* gamma);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Chrome(HVaskcam h, int mono);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Chrome(HVaskcam h, int* mono);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_VFlip(HVaskcam h, int flip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_VFlip(HVaskcam h, int* flip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_HFlip(HVaskcam h, int flip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_HFlip(HVaskcam h, int* flip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Negative(HVaskcam h, int negative);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Negative(HVaskcam h, int* negative);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_HZ(HVaskcam h, int mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_HZ(HVaskcam h, int* mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Mode(HVaskcam h, int skip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Mode(HVaskcam h, int* skip);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_RealTime(HVaskcam h, int mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_RealTime(HVaskcam h, int* mode);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AWBAuxRect(HVaskcam h, const BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AWBAuxRect(HVaskcam h, BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AEAuxRect(HVaskcam h, const BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AEAuxRect(HVaskcam h, BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ABBAuxRect(HVaskcam h, const BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ABBAuxRect(HVaskcam h, BrisomatcamRect* rect);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_LevelRange(HVaskcam h, const unsigned short low[4],
                                                       const unsigned short high[4]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_LevelRange(HVaskcam h, unsigned short low[4], unsigned short high[4]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_LevelRangeV2(HVaskcam h, unsigned short mode, const BrisomatcamRect* roi,
                                                         const unsigned short low[4], const unsigned short high[4]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_LevelRangeV2(HVaskcam h, unsigned short* mode, BrisomatcamRect* roi,
                                                         unsigned short low[4], unsigned short high[4]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_LevelRangeAuto(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ChromeCallback(HVaskcam h, BrisomatcamChromeCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Linear(HVaskcam h, const unsigned char* v8, const unsigned short* v16);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Curve(HVaskcam h, const unsigned char* v8, const unsigned short* v16);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_ColorMatrix(HVaskcam h, const double matrix[9]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_InitWBGain(HVaskcam h, const unsigned short gain[3]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_VignetEnable(HVaskcam h, int enable);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_VignetEnable(HVaskcam h, int* enable);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_VignetAmountInt(HVaskcam h, int amount);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_VignetAmountInt(HVaskcam h, int* amount);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_VignetMidPointInt(HVaskcam h, int midPoint);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_VignetMidPointInt(HVaskcam h, int* midPoint);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Demosaic(HVaskcam h, BrisomatcamDemosaicCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Process(HVaskcam h, BrisomatcamProcessCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_GetHistogram(HVaskcam h, BrisomatcamHistogramCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_GetHistogramV2(HVaskcam h, BrisomatcamHistogramCallbackV2 callback, void* ctx);

/* Speed, temperature, status */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Speed(HVaskcam h, unsigned short speed);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Speed(HVaskcam h, unsigned short* speed);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_MaxSpeed(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FanMaxSpeed(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FrameRate(HVaskcam h, unsigned* frames, unsigned* timeMs, unsigned* total);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Temperature(HVaskcam h, short* temperature);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Temperature(HVaskcam h, short temperature);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FocusMotor(HVaskcam h, VaskcamFocusMotor* motor);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_LEDState(HVaskcam h, unsigned short led, unsigned short state,
                                                     unsigned short period);

/* Corrections */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FfcOnce(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FfcOnePush(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_DfcOnce(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_DfcOnePush(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FpncOnce(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FfcExport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FfcImport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_DfcExport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_DfcImport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FpncExport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FpncImport(HVaskcam h, const BrisomatcamChar* path);
BRISOMATCAM_EXPORT(HRESULT) DllResetDefect(HVaskcam h);

/* Options and named values */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Option(HVaskcam h, unsigned option, int value);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Option(HVaskcam h, unsigned option, int* value);
BRISOMATCAM_EXPORT(HRESULT) DllIspEnable(HVaskcam h, int value);
BRISOMATCAM_EXPORT(HRESULT) DllReadPtr(HVaskcam h, const char* key, int argument, void* value);
BRISOMATCAM_EXPORT(HRESULT) DllWritePtr(HVaskcam h, const char* key, int value, const void* data);
BRISOMATCAM_EXPORT(const VaskcamModelV2*) Brisomatcam_query_Model(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_query_Name(HVaskcam h, char name[64]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_set_Name(HVaskcam h, const char* name);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_export_Cfg(HVaskcam h, const char* path);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_SerialNumber(HVaskcam h, char serial[32]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FwVersion(HVaskcam h, char version[16]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_HwVersion(HVaskcam h, char version[16]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_ProductionDate(HVaskcam h, char date[10]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_FpgaVersion(HVaskcam h, char version[16]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Revision(HVaskcam h, unsigned short* revision);

/* Device access */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_write_EEPROM(HVaskcam h, unsigned address, const unsigned char* data,
                                                     unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_read_EEPROM(HVaskcam h, unsigned address, unsigned char* buffer,
                                                    unsigned length);
BRISOMATCAM_EXPORT(HRESULT) DllRdEEPROM(HVaskcam h, unsigned address, unsigned char* buffer, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) DllWrEEPROM(HVaskcam h, unsigned address, const unsigned char* data, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_rwc_Flash(HVaskcam h, unsigned action, unsigned address, unsigned length,
                                                  void* buffer);
BRISOMATCAM_EXPORT(HRESULT) DllRwcFlash(HVaskcam h, unsigned action, unsigned address, unsigned length, void* buffer);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_write_UART(HVaskcam h, const unsigned char* data, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_read_UART(HVaskcam h, unsigned char* buffer, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_write_Pipe(HVaskcam h, unsigned pipe, const void* data, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_read_Pipe(HVaskcam h, unsigned pipe, void* buffer, unsigned length);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_feed_Pipe(HVaskcam h, unsigned pipe);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_IoControl(HVaskcam h, unsigned line, unsigned type, int value, int* out);
BRISOMATCAM_EXPORT(HRESULT) DllVenReq(HVaskcam h, unsigned char scramble, unsigned char request,
                                      unsigned char direction, unsigned short index, unsigned short value,
                                      void* buffer, unsigned length, unsigned* transferred);
BRISOMATCAM_EXPORT(HRESULT) DllSetHwEvent(HVaskcam h, unsigned event, int enable, unsigned argument);
BRISOMATCAM_EXPORT(HRESULT) DllWriteFlashBlock(HVaskcam h, int noReadBack, unsigned zone, const void* data,
                                               unsigned length, unsigned offset, unsigned blockSize);

/* Autofocus */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_AAF(HVaskcam h, int action, int value, void* out);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_LensInfo(HVaskcam h, VaskcamLensInfo* info);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AFState(HVaskcam h, VaskcamAFState* state);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AFMode(HVaskcam h, unsigned mode, int fixed, unsigned nearPos,
                                                   unsigned farPos);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AFRoi(HVaskcam h, unsigned x, unsigned y, unsigned width, unsigned height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_AFRoi(HVaskcam h, unsigned* x, unsigned* y, unsigned* width,
                                                  unsigned* height);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AFAperture(HVaskcam h, int aperture);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_AFFMPos(HVaskcam h, int position);

/* ST4 guide port */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_ST4PlusGuide(HVaskcam h, unsigned direction, unsigned durationMs);
BRISOMATCAM_EXPORT(HRESULT) HandleST4PlusGuide(HVaskcam h, unsigned direction, unsigned durationMs);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_ST4PlusGuideState(HVaskcam h);
BRISOMATCAM_EXPORT(HRESULT) HandleST4PlusGuideState(HVaskcam h);
#if defined(_WIN32)
/* Guide port without a camera handle (Windows only). */
BRISOMATCAM_EXPORT(int) DllST4Connect(int connect);
BRISOMATCAM_EXPORT(int) DllST4PlusGuide(unsigned direction, unsigned durationMs);
BRISOMATCAM_EXPORT(int) DllST4PlusGuideState(void);
#else
/* Hot-plug notification (Linux and macOS); a null callback stops it. */
BRISOMATCAM_EXPORT(void) Brisomatcam_HotPlug(BrisomatcamHotPlugCallback callback, void* ctx);
#endif

/* Device maintenance by camera id */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Replug(const BrisomatcamChar* id);
BRISOMATCAM_EXPORT(HRESULT) DllReplug(const BrisomatcamChar* id);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Enable(const BrisomatcamChar* id, int enable);
BRISOMATCAM_EXPORT(HRESULT) DllIsBusy(const BrisomatcamChar* id);
BRISOMATCAM_EXPORT(void) DllDumpStack(const BrisomatcamChar* id, BrisomatcamChar** texts);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_put_Name(const BrisomatcamChar* id, const char* name);
BRISOMATCAM_EXPORT(HRESULT) DllputName(const BrisomatcamChar* id, const char* name);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_get_Name(const BrisomatcamChar* id, char name[64]);
BRISOMATCAM_EXPORT(HRESULT) DllgetName(const BrisomatcamChar* id, char name[64]);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_query_SerialNumber(const BrisomatcamChar* id, char serial[32]);
BRISOMATCAM_EXPORT(int) DllParseToPidVid(const BrisomatcamChar* path, unsigned short* vid, unsigned short* pid);

/* Back-ends, network ids, firmware */
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_GigeEnable(BrisomatcamListCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_GigeEnableV2(BrisomatcamListCallback callback, void* ctx, const char* options);
BRISOMATCAM_EXPORT(HRESULT) DllGigeEnable(BrisomatcamListCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_PciEnable(BrisomatcamListCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) DllInitPci(BrisomatcamListCallback callback, void* ctx);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_CtiEnable(BrisomatcamListCallback callback, void* ctx,
                                                  const BrisomatcamChar* const* producers);
BRISOMATCAM_EXPORT(HRESULT) DllInitCti(const BrisomatcamChar* const* producers, BrisomatcamListCallback callback,
                                       void* ctx);
BRISOMATCAM_EXPORT(HRESULT) DllGigeReadId(const BrisomatcamChar* id, const char* key, unsigned length, void* buffer);
BRISOMATCAM_EXPORT(HRESULT) DllGigeWriteId(const BrisomatcamChar* id, const char* key, unsigned length,
                                           const void* data);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Update(const BrisomatcamChar* id, const BrisomatcamChar* path,
                                               BrisomatcamProgressCallback callback, void* ctx);

/* Stand-alone functions on caller-owned data */
BRISOMATCAM_EXPORT(const char*) DllLensName(unsigned short code);
BRISOMATCAM_EXPORT(HRESULT) DllGetDefAE(unsigned* maxTime, unsigned short* maxGain);
BRISOMATCAM_EXPORT(int) DllAfStep(void);
BRISOMATCAM_EXPORT(const char*) Brisomatcam_get_PixelFormatName(int format);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_Gain2TempTint(const int gain[3], int* temp, int* tint);
BRISOMATCAM_EXPORT(void) Brisomatcam_TempTint2Gain(int temp, int tint, int gain[3]);
BRISOMATCAM_EXPORT(double) Brisomatcam_calc_ClarityFactor(const void* image, int bits, unsigned width,
                                                          unsigned height);
BRISOMATCAM_EXPORT(double) Brisomatcam_calc_ClarityFactorV2(const void* image, int bits, unsigned width,
                                                            unsigned height, unsigned x, unsigned y,
                                                            unsigned rectWidth, unsigned rectHeight);
BRISOMATCAM_EXPORT(void) Brisomatcam_deBayer(unsigned fourcc, int width, int height, const void* input, void* output,
                                             unsigned char bits);
BRISOMATCAM_EXPORT(void) Brisomatcam_deBayerV2(unsigned fourcc, int width, int height, const void* input,
                                               void* output, unsigned char inBits, unsigned char outBits);
BRISOMATCAM_EXPORT(HRESULT) Brisomatcam_FfcFile(const void* const* frames, unsigned count, unsigned width,
                                                unsigned height, unsigned fourcc, unsigned char bits,
                                                const char* path);
BRISOMATCAM_EXPORT(HRESULT) DllAwbOnce(void* image, int width, int height, const BrisomatcamRect* rect, int bits);

/* Logging */
/* BEGIN log exports */
/* END log exports */

/* Camera models */
/* BEGIN model exports */
/* END model exports */

#ifdef __cplusplus
}
#endif

#endif /* BRISOMATCAM_H */
