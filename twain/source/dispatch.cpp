// The triplet dispatch of the data source: the state each triplet needs,
// the state it leaves, the pending-transfer and image triplets.
#include <cstring>

#include "caps/cap_table.h"
#include "foundation/log/log.h"
#include "source/twain_source.h"

namespace bcam::twain {

// Routes a triplet by group, then by data type. State checks are left to the branch or handler
// that needs one, and a combination nobody takes ends in TWCC_BADPROTOCOL. Fail stores the
// condition code in cc_ and returns TWRC_FAILURE, so the host learns the reason from a later
// DAT_STATUS.
TW_UINT16 TwainSource::Dispatch(const TwainRequest& r) {
  const auto in = [this](int lo, int hi) { return state_ >= lo && state_ <= hi; };
  if (r.dg == DG_CONTROL) {
    switch (r.dat) {
      case DAT_CAPABILITY:
        return OnCapability(r);
      case DAT_IDENTITY:
        return OnIdentity(r);
      case DAT_PENDINGXFERS:
        return OnPendingXfers(r);
      case DAT_SETUPMEMXFER: {
        if (!in(4, 6)) return Fail(TWCC_SEQERROR);
        if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        if (!r.data) return Fail(TWCC_BADVALUE);
        uint32_t w = 0, h = 0;
        if (connection_ && connection_->window) connection_->window->GetImageSize(w, h);
        auto* setup = static_cast<TW_SETUPMEMXFER*>(r.data);
        // The product is formed in 64 bits so that a large frame cannot wrap: 1920 x 1080 gives
        // 6220800, while 40000 x 40000 gives 4800000000, which exceeds 32 bits and takes the fixed
        // sizes below. A missing window leaves 0 and takes them too.
        const uint64_t bytes = static_cast<uint64_t>(w) * h * 3;
        if (bytes == 0 || bytes > 0xFFFFFFFFu) {
          *setup = {16384, 65535, 65535};
        } else {
          const auto b = static_cast<TW_UINT32>(bytes);
          *setup = {b, b, b};
        }
        return TWRC_SUCCESS;
      }
      case DAT_SETUPFILEXFER:
        return OnSetupFileXfer(r);
      case DAT_STATUS: {
        if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        if (!r.data) return Fail(TWCC_BADVALUE);
        auto* status = static_cast<TW_STATUS*>(r.data);
        status->ConditionCode = cc_;
        status->Data = 0;
        // Reading the status uses it up: a second query reports success. Entry spares cc_ for this
        // triplet, otherwise the code would be gone before it got here.
        cc_ = TWCC_SUCCESS;
        return TWRC_SUCCESS;
      }
      case DAT_USERINTERFACE:
        return OnUserInterface(r);
      case DAT_XFERGROUP:
        switch (r.msg) {
          case MSG_GET:
          case MSG_GETCURRENT:
          case MSG_GETDEFAULT:
          case MSG_RESET: {
            if (!r.data) return Fail(TWCC_BADVALUE);
            const TW_UINT32 group = DG_IMAGE;
            std::memcpy(r.data, &group, sizeof(group));
            return TWRC_SUCCESS;
          }
          case MSG_SET:
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    return Fail(TWCC_BADPROTOCOL);
  }
  if (r.dg == DG_IMAGE) return OnImage(r);
  return Fail(TWCC_BADPROTOCOL);
}

// Count is 0 in every answer, so the host is never told of a further image. RESET drops back to 5,
// the enabled state, while ENDXFER leaves 7 for 6, the state the transfer handlers require.
TW_UINT16 TwainSource::OnPendingXfers(const TwainRequest& r) {
  auto* pending = static_cast<TW_PENDINGXFERS*>(r.data);
  switch (r.msg) {
    case MSG_GET:
      if (state_ < 4) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      pending->Count = 0;
      return TWRC_SUCCESS;
    case MSG_RESET:
      if (state_ != 6 && state_ != 7) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      pending->Count = 0;
      state_ = 5;
      return TWRC_SUCCESS;
    case MSG_ENDXFER:
      // Written ahead of the state check, so a host that calls outside state 7 still reads a count
      // of 0 along with the failure.
      if (pending) pending->Count = 0;
      if (state_ != 7) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      state_ = 6;
      return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 TwainSource::OnImage(const TwainRequest& r) {
  CTWAIN* window = connection_ ? connection_->window.get() : nullptr;
  uint32_t w = 0, h = 0;
  // Without a window both sizes stay 0; DAT_IMAGEINFO refuses that, whereas DAT_IMAGELAYOUT
  // answers with an empty frame.
  if (window) window->GetImageSize(w, h);
  switch (r.dat) {
    case DAT_IMAGEINFO: {
      // Only state 6 will do: a finished transfer has moved on to 7, so the host must ask before
      // it transfers.
      if (state_ != 6) return Fail(TWCC_SEQERROR);
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      if (!r.data) return Fail(TWCC_BADVALUE);
      if (w == 0 || h == 0) return Fail(TWCC_OPERATIONERROR);
      auto* info = static_cast<TW_IMAGEINFO*>(r.data);
      *info = {};
      info->ImageWidth = static_cast<TW_INT32>(w);
      info->ImageLength = static_cast<TW_INT32>(h);
      info->SamplesPerPixel = 3;
      for (int i = 0; i < 4; ++i) info->BitsPerSample[i] = 8;
      // Three samples of 8 bits, the same 24 that WriteDibHeader puts into biBitCount.
      info->BitsPerPixel = 24;
      info->PixelType = 2;
      return TWRC_SUCCESS;
    }
    case DAT_IMAGELAYOUT:
      switch (r.msg) {
        case MSG_GET:
        case MSG_GETCURRENT:
        case MSG_GETDEFAULT: {
          if (!r.data) return Fail(TWCC_BADVALUE);
          auto* layout = static_cast<TW_IMAGELAYOUT*>(r.data);
          *layout = {};
          layout->Frame.Right = ToFix32(w);
          layout->Frame.Bottom = ToFix32(h);
          return TWRC_SUCCESS;
        }
        case MSG_SET:
        // Accepted without reading r.data, so a later MSG_GET still reports the whole image.
        case MSG_RESET:
          return TWRC_SUCCESS;
      }
      return Fail(TWCC_BADPROTOCOL);
    case DAT_IMAGEMEMXFER:
      return OnMemXfer(r);
    case DAT_IMAGENATIVEXFER:
      return OnNativeXfer(r);
    case DAT_IMAGEFILEXFER:
      return OnFileXfer(r);
    case DAT_PALETTE8: {
      if (!(state_ >= 4 && state_ <= 6)) return Fail(TWCC_SEQERROR);
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      if (!r.data) return Fail(TWCC_BADVALUE);
      const TW_UINT16 head[2] = {0, 2};  // NumColors 0, PaletteType 2
      // Just these four bytes of the host's structure are written; its colour entries keep what
      // they held.
      std::memcpy(r.data, head, sizeof(head));
      return TWRC_SUCCESS;
    }
  }
  return Fail(TWCC_BADPROTOCOL);
}

}  // namespace bcam::twain
