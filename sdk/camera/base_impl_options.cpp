// The option set (put_Option, get_Option) and the slots that are forms of an
// option: bit depth, pixel format and the correction status words.
#include "camera/base_impl.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_BitDepth(int deep) { return NotBuilt("put_BitDepth"); }                 // 77
HRESULT BRISOMATCAM_CALL BaseImpl::put_Option(unsigned option, int value) { return NotBuilt("put_Option"); }   // 93
HRESULT BRISOMATCAM_CALL BaseImpl::get_Option(unsigned option, int* value) { return NotBuilt("get_Option"); }  // 94
HRESULT BRISOMATCAM_CALL BaseImpl::get_PixelFormat(unsigned* format) { return NotBuilt("get_PixelFormat"); }   // 104
HRESULT BRISOMATCAM_CALL BaseImpl::put_PixelFormat(unsigned format) { return NotBuilt("put_PixelFormat"); }    // 105
HRESULT BRISOMATCAM_CALL BaseImpl::get_FfcStatus(unsigned* status) { return NotBuilt("get_FfcStatus"); }       // 107
HRESULT BRISOMATCAM_CALL BaseImpl::put_FfcStatus(unsigned status) { return NotBuilt("put_FfcStatus"); }        // 108
HRESULT BRISOMATCAM_CALL BaseImpl::get_DfcStatus(unsigned* status) { return NotBuilt("get_DfcStatus"); }       // 111
HRESULT BRISOMATCAM_CALL BaseImpl::put_DfcStatus(unsigned status) { return NotBuilt("put_DfcStatus"); }        // 112
HRESULT BRISOMATCAM_CALL BaseImpl::get_FpncStatus(unsigned* status) { return NotBuilt("get_FpncStatus"); }     // 149
HRESULT BRISOMATCAM_CALL BaseImpl::put_FpncStatus(unsigned status) { return NotBuilt("put_FpncStatus"); }      // 150

}  // namespace bcam
