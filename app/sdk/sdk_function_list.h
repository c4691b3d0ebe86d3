// The names of the camera SDK's functions the application binds (see
// sdk_functions.h), as two lists of X-macro entries. Plain macros only, so
// that a stand-in library can be built from the same lists.
#pragma once

// Bound as DllPrefix() + "_" + name.
#define BRISOMATLITE_SDK_PREFIXED(X) \
  X(Version)                         \
  X(HotPlug)                         \
  X(Open)                            \
  X(Close)                           \
  X(StartPullModeWithCallback)       \
  X(PullImageV4)                     \
  X(Stop)                            \
  X(Pause)                           \
  X(Snap)                            \
  X(Trigger)                         \
  X(put_Size)                        \
  X(get_Size)                        \
  X(put_eSize)                       \
  X(get_eSize)                       \
  X(get_ResolutionNumber)            \
  X(get_Resolution)                  \
  X(get_ResolutionRatio)             \
  X(get_StillResolutionNumber)       \
  X(get_StillResolution)             \
  X(get_PixelSize)                   \
  X(get_PixelFormatSupport)          \
  X(get_PixelFormatName)             \
  X(get_MaxBitDepth)                 \
  X(get_MonoMode)                    \
  X(put_Binning)                     \
  X(get_BinningNumber)               \
  X(get_BinningValue)                \
  X(get_BinningMethod)               \
  X(get_AutoExpoEnable)              \
  X(put_AutoExpoEnable)              \
  X(get_AutoExpoTarget)              \
  X(put_AutoExpoTarget)              \
  X(get_ExpoTime)                    \
  X(put_ExpoTime)                    \
  X(get_ExpTimeRange)                \
  X(get_ExpoAGain)                   \
  X(put_ExpoAGain)                   \
  X(get_ExpoAGainRange)              \
  X(put_AEAuxRect)                   \
  X(get_AEAuxRect)                   \
  X(put_TempTint)                    \
  X(get_TempTint)                    \
  X(put_WhiteBalanceGain)            \
  X(get_WhiteBalanceGain)            \
  X(AwbOnce)                         \
  X(AwbInit)                         \
  X(put_AWBAuxRect)                  \
  X(get_AWBAuxRect)                  \
  X(put_BlackBalance)                \
  X(get_BlackBalance)                \
  X(AbbOnce)                         \
  X(put_ABBAuxRect)                  \
  X(get_ABBAuxRect)                  \
  X(put_Hue)                         \
  X(get_Hue)                         \
  X(put_Saturation)                  \
  X(get_Saturation)                  \
  X(put_Brightness)                  \
  X(get_Brightness)                  \
  X(put_Contrast)                    \
  X(get_Contrast)                    \
  X(put_Gamma)                       \
  X(get_Gamma)                       \
  X(put_Chrome)                      \
  X(get_Chrome)                      \
  X(put_HFlip)                       \
  X(get_HFlip)                       \
  X(put_VFlip)                       \
  X(get_VFlip)                       \
  X(put_HZ)                          \
  X(get_HZ)                          \
  X(put_Speed)                       \
  X(get_Speed)                       \
  X(get_MaxSpeed)                    \
  X(get_FanMaxSpeed)                 \
  X(get_FrameRate)                   \
  X(put_LevelRange)                  \
  X(get_LevelRange)                  \
  X(LevelRangeAuto)                  \
  X(GetHistogramV2)                  \
  X(get_Temperature)                 \
  X(put_Temperature)                 \
  X(put_LEDState)                    \
  X(FfcOnce)                         \
  X(DfcOnce)                         \
  X(FpncOnce)                        \
  X(put_Option)                      \
  X(get_Option)                      \
  X(IoControl)                       \
  X(get_SerialNumber)                \
  X(get_FwVersion)                   \
  X(get_HwVersion)                   \
  X(get_AFState)                     \
  X(put_AFMode)                      \
  X(put_AFRoi)                       \
  X(put_AFFMPos)                     \
  X(get_FocusMotor)

// Bound by their own name (DllPrefix itself is read first, apart).
#define BRISOMATLITE_SDK_PLAIN(X) X(DllEnumCamera)
