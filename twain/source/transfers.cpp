// The image transfers: native (a DIB in a global block the host owns),
// memory (into the host's block, grown when it is a global one) and file
// (a BMP file at the connection's file name), and the choice of that file.
// Each transfer describes the frame that was copied: its header and its
// rows come from the same image.
#include <commdlg.h>

#include <cstring>

#include "foundation/log/log.h"
#include "source/twain_source.h"
#include "transfer/image_copy.h"

namespace bcam::twain {

namespace {

constexpr TW_UINT16 TWFF_BMP = 2;

void WriteDibHeader(BITMAPINFOHEADER& header, uint32_t width, uint32_t height) {
  header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = static_cast<LONG>(width);
  header.biHeight = static_cast<LONG>(height);
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = DibImageBytes(width, height);
}

}  // namespace

bool TwainSource::CopyImage(uint8_t* buffer, size_t capacity, uint32_t& width, uint32_t& height) {
  width = height = 0;
  CTWAIN* window = connection_ ? connection_->window.get() : nullptr;
  if (!window) return false;
  transferring_ = true;
  const bool ok = window->GetImage(buffer, capacity, width, height);
  transferring_ = false;
  // A dialog destroyed while the image was awaited leaves its window object
  // to this point.
  if (windowGone_) {
    windowGone_ = false;
    connection_->window.reset();
  }
  if (!ok) return false;
  FinishTransferRows(buffer, width, height, HostReadsTopDown(app_), Globals().swapRedBlue);
  return true;
}

HGLOBAL TwainSource::BuildNativeDib() {
  uint32_t w = 0, h = 0;
  if (connection_ && connection_->window) connection_->window->GetImageSize(w, h);
  const uint32_t bytes = DibImageBytes(w, h);
  if (bytes == 0 || bytes > 0xFFFFFFFFu - sizeof(BITMAPINFOHEADER)) {
    BCAM_LOG_ERROR("BuildNativeDib", "no image (%ux%u)", w, h);
    return nullptr;
  }
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + bytes);
  auto* header = block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
  if (!header) {
    BCAM_LOG_ERROR("BuildNativeDib", "no memory for %u bytes", bytes);
    if (block) ::GlobalFree(block);
    return nullptr;
  }
  uint32_t cw = 0, ch = 0;
  const bool ok = CopyImage(reinterpret_cast<uint8_t*>(header + 1), bytes, cw, ch);
  if (ok) WriteDibHeader(*header, cw, ch);
  ::GlobalUnlock(block);
  if (!ok) {
    BCAM_LOG_ERROR("BuildNativeDib", "no image copied");
    ::GlobalFree(block);
    return nullptr;
  }
  return block;
}

TW_UINT16 TwainSource::OnNativeXfer(const TwainRequest& r) {
  if (state_ != 6 || transferring_) return Fail(TWCC_SEQERROR);
  if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
  if (!r.data) return Fail(TWCC_BADVALUE);
  HGLOBAL block = BuildNativeDib();
  if (!block) return Fail(TWCC_OPERATIONERROR);
  *static_cast<TW_HANDLE*>(r.data) = block;
  state_ = 7;
  return TWRC_XFERDONE;
}

TW_UINT16 TwainSource::OnMemXfer(const TwainRequest& r) {
  if (state_ != 6) return Fail(TWCC_BADPROTOCOL);
  if (transferring_) return Fail(TWCC_SEQERROR);
  if (!r.data) return Fail(TWCC_BADVALUE);
  auto* xfer = static_cast<TW_IMAGEMEMXFER*>(r.data);
  uint32_t w = 0, h = 0;
  if (connection_ && connection_->window) connection_->window->GetImageSize(w, h);
  const uint32_t bytes = DibImageBytes(w, h);
  state_ = 7;
  if (bytes == 0) return Fail(TWCC_OPERATIONERROR);
  if (xfer->Memory.Length < bytes) {
    // Only a global block that locks back to the host's pointer is grown.
    HGLOBAL block = xfer->Memory.TheMem ? ::GlobalHandle(xfer->Memory.TheMem) : nullptr;
    void* locked = block ? ::GlobalLock(block) : nullptr;
    if (!locked || locked != xfer->Memory.TheMem) {
      if (locked) ::GlobalUnlock(block);
      BCAM_LOG_ERROR("OnMemXfer", "the host's buffer of %u bytes is no global block", xfer->Memory.Length);
      return Fail(TWCC_OPERATIONERROR);
    }
    ::GlobalUnlock(block);  // the lock just taken
    ::GlobalUnlock(block);  // the host's lock
    HGLOBAL grown = ::GlobalReAlloc(block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    void* p = grown ? ::GlobalLock(grown) : nullptr;
    if (!p) {
      // The host's block stays as it was, locked again.
      xfer->Memory.TheMem = ::GlobalLock(grown ? grown : block);
      BCAM_LOG_ERROR("OnMemXfer", "cannot grow the host's buffer to %u bytes", bytes);
      return Fail(TWCC_OPERATIONERROR);
    }
    xfer->Memory.TheMem = p;
    xfer->Memory.Length = bytes;
  }
  uint32_t cw = 0, ch = 0;
  if (!CopyImage(static_cast<uint8_t*>(xfer->Memory.TheMem), xfer->Memory.Length, cw, ch))
    return Fail(TWCC_OPERATIONERROR);
  xfer->Compression = 0;
  xfer->BytesPerRow = DibStride(cw);
  xfer->Columns = cw;
  xfer->Rows = ch;
  xfer->XOffset = 0;
  xfer->YOffset = 0;
  xfer->BytesWritten = DibImageBytes(cw, ch);
  return TWRC_XFERDONE;
}

TW_UINT16 TwainSource::OnFileXfer(const TwainRequest& r) {
  if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
  // In state 3 no connection holds a file name; from 4 or 5 the transfer
  // would skip the states before it.
  if (state_ != 6 || transferring_) return Fail(TWCC_SEQERROR);
  const char* name = connection_ ? connection_->fileName : "";
  if (!*name) {
    BCAM_LOG_ERROR("OnFileXfer", "no file name set");
    return Fail(TWCC_OPERATIONERROR);
  }
  HGLOBAL block = BuildNativeDib();
  if (!block) return Fail(TWCC_OPERATIONERROR);
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  HANDLE file = header ? ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
  bool written = false;
  if (file != INVALID_HANDLE_VALUE) {
    BITMAPFILEHEADER head = {};
    head.bfType = 0x4D42;
    head.bfSize = static_cast<DWORD>(DibStride(header->biWidth) * uint64_t(header->biHeight) + 54);
    head.bfOffBits = header->biClrUsed * 4 + 54;
    DWORD n = 0, m = 0;
    const DWORD rest = head.bfSize - 14;
    written = ::WriteFile(file, &head, 14, &n, nullptr) && n == 14 && ::WriteFile(file, header, rest, &m, nullptr) &&
              m == rest;
    ::CloseHandle(file);
    // No partial picture is left behind.
    if (!written) ::DeleteFileA(name);
  }
  if (header) ::GlobalUnlock(block);
  ::GlobalFree(block);
  if (!written) {
    BCAM_LOG_ERROR("OnFileXfer", "cannot write %s: %lu", name, ::GetLastError());
    return Fail(TWCC_OPERATIONERROR);
  }
  state_ = 7;
  return TWRC_XFERDONE;
}

TW_UINT16 TwainSource::OnSetupFileXfer(const TwainRequest& r) {
  if (state_ < 4 || state_ > 6) return Fail(TWCC_SEQERROR);
  if (!r.data) return Fail(TWCC_BADVALUE);
  auto* setup = static_cast<TW_SETUPFILEXFER*>(r.data);
  switch (r.msg) {
    case MSG_SET: {
      // The host's name may fill all 256 bytes without a terminator.
      char name[256];
      const size_t n = strnlen(setup->FileName, 255);
      std::memcpy(name, setup->FileName, n);
      name[n] = 0;
      // The file must be there to be written, or be made.
      HANDLE file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE)
        file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        BCAM_LOG_ERROR("OnSetupFileXfer", "%s: %lu", name, ::GetLastError());
        return TWRC_FAILURE;
      }
      ::CloseHandle(file);
      std::memcpy(connection_->fileName, name, n + 1);
      return TWRC_SUCCESS;
    }
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: {
      char path[260] = {};
      OPENFILENAMEA ofn = {};
      ofn.lStructSize = sizeof(ofn);
      ofn.lpstrTitle = "Save Image File";
      ofn.lpstrFilter = "Image Files\0*.bmp\0All Files\0*.*\0";
      ofn.nFilterIndex = 1;
      ofn.lpstrDefExt = "bmp";
      ofn.lpstrFile = path;
      ofn.nMaxFile = sizeof(path);
      ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
      if (!::GetSaveFileNameA(&ofn)) return TWRC_FAILURE;
      const size_t n = strnlen(path, 255);
      std::memcpy(setup->FileName, path, n);
      setup->FileName[n] = 0;
      setup->Format = TWFF_BMP;
      setup->VRefNum = 0;
      return TWRC_SUCCESS;
    }
  }
  return Fail(TWCC_BADPROTOCOL);
}

}  // namespace bcam::twain
