#include "tl/access/primitives.h"

#include <cinttypes>
#include <cstring>
#include <memory>

#include "foundation/log/log.h"

namespace bcam {
namespace {

bool IntegralLength(uint32_t length) { return length == 1 || length == 2 || length == 4 || length == 8; }

// The low `length` bytes of `value` in the register's byte order.
void EncodeRegister(uint64_t value, uint32_t length, bool littleEndian, uint8_t* out) {
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t byte = uint8_t(value >> (8 * i));
    out[littleEndian ? i : length - 1 - i] = byte;
  }
}

uint64_t DecodeRegister(const uint8_t* in, uint32_t length, bool littleEndian) {
  uint64_t value = 0;
  for (uint32_t i = 0; i < length; ++i) value |= uint64_t(in[littleEndian ? i : length - 1 - i]) << (8 * i);
  return value;
}

}  // namespace

HRESULT WriteIntegralBits(const PortWriteFn& port, const TLNode& node, uint64_t widened, uint32_t offset) {
  const uint32_t len = node.length;
  if (!IntegralLength(len)) return BRISOMATCAM_E_INVALIDARG;
  uint8_t scratch[8];
  EncodeRegister(widened, len, len == 1 || node.littleEndian != 0, scratch);
  const uint64_t address = node.address + offset;
  uint64_t size = len;
  const HRESULT hr = port(address, scratch, &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("WriteIntegral", "%s, hr = 0x%08x, val = %" PRIu64 ", addr = 0x%" PRIx64, node.name.c_str(),
                   unsigned(hr), widened, address);
    return hr;
  }
  if (size == len) {
    BCAM_LOG_DEBUG("WriteIntegral", "%s, ok, val = %" PRIu64 ", addr = 0x%" PRIx64, node.name.c_str(), widened,
                   address);
    return BRISOMATCAM_S_OK;
  }
  BCAM_LOG_DEBUG("WriteIntegral", "%s, outlen = %" PRIu64 ", inlen = %u, val = %" PRIu64 ", addr = 0x%" PRIx64,
                 node.name.c_str(), size, len, widened, address);
  return BRISOMATCAM_E_MORE_DATA;
}

HRESULT ReadIntegralBits(const PortReadFn& port, const TLXml* description, const char* name, uint64_t* out,
                         uint32_t offset) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) return BRISOMATCAM_E_NOTIMPL;
  const uint32_t len = node->length;
  // Only register sizes an integer has reach the port: the buffer is fixed.
  if (!IntegralLength(len)) return BRISOMATCAM_E_INVALIDARG;
  uint8_t buffer[8] = {};
  uint64_t size = len;
  const HRESULT hr = port(node->address + offset, buffer, &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLReadIntegral", "%s, hr = 0x%08x", name, unsigned(hr));
    return hr;
  }
  if (size != len) {
    BCAM_LOG_DEBUG("TLReadIntegral", "%s, outlen = %" PRIu64 ", length = %u", name, size, len);
    return BRISOMATCAM_E_MORE_DATA;
  }
  *out = DecodeRegister(buffer, len, len == 1 || node->littleEndian != 0);
  return BRISOMATCAM_S_OK;
}

HRESULT TLWriteData(const PortWriteFn& port, const TLXml* description, const char* name, const void* buffer,
                    uint32_t count, uint32_t offset) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) return BRISOMATCAM_E_NOTIMPL;
  uint64_t size = count;
  const HRESULT hr = port(node->address + offset, buffer, &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLWriteData", "%s, hr = 0x%08x, length = %u, addr = 0x%" PRIx64, name, unsigned(hr), count,
                   node->address);
    return hr;
  }
  if (size == count) {
    BCAM_LOG_DEBUG("TLWriteData", "%s, ok, length = %u, addr = 0x%" PRIx64, name, count, node->address);
    return BRISOMATCAM_S_OK;
  }
  BCAM_LOG_DEBUG("TLWriteData", "%s, outlen = %" PRIu64 ", length = %u, addr = 0x%" PRIx64, name, size, count,
                 node->address);
  return BRISOMATCAM_E_MORE_DATA;
}

HRESULT TLReadData(const PortReadFn& port, const TLXml* description, const char* name, void* buffer, uint32_t count) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) return BRISOMATCAM_E_NOTIMPL;
  uint64_t size = count;
  const HRESULT hr = port(node->address, buffer, &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLReadData", "%s, hr = 0x%08x", name, unsigned(hr));
    return hr;
  }
  // A count is the result: one past the buffer (or past what a result can
  // hold) would tell the caller of bytes that are not there.
  if (size > count || size > uint64_t(INT32_MAX)) {
    BCAM_LOG_DEBUG("TLReadData", "%s, outlen = %" PRIu64 ", length = %u", name, size, count);
    return BRISOMATCAM_E_MORE_DATA;
  }
  return HRESULT(size);
}

HRESULT TLReadString(const PortReadFn& port, const TLXml* description, const char* name, std::string& text) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) return BRISOMATCAM_E_NOTIMPL;
  if (node->length > kMaxStringBytes) {
    BCAM_LOG_DEBUG("TLReadString", "%s, too long, %u", name, node->length);
    return BRISOMATCAM_E_INVALIDARG;
  }
  text.assign(node->length, '\0');
  uint64_t size = node->length;
  const HRESULT hr = port(node->address, text.data(), &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLReadString", "addr = 0x%" PRIx64 ", hr = 0x%08x", node->address, unsigned(hr));
    return hr;
  }
  if (size < text.size()) text.resize(size_t(size));
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return BRISOMATCAM_S_OK;
}

HRESULT TLWriteString(const PortWriteFn& port, const TLXml* description, const char* name, const char* text) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) {
    BCAM_LOG_DEBUG("TLWriteString", "notimpl, %s", name);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (node->kind != NodeKind::String) {
    BCAM_LOG_DEBUG("TLWriteString", "invalidarg, %s", name);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint32_t len = node->length;
  const size_t textLength = text != nullptr ? std::strlen(text) : 0;
  if (textLength > len || len > kMaxStringBytes) {
    BCAM_LOG_DEBUG("TLWriteString", "too long, %s", name);
    return BRISOMATCAM_E_INVALIDARG;
  }
  uint8_t stack[kShortStringBytes];
  std::unique_ptr<uint8_t[]> heap;
  uint8_t* buffer = stack;
  if (len > kShortStringBytes) {
    heap.reset(new uint8_t[len]);
    buffer = heap.get();
  }
  std::memset(buffer, 0, len);
  if (textLength != 0) std::memcpy(buffer, text, textLength);
  uint64_t size = len;
  const HRESULT hr = port(node->address, buffer, &size);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLWriteString", "%s, hr = 0x%08x", name, unsigned(hr));
    return hr;
  }
  if (size != len) {
    BCAM_LOG_DEBUG("TLWriteString", "%s, outlen = %" PRIu64, name, size);
    return BRISOMATCAM_E_MORE_DATA;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
