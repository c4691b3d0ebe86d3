// The per-camera exports that forward to the ICam slot of their name with no
// check beyond the handle. One row per export, grouped by family; each
// family is expanded by its exports_<family>.cpp and, in the tests, into the
// table of expected calls.
//
//   L(export, slot, log name, log format, (parameters), (arguments))
//       logs its call through LogApiArgs first (handle, then the arguments)
//   Q(export, slot, (parameters), (arguments))
//       logs nothing on entry
//
// A parameter declared 16 bits wide passes on the low 16 bits of the
// caller's value.
#pragma once

#include "capi/open/export_frame.h"

#define BCAM_EXPORTS_SIZE(L, Q)                                                                                        \
  L(Brisomatcam_put_Size, put_Size, "Api_put_Size", "%p, %u, %u", (HVaskcam h, int width, int height),                 \
    (width, height))                                                                                                   \
  Q(Brisomatcam_get_Size, get_Size, (HVaskcam h, int* width, int* height), (width, height))                            \
  Q(Brisomatcam_get_FinalSize, get_FinalSize, (HVaskcam h, int* width, int* height), (width, height))                  \
  L(Brisomatcam_put_eSize, put_eSize, "Api_put_eSize", "%p, %u", (HVaskcam h, unsigned index), (index))                \
  Q(Brisomatcam_get_eSize, get_eSize, (HVaskcam h, unsigned* index), (index))                                          \
  Q(Brisomatcam_get_ResolutionNumber, get_ResolutionNumber, (HVaskcam h), ())                                          \
  Q(Brisomatcam_get_Resolution, get_Resolution, (HVaskcam h, unsigned index, int* width, int* height),                 \
    (index, width, height))                                                                                            \
  Q(Brisomatcam_get_ResolutionRatio, get_ResolutionRatio,                                                              \
    (HVaskcam h, unsigned index, int* numerator, int* denominator), (index, numerator, denominator))                   \
  Q(Brisomatcam_get_Field, get_Field, (HVaskcam h), ())                                                                \
  Q(Brisomatcam_get_PixelSize, get_PixelSize, (HVaskcam h, unsigned index, float* x, float* y), (index, x, y))         \
  L(Brisomatcam_put_Roi, put_Roi, "Api_put_Roi", "%p, %u, %u, %u, %u",                                                 \
    (HVaskcam h, unsigned x, unsigned y, unsigned width, unsigned height), (x, y, width, height))                      \
  Q(Brisomatcam_get_Roi, get_Roi, (HVaskcam h, unsigned* x, unsigned* y, unsigned* width, unsigned* height),           \
    (x, y, width, height))                                                                                             \
  L(Brisomatcam_put_RoiN, put_RoiN, "Api_put_RoiN", "%p, %p, %p, %p, %p, %u",                                          \
    (HVaskcam h, const unsigned* x, const unsigned* y, const unsigned* width, const unsigned* height, unsigned count), \
    (x, y, width, height, count))                                                                                      \
  L(Brisomatcam_put_XY, put_XY, "Api_put_XY", "%p, %d, %d", (HVaskcam h, int x, int y), (x, y))                        \
  L(Brisomatcam_put_RoiMode, put_RoiMode, "Api_put_RoiMode", "%p, %d, %u, %u",                                         \
    (HVaskcam h, int mode, unsigned x, unsigned y), (mode, x, y))                                                      \
  Q(Brisomatcam_get_RoiMode, get_RoiMode, (HVaskcam h, int* mode, unsigned* x, unsigned* y), (mode, x, y))             \
  L(Brisomatcam_put_Binning, put_Binning, "Api_put_Binning", "%p, %p, %p",                                             \
    (HVaskcam h, const char* value, const char* method), (value, method))                                              \
  Q(Brisomatcam_get_Binning, get_Binning, (HVaskcam h, const char** value, const char** method), (value, method))      \
  Q(Brisomatcam_get_BinningNumber, get_BinningNumber, (HVaskcam h), ())                                                \
  Q(Brisomatcam_get_BinningValue, get_BinningValue, (HVaskcam h, unsigned index, const char** value), (index, value))  \
  Q(Brisomatcam_get_BinningMethod, get_BinningMethod, (HVaskcam h, unsigned index, const char** method),               \
    (index, method))                                                                                                   \
  Q(Brisomatcam_get_PixelFormatSupport, get_PixelFormatSupport, (HVaskcam h, signed char index, int* format),          \
    (index, format))                                                                                                   \
  Q(Brisomatcam_get_MaxBitDepth, get_MaxBitDepth, (HVaskcam h), ())                                                    \
  Q(Brisomatcam_get_MonoMode, get_MonoMode, (HVaskcam h), ())

#define BCAM_EXPORTS_EXPOSURE(L, Q)                                                                                \
  Q(Brisomatcam_get_AutoExpoEnable, get_AutoExpoEnable, (HVaskcam h, int* mode), (mode))                           \
  Q(Brisomatcam_get_AutoExpoTarget, get_AutoExpoTarget, (HVaskcam h, unsigned short* target), (target))            \
  L(Brisomatcam_put_AutoExpoTarget, put_AutoExpoTarget, "Api_put_AutoExpoTarget", "%p, %hu",                       \
    (HVaskcam h, unsigned short target), (target))                                                                 \
  Q(Brisomatcam_get_AutoExpoRange, get_AutoExpoRange,                                                              \
    (HVaskcam h, unsigned* maxTime, unsigned* minTime, unsigned short* maxGain, unsigned short* minGain),          \
    (maxTime, minTime, maxGain, minGain))                                                                          \
  L(Brisomatcam_put_AutoExpoRange, put_AutoExpoRange, "Api_put_AutoExpoRange", "%p, %u %u, %hu, %u",               \
    (HVaskcam h, unsigned maxTime, unsigned minTime, unsigned short maxGain, unsigned short minGain),              \
    (maxTime, minTime, maxGain, minGain))                                                                          \
  L(Brisomatcam_put_MaxAutoExpoTimeAGain, put_MaxAutoExpoTimeAGain, "Api_put_MaxAutoExpoTimeAGain", "%p, %u, %hu", \
    (HVaskcam h, unsigned time, unsigned short gain), (time, gain))                                                \
  Q(Brisomatcam_get_MaxAutoExpoTimeAGain, get_MaxAutoExpoTimeAGain,                                                \
    (HVaskcam h, unsigned* time, unsigned short* gain), (time, gain))                                              \
  L(Brisomatcam_put_MinAutoExpoTimeAGain, put_MinAutoExpoTimeAGain, "Api_put_MinAutoExpoTimeAGain", "%p, %u, %hu", \
    (HVaskcam h, unsigned time, unsigned short gain), (time, gain))                                                \
  Q(Brisomatcam_get_MinAutoExpoTimeAGain, get_MinAutoExpoTimeAGain,                                                \
    (HVaskcam h, unsigned* time, unsigned short* gain), (time, gain))                                              \
  Q(Brisomatcam_get_ExpoTime, get_ExpoTime, (HVaskcam h, unsigned* time), (time))                                  \
  Q(Brisomatcam_get_RealExpoTime, get_RealExpoTime, (HVaskcam h, unsigned* time), (time))                          \
  L(Brisomatcam_put_ExpoTime, put_ExpoTime, "Api_put_ExpoTime", "%p, %u", (HVaskcam h, unsigned time), (time))     \
  Q(Brisomatcam_get_ExpTimeRange, get_ExpTimeRange,                                                                \
    (HVaskcam h, unsigned* minTime, unsigned* maxTime, unsigned* defTime), (minTime, maxTime, defTime))            \
  Q(Brisomatcam_get_ExpoAGain, get_ExpoAGain, (HVaskcam h, unsigned short* gain), (gain))                          \
  L(Brisomatcam_put_ExpoAGain, put_ExpoAGain, "Api_put_ExpoAGain", "%p, %hu", (HVaskcam h, unsigned short gain),   \
    (gain))                                                                                                        \
  Q(Brisomatcam_get_ExpoAGainRange, get_ExpoAGainRange,                                                            \
    (HVaskcam h, unsigned short* minGain, unsigned short* maxGain, unsigned short* defGain),                       \
    (minGain, maxGain, defGain))                                                                                   \
  L(Brisomatcam_put_ExpoCallback, put_ExpoCallback, "Api_put_ExpoCallback", "%p, %p, %p",                          \
    (HVaskcam h, BrisomatcamExposureCallback callback, void* ctx), (callback, ctx))

// put_<Name>(int) with its "%p, %d" line and get_<Name>(int*).
#define BCAM_INT_PAIR(L, Q, Name)                                                                     \
  L(Brisomatcam_put_##Name, put_##Name, "Api_put_" #Name, "%p, %d", (HVaskcam h, int value), (value)) \
  Q(Brisomatcam_get_##Name, get_##Name, (HVaskcam h, int* value), (value))

// put_<Name>AuxRect with its "%p, %p" line and get_<Name>AuxRect.
#define BCAM_RECT_PAIR(L, Q, Name)                                                                                     \
  L(Brisomatcam_put_##Name, put_##Name, "Api_put_" #Name, "%p, %p", (HVaskcam h, const BrisomatcamRect* rect), (rect)) \
  Q(Brisomatcam_get_##Name, get_##Name, (HVaskcam h, BrisomatcamRect * rect), (rect))

#define BCAM_EXPORTS_IMAGE(L, Q)                                                                                       \
  L(Brisomatcam_put_TempTint, put_TempTint, "Api_put_TempTint", "%p, %d, %d", (HVaskcam h, int temp, int tint),        \
    (temp, tint))                                                                                                      \
  Q(Brisomatcam_get_TempTint, get_TempTint, (HVaskcam h, int* temp, int* tint), (temp, tint))                          \
  L(Brisomatcam_put_WhiteBalanceGain, put_WhiteBalanceGain, "Api_put_WhiteBalanceGain", "%p, %p",                      \
    (HVaskcam h, const int* gain), (gain))                                                                             \
  Q(Brisomatcam_get_WhiteBalanceGain, get_WhiteBalanceGain, (HVaskcam h, int* gain), (gain))                           \
  L(Brisomatcam_put_BlackBalance, put_BlackBalance, "Api_put_BlackBalance", "%p, %p",                                  \
    (HVaskcam h, const unsigned short* offset), (offset))                                                              \
  Q(Brisomatcam_get_BlackBalance, get_BlackBalance, (HVaskcam h, unsigned short* offset), (offset))                    \
  L(Brisomatcam_AwbOnce, AwbOnce, "Api_AwbOnce", "%p, %p, %p",                                                         \
    (HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx), (callback, ctx))                                    \
  L(Brisomatcam_AwbOnePush, AwbOnce, "Api_AwbOnce", "%p, %p, %p",                                                      \
    (HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx), (callback, ctx))                                    \
  L(Brisomatcam_put_TempTintInit, AwbOnce, "Api_put_TempTintInit", "%p, %p, %p",                                       \
    (HVaskcam h, BrisomatcamTempTintCallback callback, void* ctx), (callback, ctx))                                    \
  L(Brisomatcam_AwbInit, AwbInit, "Api_AwbInit", "%p, %p, %p",                                                         \
    (HVaskcam h, BrisomatcamWhiteBalanceCallback callback, void* ctx), (callback, ctx))                                \
  L(Brisomatcam_AbbOnce, AbbOnce, "Api_AbbOnce", "%p, %p, %p",                                                         \
    (HVaskcam h, BrisomatcamBlackBalanceCallback callback, void* ctx), (callback, ctx))                                \
  L(Brisomatcam_AbbOnePush, AbbOnce, "Api_AbbOnce", "%p, %p, %p",                                                      \
    (HVaskcam h, BrisomatcamBlackBalanceCallback callback, void* ctx), (callback, ctx))                                \
  BCAM_INT_PAIR(L, Q, Hue)                                                                                             \
  BCAM_INT_PAIR(L, Q, Saturation)                                                                                      \
  BCAM_INT_PAIR(L, Q, Brightness)                                                                                      \
  BCAM_INT_PAIR(L, Q, Contrast)                                                                                        \
  BCAM_INT_PAIR(L, Q, Gamma)                                                                                           \
  BCAM_INT_PAIR(L, Q, Chrome)                                                                                          \
  BCAM_INT_PAIR(L, Q, VFlip)                                                                                           \
  BCAM_INT_PAIR(L, Q, HFlip)                                                                                           \
  BCAM_INT_PAIR(L, Q, Negative)                                                                                        \
  BCAM_INT_PAIR(L, Q, HZ)                                                                                              \
  BCAM_INT_PAIR(L, Q, Mode)                                                                                            \
  BCAM_INT_PAIR(L, Q, RealTime)                                                                                        \
  BCAM_INT_PAIR(L, Q, VignetEnable)                                                                                    \
  BCAM_INT_PAIR(L, Q, VignetAmountInt)                                                                                 \
  BCAM_INT_PAIR(L, Q, VignetMidPointInt)                                                                               \
  BCAM_RECT_PAIR(L, Q, AWBAuxRect)                                                                                     \
  BCAM_RECT_PAIR(L, Q, AEAuxRect)                                                                                      \
  BCAM_RECT_PAIR(L, Q, ABBAuxRect)                                                                                     \
  L(Brisomatcam_put_LevelRange, put_LevelRange, "Api_put_LevelRange", "%p, %p, %p",                                    \
    (HVaskcam h, const unsigned short* low, const unsigned short* high), (low, high))                                  \
  Q(Brisomatcam_get_LevelRange, get_LevelRange, (HVaskcam h, unsigned short* low, unsigned short* high), (low, high))  \
  L(Brisomatcam_put_LevelRangeV2, put_LevelRangeV2, "Api_put_LevelRangeV2", "%p, %hu, %p, %p, %p",                     \
    (HVaskcam h, unsigned short mode, const BrisomatcamRect* roi, const unsigned short* low,                           \
     const unsigned short* high),                                                                                      \
    (mode, roi, low, high))                                                                                            \
  Q(Brisomatcam_get_LevelRangeV2, get_LevelRangeV2,                                                                    \
    (HVaskcam h, unsigned short* mode, BrisomatcamRect* roi, unsigned short* low, unsigned short* high),               \
    (mode, roi, low, high))                                                                                            \
  L(Brisomatcam_LevelRangeAuto, LevelRangeAuto, "Api_LevelRangeAuto", "%p", (HVaskcam h), ())                          \
  L(Brisomatcam_put_ChromeCallback, put_ChromeCallback, "Api_put_ChromeCallback", "%p, %p, %p",                        \
    (HVaskcam h, BrisomatcamChromeCallback callback, void* ctx), (callback, ctx))                                      \
  L(Brisomatcam_put_Linear, put_Linear, "Api_put_Linear", "%p, %p, %p",                                                \
    (HVaskcam h, const unsigned char* v8, const unsigned short* v16), (v8, v16))                                       \
  L(Brisomatcam_put_Curve, put_Curve, "Api_put_Curve", "%p, %p, %p",                                                   \
    (HVaskcam h, const unsigned char* v8, const unsigned short* v16), (v8, v16))                                       \
  L(Brisomatcam_put_ColorMatrix, put_ColorMatrix, "Api_put_ColorMatrix", "%p, %p", (HVaskcam h, const double* matrix), \
    (matrix))                                                                                                          \
  L(Brisomatcam_put_InitWBGain, put_InitWBGain, "Api_put_InitWBGain", "%p, %p",                                        \
    (HVaskcam h, const unsigned short* gain), (gain))                                                                  \
  Q(Brisomatcam_GetHistogram, GetHistogram, (HVaskcam h, BrisomatcamHistogramCallback callback, void* ctx),            \
    (callback, ctx))                                                                                                   \
  Q(Brisomatcam_GetHistogramV2, GetHistogramV2, (HVaskcam h, BrisomatcamHistogramCallbackV2 callback, void* ctx),      \
    (callback, ctx))

#define BCAM_EXPORTS_CORRECTION(L, Q)                                                                                 \
  L(Brisomatcam_FfcOnce, FfcOnce, "Api_FfcOnce", "%p", (HVaskcam h), ())                                              \
  L(Brisomatcam_FfcOnePush, FfcOnce, "Api_FfcOnce", "%p", (HVaskcam h), ())                                           \
  L(Brisomatcam_DfcOnce, DfcOnce, "Api_DfcOnce", "%p", (HVaskcam h), ())                                              \
  L(Brisomatcam_DfcOnePush, DfcOnce, "Api_DfcOnce", "%p", (HVaskcam h), ())                                           \
  L(Brisomatcam_FpncOnce, FpncOnce, "Api_FpncOnce", "%p", (HVaskcam h), ())                                           \
  Q(Brisomatcam_FfcExport, FfcExport, (HVaskcam h, const BrisomatcamChar* path), (path))                              \
  Q(Brisomatcam_DfcExport, DfcExport, (HVaskcam h, const BrisomatcamChar* path), (path))                              \
  Q(Brisomatcam_FpncExport, FpncExport, (HVaskcam h, const BrisomatcamChar* path), (path))                            \
  L(Brisomatcam_FfcImport, FfcImport, "Api_FfcImport", "%p, " BCAM_FMT_WS, (HVaskcam h, const BrisomatcamChar* path), \
    (path))                                                                                                           \
  L(Brisomatcam_DfcImport, DfcImport, "Api_DfcImport", "%p, " BCAM_FMT_WS, (HVaskcam h, const BrisomatcamChar* path), \
    (path))                                                                                                           \
  L(Brisomatcam_FpncImport, FpncImport, "Api_FpncImport", "%p, " BCAM_FMT_WS,                                         \
    (HVaskcam h, const BrisomatcamChar* path), (path))                                                                \
  L(Brisomatcam_Flush, Flush, "Api_Flush", "%p", (HVaskcam h), ())                                                    \
  Q(DllResetDefect, reset_Defect, (HVaskcam h), ())

#define BCAM_EXPORTS_DEVICE(L, Q)                                                                                    \
  L(Brisomatcam_put_Speed, put_Speed, "Api_put_Speed", "%p, %hu", (HVaskcam h, unsigned short speed), (speed))       \
  Q(Brisomatcam_get_Speed, get_Speed, (HVaskcam h, unsigned short* speed), (speed))                                  \
  Q(Brisomatcam_get_MaxSpeed, get_MaxSpeed, (HVaskcam h), ())                                                        \
  Q(Brisomatcam_get_FanMaxSpeed, get_FanMaxSpeed, (HVaskcam h), ())                                                  \
  Q(Brisomatcam_get_FrameRate, get_FrameRate, (HVaskcam h, unsigned* frames, unsigned* timeMs, unsigned* total),     \
    (frames, timeMs, total))                                                                                         \
  Q(Brisomatcam_get_Temperature, get_Temperature, (HVaskcam h, short* temperature), (temperature))                   \
  L(Brisomatcam_put_Temperature, put_Temperature, "Api_put_Temperature", "%p, %hu", (HVaskcam h, short temperature), \
    (temperature))                                                                                                   \
  Q(Brisomatcam_get_FocusMotor, get_FocusMotor, (HVaskcam h, VaskcamFocusMotor * motor), (motor))                    \
  L(Brisomatcam_Trigger, Trigger, "Api_Trigger", "%p, %hu", (HVaskcam h, unsigned short count), (count))             \
  L(Brisomatcam_write_EEPROM, write_EEPROM, "Api_write_EEPROM", "%p, 0x%04x, %p, %u",                                \
    (HVaskcam h, unsigned address, const unsigned char* data, unsigned length), (address, data, length))             \
  L(Brisomatcam_read_EEPROM, read_EEPROM, "Api_read_EEPROM", "%p, 0x%08x, %p, %u",                                   \
    (HVaskcam h, unsigned address, unsigned char* buffer, unsigned length), (address, buffer, length))               \
  L(Brisomatcam_write_UART, write_UART, "Api_write_UART", "%p, %p, %u",                                              \
    (HVaskcam h, const unsigned char* data, unsigned length), (data, length))                                        \
  Q(Brisomatcam_read_UART, read_UART, (HVaskcam h, unsigned char* buffer, unsigned length), (buffer, length))        \
  L(Brisomatcam_write_Pipe, write_Pipe, "Api_write_Pipe", "%p, %u, %p, %u",                                          \
    (HVaskcam h, unsigned pipe, const void* data, unsigned length), (pipe, data, length))                            \
  Q(Brisomatcam_read_Pipe, read_Pipe, (HVaskcam h, unsigned pipe, void* buffer, unsigned length),                    \
    (pipe, buffer, length))                                                                                          \
  L(Brisomatcam_feed_Pipe, feed_Pipe, "Api_feed_Pipe", "%p, %u", (HVaskcam h, unsigned pipe), (pipe))                \
  L(Brisomatcam_IoControl, IoControl, "Api_IoControl", "%p, %u, 0x%08x, %d, %p",                                     \
    (HVaskcam h, unsigned line, unsigned type, int value, int* out), (line, type, value, out))                       \
  Q(DllRdEEPROM, DllRdEEPROM, (HVaskcam h, unsigned address, unsigned char* buffer, unsigned length),                \
    (address, buffer, length))                                                                                       \
  Q(DllWrEEPROM, DllWrEEPROM, (HVaskcam h, unsigned address, const unsigned char* data, unsigned length),            \
    (address, data, length))                                                                                         \
  Q(DllVenReq, DllVenReq,                                                                                            \
    (HVaskcam h, unsigned char scramble, unsigned char request, unsigned char direction, unsigned short index,       \
     unsigned short value, void* buffer, unsigned length, unsigned* transferred),                                    \
    (scramble, request, direction, index, value, buffer, length, transferred))                                       \
  Q(DllSetHwEvent, DllSetHwEvent, (HVaskcam h, unsigned event, int enable, unsigned argument),                       \
    (event, enable, argument))                                                                                       \
  Q(Brisomatcam_get_LensInfo, get_LensInfo, (HVaskcam h, VaskcamLensInfo * info), (info))                            \
  Q(Brisomatcam_get_AFState, get_AFState, (HVaskcam h, VaskcamAFState * state), (state))                             \
  L(Brisomatcam_put_AFMode, put_AFMode, "Api_put_AFMode", "%p, %u, %d, %u, %u",                                      \
    (HVaskcam h, unsigned mode, int fixed, unsigned nearPos, unsigned farPos), (mode, fixed, nearPos, farPos))       \
  L(Brisomatcam_put_AFRoi, put_AFRoi, "Api_put_AFRoi", "%p, %u, %u, %u, %u",                                         \
    (HVaskcam h, unsigned x, unsigned y, unsigned width, unsigned height), (x, y, width, height))                    \
  Q(Brisomatcam_get_AFRoi, get_AFRoi, (HVaskcam h, unsigned* x, unsigned* y, unsigned* width, unsigned* height),     \
    (x, y, width, height))                                                                                           \
  L(Brisomatcam_put_AFAperture, put_AFAperture, "Api_put_AFAperture", "%p, %d", (HVaskcam h, int aperture),          \
    (aperture))                                                                                                      \
  L(Brisomatcam_put_AFFMPos, put_AFFMPos, "Api_put_AFFMPos", "%p, %d", (HVaskcam h, int position), (position))

// Every family, for the tests.
#define BCAM_EXPORTS_ALL(L, Q)  \
  BCAM_EXPORTS_SIZE(L, Q)       \
  BCAM_EXPORTS_EXPOSURE(L, Q)   \
  BCAM_EXPORTS_IMAGE(L, Q)      \
  BCAM_EXPORTS_CORRECTION(L, Q) \
  BCAM_EXPORTS_DEVICE(L, Q)
