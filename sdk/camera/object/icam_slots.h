// The ICam slot table: slots 3 to 196 in their fixed binary order (slots 0 to
// 2 are QueryInterface, AddRef and Release). COM clients and the filter build
// call these slots by position, so rows are never reordered, inserted or
// overloaded.
//
// X(slot, result type, name, (parameters), (argument names))
#pragma once

// The settings slots, put_Size to put_Binning (3 to 157): the part of ICam a
// host reaches through the capture filter.
#define BCAM_ICAM_SETTING_SLOTS(X)                                                                                    \
  X(3, HRESULT, put_Size, (int width, int height), (width, height))                                                   \
  X(4, HRESULT, get_Size, (int* width, int* height), (width, height))                                                 \
  X(5, HRESULT, put_eSize, (unsigned index), (index))                                                                 \
  X(6, HRESULT, get_eSize, (unsigned* index), (index))                                                                \
  X(7, HRESULT, LevelRangeAuto, (), ())                                                                               \
  X(8, HRESULT, GetHistogram, (BrisomatcamHistogramCallback callback, void* ctx), (callback, ctx))                    \
  X(9, HRESULT, put_ExpoCallback, (BrisomatcamExposureCallback callback, void* ctx), (callback, ctx))                 \
  X(10, HRESULT, get_AutoExpoEnable, (int* mode), (mode))                                                             \
  X(11, HRESULT, put_AutoExpoEnable, (int mode), (mode))                                                              \
  X(12, HRESULT, get_AutoExpoTarget, (unsigned short* target), (target))                                              \
  X(13, HRESULT, put_AutoExpoTarget, (unsigned short target), (target))                                               \
  X(14, HRESULT, AwbInit, (BrisomatcamWhiteBalanceCallback callback, void* ctx), (callback, ctx))                     \
  X(15, HRESULT, put_AuxRect, (const BrisomatcamRect* rect), (rect))                                                  \
  X(16, HRESULT, get_AuxRect, (BrisomatcamRect * rect), (rect))                                                       \
  X(17, HRESULT, put_ShowAERect, (int show), (show))                                                                  \
  X(18, HRESULT, get_ShowAERect, (int* show), (show))                                                                 \
  X(19, HRESULT, put_VignetEnable, (int enable), (enable))                                                            \
  X(20, HRESULT, get_VignetEnable, (int* enable), (enable))                                                           \
  X(21, HRESULT, put_VignetAmount, (double amount), (amount))                                                         \
  X(22, HRESULT, get_VignetAmount, (double* amount), (amount))                                                        \
  X(23, HRESULT, put_VignetMidPoint, (double midPoint), (midPoint))                                                   \
  X(24, HRESULT, get_VignetMidPoint, (double* midPoint), (midPoint))                                                  \
  X(25, HRESULT, put_WhiteBalanceGain, (const int* gain), (gain))                                                     \
  X(26, HRESULT, get_WhiteBalanceGain, (int* gain), (gain))                                                           \
  X(27, HRESULT, put_Hue, (int hue), (hue))                                                                           \
  X(28, HRESULT, get_Hue, (int* hue), (hue))                                                                          \
  X(29, HRESULT, put_Saturation, (int saturation), (saturation))                                                      \
  X(30, HRESULT, get_Saturation, (int* saturation), (saturation))                                                     \
  X(31, HRESULT, put_Brightness, (int brightness), (brightness))                                                      \
  X(32, HRESULT, get_Brightness, (int* brightness), (brightness))                                                     \
  X(33, HRESULT, get_ExpoTime, (unsigned* time), (time))                                                              \
  X(34, HRESULT, put_ExpoTime, (unsigned time), (time))                                                               \
  X(35, HRESULT, get_ExpoAGain, (unsigned short* gain), (gain))                                                       \
  X(36, HRESULT, put_ExpoAGain, (unsigned short gain), (gain))                                                        \
  X(37, HRESULT, put_LevelRange, (const unsigned short* low, const unsigned short* high), (low, high))                \
  X(38, HRESULT, get_LevelRange, (unsigned short* low, unsigned short* high), (low, high))                            \
  X(39, HRESULT, get_Contrast, (int* contrast), (contrast))                                                           \
  X(40, HRESULT, put_Contrast, (int contrast), (contrast))                                                            \
  X(41, HRESULT, get_Gamma, (int* gamma), (gamma))                                                                    \
  X(42, HRESULT, put_Gamma, (int gamma), (gamma))                                                                     \
  X(43, HRESULT, get_Chrome, (int* mono), (mono))                                                                     \
  X(44, HRESULT, put_Chrome, (int mono), (mono))                                                                      \
  X(45, HRESULT, get_VFlip, (int* flip), (flip))                                                                      \
  X(46, HRESULT, put_VFlip, (int flip), (flip))                                                                       \
  X(47, HRESULT, get_HFlip, (int* flip), (flip))                                                                      \
  X(48, HRESULT, put_HFlip, (int flip), (flip))                                                                       \
  X(49, HRESULT, put_Speed, (unsigned short speed), (speed))                                                          \
  X(50, HRESULT, get_Speed, (unsigned short* speed), (speed))                                                         \
  X(51, HRESULT, get_MaxSpeed, (), ())                                                                                \
  X(52, HRESULT, put_HZ, (int mode), (mode))                                                                          \
  X(53, HRESULT, get_HZ, (int* mode), (mode))                                                                         \
  X(54, HRESULT, put_Mode, (int skip), (skip))                                                                        \
  X(55, HRESULT, get_Mode, (int* skip), (skip))                                                                       \
  X(56, HRESULT, put_ChromeCallback, (BrisomatcamChromeCallback callback, void* ctx), (callback, ctx))                \
  X(57, HRESULT, get_ExpTimeRange, (unsigned* minTime, unsigned* maxTime, unsigned* defTime),                         \
    (minTime, maxTime, defTime))                                                                                      \
  X(58, HRESULT, get_ExpoAGainRange, (unsigned short* minGain, unsigned short* maxGain, unsigned short* defGain),     \
    (minGain, maxGain, defGain))                                                                                      \
  X(59, HRESULT, get_ResolutionNumber, (), ())                                                                        \
  X(60, HRESULT, get_Resolution, (unsigned index, int* width, int* height), (index, width, height))                   \
  X(61, HRESULT, put_TempTint, (int temp, int tint), (temp, tint))                                                    \
  X(62, HRESULT, get_TempTint, (int* temp, int* tint), (temp, tint))                                                  \
  X(63, HRESULT, put_VignetAmountInt, (int amount), (amount))                                                         \
  X(64, HRESULT, get_VignetAmountInt, (int* amount), (amount))                                                        \
  X(65, HRESULT, put_VignetMidPointInt, (int midPoint), (midPoint))                                                   \
  X(66, HRESULT, get_VignetMidPointInt, (int* midPoint), (midPoint))                                                  \
  X(67, HRESULT, AwbOnce, (BrisomatcamTempTintCallback callback, void* ctx), (callback, ctx))                         \
  X(68, HRESULT, put_AWBAuxRect, (const BrisomatcamRect* rect), (rect))                                               \
  X(69, HRESULT, get_AWBAuxRect, (BrisomatcamRect * rect), (rect))                                                    \
  X(70, HRESULT, put_AEAuxRect, (const BrisomatcamRect* rect), (rect))                                                \
  X(71, HRESULT, get_AEAuxRect, (BrisomatcamRect * rect), (rect))                                                     \
  X(72, HRESULT, get_MonoMode, (), ())                                                                                \
  X(73, HRESULT, put_MaxAutoExpoTimeAGain, (unsigned time, unsigned short gain), (time, gain))                        \
  X(74, HRESULT, get_RealExpoTime, (unsigned* time), (time))                                                          \
  X(75, HRESULT, get_MaxBitDepth, (), ())                                                                             \
  X(76, HRESULT, get_BitDepth, (int* deep), (deep))                                                                   \
  X(77, HRESULT, put_BitDepth, (int deep), (deep))                                                                    \
  X(78, HRESULT, get_Temperature, (short* temperature), (temperature))                                                \
  X(79, HRESULT, put_Temperature, (short temperature), (temperature))                                                 \
  X(80, HRESULT, put_Roi, (unsigned x, unsigned y, unsigned width, unsigned height), (x, y, width, height))           \
  X(81, HRESULT, get_Roi, (unsigned* x, unsigned* y, unsigned* width, unsigned* height), (x, y, width, height))       \
  X(82, HRESULT, get_Fan, (short* speed), (speed))                                                                    \
  X(83, HRESULT, put_Fan, (int speed), (speed))                                                                       \
  X(84, HRESULT, get_TEC, (int* on), (on))                                                                            \
  X(85, HRESULT, put_TEC, (int on), (on))                                                                             \
  X(86, HRESULT, get_ResolutionRatio, (unsigned index, int* numerator, int* denominator),                             \
    (index, numerator, denominator))                                                                                  \
  X(87, HRESULT, get_TECTarget, (int* target), (target))                                                              \
  X(88, HRESULT, put_TECTarget, (int target), (target))                                                               \
  X(89, HRESULT, get_Field, (), ())                                                                                   \
  X(90, HRESULT, get_PixelSize, (unsigned index, float* x, float* y), (index, x, y))                                  \
  X(91, HRESULT, get_FanMaxSpeed, (), ())                                                                             \
  X(92, HRESULT, get_FrameRate, (unsigned* frames, unsigned* timeMs, unsigned* total), (frames, timeMs, total))       \
  X(93, HRESULT, put_Option, (unsigned option, int value), (option, value))                                           \
  X(94, HRESULT, get_Option, (unsigned option, int* value), (option, value))                                          \
  X(95, HRESULT, put_Linear, (const unsigned char* v8, const unsigned short* v16), (v8, v16))                         \
  X(96, HRESULT, put_Curve, (const unsigned char* v8, const unsigned short* v16), (v8, v16))                          \
  X(97, HRESULT, put_ColorMatrix, (const double* matrix), (matrix))                                                   \
  X(98, HRESULT, put_InitWBGain, (const unsigned short* gain), (gain))                                                \
  X(99, HRESULT, put_BlackBalance, (const unsigned short* offset), (offset))                                          \
  X(100, HRESULT, get_BlackBalance, (unsigned short* offset), (offset))                                               \
  X(101, HRESULT, AbbOnce, (BrisomatcamBlackBalanceCallback callback, void* ctx), (callback, ctx))                    \
  X(102, HRESULT, put_ABBAuxRect, (const BrisomatcamRect* rect), (rect))                                              \
  X(103, HRESULT, get_ABBAuxRect, (BrisomatcamRect * rect), (rect))                                                   \
  X(104, HRESULT, get_PixelFormat, (unsigned* format), (format))                                                      \
  X(105, HRESULT, put_PixelFormat, (unsigned format), (format))                                                       \
  X(106, HRESULT, FfcOnce, (), ())                                                                                    \
  X(107, HRESULT, get_FfcStatus, (unsigned* status), (status))                                                        \
  X(108, HRESULT, put_FfcStatus, (unsigned status), (status))                                                         \
  X(109, HRESULT, IoControl, (unsigned line, unsigned type, int value, int* out), (line, type, value, out))           \
  X(110, HRESULT, DfcOnce, (), ())                                                                                    \
  X(111, HRESULT, get_DfcStatus, (unsigned* status), (status))                                                        \
  X(112, HRESULT, put_DfcStatus, (unsigned status), (status))                                                         \
  X(113, HRESULT, put_RealTime, (int mode), (mode))                                                                   \
  X(114, HRESULT, get_RealTime, (int* mode), (mode))                                                                  \
  X(115, HRESULT, Flush, (), ())                                                                                      \
  X(116, HRESULT, put_Negative, (int negative), (negative))                                                           \
  X(117, HRESULT, get_Negative, (int* negative), (negative))                                                          \
  X(118, HRESULT, put_LEDState, (unsigned short led, unsigned short state, unsigned short period),                    \
    (led, state, period))                                                                                             \
  X(119, HRESULT, read_EEPROM, (unsigned address, unsigned char* buffer, unsigned length), (address, buffer, length)) \
  X(120, HRESULT, write_EEPROM, (unsigned address, const unsigned char* data, unsigned length),                       \
    (address, data, length))                                                                                          \
  X(121, HRESULT, read_UART, (unsigned char* buffer, unsigned length), (buffer, length))                              \
  X(122, HRESULT, write_UART, (const unsigned char* data, unsigned length), (data, length))                           \
  X(123, HRESULT, DfcExport, (const BrisomatcamChar* path), (path))                                                   \
  X(124, HRESULT, DfcImport, (const BrisomatcamChar* path), (path))                                                   \
  X(125, HRESULT, FfcExport, (const BrisomatcamChar* path), (path))                                                   \
  X(126, HRESULT, FfcImport, (const BrisomatcamChar* path), (path))                                                   \
  X(127, HRESULT, read_Pipe, (unsigned pipe, void* buffer, unsigned length), (pipe, buffer, length))                  \
  X(128, HRESULT, write_Pipe, (unsigned pipe, const void* data, unsigned length), (pipe, data, length))               \
  X(129, HRESULT, feed_Pipe, (unsigned pipe), (pipe))                                                                 \
  X(130, HRESULT, get_MaxAutoExpoTimeAGain, (unsigned* time, unsigned short* gain), (time, gain))                     \
  X(131, HRESULT, put_MinAutoExpoTimeAGain, (unsigned time, unsigned short gain), (time, gain))                       \
  X(132, HRESULT, get_MinAutoExpoTimeAGain, (unsigned* time, unsigned short* gain), (time, gain))                     \
  X(133, HRESULT, get_FocusMotor, (VaskcamFocusMotor * motor), (motor))                                               \
  X(134, HRESULT, get_FinalSize, (int* width, int* height), (width, height))                                          \
  X(135, HRESULT, put_LevelRangeV2,                                                                                   \
    (unsigned short mode, const BrisomatcamRect* roi, const unsigned short* low, const unsigned short* high),         \
    (mode, roi, low, high))                                                                                           \
  X(136, HRESULT, get_LevelRangeV2,                                                                                   \
    (unsigned short* mode, BrisomatcamRect* roi, unsigned short* low, unsigned short* high), (mode, roi, low, high))  \
  X(137, HRESULT, get_RawFormat, (unsigned* fourcc, unsigned* bitdepth), (fourcc, bitdepth))                          \
  X(138, HRESULT, Trigger, (unsigned short count), (count))                                                           \
  X(139, HRESULT, get_ModelFlags, (uint64_t * flags), (flags))                                                        \
  X(140, HRESULT, put_RoiN,                                                                                           \
    (const unsigned* x, const unsigned* y, const unsigned* width, const unsigned* height, unsigned count),            \
    (x, y, width, height, count))                                                                                     \
  X(141, HRESULT, put_AutoExpoRange,                                                                                  \
    (unsigned maxTime, unsigned minTime, unsigned short maxGain, unsigned short minGain),                             \
    (maxTime, minTime, maxGain, minGain))                                                                             \
  X(142, HRESULT, get_AutoExpoRange,                                                                                  \
    (unsigned* maxTime, unsigned* minTime, unsigned short* maxGain, unsigned short* minGain),                         \
    (maxTime, minTime, maxGain, minGain))                                                                             \
  X(143, HRESULT, get_EEPROMSize, (), ())                                                                             \
  X(144, HRESULT, put_SelfTrigger, (const VaskcamSelfTrigger* settings), (settings))                                  \
  X(145, HRESULT, get_SelfTrigger, (VaskcamSelfTrigger * settings), (settings))                                       \
  X(146, HRESULT, get_PixelFormatSupport, (signed char index, int* format), (index, format))                          \
  X(147, HRESULT, put_XY, (int x, int y), (x, y))                                                                     \
  X(148, HRESULT, FpncOnce, (), ())                                                                                   \
  X(149, HRESULT, get_FpncStatus, (unsigned* status), (status))                                                       \
  X(150, HRESULT, put_FpncStatus, (unsigned status), (status))                                                        \
  X(151, HRESULT, FpncExport, (const BrisomatcamChar* path), (path))                                                  \
  X(152, HRESULT, FpncImport, (const BrisomatcamChar* path), (path))                                                  \
  X(153, HRESULT, get_BinningNumber, (), ())                                                                          \
  X(154, HRESULT, get_BinningValue, (unsigned index, const char** value), (index, value))                             \
  X(155, HRESULT, get_BinningMethod, (unsigned index, const char** method), (index, method))                          \
  X(156, HRESULT, get_Binning, (const char** value, const char** method), (value, method))                            \
  X(157, HRESULT, put_Binning, (const char* value, const char* method), (value, method))

// The streaming and lifetime slots, start to put_Cfg (158 to 196).
#define BCAM_ICAM_STREAM_SLOTS(X)                                                                                      \
  X(158, HRESULT, start,                                                                                               \
    (BrisomatcamPushCallback push1, BrisomatcamPushCallbackV2 push2, BrisomatcamPushCallbackV3 push3, void* unused,    \
     ::bcam::PushBufferCallback pushBuffers, ::bcam::PushBufferSupplier supplier, void* pushCtx,                       \
     BrisomatcamPullCallback pull, BrisomatcamPullCallbackExt pullExt, void* pullCtx, void* window, unsigned message), \
    (push1, push2, push3, unused, pushBuffers, supplier, pushCtx, pull, pullExt, pullCtx, window, message))            \
  X(159, HRESULT, stop, (int closing), (closing))                                                                      \
  X(160, void, close, (), ())                                                                                          \
  X(161, HRESULT, snap, (int resolution, unsigned count, int raw, uint64_t tag), (resolution, count, raw, tag))        \
  X(162, HRESULT, pause, (int pause), (pause))                                                                         \
  X(163, HRESULT, put_RoiMode, (int mode, unsigned x, unsigned y), (mode, x, y))                                       \
  X(164, HRESULT, get_RoiMode, (int* mode, unsigned* x, unsigned* y), (mode, x, y))                                    \
  X(165, HRESULT, put_RawCallback, (::bcam::RawCallback callback, void* ctx), (callback, ctx))                         \
  X(166, HRESULT, GetHistogramV2, (BrisomatcamHistogramCallbackV2 callback, void* ctx), (callback, ctx))               \
  X(167, HRESULT, put_Demosaic, (BrisomatcamDemosaicCallback callback, void* ctx), (callback, ctx))                    \
  X(168, HRESULT, DllVenReq,                                                                                           \
    (unsigned char scramble, unsigned char request, unsigned char direction, unsigned short index,                     \
     unsigned short value, void* buffer, unsigned length, unsigned* transferred),                                      \
    (scramble, request, direction, index, value, buffer, length, transferred))                                         \
  X(169, HRESULT, get_FrameRateEx,                                                                                     \
    (unsigned* frames, unsigned* timeMs, unsigned* total, unsigned* delivered, unsigned* totalDelivered),              \
    (frames, timeMs, total, delivered, totalDelivered))                                                                \
  X(170, HRESULT, export_Cfg, (const char* path), (path))                                                              \
  X(171, const VaskcamModelV2*, query_Model, (), ())                                                                   \
  X(172, HRESULT, rwc_Flash, (unsigned action, unsigned address, unsigned length, void* buffer),                       \
    (action, address, length, buffer))                                                                                 \
  X(173, HRESULT, reset_Defect, (), ())                                                                                \
  X(174, HRESULT, AAF, (int action, int value, void* out), (action, value, out))                                       \
  X(175, HRESULT, get_DevicePixelFormat, (signed char index, unsigned* format), (index, format))                       \
  X(176, HRESULT, DllRdEEPROM, (unsigned address, unsigned char* buffer, unsigned length), (address, buffer, length))  \
  X(177, HRESULT, DllWrEEPROM, (unsigned address, const unsigned char* data, unsigned length),                         \
    (address, data, length))                                                                                           \
  X(178, HRESULT, get_LensInfo, (VaskcamLensInfo * info), (info))                                                      \
  X(179, HRESULT, get_AFState, (VaskcamAFState * state), (state))                                                      \
  X(180, HRESULT, put_AFMode, (unsigned mode, int fixed, unsigned nearPos, unsigned farPos),                           \
    (mode, fixed, nearPos, farPos))                                                                                    \
  X(181, HRESULT, put_AFRoi, (unsigned x, unsigned y, unsigned width, unsigned height), (x, y, width, height))         \
  X(182, HRESULT, put_AFAperture, (int aperture), (aperture))                                                          \
  X(183, HRESULT, put_AFFMPos, (int position), (position))                                                             \
  X(184, HRESULT, pull_image, (unsigned waitMs, void* data, int bits, int rowPitch, VaskcamFrameHeader* header),       \
    (waitMs, data, bits, rowPitch, header))                                                                            \
  X(185, HRESULT, pull_stillimage, (unsigned waitMs, void* data, int bits, int rowPitch, VaskcamFrameHeader* header),  \
    (waitMs, data, bits, rowPitch, header))                                                                            \
  X(186, HRESULT, trigger_sync, (unsigned waitMs, void* data, int bits, int rowPitch, VaskcamFrameHeader* header),     \
    (waitMs, data, bits, rowPitch, header))                                                                            \
  X(187, HRESULT, DllSetHwEvent, (unsigned event, int enable, unsigned argument), (event, enable, argument))           \
  X(188, HRESULT, get_AFRoi, (unsigned* x, unsigned* y, unsigned* width, unsigned* height), (x, y, width, height))     \
  X(189, HRESULT, query_Feature, (const char* name, int* value), (name, value))                                        \
  X(190, HRESULT, ReadPtr, (const char* key, void* value, int argument), (key, value, argument))                       \
  X(191, HRESULT, WritePtr, (const char* key, const void* data, int value), (key, data, value))                        \
  X(192, HRESULT, put_Process, (BrisomatcamProcessCallback callback, void* ctx), (callback, ctx))                      \
  X(193, HRESULT, DllPullImagePtr, (void* data, int bits, void* info), (data, bits, info))                             \
  X(194, HRESULT, DllPutImagePtr, (const void* data, int bits, const void* info), (data, bits, info))                  \
  X(195, HRESULT, get_Cfg, (const char* name, int* value), (name, value))                                              \
  X(196, HRESULT, put_Cfg, (const char* name, int value), (name, value))

#define BCAM_ICAM_SLOTS(X) BCAM_ICAM_SETTING_SLOTS(X) BCAM_ICAM_STREAM_SLOTS(X)

// Number of ICam slots, QueryInterface to put_Cfg.
#define BCAM_ICAM_SLOT_COUNT 197
